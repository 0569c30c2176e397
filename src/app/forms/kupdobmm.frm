form kupdobmm 24 80
help hmmenu.hlp
screen
|
|                                                   _____________________________
|
|
|
|                        ╔══════════════════════════════╗
|                        ║           Poslovni           ║
|                        ║           Adresar            ║
|                        ╟──────────────────────────────╢
|                        ║  __________________________  ║
|                        ║  __________________________  ║
|                        ║  __________________________  ║
|                        ║  __________________________  ║
|                        ╚══════════════════════════════╝
|
|
|
|
|
|
|
|
|
|                                                                               _
fields
pero protect=ETCV date="DOW Zd. MMM yyyy"
- menu init="a) Kartoteka" ctrl="kupdob"
- menu init="b) Izvjestaji" ctrl="&(6,10)aizvjest"
- menu init="c) Ziro racuni u IBAN" ctrl="^giro_iban"
- menu init="x) Izlaz" ctrl="^sm_exit"
sm_menu hidden protect=ETCV
end
