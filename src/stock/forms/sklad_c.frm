form sklad_c 21 47
# Pick list of the article search: name and code of up to 50 articles;
# the whole name of the highlighted row shows below the list. Opened at
# line 2 its frame ends on line 23, above the status line.
attr 0 10 26 title
screen
|          Trazenje skladisne kartice
|
|  Artikl                          Sifra
| ─────────────────────────────────────────────
|  ______________________________  __________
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
|  __________________________________________
fields
ss_artikl_a    occ=15 maxocc=50 scroll=rows len=65 menu protect=EC entry=copy_ss_full
ss_artikl_cdl  occ=15 maxocc=50 scroll=rows protect
ss_full        protect
end
