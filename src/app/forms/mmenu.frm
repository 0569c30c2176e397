form mmenu 24 80
help hmmenu.hlp
screen
|
|                                        Danas je:  _____________________________
|
|
|
|                        ╔══════════════════════════════╗
|                        ║         Materijalno          ║
|                        ║        Knjigovodstvo         ║
|                        ╟──────────────────────────────╢
|                        ║  __________________________  ║
|                        ║  __________________________  ║
|                        ║  __________________________  ║
|                        ║  __________________________  ║
|                        ║  __________________________  ║
|                        ║  __________________________  ║
|                        ║                              ║
|                        ╚══════════════════════════════╝
|
|
|
|
|
|
|                                                                               _
fields
pero protect=ETCV date="DOW Zd. MMM yyyy"
- menu init="a) Skladiste" ctrl="sklad"
- menu init="b) Racuni" ctrl="faktur"
- menu init="c) Zatezne kamate" ctrl="kamate"
- menu init="d) Izvjestaji" ctrl="&(6,10)izvjest"
- menu init="" ctrl=""
- menu init="x) Izlaz" ctrl="^sm_exit"
sm_menu hidden protect=ETCV
end
