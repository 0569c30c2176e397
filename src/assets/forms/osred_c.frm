form osred_c 21 47
attr 0 8 31 title
screen
|        Izbor kartice osnovnog sredstva
|
|  Naziv                          Sifra
| ─────────────────────────────────────────────
|  ______________________________ __________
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
| ─────────────────────────────────────────────
|
fields
osss_osred     occ=15 maxocc=50 scroll=rows len=40 menu protect=EC
osss_osred_cd  occ=15 maxocc=50 scroll=rows protect
end
