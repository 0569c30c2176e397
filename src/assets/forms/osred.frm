form osred 24 80
# The fixed-asset card: the card above, its movements (10 rows shown of
# 50) with the running quantity and balance, the card totals, the menu bar.
help hmmenu.hlp
entry init_osred
key SPF10 mmenu
keyhelp SPF10 "izbornik materijalnog knjigovodstva"
attr 0 32 16 title
screen
|                                OSNOVNA SREDSTVA
|
|  Naziv:  ________________________________________         Sifra: __________
|
|  Inventarski br.:  ____________________  ______           Konto: ______
|────────────────────────────────────────────────────────────────────────────────
|  Datum  Opis knjizenja      Ul/Izl/Stanje    Duguje    Potrazuje     Saldo
|───────────────────────────── Kolicina ─── ───────────── Iznos ─────────────────
|  ______ ____________________ ___ ___ ____ ___________ ___________ ___________
|
|
|
|
|
|
|
|
|
|────────────────────────────────────────────────────────────────────────────────
|                             Ukupno:  ____ ___________ ___________ ___________
|
|════════════════════════════════════════════════════════════════════════════════
|  _________  ________  _____  ____  _______  _____  ________  _____  ______
|
fields
os_osred     required status="Naziv osnovnog sredstva"
os_osred_cd  required upper
os_inbr      required status="Inventarski broj(evi)"
os_date      edit=digits date="ddmmyy" protect=ET
os_konto     edit=digits status="Konto knjizenja"
t_date       occ=10 maxocc=50 scroll=otrans edit=digits date="ddmmyy"
t_opis       occ=10 maxocc=50 scroll=otrans len=30
t_ulaz       occ=10 maxocc=50 scroll=otrans edit=digits right currency="n rn0yn" exit=attach_o_kol
t_izlaz      occ=10 maxocc=50 scroll=otrans edit=digits right currency="n rn0yn" exit=attach_o_kol
t_kol        occ=10 maxocc=50 scroll=otrans edit=digits right currency="n rn0nn" len=16 protect=ET
t_dug        occ=10 maxocc=50 scroll=otrans edit=numeric right currency="n rn2yn" exit=attach_o_saldo
t_pot        occ=10 maxocc=50 scroll=otrans edit=numeric right currency="n rn2yn" exit=attach_o_saldo
t_saldo      occ=10 maxocc=50 scroll=otrans edit=numeric right currency="n rn2yn" len=16 protect=ET
os_kol       right currency="n rn0yn" len=16 protect=ET
os_uk_dug    right currency="n rn2yn" len=16 protect=ET
os_uk_pot    right currency="n rn2yn" len=16 protect=ET
os_uk_saldo  right currency="n rn2yn" len=16 protect=ET
-            menu init="Prethodni" ctrl="^prev_osred" status="Prethodna kartica"
-            menu init="Sljedeci" ctrl="^next_osred" status="Sljedeca kartica"
-            menu init="Trazi" ctrl="^find_osred" status="Trazenje odredjene kartice"
-            menu init="Nova" ctrl="^add_osred" status="Dodavanje nove kartice, <End> - spremi"
-            menu init="Ispravi" ctrl="^edit_osred" status="Ispravak kartice koja je na ekranu, <End> - spremi"
-            menu init="Brisi" ctrl="^delete_osred" status="Brisanje kartice koja je na ekranu"
-            menu init="Cstampaj" ctrl="^print_osred" status="Ispis kartice osnovnog sredstva"
-            menu init="Lista" ctrl="^izv_osred" status="Lista svih sredstava po kontima"
-            menu init="Xizlaz" ctrl="^sm_exit" status="Povrat u meni materijalnog knjigovodstva"
end
