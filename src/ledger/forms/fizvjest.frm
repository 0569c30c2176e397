form fizvjest 17 60
# The ledger's report menu: the filters on the left, the reports on the
# right; F5 moves between the two.
help hmmenu.hlp
entry init_izvj
exit enter_key
key PF5 ^menu_tgg
attr 0 2 7 title
attr 0 30 22 title
attr 1 42 4 title
screen
|  FILTERI                     ┐ Menu za izvjestaje ┌
|                                          MENU
|  Datum: ______                       ____________________
|  Konto (od): ______ (do): ______     ____________________
|  Sifra kup./dob.: ______             ____________________
|  Datum od: ______ do ______          ____________________
|                                      ____________________
|                                      ____________________
|                                      ____________________
|                                      ____________________
|  Rokovi (dana): ___________          ____________________
|                                      ____________________
|                                      ____________________
|                                      ____________________
|  Izlaz na: ____________
|
|  <F5> - FILTERI ←→ MENU                                   _
fields
p_sys_date   edit=digits clear date="ddmmyy" init="@today" status="Datum stampanja izvjestaja"
-            menu init="a) Stanje Sint. kta." ctrl="^p_stanje_sk"
p_konto      edit=digits clear status="Zadavanje broja konta na koji se izvjestaj odnosi"
p_konto_do   edit=digits clear status="Zadavanje broja konta na koji se izvjestaj odnosi"
-            menu init="              " ctrl="^Izvj_Salda_Konti"
p_kupdob_cd  edit=digits clear status="Sifra kupca ili dobavljaca na kojega se izvjestaj odnosi (samo neki izvjestaji)"
-            menu init="       IZVIJE[]A:   " ctrl="^Sint_salda_konti"
dateod       edit=digits clear status="Pocetni vremenski filter"
datedo       edit=digits clear status="Zavrsni vremenski filter"
-            menu init="b) Dnevnik" ctrl="^Izvj_Dnevnik"
-            menu init="c) Kontni Plan" ctrl="^kontni_plan"
-            menu init="d) Izvrsenje plana" ctrl="^izvrsenje_plana"
-            menu init="e) Kartice konta" ctrl="^Izvj_Kartice"
-            menu init="f) Bilanca" ctrl="^p_bilanca"
p_rokovi     clear status="Granice starosti otvorenih stavaka u danima (prazno - 30 60 90)"
-            menu init="g) Otvorene stavke" ctrl="^Izvj_Otv_Stavke" status="Otvorene stavke konta po partnerima i starosti na dan (do), inace na datum"
-            menu init="h) Graf prih./rash." ctrl="^Graf_Prih_Rash" status="Graf prihoda (konto od, prazno 7) i rashoda (do, prazno 4) po mjesecima"
-            menu init="i) Graf starosti" ctrl="^Graf_Starosti" status="Graf otvorenih stavaka konta po starosti na dan (do), inace na datum"
-            menu init="x) Izlaz" ctrl="^sm_exit"
file_name    clear status="Prazno - na stampac, 'E' - na ekran, <ime datoteke> - na disk"
sm_menu      hidden protect
end
