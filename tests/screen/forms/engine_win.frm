form engine_win 4 30
screen
|Filter za ispis
|Od: ______  Do: ______
|Izlaz: ____________
|<End> - izvrsi
fields
dateod     date=ddmmyy edit=digits status="Pocetni datum"
datedo     date=ddmmyy edit=digits status="Zavrsni datum"
file_name  len=40 status="Prazno - na stampac"
end
