form ekpd 20 77
# The search of the KPD 2025 classification: the words typed are looked
# for in the names; Enter on a row chooses its code.
attr 0 25 24 title
screen
|                         Trazenje KPD sifre
| Rijeci iz naziva: ________________________________________
| ────────────────────────────────────────────────────────────────────────────
| ________ _________________________________________________________________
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
|
|
|
|
| ────────────────────────────────────────────────────────────────────────────
| <End> na rijecima - trazi, Enter na retku - izbor, <Esc> - natrag
fields
kp_rijeci   len=60 status="Rijeci koje naziv mora sadrzavati; <End> - trazi"
kp_sifra    occ=15 maxocc=200 scroll=rows menu protect=EC
kp_naziv    occ=15 maxocc=200 scroll=rows len=300 protect
end
