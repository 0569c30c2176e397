form engine_menu 13 80
entry init_menu
screen
|                         GLAVNI IZBORNIK
|
|               ______________________________
|               ______________________________
|               ______________________________
|               ______________________________
|               ______________________________
|               ______________________________
|               ______________________________
|               ______________________________
|
|      Danas je: ______________________________
|_
fields
-          menu init="A) KARTICE" ctrl="engine_data" status="Kartice"
-          menu init="B) PROZOR" ctrl="&(5,10)engine_win" status="Prozor"
-          menu init="C) LISTA" ctrl="^show_list" status="Lista"
-          menu init="D) NEPOSTOJECA" ctrl="nema_forme" status="Nepostojeca forma"
-          menu init="E) IZVJESTAJ" ctrl="&(6,10)engine_report" status="Izvjestaj"
-          menu init="S) KAMATE" ctrl="^kamate" status="Kamatne stope"
-          menu ctrl="^set_config" status="Konfiguracija"
-          menu init="X) IZLAZ" ctrl="^sm_exit" status="Izlaz iz programa"
m_danas    protect date="DOW Zd. MMM yyyy"
sm_menu    hidden protect
end
