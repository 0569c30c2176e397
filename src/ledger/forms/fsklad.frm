form fsklad 24 80
# The chart of accounts: one account with its totals, opening balance and
# plan, and below it the account's newest postings or, for a synthetic
# account, its sub-accounts with their totals.
help hmmenu.hlp
entry init_fsklad
key SPF10 mmenu
keyhelp SPF10 "izbornik materijalnog knjigovodstva"
attr 0 34 11 title
screen
|                                  KONTNI PLAN
|                                                         Duguje       Potrazuje
|  Konto:  ______       Tip konta: _             _______________ _______________
|                                                Pocetno stanje:
|                                                _______________ _______________
|                                                Plan:
|  Naziv konta:  ______________________________  _______________ _______________
|
|  Opis konta:  __________________________________________________
|────────────────────────────────────────────────────────────────────────────────
|
|      Konto        Datum        Nalog               Duguje         Potrazuje
|      ______       ______       _______    _______________   _______________
|
|
|
|
|
|
|
|
|════════════════════════════════════════════════════════════════════════════════
|  _________  ________  _____  _____  _______  _____  _______  _______  ______
|
fields
s_konto     edit=digits required status="Broj konta u kontnom planu"
s_tip       set=APSZ required upper mustfill status="%A0080A%A7 - analiticki, %A80S%A7 - sinteticki, %A80P%A7 - privatni, %A80Z%A7 - sinteticki(privatni)"
s_dug       edit=numeric right currency="n rn2nn" status="Iznos dugovne strane konta"
s_pot       edit=numeric right currency="n rn2nn" status="Iznos potrazne strane konta"
s_dug_pg    edit=numeric right currency="n rn2nn" status="Pocetno stanje - dugovno"
s_pot_pg    edit=numeric right currency="n rn2nn" status="Pocetno stanje - potrazno"
s_naziv     required status="Naziv konta u kontnom planu"
s_dug_plan  edit=numeric right currency="n rn2nn" status="Planirani iznos konta"
s_pot_plan  edit=numeric right currency="n rn2nn" status="Planirani iznos konta"
s_opis      status="Opis konta (interno)"
t_konto     occ=8 maxocc=50 scroll=rows protect=ET
t_date      occ=8 maxocc=50 scroll=rows protect=ET
t_nalog     occ=8 maxocc=50 scroll=rows protect=ET
t_dug       occ=8 maxocc=50 scroll=rows protect=ET right currency="n rn2nn"
t_pot       occ=8 maxocc=50 scroll=rows protect=ET right currency="n rn2nn"
-           menu init="Prethodni" ctrl="^prev_fsklad" status="Prethodna kontna kartica"
-           menu init="Sljedeci" ctrl="^next_fsklad" status="Sljedeca kontna kartica"
-           menu init="Trazi" ctrl="^find_fsklad" status="Trazenje odredjene kontne kartice"
-           menu init="Dodaj" ctrl="^add_fsklad" status="Dodavanje nove kontne kartice u kontni plan, <End> - spremi"
-           menu init="Ispravi" ctrl="^edit_fsklad" status="Ispravak kontne kartice koja je na ekranu, <End> - spremi"
-           menu init="Brisi" ctrl="^delete_fsklad" status="Brisanje kontne kartice koja je na ekranu"
-           menu init="Nuliraj" ctrl="^clean_accounts" status="Postavljanje svih konta na nulu (npr pocetkom godine)"
-           menu init="Uskladi" ctrl="^adjust_accounts" status="Uskladjivanje iznosa konta sa iznosima na nalozima za knjizenje"
-           menu init="Xizlaz" ctrl="^sm_exit" status="Povrat u meni financijskog knjigovodstva"
end
