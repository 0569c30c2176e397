form osred_s 6 47
entry clear_screen
attr 0 3 40 title
screen
|   Unos polja za trazenje osnovnog sredstva
|
|  Naziv:  ________________________________
|  Sifra:  __________
|
|               <End> - Izvrsenje
fields
oss_osred     len=40 status="Naziv osnovnog sredstva (pocetak)"
oss_osred_cd  upper status="Sifra osnovnog sredstva"
end
