form config 10 52
keyhelp PF4 "podaci tvrtke za eRacun"
keyhelp PF5 "porezne kategorije tarifa za eRacun"
attr 0 19 13 title
screen
|                   Konfiguracija
|
| Naziv korisnika:  ___________________________
| Graficka kartica: _
| Printer:          _
| Font:             ___
| Znakovi za okvire tablica na izvjestajima: _
|
| F4 - podaci tvrtke za eRacun, F5 - tarife
|    <End> - spremi, <Esc> - izlaz bez spremanja
fields
c_naziv len=50 status="Naziv korisnika; osobe ili poduzeca."
c_graph upper set=CMX status="C - color (EGA, VGA, CGA...), M - mono (HERCULES, LCD, MDA...), X - ostalo"
c_printer upper set=EILX status="I - IBM standard, E - Epson standard, L - HP LaserJet standard, X - ostalo"
c_font len=10 status="ID Fonta za HP LaserJet standard"
c_chars upper set=GO status="O - {|,=,-}, G - {│,═,─}."
end
