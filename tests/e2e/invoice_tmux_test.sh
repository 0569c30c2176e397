#!/usr/bin/env bash
# End to end on the real binary in a detached tmux session, in a new data
# directory: the shipped description files are there; an article is added,
# an outgoing invoice of one line is entered on "b) Racuni" and printed
# with "CStampaj" through racun_I.dsc to a disk file; the stock state of
# "d) Izvjestaji" goes to another disk file.
#   invoice_tmux_test.sh <path to knjiga>
set -u
. "$(dirname "$0")/tmux_lib.sh"
E2E_KEY_PAUSE=0.3
e2e_start invoice "$1"

wait_for "A) MATERIJALNO KNJIGOVODSTVO" 15 || exit 1
sleep 0.3
for f in racun_I.dsc racun_U.dsc racun_C.dsc; do
    [ -s "$dir/$f" ] || { say "FAIL: the new directory has no $f"; fail=1; }
done
keys A
wait_for "a) Skladiste" 10 || exit 1

# The article.
keys a
wait_for "SKLADISTE" 10 || exit 1
wait_for "Nova_God" 5 || exit 1
keys D
wait_for "Naziv artikla na skladistu" 5 || exit 1
text "VIJAK M8"
keys Enter
text "V8"
keys End
wait_for "Sifra:  V8" 5 || exit 1
keys X
wait_for "b) Racuni" 5 || exit 1

# The invoice: partner, type I, Enter through the header, one line.
keys b
wait_for "RACUNI" 10 || exit 1
keys D
wait_for "Naziv poduzeca na koje se racun odnosi" 5 || exit 1
text "KUPAC E2E"
keys Enter
text "I"
for i in 1 2 3 4 5 6 7 8 9 10 11 12; do keys Enter; done
text "VIJAK M8"
keys Enter
text "4"
keys Enter
text "2.5"
keys Enter
keys Enter
text "22"
keys Enter
keys End
# Selling what is not in stock is only a warning.
wait_for "ide u minus" 5 || exit 1
keys Space
# The ledger question comes where the ledger is built.
sleep 1
if screen_text | grep -qF "Da li zelite proknjiziti racun"; then keys n; fi
wait_for "Redni br.:       1" 5 || exit 1

# Printing: the letter is proposed from the type.
keys C
wait_for "DSC identifikator:" 5 || exit 1
expect "DSC identifikator: I"
keys Enter
text "racun.txt"
keys End
for i in $(seq 50); do [ -s "$dir/racun.txt" ] && break; sleep 0.1; done
sleep 0.3
keys X
wait_for "d) Izvjestaji" 5 || exit 1

# The stock state to a disk file.
keys d
wait_for "FILTERI" 5 || exit 1
keys F5
sleep 0.3
for i in 1 2 3 4 5 6 7 8; do keys Enter; done
text "stanje.txt"
keys F5
sleep 0.3
keys Home
keys a
for i in $(seq 50); do [ -s "$dir/stanje.txt" ] && break; sleep 0.1; done
sleep 0.3
keys x
wait_for "a) Skladiste" 5 || exit 1
keys x
wait_for "A) MATERIJALNO KNJIGOVODSTVO" 5 || exit 1
e2e_quit

check() {  # check FILE TEXT: the file holds the line
    grep -aqF -- "$2" "$dir/$1" || { say "FAIL: $1 lacks: $2"; cat -A "$dir/$1" >&2; fail=1; }
}
if [ -s "$dir/racun.txt" ]; then
    check racun.txt "IZLAZNI RACUN"
    check racun.txt "Kupac:       KUPAC E2E"
    check racun.txt "Racun broj:        1   (tip I)"
    check racun.txt "    1 VIJAK M8                                    4.000         0.0      2.50  22.00       10.00 "
    check racun.txt "Ukupno za platiti:        12.20 "
    # No tariff number was typed: the line's tax is recapitulated as tariff 0.
    check racun.txt "      0         2.20           0.00           2.20"
else
    say "FAIL: no racun.txt"; fail=1
fi
if [ -s "$dir/stanje.txt" ]; then
    check stanje.txt "STANJE SKLADISTA"
    check stanje.txt "VIJAK M8"
    check stanje.txt "Ukupno po srednjoj cijeni:"
else
    say "FAIL: no stanje.txt"; fail=1
fi

[ "$fail" = 0 ] && say "invoice e2e: ok"
exit "$fail"
