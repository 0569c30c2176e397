form etarifa 19 77
# The tax category of every tariff number (file etarifa): opened by F5 on
# the settings window. S standard rate, Z zero rate, E exempt (with its
# reason), AE reverse charge, O outside the scope of VAT.
attr 0 22 27 title
screen
|                      Porezne kategorije tarifa
| Tarifa  Kat. Razlog oslobodjenja                          VATEX kod
| ────────────────────────────────────────────────────────────────────────────
| _______ __   _________________________________________   ________________
|
|
|
|
|
|
|
|
|
|
|
|
| ────────────────────────────────────────────────────────────────────────────
| S 25/13/5 %, Z 0 %, E oslobodjeno, AE prijenos obveze, O izvan PDV-a
| <End> - spremi, <Esc> - izlaz bez spremanja
fields
et_tbr      occ=13 maxocc=50 scroll=rows edit=numeric right status="Tarifni broj (kao na stavkama racuna)"
et_kat      occ=13 maxocc=50 scroll=rows upper status="S, Z, E, AE ili O"
et_razlog   occ=13 maxocc=50 scroll=rows len=100 status="Razlog oslobodjenja PDV-a (kategorije E, AE, O)"
et_vatex    occ=13 maxocc=50 scroll=rows upper len=30 status="VATEX kod razloga (npr. VATEX-EU-132, VATEX-EU-AE, VATEX-EU-O)"
end
