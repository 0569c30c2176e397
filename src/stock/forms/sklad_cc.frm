form sklad_cc 7 26
# The choice of a stock price for a line: the article's highest, average,
# user and foreign-currency price.
attr 0 1 24 title
screen
| Biranje skladisne cijene
|
| ____________ ___________
|
|
|
|
fields
sm_menu    occ=4 menu protect=EC occinit="Maximalna" occinit="Prosjecna" occinit="Korisnicka" occinit="Devizna-xxxx"
s_xcijena  occ=4 protect right currency="n rn2ny"
end
