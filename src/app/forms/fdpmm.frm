form fdpmm 24 80
help hmmenu.hlp
screen
|
|                                                   _____________________________
|
|
|
|                        ╔══════════════════════════════╗
|                        ║         Financijsko          ║
|                        ║        Knjigovodstvo         ║
|                        ╟──────────────────────────────╢
|                        ║  __________________________  ║
|                        ║  __________________________  ║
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
|                                                                               _
fields
pero protect=ETCV date="DOW Zd. MMM yyyy"
- menu init="a) Kontni plan" ctrl="fsklad"
- menu init="b) Nalog za knjiz." ctrl="nalog"
- menu init="c) Izvjestaji" ctrl="&(6,10)fizvjest"
- menu init="d) Kontrola" ctrl="^f_super_check"
- menu init="e) Prelazak na euro" ctrl="^euro_run"
- menu init="x) Izlaz" ctrl="^sm_exit"
sm_menu hidden protect=ETCV
end
