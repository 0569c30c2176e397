form nalog 24 80
# The journal voucher: its header (type, number, booking date, remark)
# and up to 250 postings, each to one account, with the sums of both
# sides; F4 renumbers every voucher by date, F6 reads a bank statement
# into a new voucher.
help hmmenu.hlp
entry init_nalog
key PF4 ^renum_nalog
key PF6 ^take_izvod
keyhelp PF4 "prenumeriranje naloga"
keyhelp PF5 "sljedeci broj naloga tog tipa"
keyhelp PF6 "bankovni izvod (camt.053) u novi nalog"
keyhelp NL "konto kojeg nema u kontnom planu otvara trazenje"
attr 0 31 18 title
screen
|                               NALOG ZA KNJIZENJE
|                                                        <F6> - izvod banke
|  Tip naloga:     _     Broj naloga:  _______     Datum knjizenja:  ______
|                        Napomena:  _______________________________________
|────────────────────────────────────────────────────────────────────────────────
|  Konto  Opis                    Sifra  Valuta          Duguje       Potrazuje
|                                 ku/do
|  ______ _______________________ ______ ______ _______________ _______________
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
|
|────────────────────────────────────────────────────────────────────────────────
|                                      Ukupno:  _______________ _______________
|════════════════════════════════════════════════════════════════════════════════
| _________ ________ _____ _____ _______ _____ ______ _____ ______ _____ ______
|
fields
n_tip        set=NOP required upper status="Tip naloga za knjizenje: %A80N%A7 - normalna, %A80O%A7 - otvorena stavka, %A80P%A7 - privatno"
n_nalog      right required upper entry=get_last_nalog status="Broj naloga za knjizenje"
n_date       edit=digits required date="ddmmyy" status="Datum knjizenja naloga"
n_napomena
t_konto      occ=12 maxocc=250 scroll=lines edit=digits exit=attach_n_fsklad
t_opis       occ=12 maxocc=250 scroll=lines len=50 entry=copy_nalog_opis
t_kupdob_cd  occ=12 maxocc=250 scroll=lines edit=digits entry=attach_n_kupdob_cd exit=attach_n_kupdob_cd status="Sifra kupca/dobavljaca"
t_valuta     occ=12 maxocc=250 scroll=lines
t_dug        occ=12 maxocc=250 scroll=lines edit=numeric right currency="n rn2yn" calc="t_saldo_dug = @sum t_dug"
t_pot        occ=12 maxocc=250 scroll=lines edit=numeric right currency="n rn2yn" calc="t_saldo_pot = @sum t_pot"
t_saldo_dug  protect=ET right currency="n rn2yy"
t_saldo_pot  protect=ET right currency="n rn2yy"
-            menu init="Prethodni" ctrl="^prev_nalog" status="Prethodni nalog"
-            menu init="Sljedeci" ctrl="^next_nalog" status="Sljedeci nalog"
-            menu init="Trazi" ctrl="^find_nalog" status="Trazenje odredjenog naloga za knjizenje"
-            menu init="Dodaj" ctrl="^add_nalog" status="Dodavanje novog naloga, <End> - spremi"
-            menu init="Ispravi" ctrl="^edit_nalog" status="Ispravak naloga koji je na ekranu, <End> - spremi"
-            menu init="Brisi" ctrl="^delete_nalog" status="Brisanje naloga koji je na ekranu"
-            menu init="Cstamp" ctrl="^prn_nalog" status="Stampanje naloga koji je na ekranu"
-            menu init="Kopir" ctrl="^copy_nalog" status="Kopiranje privatnog naloga u normalno knjizenje"
-            menu init="Zatvor" ctrl="^close_nalog" status="Zatvaranje otvorenog naloga sa automatskim dodavanjem novog naloga"
-            menu init="Racun" ctrl="^take_faktur" status="Upis novog naloga prema odredenom racunu"
-            menu init="Xizlaz" ctrl="^sm_exit" status="Povrat u meni financijskog knjigovodstva"
end
