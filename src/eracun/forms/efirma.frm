form efirma 18 72
# The firm's data for e-invoices (file efirma): opened by F4 on the
# settings window.
attr 0 22 25 title
screen
|                      Podaci tvrtke za eRacun
|
| OIB:             ___________       PDV broj: ______________
| Naziv:           ______________________________________________________
| Ulica i broj:    __________________________________________________
| Grad:            ___________________________________
| Post. br.:       __________        Drzava: __
| IBAN:            __________________________________
| U sustavu PDV-a: _   (D - da, N - ne)
| Operater:        ________________________________________
| OIB operatera:   ___________
| Poslovni prostor: ____________________   Uredjaj: ____________________
| E-mail:          __________________________________________________
| Tipovi odobrenja: __________  (racuni tih tipova su odobrenja)
|
| <End> - spremi, <Esc> - izlaz bez spremanja
|
|
fields
ef_oib       edit=digits status="OIB tvrtke (11 znamenki)"
ef_pdv       upper status="PDV identifikacijski broj (HR i OIB); prazno ako tvrtka nije u sustavu PDV-a"
ef_naziv     len=70 status="Puni naziv tvrtke"
ef_ulica     len=50 status="Ulica i kucni broj sjedista"
ef_grad      status="Grad"
ef_zip       status="Postanski broj"
ef_drzava    upper edit=alpha status="Drzava, dva slova (HR)"
ef_iban      upper status="IBAN racuna tvrtke"
ef_pdv_st    upper set=DN status="D - tvrtka je u sustavu PDV-a, N - nije"
ef_oper      status="Ime i prezime operatera koji izdaje racune"
ef_oper_oib  edit=digits status="OIB operatera"
ef_prostor   upper status="Oznaka poslovnog prostora (dio broja racuna)"
ef_uredaj    upper status="Oznaka naplatnog uredjaja (dio broja racuna)"
ef_email     len=50 status="E-mail tvrtke"
ef_odobr     upper edit=alpha status="Tipovi dokumenata koji su odobrenja (CreditNote), npr. O"
end
