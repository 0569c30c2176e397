form getdsc 4 60
# Printing a document: the letter of its description file (racun_X.dsc)
# and the destination. The last destination is offered again, and typing
# replaces it.
screen
|┌────────────────────────────────────────┐
|│ DSC identifikator: _                   │
|│ Izlaz na: ____________                 │
|└────────────────────────────────────────┘
fields
dsc_def    required set=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz status="Primjer: Za RACUN_I.DSC datoteku potrebno je upisati slovo 'I'"
file_name  clear status="Prazno - na printer,  'E' - ekran,  'IME' - u datoteku pod imenom IME"
end
