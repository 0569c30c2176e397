form aizvjest 12 60
help hmmenu.hlp
entry init_izvj
exit enter_key
key PF5 ^menu_tgg
attr 0 2 7 title
attr 0 30 22 title
attr 1 40 4 title
screen
|  FILTERI                     ┐ Menu za izvjestaje ┌
|                                        MENU
|  Datum: ______
|                                 ___________________
|  Od: ____________________       ___________________
|  Do: ____________________       ___________________
|                                 ___________________
|                                 ___________________
|  Izlaz na: ____________
|
|
|  <F5> - FILTERI ←→ MENU                                   _
fields
p_sys_date  edit=digits clear date="ddmmyy" init="@today" status="Datum stampanja izvjestaja"
-           menu init="a) Lista po nazivu" ctrl="^k_abcnaziv"
s_artiklod  clear upper status="Pocetni abecedni filter"
-           menu init="b) Lista po prezim." ctrl="^k_abcprezime"
s_artikldo  clear upper status="Zavrsni abecedni filter"
-           menu init="c) Lista po gradov." ctrl="^k_abcgrad"
-           menu init="" ctrl="^dsc_adr"
-           menu init="x) Izlaz" ctrl="^sm_exit"
file_name   clear status="Prazno - na stampac, 'E' - na ekran, <ime datoteke> - na disk"
sm_menu     hidden protect
end
