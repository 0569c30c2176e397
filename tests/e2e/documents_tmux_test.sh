#!/usr/bin/env bash
# End to end on the real binary in a detached tmux session: two articles
# on the stock cards, then in "b) Racuni" an incoming invoice whose two
# articles are chosen from the article pick list, and an outgoing one whose
# price comes from the price choice; the article form then shows the new
# stock, and its movement list the lines of both documents.
#   documents_tmux_test.sh <path to knjiga>
set -u
. "$(dirname "$0")/tmux_lib.sh"
E2E_KEY_PAUSE=0.2
e2e_start documents "$1"

open_articles
stock_card "VIJAK M8" V8
stock_card "MATICA M8" M8
articles_to_documents

# The incoming invoice: partner, type U, on through the header (the number
# is proposed), then each line's article from the pick list.
document_header DOBAVLJAC U
line() {  # line START QUANTITY PRICE: the article chosen by its start
    pick_article "$1"
    text "$2"
    keys Enter
    text "$3"
    keys Enter
}
line VIJ 10 5
enters 2
line MAT 4 2
enters 2
keys End
# The offer to post the new document to the general ledger: not now.
wait_for "proknjiziti racun u glavnu knjigu" 5 || exit 1
keys n
wait_for "Ukupno:           58.00" 5 || exit 1
expect "VIJAK M8"
expect "MATICA M8"

# The outgoing invoice: an empty price offers the stock prices; the
# average is chosen.
document_header KUPAC I
line VIJ 3 ""
wait_for "Biranje skladisne cijene" 5 || exit 1
expect "Prosjecna"
keys Down
keys Enter
sleep 0.3
enters 2
keys End
# The offer to post the new document to the general ledger: not now.
wait_for "proknjiziti racun u glavnu knjigu" 5 || exit 1
keys n
wait_for "Ukupno:           15.00" 5 || exit 1
expect "Tip racuna: I"

# The stock card: 10 in, 3 out; the movement list shows the outgoing
# document (the type last worked with), then the incoming one.
documents_to_card VIJ
wait_for "Artikl:  VIJAK M8" 5 || exit 1
expect "Stanje:           7.000"
expect "KUPAC"
keys R
wait_for "Tip:" 5 || exit 1
text "U"
keys Enter
wait_for "DOBAVLJAC" 5 || exit 1
expect "10.000"

keys X
wait_for "b) Racuni" 5 || exit 1
keys x
wait_for "A) MATERIJALNO KNJIGOVODSTVO" 5 || exit 1
e2e_quit

grep -aqF "DOBAVLJAC" "$dir/faktur.dat" || { say "FAIL: the invoice is not in faktur.dat"; fail=1; }
grep -aqF "MATICA M8" "$dir/trans.dat" || { say "FAIL: the lines are not in trans.dat"; fail=1; }

[ "$fail" = 0 ] && say "documents e2e: ok"
exit "$fail"
