form virnal_d 5 26
# Where the beneficiary of a payment order comes from.
attr 0 5 14 title
screen
|
|     Podatak je iz:
|
|  ____________________
|
fields
v_izvor  occ=2 menu protect=EC occinit="Poslovnog adresara" occinit="Mat. knjigovodstva"
end
