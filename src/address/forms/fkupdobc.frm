form fkupdobc 20 57
attr 0 16 25 title
screen
|                Trazenje kupca/dobavljaca
|
|  Naziv                Sifra   Prezime      Grad
| ───────────────────────────────────────────────────────
|  ____________________ ______  ____________ ____________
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
| ───────────────────────────────────────────────────────
fields
kk_kupdob_a     occ=15 maxocc=50 scroll=rows len=30 menu protect=EC
kk_kupdob_cd_a  occ=15 maxocc=50 scroll=rows protect
kk_prezime_a    occ=15 maxocc=50 scroll=rows len=24 protect
kk_adr2_a       occ=15 maxocc=50 scroll=rows len=24 protect
end
