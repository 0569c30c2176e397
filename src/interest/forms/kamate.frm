form kamate 24 80
# One default-interest calculation: the partner, the invoice type, the
# number and date, and up to 24 invoices with their delay and interest.
help hmmenu.hlp
entry init_kamate
attr 0 32 14 title
screen
|                                ZATEZNE KAMATE
|  Naziv poduzeca: ______________________________              Tip: _
|  Adresa:         _________________________             Redni br.: _______
|                  _________________________
|  Ziro racun:     ______________________________            Datum: ______
|────────────────────────────────────────────────────────────────────────────────
|  Napomena: _________________________________________________________________
|────────────────────────────────────────────────────────────────────────────────
|   Broj      Datum  Dospjece  Datum   Broj      Osnovica            Iznos
|   racuna    racuna  racuna   uplate  dana     za obracun          Kamate
|   _______   ______  ______   ______   ___    _____________     _____________
|
|
|
|
|
|
|
|
|────────────────────────────────────────────────────────────────────────────────
|                                                       Ukupno: _______________
|════════════════════════════════════════════════════════════════════════════════
|  _________   ________   _____   _____   _______   _____   ________   ______
|
fields
ka_firma    clear upper next=ka_adr1 exit=attach_k_kupdob status="Naziv poduzeca na koje se obracun odnosi"
ka_tip      required upper set=ABCDEFGHIJKLMNOPQRSTUVWXYZ next=ka_br status="Tip racuna: %A080STUVZ%A007 - Ulazni, %A080IJKLM%A007 - Izlazni."
ka_adr1     clear upper next=ka_tip
ka_br       right required next=ka_date entry=attach_k_br status="Evidencijski broj obracuna"
ka_adr2     clear upper
ka_ziro     clear upper exit=check_account
ka_date     edit=digits required date="ddmmyy" init="@today" status="Datum knjizenja racuna"
ka_rem      clear status="Kratki komentar - napomena"
t_fbr       occ=9 maxocc=24 scroll=rows right exit=attach_k_fbr
t_dvo       occ=9 maxocc=24 scroll=rows edit=digits date="ddmmyy"
t_dospjece  occ=9 maxocc=24 scroll=rows edit=digits date="ddmmyy"
t_uplata    occ=9 maxocc=24 scroll=rows edit=digits date="ddmmyy"
t_br_dana   occ=9 maxocc=24 scroll=rows edit=numeric right clear currency="n rn0yy"
t_osnovica  occ=9 maxocc=24 scroll=rows edit=numeric right clear currency="n rn2yy"
t_iznos     occ=9 maxocc=24 scroll=rows edit=numeric right clear currency="n rn2yy"
ka_ukupno   protect=ETC right currency="n rn2ny" calc="ka_ukupno = @sum t_iznos"
-           menu init="Prethodni" ctrl="^prev_kamate" status="Prethodni obracun"
-           menu init="Sljedeci" ctrl="^next_kamate" status="Sljedeci obracun"
-           menu init="Trazi" ctrl="^find_kamate" status="Trazenje odredjenog obracuna"
-           menu init="Dodaj" ctrl="^add_kamate" status="Knjizenje novog obracuna, <End> - spremi"
-           menu init="Ispravi" ctrl="^edit_kamate" status="Ispravak obracuna koji je na ekranu, <End> - spremi"
-           menu init="Brisi" ctrl="^delete_kamate" status="Brisanje obracuna koji je na ekranu"
-           menu init="C prikaz" ctrl="^print_kamate" status="Stampanje obracuna koji je na ekranu"
-           menu init="Xizlaz" ctrl="^sm_exit" status="Povrat u meni materijalnog knjigovodstva"
end
