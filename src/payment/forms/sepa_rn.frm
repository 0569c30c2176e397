form sepa_rn 16 72
# The open supplier invoices (input documents without a payment date):
# an "X" in the first column puts the invoice into the SEPA batch.
attr 0 10 50 title
screen
|          OTVORENI RACUNI DOBAVLJACA - "X" za placanje
|  X Dobavljac                      Broj    Dospijece          Iznos
| ──────────────────────────────────────────────────────────────────────
|  _ ______________________________ _______ ______ _______________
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
| ──────────────────────────────────────────────────────────────────────
|  <End> - u paket, <Esc> - odustani
fields
sr_x      occ=10 maxocc=100 scroll=rows upper set=X status="X - ovaj racun u paket naloga"
sr_firma  occ=10 maxocc=100 scroll=rows protect
sr_br     occ=10 maxocc=100 scroll=rows protect right
sr_due    occ=10 maxocc=100 scroll=rows protect
sr_iznos  occ=10 maxocc=100 scroll=rows protect right currency="n ry2nn"
end
