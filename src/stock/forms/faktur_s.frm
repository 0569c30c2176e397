form faktur_s 6 50
# Search criteria of the document register: the start of the partner
# name, a date or a number, each within a document type.
entry clear_screen
attr 0 10 29 title
screen
|          Unos polja za trazenje racuna
|  Naziv firme:  ______________________________
|  Datum racuna: ______   Tip: _   Broj: _______
|
|
|                <End> - Izvrsenje
fields
f_firma  upper
f_date   edit=digits date="ddmmyy"
f_tip    required upper set=ABCDEFGHIJKLMNOPQRSTUVWXYZ init="R" status="U - ulazni racuni, I - izlazni racuni, R - Revers"
f_br     right
end
