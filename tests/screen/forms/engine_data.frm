form engine_data 24 80
help hmmenu.hlp
entry init_data
exit done_data
key PF4 ^on_pf4
keyhelp PF4 "prijenos kartice"
keyhelp NL "prazan naziv otvara trazenje"
key SPF10 engine_menu
attr 0 30 12 title
screen
|                              KARTICA TEST
|Naziv: ______________________________  Sifra: ______
|Datum: ______   Tip: _   Iznos: ____________   Kol: __________
|Napomena: __________   Potvrda: _   Saldo: ____________
|──────────────────────────────────────────────────────────────────────────────
|Artikl       Kolicina     Cijena       Ukupno
|__________   __________   __________   ____________
|
|
|──────────────────────────────────────────────────────────────────────────────
|Svega:                                 ____________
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
|══════════════════════════════════════════════════════════════════════════════
|_________ ________ _____ ______
|
fields
d_naziv    required upper status="Naziv %A0F;kartice%%"
d_sifra    edit=digits right mustfill entry=next_code status="Sifra kartice"
d_datum    date=ddmmyy edit=digits status="Datum"
d_tip      set=SUI upper exit=tip_exit status="Tip: S, U ili I"
d_iznos    edit=numeric right currency="n rn2yy" next=d_potvrda status="Iznos"
d_kol      edit=numeric right currency="n rn3ny" exit=check_kol status="Kolicina"
d_napomena len=30 clear status="Napomena (do 30 znakova)"
d_potvrda  edit=yesno mustfill status="Potvrda d/n"
d_saldo    edit=numeric right currency="n rn2nn" status="Saldo"
t_artikl   occ=3 maxocc=8 scroll=lines upper exit=line_exit
t_kol      occ=3 maxocc=8 scroll=lines edit=numeric right currency="n rn2yy" calc="t_ukupno=t_kol*t_cijena"
t_cijena   occ=3 maxocc=8 scroll=lines edit=numeric right currency="n rn2yy" calc="t_ukupno=t_kol*t_cijena"
t_ukupno   occ=3 maxocc=8 scroll=lines right protect currency="n rn2yy"
d_svega    right protect currency="n rn2ny" calc="d_svega = @sum t_ukupno"
-          menu init="Prethodni" ctrl="^prev_data" status="Prethodna kartica"
-          menu init="Sljedeci" ctrl="^next_data" status="Sljedeca kartica"
-          menu init="Dodaj" ctrl="^add_data" status="Dodavanje kartice, <End> - spremi"
-          menu init="Xizlaz" ctrl="^sm_exit" status="Povratak u menu"
end
