form nalog_c 20 65
# Pick list of the voucher search: up to 50 vouchers from the one found
# on, in the order searched by. Opened at line 2 its frame ends above the
# status line.
attr 0 26 12 title
screen
|                          Lista naloga
|  Nalog    T  Datum   Napomena
| ───────────────────────────────────────────────────────────────
|  _______  _  ______  _______________________________________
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
| ───────────────────────────────────────────────────────────────
|
fields
nnn_nalog     occ=15 maxocc=50 scroll=rows menu protect=EC
nnn_tip       occ=15 maxocc=50 scroll=rows protect
nnn_date      occ=15 maxocc=50 scroll=rows protect
nnn_napomena  occ=15 maxocc=50 scroll=rows protect
end
