#!/usr/bin/env bash
# End to end on the real binary in a detached tmux session: from the main
# menu into "A) MATERIJALNO KNJIGOVODSTVO", "a) Skladiste"; two articles
# added, a third whose name differs from the first only in letter case
# refused with "Ponavljanje naziva artikla", the cards browsed, the first
# found again by its name and deleted.
#   stock_tmux_test.sh <path to knjiga>
set -u
. "$(dirname "$0")/tmux_lib.sh"
E2E_KEY_PAUSE=0.3
e2e_start stock "$1"

wait_for "A) MATERIJALNO KNJIGOVODSTVO" 15 || exit 1
sleep 0.3
keys A
wait_for "a) Skladiste" 10 || exit 1
keys a
wait_for "SKLADISTE" 10 || exit 1
wait_for "Nova_God" 5 || exit 1

# First article: name, code, End saves.
keys D
wait_for "Naziv artikla na skladistu" 5 || exit 1
text "VIJAK M8"
keys Enter
text "V8"
keys End
wait_for "Sifra:  V8" 5 || exit 1
expect "Artikl:  VIJAK M8"

# Second article, with its unit.
keys D
wait_for "Naziv artikla na skladistu" 5 || exit 1
text "MATICA M8"
keys Enter
text "M8"
keys Enter
text "KOM"
keys End
wait_for "Sifra:  M8" 5 || exit 1
expect "Jedinica mjere:  KOM"

# Third: the first name in small letters is the same article.
keys D
wait_for "Naziv artikla na skladistu" 5 || exit 1
text "vijak m8"
keys Enter
text "X1"
keys End
wait_for "Ponavljanje naziva artikla" 5 || exit 1
keys Space
sleep 0.3
keys Escape
wait_for "Artikl:  MATICA M8" 5 || exit 1

# Browse: by name MATICA M8 comes before VIJAK M8.
keys S
wait_for "Artikl:  VIJAK M8" 5 || exit 1
keys S
wait_for "Artikl:  VIJAK M8" 5 || exit 1
keys P
wait_for "Artikl:  MATICA M8" 5 || exit 1

# Find the first article by the start of its name.
keys T
wait_for "Unos polja za trazenje" 5 || exit 1
text "VIJ"
keys End
wait_for "Trazenje skladisne kartice" 5 || exit 1
expect "VIJAK M8"
# The list's frame is closed above the status line.
expect "└───────────────────────────────────────────────┘"
keys Enter
wait_for "Artikl:  VIJAK M8" 5 || exit 1

# Delete it: the question, yes, and the other card is shown.
keys B
wait_for "Da li zaista zelite izbrisati prikazane podatke ? (Da/Ne)" 5 || exit 1
keys d
wait_for "Artikl:  MATICA M8" 5 || exit 1
keys S
sleep 0.3
expect "Artikl:  MATICA M8"
keys P
sleep 0.3
expect "Artikl:  MATICA M8"

# Out of the form, the stock menu and the program.
keys X
wait_for "a) Skladiste" 5 || exit 1
keys x
wait_for "A) MATERIJALNO KNJIGOVODSTVO" 5 || exit 1
e2e_quit

grep -aqF "MATICA M8" "$dir/sklad.dat" || { say "FAIL: MATICA M8 is not in sklad.dat"; fail=1; }
grep -aqF "X1" "$dir/sklad.dat" && { say "FAIL: the refused article reached sklad.dat"; fail=1; }

[ "$fail" = 0 ] && say "stock e2e: ok"
exit "$fail"
