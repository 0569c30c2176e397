form kamate_c 20 44
# Pick list of the calculation search: partner name and number of up to
# 50 calculations.
attr 0 10 24 title
screen
|          Trazenje obracuna kamata
|
|  Naziv firme                     Broj
| ──────────────────────────────────────────
|  ______________________________  _______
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
|
|
| ──────────────────────────────────────────
fields
kkka_firma  occ=15 maxocc=50 scroll=rows menu protect=EC
kkka_br     occ=15 maxocc=50 scroll=rows protect
end
