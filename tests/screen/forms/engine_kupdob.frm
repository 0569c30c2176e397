form engine_kupdob 6 60
screen
|Naziv: ______________________________  Sifra: ______
|Tel:   ________________________
|
|Ziro:  ______________________________
|
|
fields
k_kupdob     required
k_kupdob_cd  edit=digits right
k_tel        occ=2
k_racun      upper
end
