form getdsc_n 5 28
# Where a report goes; the window's own frame is drawn around it. The
# last destination is offered again, and typing replaces it.
screen
|
|
|  Izlaz na: ____________
|
|
fields
file_name clear status="Prazno - na printer,  'E' - ekran, 'IME' - u datoteku pod imenom IME"
end
