form eartikl 10 70
# An article's classification for e-invoices (file eartikl): opened by F4
# on the article form for the card shown. F2 in the KPD field (or a code
# that does not exist) opens the search of the classification by name.
keyhelp PF2 "u polju KPD: trazenje KPD sifre po nazivu"
attr 0 20 24 title
screen
|                    Podaci artikla za eRacun
|
| Artikl: __________  ________________________________________
|
| KPD sifra:      ________  ________________________________________
| Jedinica (UN):  ___
|
| F2 - trazenje KPD sifre po nazivu
| <End> - spremi, <Esc> - izlaz bez spremanja
|
fields
ea_artikl_cdl protect
ea_naziv      protect
ea_kpd        status="KPD 2025 sifra NN.NN.NN; F2 - trazenje po nazivu"
ea_kpd_naziv  protect len=300
ea_jed        upper status="Sifra jedinice mjere (UN/ECE Rec 20: H87 komad, KGM kg, LTR litra, MTR metar...)"
end
