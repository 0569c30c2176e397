form kupdob 24 80
help hmmenu.hlp
keyhelp PF5 "sljedeca slobodna sifra"
entry init_kupdob
key PF4 ^eracun_partner
keyhelp PF4 "podaci partnera za eRacun: OIB, PDV broj, el. adresa"
attr 0 30 16 title
screen
|                              POSLOVNI ADRESAR
|
|  Naziv poduzeca: ______________________________      Sifra: ______
|────────────────────────────────────────────────────────────────────────────────
|
|  Ulica i br: ________________________      Post. br.: ________
|  Grad:       ________________________         Drzava: ____________________
|────────────────────────────────────────────────────────────────────────────────
|
|  Ime: ________________________      Prezime: ________________________
|────────────────────────────────────────────────────────────────────────────────
|
|  Telefon: ________________________      Telefax: ________________________
|                                           Telex: ________________________
|────────────────────────────────────────────────────────────────────────────────
|
|  Ziro racun: ______________________________
|────────────────────────────────────────────────────────────────────────────────
|
|  Napomena: __________________________________________________
|
|════════════════════════════════════════════════════════════════════════════════
|  _________   ________   _____   _____   _______   _____   ______
|
fields
k_kupdob     required status="Naziv poduzeca poslovnog partnera"
k_kupdob_cd  edit=digits right required entry=update_kupdob_cd status="Sifra poduzeca (interna)"
k_adr1       next=k_adr2 status="Ulica i broj sjedista poduzeca"
k_zip        next=k_drzava status="Postanski broj"
k_adr2       next=k_zip status="Grad"
k_drzava     status="Drzava"
k_ime        status="Ime kontakt - osobe u poduzecu"
k_prezime    status="Prezime kontakt - osobe u poduzecu"
k_tel        occ=2 next=k_fax status="Telefoni poduzeca (na dolnju crtu dolazi se sa 'ENTER')"
k_fax        next=k_tlx status="Telefax poduzeca"
k_tlx        status="Telex poduzeca"
k_racun      upper exit=check_account status="Tekuci (ziro) racun poduzeca"
k_napomena   occ=2 status="2 x 50 znaka za napomenu"
-            menu init="Prethodni" ctrl="^prev_kupdob" status="Prethodna kartica iz poslovnog adresara"
-            menu init="Sljedeci" ctrl="^next_kupdob" status="Sljedeca kartica iz poslovnog adresara"
-            menu init="Trazi" ctrl="^find_kupdob" status="Trazenje odredjene kartice iz poslovnog adresara"
-            menu init="Dodaj" ctrl="^add_kupdob" status="Dodavanje nove kartice u poslovni adresar, <End> - spremi"
-            menu init="Ispravi" ctrl="^edit_kupdob" status="Ispravak kartice koja je na ekranu, <End> - spremi"
-            menu init="Brisi" ctrl="^delete_kupdob" status="Brisanje kartice koja je na ekranu"
-            menu init="Xizlaz" ctrl="^sm_exit" status="Povrat u glavni meni"
end
