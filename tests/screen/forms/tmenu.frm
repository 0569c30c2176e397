form tmenu 24 80
help hmmenu.hlp
entry init_mm
key SPF10 "^sm_exit"
attr 1 26 28 title
screen
|╔══════════════════════════════════════════════════════════════════════════════╗
|║                         GLAVNI IZBORNIK ZA TESTOVE                           ║
|╚══════════════════════════════════════════════════════════════════════════════╝
|
|                         ______________________________
|                         ______________________________
|                         ______________________________
|                         ______________________________
|
|
|
|
|
|
|
|
|
|
|
|                Danas je: ______________________________
|
|
|
|_
fields
-         menu init="a) Podaci" ctrl="tdata" status="Podaci o racunima"
-         menu init="b) Prozor" ctrl="&(6,10)twin" status="Prozor za trazenje"
-         menu ctrl="^set_config" status="Konfiguracija"
-         menu init="x) Izlaz" ctrl="^sm_exit" status="Izlaz iz programa"
m_danas   protect date="DOW Zd. MMM yyyy"
sm_menu   hidden protect
end
