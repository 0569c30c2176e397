form kamate_s 6 50
entry clear_screen
attr 0 6 38 title
screen
|      Unos polja za trazenje obracuna kamata
|
|  Naziv firme:    ______________________________
|  Broj obracuna:  _______
|
|                 <End> - Izvrsenje
fields
kka_firma  edit=alnum upper status="Naziv firme (pocetak)"
kka_br     edit=digits right status="Broj obracuna"
end
