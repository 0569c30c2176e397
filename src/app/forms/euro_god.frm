form euro_god 5 56
# The year whose kuna amounts become euros (the changeover run).
attr 0 12 30 title
screen
|            PRELAZAK S KUNA NA EURE
|
|  Godina knjiga u kunama: ____
|
|  <End> - dalje, <Esc> - odustani     Tecaj 7,53450
fields
e_godina  edit=digits status="Godina ciji se iznosi preracunavaju (prije 2023.)"
end
