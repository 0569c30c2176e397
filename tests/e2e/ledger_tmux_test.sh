#!/usr/bin/env bash
# End to end on the real binary in a detached tmux session: from the main
# menu into "B) FINANCIJSKO KNJIGOVODSTVO"; two accounts added to the chart
# of accounts, a voucher of two postings entered (its number proposed),
# F4 offers the renumbering, and the chart shows the accounts' new totals
# and the posting.
#   ledger_tmux_test.sh <path to knjiga>
set -u
. "$(dirname "$0")/tmux_lib.sh"
E2E_KEY_PAUSE=0.3
e2e_start ledger "$1"

wait_for "B) FINANCIJSKO KNJIGOVODSTVO" 15 || exit 1
sleep 0.3
keys B
wait_for "a) Kontni plan" 10 || exit 1
keys a
wait_for "KONTNI PLAN" 10 || exit 1
wait_for "Nuliraj" 5 || exit 1

add_account() {  # add_account NUMBER NAME
    keys D
    wait_for "Broj konta u kontnom planu" 5 || exit 1
    text "$1"
    keys Enter
    text "A"
    keys Enter Enter Enter Enter Enter
    wait_for "Naziv konta u kontnom planu" 5 || exit 1
    text "$2"
    keys End
    wait_for "Naziv konta:  $2" 5 || exit 1
}
add_account 1200 KUPCI
add_account 2200 DOBAVLJACI

# The voucher: type N, the proposed number, today's date, two postings.
keys X
wait_for "b) Nalog za knjiz." 5 || exit 1
keys b
wait_for "NALOG ZA KNJIZENJE" 10 || exit 1
keys D
wait_for "Tip naloga za knjizenje" 5 || exit 1
text "N"
keys Enter
wait_for "Broj naloga:  0000001" 5 || exit 1
keys Enter Enter Enter
text "1200"
keys Enter
text "kupac"
keys Enter Enter Enter
text "150"
keys Enter Enter
text "2200"
keys Enter
text "dobavljac"
keys Enter Enter Enter Enter
text "150"
keys End
wait_for "Dodavanje novog naloga" 5 || exit 1
expect "Ukupno:           150.00          150.00"

# F4 asks before it renumbers; "n" leaves everything as it is.
keys F4
wait_for "Renumeriranje naloga po datumu" 5 || exit 1
keys n
sleep 0.3

# The chart opens on the last account posted to, with its new total.
keys X
wait_for "a) Kontni plan" 5 || exit 1
keys a
wait_for "Konto:  2200" 10 || exit 1
expect "0000001"
keys P
wait_for "Konto:  1200" 5 || exit 1
expect "150.00"
expect "0000001"

keys X
wait_for "a) Kontni plan" 5 || exit 1
keys x
wait_for "A) MATERIJALNO KNJIGOVODSTVO" 5 || exit 1
e2e_quit

grep -aqF "KUPCI" "$dir/fsklad.dat" || { say "FAIL: the account is not in fsklad.dat"; fail=1; }
grep -aqF "dobavljac" "$dir/ftrans.dat" || { say "FAIL: the posting is not in ftrans.dat"; fail=1; }

[ "$fail" = 0 ] && say "ledger e2e: ok"
exit "$fail"
