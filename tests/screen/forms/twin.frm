form twin 6 42
entry clear_screen
screen
|Unos polja za trazenje
|Sifra:      ______
|Naziv:      ____________________
|Iznos:      ______________
|Izlaz na:   ____________
|<End> - trazi   <Esc> - odustani
fields
ss_sifra  edit=digits right status="Sifra (pocetak)"
ss_naziv  upper status="Naziv (pocetak)"
ss_iznos  edit=numeric right currency="n ry2ny" status="Iznos"
file_name len=40 status="Prazno: pisac, E: ekran, inace ime datoteke"
end
