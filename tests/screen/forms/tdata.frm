form tdata 12 60
help hmmenu.hlp
entry init_tdata
exit done_tdata
key PF5 ^menu_tgg
key SPF10 tmenu
key PF2 "^show_lines all"
attr 0 0 60 title
screen
|                        TEST RACUNI
|Broj: _______  Datum: ______  Tip: _
|Partner: ______ ____________________
|────────────────────────────────────────────────────────────
|Artikl    Kolicina     Cijena     Ukupno
|______ __________ __________ __________
|
|
|────────────────────────────────────────────────────────────
|Ukupno:                      ____________
|════════════════════════════════════════════════════════════
|_________ ________ _____ ______
fields
# header
f_br      right required upper entry=update_num status="Broj dokumenta"
f_date    date=ddmmyy required status="Datum dokumenta"
f_tip     set=STUVZIJKLM upper required mustfill status="Tip racuna: %A080STUVZ%A007 - Ulazni, %A080IJKLM%A007 - Izlazni."
f_sifra   edit=digits exit=update_kupdob next=t_artikl status="Sifra partnera"
f_naziv   len=30 status="Naziv partnera (do 30 znakova)"
# line rows: 3 shown, 10 held, scrolling together
t_artikl  occ=3 maxocc=10 scroll=lines upper clear
t_kol     occ=3 maxocc=10 scroll=lines edit=numeric right currency="n rn3yy" calc="t_ukupno=t_kol*t_cijena"
t_cijena  occ=3 maxocc=10 scroll=lines edit=numeric right currency="n rn2yy" calc="t_ukupno=t_kol*t_cijena"
t_ukupno  occ=3 maxocc=10 scroll=lines right protect currency="n rn2yy" calc="f_ukupno = @sum t_ukupno"
f_ukupno  right protect=ETC currency="n rn2ny"
# menu bar
-         menu init="Prethodni" ctrl="^prev_tdata" status="Prethodna kartica"
-         menu init="Sljedeci" ctrl="^next_tdata" status="Sljedeca kartica"
-         menu init="Dodaj" ctrl="^add_tdata" status="Dodavanje kartice <End> - spremi"
-         menu init="Xizlaz" ctrl="^sm_exit" status="Povratak u menu"
end
