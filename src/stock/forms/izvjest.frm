form izvjest 16 60
# The stock report window: the filters on the left, the menu of reports on
# the right; F5 moves between them.
help hmmenu.hlp
entry init_izvj
exit enter_key
key PF5 ^menu_tgg
attr 0 2 7 title
attr 0 31 4 title
screen
|  FILTERI                      MENU
|
|  Datum: ______                ______________________
|  Od:     _______________      ______________________
|  Do:     _______________      ______________________
|  Datum od: ______ do ______   ______________________
|  Dobavljac / potrosac:        ______________________
|  __________________________   ______________________
|  Ulazni tip racuna:  _        ______________________
|  Izlazni tip racuna: _        ______________________
|                               ______________________
|                               ______________________
|                               ______________________
|  Izlaz na: ____________
|
|  <F5> - FILTERI ←→ MENU                                   _
fields
s_date      edit=digits clear date="ddmmyy" init="@today" status="Datum stampanja izvjestaja"
-           menu init="a) Stanje skladista" ctrl="^p_skl"
s_artiklod  clear upper len=65 status="Pocetni abecedni filter"
-           menu init="b) Promet artikla" ctrl="^p_prm_art"
s_artikldo  clear upper edit=alnum len=65 status="Zavrsni abecedni filter"
-           menu init="c) Promet sa dobavlj." ctrl="^p_prm_dob"
dateod      edit=digits status="Pocetni vremenski filter"
datedo      edit=digits status="Zavrsni vremenski filter"
-           menu init="d) Promet sa potrosa." ctrl="^p_prm_pot"
-           menu init="e) Promet skladista" ctrl="^p_prm_ars"
dob_pot     len=100 status="Naziv poduzeca na koje se izvjestaj odnosi (samo za 'c' i 'd' izvjestaje)"
-           menu init="f) Nabavna lista" ctrl="^p_nab_lst"
u_tip       edit=alpha upper status="Ulazni tip racuna - STUVZ"
-           menu init="g) Trgovacka knjiga" ctrl="^p_trg"
i_tip       edit=alpha status="Izlazni tip racuna - IJKLM"
-           menu init="" ctrl="^p_prm_prz"
-           menu init="h) Graf prometa" ctrl="^Graf_Prometa" status="Prodaja i nabava po mjesecima, godina datuma prema prethodnoj"
-           menu init="i) Graf zaliha" ctrl="^Graf_Zaliha" status="Vrijednost zaliha na kraju svakog mjeseca godine datuma"
-           menu init="x) Izlaz" ctrl="^sm_exit"
file_name   clear status="Prazno - na stampac, 'E' - na ekran, <Ime datoteke> - na disk"
sm_menu     hidden protect
end
