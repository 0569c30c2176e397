form demo 24 80
key PF5 "^demo_f5"
attr 0 32 11 title
screen
|                                KNJIGA DEMO
|
|Ime:   ______________________________
|Grad:  ________________________
|Iznos: ____________
|──────────────────────────────────────────────────────────────────────────────
|Stavke
|________________________________________
|
|
|──────────────────────────────────────────────────────────────────────────────
|Poruka: ______________________________________________________________________
|
|<End> - spremi  <Esc> - kraj  <F5> - poruka  <Alt-I> - umetni red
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
fields
ime      required upper status="Ime (obavezno)"
grad     status="Grad"
iznos    edit=numeric right currency="n rn2ny" status="Iznos"
stavka   occ=3 maxocc=10 scroll=stavke status="Stavke: strelice, <Alt-I> umetni, <Alt-D> brisi"
poruka   protect
end
