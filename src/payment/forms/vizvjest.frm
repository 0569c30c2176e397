form vizvjest 24 80
# The payment order: its items on the left, the menu on the right; F5
# moves between them. The last printed order's items come back when the
# form opens again.
help hmmenu.hlp
entry init_virman
exit enter_key
key PF5 ^menu_tgg
attr 0 9 16 title
attr 0 52 14 title
attr 20 33 4 label
screen
|         STAVKE FORMULARA                            MENU  VIRMANA
|
|  Na teret racuna: _______________           ┌────────────────────┐
|  ________________________________           │                    │
|  ________________________________           │ __________________ │
|                                             │ __________________ │
|  Br. racuna: ____________________           │ __________________ │
|                                             │ __________________ │
|  Svrha i pnabr:   _______________           │ __________________ │
|  ________________________________           │ __________________ │
|  ________________________________           │                    │
|                                             └────────────────────┘
|  U korist racuna: _______________
|  ________________________________
|  ________________________________
|
|  Br. racuna: ____________________
|
|  Datum pl.: ______   Model: ____   Sifra namjene: ____
|
|         ________________________ KN.  Izlaz na: ____________
|  Prazno: ________________________
|  Pnbroj  ________________________             <F5> - STAVKE ←→ MENU           _
|
fields
v_teret1   clear len=30
v_teret2   clear
v_teret3   clear
-          menu init="a) Ispis naloga" ctrl="^dsc_vir"
-          menu init="b) HUB-3A nalog" ctrl="^hub3_slip"
v_ziro1    clear len=30 exit=check_account
-          menu init="c) SEPA paket" ctrl="^sepa_batch"
-          menu init="d) Racuni dobavlj." ctrl="^sepa_racuni"
v_svrha1   clear len=30
-          menu init=""
v_svrha2   clear
-          menu init="x) Izlaz" ctrl="^sm_exit"
v_svrha3   clear
v_korist1  clear len=30 exit=update_korist
v_korist2  clear
v_korist3  clear
v_ziro2    clear len=30 exit=check_account
v_dvo      clear edit=digits date="ddmmyy" next=v_model
v_model    clear upper next=v_namjena status="Model poziva na broj: HR00, HR01, ... (HR01 ima kontrolni broj MOD 11 INI)"
v_namjena  clear upper next=v_money status="Sifra namjene placanja (ISO 20022, npr. OTHR, SALA, SUPP)"
v_money    clear edit=numeric right currency="n ry2ny" init="0.00" next=v_mjesto status="Iznos u EUR"
file_name  clear next=v_teret1 status="Prazno - na stampac, 'E' - na ekran, <ime datoteke> - na disk"
v_mjesto   clear next=v_razno
v_razno    clear next=file_name
sm_menu    hidden protect
end
