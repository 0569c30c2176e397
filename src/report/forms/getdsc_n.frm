form getdsc_n 5 28
screen
|┌──────────────────────────┐
|│                          │
|│ Izlaz na: ____________   │
|│                          │
|└──────────────────────────┘
fields
file_name status="Prazno - na printer,  'E' - ekran, 'IME' - u datoteku pod imenom IME"
end
