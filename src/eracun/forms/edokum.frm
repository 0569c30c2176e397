form edokum 12 74
# A document's data for e-invoices (file edokum): opened by F4 on the
# document form for the document shown.
attr 0 20 23 title
screen
|                    Podaci racuna za eRacun
|
| Racun: _ _______
|
| Vrijeme izdavanja:  ________  (HH:MM:SS)
| Operater:           ________________________________________
| OIB operatera:      ___________
| Poziv na broj:      ____ ______________________
| Dobavljacev racun:  ___________  ________________________________________
|
| Prazno: podaci iz tvrtke.  <End> - spremi, <Esc> - izlaz
|
fields
ed_tip       protect
ed_br        protect right
ed_vrijeme   status="Vrijeme izdavanja racuna, HH:MM:SS"
ed_oper      status="Operater koji je izdao racun (prazno: operater tvrtke)"
ed_oper_oib  edit=digits status="OIB operatera (prazno: operater tvrtke)"
ed_model     upper status="Model poziva na broj (HR00, HR01...)"
ed_poziv     status="Poziv na broj placanja"
ed_oib       protect
ed_broj      protect
end
