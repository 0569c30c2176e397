form fkupdobs 7 45
entry clear_screen
attr 0 11 22 title
screen
|           Unos polja za trazenje
|  Sifra:    ______
|  Naziv:    ______________________________
|  Prezime:  ________________________
|  Grad:     ________________________
|
|              <End> - Izvrsenje
fields
kk_kupdob_cd  edit=digits status="Sifra poduzeca (interna)"
kk_kupdob     upper status="Naziv poduzeca (pocetak)"
kk_prezime    status="Prezime kontakt - osobe (pocetak)"
kk_adr2       status="Grad (pocetak)"
end
