form engine_price 5 26
# A menu column whose rows the form lists, the last one blank.
screen
|Biranje cijene
|____________  __________
|
|
|
fields
sm_menu    occ=4 menu occinit="Maximalna" occinit="Prosjecna" occinit="Korisnicka" occinit=""
s_xcijena  occ=4 protect right currency="n rn2nn"
end
