form fsklad_s 6 50
# Search criteria of the chart of accounts: the start of the account
# number or of the name.
attr 0 10 22 title
screen
|          Unos polja za trazenje
|
|  Konto :       ______
|  Naziv konta:  ______________________________
|
|                <End> - Izvrsenje
fields
ss_konto  edit=digits
ss_naziv
end
