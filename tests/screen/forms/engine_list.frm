form engine_list 8 40
screen
|Trazenje kartice
|Naziv                Sifra
|____________________ ______
|
|
|
|______________________________
|
fields
ll_naziv   occ=4 maxocc=12 scroll=rows menu entry=show_full
ll_sifra   occ=4 maxocc=12 scroll=rows protect
ll_full    protect
end
