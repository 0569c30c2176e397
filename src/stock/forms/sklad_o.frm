form sklad_o 7 78
# Last year's prices and turnover of the article, with the deviation of
# this year's highest and average price from them (the hidden prices feed
# the two calculations).
help hmmenu.hlp
attr 0 32 13 title
screen
|                                Prosla godina
|
|  Cijena max:  __________    Odstupanje (%):  ________     Promet prosle
|  Cijena prs:  __________    Odstupanje (%):  ________     godine: _________
|
|                <End> - spremi (samo u 'Dodaj' ili 'Ispravi')
|_ _
fields
s_pcijenamx  edit=numeric right currency="n rn2nn"
s_odstmx     protect=ET right currency="n rn2nn" calc="s_odstmx=s_mcijena/(s_pcijenamx+0.00000001)*100 -100"
s_pcijenasr  edit=numeric right currency="n rn2nn"
s_odstsr     protect=ET right currency="n rn2nn" calc="s_odstsr=s_scijena/(s_pcijenasr+0.000000001)*100 -100"
s_prompg     edit=numeric right currency="n rn3nn"
s_mcijena    hidden protect len=20 currency="n rn2nn"
s_scijena    hidden protect len=20 currency="n rn2nn"
end
