form sklad_s 6 43
# Search criteria of the article register: the start of the name or of
# the code.
attr 0 10 22 title
screen
|          Unos polja za trazenje
|
|  Artikl:  ______________________________
|  Sifra:   __________
|
|             <End> - Izvrsenje
fields
s_artikll      len=65
s_artikl_cdll  upper
end
