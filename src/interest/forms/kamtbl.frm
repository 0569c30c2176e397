form kamtbl 18 24
# The interest-rate periods: 24 rows, 12 shown; a row's rate applies from
# its date up to the day before the next period's date.
attr 0 3 18 title
screen
|   Razdoblja kt.stopa
|
|   Datum    Stopa  Tip
| ──────────────────────
|   ______  _______  _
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
fields
kt_date    occ=12 maxocc=24 scroll=kt edit=digits date="ddmmyy" status="Datum od kada je na snazi zadana kamatna stopa"
kt_stopa   occ=12 maxocc=24 scroll=kt edit=numeric right clear currency="n rn2yn"
kt_yearly  occ=12 maxocc=24 scroll=kt upper set=GM status="G - Godisnja / M - Mjesecna"
end
