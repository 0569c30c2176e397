form nalog_s 6 43
# Search criteria of the vouchers: a number (with its type) or a date.
attr 0 6 30 title
screen
|      Unos polja za trazenje naloga:
|
|  Br. naloga:     _______
|  Datum:          ______
|  Tip knjizenja:  _
|            <End> - Izvrsenje
fields
nn_nalog  right upper
nn_date   edit=digits date="ddmmyy"
nn_tip    set=NOP upper
end
