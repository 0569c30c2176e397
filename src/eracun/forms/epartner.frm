form epartner 12 71
# A partner's data for e-invoices (file epartner): opened by F4 on the
# partner form for the card shown.
attr 0 20 24 title
screen
|                    Podaci partnera za eRacun
|
| Partner: ______  ______________________________
|
| OIB:                ___________     PDV broj: ______________
| E-mail:             __________________________________________________
| Elektronska adresa: ____  __________________________________________
| Drzava:             __
|
| Prazna elektronska adresa: 9934 i OIB.
| <End> - spremi, <Esc> - izlaz bez spremanja
|
fields
ep_kupdob_cd protect
ep_naziv     protect
ep_oib       edit=digits status="OIB partnera (11 znamenki)"
ep_pdv       upper status="PDV identifikacijski broj partnera (HR i OIB)"
ep_email     len=50 status="E-mail partnera"
ep_shema     edit=digits status="Shema elektronske adrese (9934: OIB)"
ep_adresa    len=50 status="Elektronska adresa partnera (kod sheme 9934 njegov OIB)"
ep_drzava    upper edit=alpha status="Drzava, dva slova (HR)"
end
