#!/usr/bin/env bash
# End to end on the real binary in a detached tmux session: typing over a
# value on a document line replaces it (4 typed over a quantity of 10.000
# is 4, not 40), and Esc after typing a new document asks before the
# typing is dropped; with nothing typed Esc leaves at once.
#   typing_tmux_test.sh <path to knjiga>
set -u
. "$(dirname "$0")/tmux_lib.sh"
E2E_KEY_PAUSE=0.2
e2e_start typing "$1"

open_articles
stock_card "VIJAK M8" V8
articles_to_documents

# An incoming invoice: the article from the pick list, 10 at 5.00; back
# to the quantity, 4 typed over it.
document_header DOBAVLJAC U
pick_article VIJ
text "10"
keys Enter
text "5"
keys Enter
wait_for "10.000" 5 || exit 1
keys BTab
keys BTab
text "4"
keys Enter
wait_for "4.000" 5 || exit 1
keys End
wait_for "proknjiziti racun u glavnu knjigu" 5 || exit 1
keys n
wait_for "Ukupno:           20.00" 5 || { say "FAIL: 4 typed over 10.000 is not 4"; exit 1; }

# Esc with nothing typed: back on the menu at once, no question.
keys D
wait_for "Naziv poduzeca na koje se racun odnosi" 5 || exit 1
keys Escape
wait_for "Knjizenje novog racuna" 5 || exit 1
if screen_text | grep -qF "Unos nije spremljen"; then say "FAIL: asked with nothing typed"; fail=1; fi
expect "DOBAVLJAC"

# Esc after typing: the question; n goes back to the typing, d drops it
# and the stored invoice shows again.
keys D
wait_for "Naziv poduzeca na koje se racun odnosi" 5 || exit 1
text "KUPAC"
keys Enter
text "I"
keys Escape
wait_for "Unos nije spremljen. Odustati (da/ne)?" 5 || exit 1
keys n
sleep 0.3
expect "KUPAC"
keys Escape
wait_for "Unos nije spremljen. Odustati (da/ne)?" 5 || exit 1
keys d
wait_for "DOBAVLJAC" 5 || exit 1
expect "Ukupno:           20.00"

keys X
wait_for "b) Racuni" 5 || exit 1
keys x
wait_for "A) MATERIJALNO KNJIGOVODSTVO" 5 || exit 1
e2e_quit

grep -aqF "KUPAC" "$dir/faktur.dat" && { say "FAIL: the dropped invoice was stored"; fail=1; }

[ "$fail" = 0 ] && say "typing e2e: ok"
exit "$fail"
