form faktur_t 12 73
# The line details of a document: the values of each line that the
# document form does not show. Opened at line 10 its rows lie over the
# form's rows, scrolled to the same lines; while it is closed the values
# stay with the lines by name.
attr 0 24 22 title
screen
|                        Detalji stavaka racuna
| Artikl                       JM   Rabat    ZTr  TBr    PP      MPC
|─────────────────────────────────────────────────────────────────────────
| ____________________________ ____ _____ _______ _____ _____ ________
|
|
|
|
|
|─────────────────────────────────────────────────────────────────────────
|
|
fields
t_artikl  occ=6 maxocc=60 scroll=details len=40
t_jm      occ=6 maxocc=60 scroll=details
t_rabat   occ=6 maxocc=60 scroll=details edit=numeric right currency="n rn2yy"
t_zt      occ=6 maxocc=60 scroll=details edit=numeric right currency="n rn2yy"
t_tbr     occ=6 maxocc=60 scroll=details edit=numeric right currency="n rn2yy" entry=copy_racun_porez
t_pp      occ=6 maxocc=60 scroll=details edit=numeric right currency="n rn2yy" status="Prirodni porez"
t_malcij  occ=6 maxocc=60 scroll=details edit=numeric right currency="n rn2yy" exit=calc_faktur_rew status="Maloprodajna jed. cijena"
end
