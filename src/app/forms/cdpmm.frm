form cdpmm 24 80
help hmmenu.hlp
entry init_mm
keyhelp XMIT "na praznom sedmom retku: postavke programa"
screen
|
| ________________________________________________  _____________________________
|
|  ver: 06\_97.
|
|
|                        ╔══════════════════════════════╗
|                        ║ ____________________________ ║
|                        ║ ____________________________ ║
|                        ║ ____________________________ ║
|                        ║ ____________________________ ║
|                        ║ ____________________________ ║
|                        ║ ____________________________ ║
|                        ║ ____________________________ ║
|                        ║ ____________________________ ║
|                        ╚══════════════════════════════╝
|
|
|
|          KORISNIK:
|          ____________________________________________________________
|
| ______________________________________________________________________________
|                                                                               _
fields
c_name protect=ETCV
pero protect=ETCV date="DOW Zd. MMM yyyy"
- menu init="A) MATERIJALNO KNJIGOVODSTVO" ctrl="mmenu"
- menu init="B) FINANCIJSKO KNJIGOVODSTVO" ctrl="fdpmm"
- menu init="C) OSNOVNA SREDSTVA" ctrl="osred"
- menu init="D) POSLOVNI ADRESAR" ctrl="kupdobmm"
- menu init="E) ISPIS VIRMANA  " ctrl="vizvjest"
- menu init="S) KAMATNE STOPE" ctrl="^set_kamtbl"
- menu init="" ctrl="^set_config"
- menu init="X) IZLAZ U DOS" ctrl="^sm_exit"
c_naziv protect=ETCV
c_copyr protect=ETCV init="(c) 1997 knjiga - program za poslovno knjigovodstvo"
sm_menu hidden protect=ETCV
end
