form f2_nalog 24 80
# The journal voucher as a window over the document form: the fields of
# the voucher form without its menu, for posting a document.
entry init_nalog
attr 0 31 18 title
screen
|                               NALOG ZA KNJIZENJE
|
|  Tip naloga:     _     Broj naloga:  _______     Datum knjizenja:  ______
|                        Napomena:  _______________________________________
|────────────────────────────────────────────────────────────────────────────────
|  Konto  Opis                      Sifra  Valuta      Duguje   Potrazuje
|                                   ku/do
|  ______ _________________________ ______ ______ ___________ ___________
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
|                                           Ukupno: ___________ ___________
|
|
|
fields
n_tip        set=NOP required upper init="O" status="Tip naloga za knjizenje: N - normalna, O -  otvorena stavka, P - privatno"
n_nalog      right required entry=get_last_nalog status="Broj naloga za knjizenje"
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
end
