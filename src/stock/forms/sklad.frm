form sklad 24 80
# The article form: one stock card with its prices, totals and stock, the
# movement list of its document lines below, and the menu bar.
help hmmenu.hlp
entry init_sklad
key PF1 ^show_F1
key PF4 ^eracun_artikl
keyhelp PF1 "cijene i promet prosle godine, odstupanja cijena"
keyhelp XMIT "na retku Racuni: stavke racuna drugog tipa (upisite tip)"
keyhelp PF4 "podaci artikla za eRacun: KPD sifra, jedinica mjere"
key SPF10 mmenu
keyhelp SPF10 "izbornik materijalnog knjigovodstva"
attr 0 35 9 title
screen
|                                   SKLADISTE
|  Artikl:  ________________________________________     Sifra:  __________
|
|  Jedinica mjere:  ____  Datum:   ______  Proizvodjac:  ____________________
|  Cijena artikla:
|  Najveca:     ____________  Prosjecna:   ____________  Cijena0:  ____________
|  Ukupno:  ________________  Ukupno:  ________________  Ukupno:   ____________
|────────────────────────────────────────────────────────────────────────────────
|  Valuta:  ____                  Marza (%):  _____    Min. zaliha:  __________
|  Dev. cijena: ____________
|  Ukupno:  ________________    Promet:  ___________    Stanje:  ______________
|────────────────────────────────────────────────────────────────────────────────
|Dob./Kup.                Br.r. Datum     Kolicina V       Cijena      Vrijednost
|____________________ _ _______ ______ ___________ _ ____________ _______________
|
|
|
|
|
|
|
|════════════════════════════════════════════════════════════════════════════════
|  _________  ________  _____  _____  _______  _____  ______  ________  ______
|
fields
s_artikl      required status="Naziv artikla na skladistu"
s_artikl_cdl  required upper
s_jm          edit=alnum status="Jedinica mjere artikla"
s_date        edit=digits date="ddmmyy" status="Datum otvaranja skladisne kartice"
s_proizv      len=30
s_mcijena     edit=numeric right currency="n rn2nn" status="Cijena artikla - najveca (sa ulaza)"
s_scijena     edit=numeric right currency="n rn2nn" status="Cijena artikla - prosjecna (sa ulaza)"
s_0cijena     edit=numeric right currency="n rn2nn" status="Cijena artikla - Izlazna (najveca, prosjecna ili proizvoljno)"
s_ukmx        protect=ET right currency="n rn2nn" calc="s_ukmx=s_mcijena*s_kol"
s_uksr        protect=ET right currency="n rn2nn" calc="s_uksr=s_scijena*s_kol"
s_uk0         protect=ET right currency="n rn2nn" calc="s_uk0=s_0cijena*s_kol"
s_valuta      edit=alpha upper next=s_dcijena
s_marza       edit=numeric right currency="n rn1ny" status="Trgovacka marza artikla"
s_min         edit=numeric right currency="n rn3nn" next=s_promtg status="Minimalno potrebna zaliha na skladistu (za kalkulaciju nabavne liste)"
s_dcijena     edit=numeric right currency="n rn2nn" next=s_marza status="Devizna cijena artikla"
s_ukdc        protect=ET right currency="n rn2nn" calc="s_ukdc=s_dcijena*s_kol"
s_promtg      edit=numeric right currency="n rn3nn" status="Promet artikla za tekucu godinu"
s_kol         edit=numeric right currency="n rn3nn" status="Stanje artikla na skladistu"
t_firma       occ=7 maxocc=100 scroll=trans protect
t_tip         occ=7 maxocc=100 scroll=trans protect
t_br          occ=7 maxocc=100 scroll=trans protect right
t_date        occ=7 maxocc=100 scroll=trans protect
t_kol         occ=7 maxocc=100 scroll=trans protect=ET right currency="n rn3nn"
t_valuta      occ=7 maxocc=100 scroll=trans protect len=4
t_cijena      occ=7 maxocc=100 scroll=trans protect=ET right currency="n rn2nn"
t_ukupno      occ=7 maxocc=100 scroll=trans protect right currency="n rn2yy" calc="t_ukupno=t_kol*t_cijena"
-             menu init="Prethodni" ctrl="^prev_sklad" status="Prethodna skladisna kartica"
-             menu init="Sljedeci" ctrl="^next_sklad" status="Sljedeca skladisna kartica"
-             menu init="Trazi" ctrl="^find_sklad" status="Trazenje odredjene skladisne kartice"
-             menu init="Dodaj" ctrl="^add_sklad" status="Dodavanje nove skladisne kartice, <End> - spremi"
-             menu init="Ispravi" ctrl="^edit_sklad" status="Ispravak skladisne kartice koja je na ekranu, <End> - spremi"
-             menu init="Brisi" ctrl="^delete_sklad" status="Brisanje skladisne kartice koja je na ekranu"
-             menu init="Racuni" ctrl="^toggle_sklad" status="Promjena tipa racuna koji su izlistani na stavkama (donja polovina ekrana)"
-             menu init="Nova_God" ctrl="^sklad_new_year" status="Postavljanje parametara za otvaranje nove poslovne godine"
-             menu init="Xizlaz" ctrl="^sm_exit" status="Povrat u meni materijalnog knjigovodstva"
end
