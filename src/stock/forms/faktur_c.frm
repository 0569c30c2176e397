form faktur_c 20 54
# Pick list of the document search: partner, date, the document's own
# number, type and number of up to 50 headers; the whole partner name of
# the highlighted row shows below the list.
attr 0 19 15 title
screen
|                   Trazenje racuna
|  Naziv                Datum  Br. Dok.   Tip Broj
| ────────────────────────────────────────────────────
|  ____________________ ______ __________  _  _______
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
| ────────────────────────────────────────────────────
|  ________________________________________
fields
sf_firma     occ=15 maxocc=50 scroll=rows len=30 menu protect=EC entry=copy_sf_full
sf_date      occ=15 maxocc=50 scroll=rows protect
sf_dokum_cd  occ=15 maxocc=50 scroll=rows len=20 protect
sf_tip       occ=15 maxocc=50 scroll=rows protect
sf_br        occ=15 maxocc=50 scroll=rows right protect
sf_full      protect
end
