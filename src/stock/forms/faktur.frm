form faktur 24 80
# The document form: one header (partner, type, number, dates) with its
# lines below - six arrays of 6 rows holding 60 lines, scrolling together -
# the total of the line values, and the menu bar. The line details that do
# not fit (unit, discount, dependent cost, tariff, fixed tax, retail price,
# line date) are kept by name and shown in the window faktur_t (F2).
help hmmenu.hlp
entry init_faktur
exit set_faktur_tip
key PF2 ^show_f_trans
key PF4 ^eracun_dokument
key PF6 ^eracun_izlaz
key PF7 ^eracun_ulaz
keyhelp PF2 "detalji stavke: rabat, zavisni troskovi, tarifa"
keyhelp PF5 "sljedeci redni broj racuna"
keyhelp NL "prazan ili netocan naziv (partner, artikl) otvara trazenje"
keyhelp PF4 "podaci racuna za eRacun: vrijeme, operater, poziv"
keyhelp PF6 "racun kao eRacun u eracun/izlaz"
keyhelp PF7 "primljeni eRacuni iz eracun/ulaz kao ulazni racuni"
attr 0 37 6 title
screen
|                                     RACUNI
|  Naziv poduzeca: ______________________________       Tip racuna: _
|  Adr/Mbr:        _________________________                Valuta: ____
|                  _________________________
|  Ziro racun:     ______________________________        Redni br.: _______
|────────────────────────────────────────────────────────────────────────────────
|  Broj racuna:    ____________________                      Datum: ______
|────────────────────────────────────────────────────────────────────────────────
|  Rc. dobiven: ______     Rc. platiti do: ______       Rc. placen: ______
|  Napomena: _________________________________________________________________
|────────────────────────────────────────────────────────────────────────────────
|
| Artikl                      Kolicina      Cijena Marza  Porez       Vrijednost
| ________________________ ___________ ___________ _____% _____% _______________
|                                                       %      %
|                                                       %      %
|                                                       %      %
|                                                       %      %
|                                                       %      %
|────────────────────────────────────────────────────────────────────────────────
|                                                        Ukupno: _______________
|════════════════════════════════════════════════════════════════════════════════
| _________  ________  _____  _____  _______  _____  ________  _______  ______
|
fields
f_firma       upper exit=update_kupdob status="Naziv poduzeca na koje se racun odnosi"
f_tip         required upper set=ABCDEFGHIJKLMNOPQRSTUVWXYZ status="Tip racuna: U=ulazni, I=izlazni, C=kalkulac, P=predRn, N=narudzb"
f_adr1        upper status="Adresa poduzeca na koje se racun odnosi"
f_valuta      status="Valuta racuna"
f_adr2        upper
f_ziro        upper exit=check_account status="Broj ziro racuna"
f_br          required right entry=update_fak_num status="Redni broj racuna"
f_dokum_cd    upper status="Interna sifra racuna"
f_date        required edit=digits date="ddmmyy" status="Datum knjizenja racuna"
f_date1       edit=digits date="ddmmyy" status="Datum primitka racuna"
f_date2       edit=digits date="ddmmyy" status="Datum roka placanja racuna"
f_date3       edit=digits date="ddmmyy" status="Datum uplate racuna"
f_rem         status="Za kalk. od MPC stisni F2 "
t_artikl      occ=6 maxocc=60 scroll=lines len=65 exit=update_sklad
t_kol         occ=6 maxocc=60 scroll=lines edit=numeric right currency="n rn3nn"
t_cijena      occ=6 maxocc=60 scroll=lines edit=numeric right currency="n rn2nn" exit=update_sklad_cijena
t_marza       occ=6 maxocc=60 scroll=lines edit=numeric right currency="n rn2nn"
t_porez       occ=6 maxocc=60 scroll=lines edit=numeric right currency="n rn2nn" entry=copy_racun_porez exit=calc_faktur_fore
t_vrijednost  occ=6 maxocc=60 scroll=lines edit=numeric right currency="n rn2yy" protect=T
f_ukupno      protect=ET right currency="n rn2ny" calc="f_ukupno = @sum t_vrijednost"
-             menu init="Prethodni" ctrl="^prev_faktur" status="Prethodni racun"
-             menu init="Sljedeci" ctrl="^next_faktur" status="Sljedeci racun"
-             menu init="Trazi" ctrl="^find_faktur" status="Trazenje odredjenog racuna"
-             menu init="Dodaj" ctrl="^add_faktur" status="Knjizenje novog racuna, <End> - spremi"
-             menu init="Ispravi" ctrl="^edit_faktur" status="Ispravak racuna koji je na ekranu, <End> - spremi"
-             menu init="Brisi" ctrl="^delete_faktur" status="Brisanje racuna koji je na ekranu"
-             menu init="CStampaj" ctrl="^print_faktur" status="Stampanje racuna koji je na ekranu"
-             menu init="Kopiraj" ctrl="^copy_faktur" status="Kopiranje racuna sa promjenom tipa"
-             menu init="Xizlaz" ctrl="^sm_exit" status="Povrat u meni materijalnog knjigovodstva"
end
