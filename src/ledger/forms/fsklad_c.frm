form fsklad_c 20 55
# Pick list of the account search: up to 50 accounts; the whole name of
# the highlighted row shows below the list. Opened at line 2 its frame
# ends above the status line.
attr 0 14 22 title
screen
|              Listanje kontnog plana
|  Konto   Naziv             T     Duguje    Potrazuje
| ─────────────────────────────────────────────────────
|  ______  ________________  _ __________  __________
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
| ─────────────────────────────────────────────────────
|  Naziv:  ______________________________
|
fields
sss_konto  occ=14 maxocc=50 scroll=rows menu protect=EC entry=copy_full_naziv exit=copy_full_naziv
sss_naziv  occ=14 maxocc=50 scroll=rows len=30 protect
sss_tip    occ=14 maxocc=50 scroll=rows protect
sss_dug    occ=14 maxocc=50 scroll=rows protect right currency="n rn2nn"
sss_pot    occ=14 maxocc=50 scroll=rows protect right currency="n rn2nn"
full_naziv protect
end
