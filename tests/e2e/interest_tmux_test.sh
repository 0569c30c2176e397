#!/usr/bin/env bash
# End to end on the real binary in a detached tmux session: a rate table of
# two periods kept through "S) KAMATNE STOPE" (24 % from 1 January 1997,
# 30 % from 15 March 1997), a calculation added through "A) MATERIJALNO
# KNJIGOVODSTVO", "c) Zatezne kamate" with an invoice due on 10 March and
# paid on 20 March 1997, and its statement ("C prikaz") written to a disk
# file: 4 days at 24 % and 6 days at 30 %, 6.69 of interest in all.
#   interest_tmux_test.sh <path to knjiga>
set -u
. "$(dirname "$0")/tmux_lib.sh"
E2E_KEY_PAUSE=0.3
e2e_start interest "$1"

wait_for "S) KAMATNE STOPE" 15 || exit 1
sleep 0.3
keys S
wait_for "Razdoblja kt.stopa" 10 || exit 1
text "010197"; keys Enter
text "24"; keys Enter; keys Enter
text "150397"; keys Enter
text "30"; keys Enter
text "G"
keys End
sleep 0.5
wait_for "A) MATERIJALNO KNJIGOVODSTVO" 5 || exit 1
size="$(stat -c %s "$dir/CONFIG.ZUR" 2>/dev/null || echo 0)"
[ "$size" = 533 ] || { say "FAIL: CONFIG.ZUR is $size bytes, not 533"; fail=1; }

# The window shows the saved table again.
keys S
wait_for "Razdoblja kt.stopa" 10 || exit 1
expect "010197    24.00  G"
expect "150397    30.00  G"
keys Escape
sleep 0.5

keys A
wait_for "c) Zatezne kamate" 10 || exit 1
keys c
wait_for "ZATEZNE KAMATE" 10 || exit 1
wait_for "Prethodni" 5 || exit 1
expect "Ukupno:            0.00"

keys D
wait_for "Naziv poduzeca na koje se obracun odnosi" 5 || exit 1
text "PROBA D.O.O."; keys Enter
text "Ilica 7"; keys Enter
text "I"; keys Enter
wait_for "Redni br.: 0000001" 5 || exit 1
keys Enter; keys Enter; keys Enter
text "12"; keys Enter
# No document 12 is on file: that is said, then the document search opens;
# left with Esc, the row is typed by hand.
wait_for "Racun broj 12 tipa I ne postoji." 5 || exit 1
keys Space
wait_for "Unos polja za trazenje racuna" 5 || exit 1
keys Escape
sleep 0.3
text "010397"; keys Enter
text "100397"; keys Enter
text "200397"; keys Enter
keys Enter
text "1000"
keys End
wait_for "Knjizenje novog obracuna" 5 || exit 1
expect "Naziv poduzeca: PROBA D.O.O."

# The statement, recomputed from the row with the table.
keys C
wait_for "Izlaz na:" 5 || exit 1
text "kamate.txt"
keys End
for ((i = 0; i < 50; i++)); do
    [ -s "$dir/kamate.txt" ] && break
    sleep 0.1
done
[ -s "$dir/kamate.txt" ] || { say "FAIL: kamate.txt was not written"; screen_text >&2; fail=1; }
if [ -s "$dir/kamate.txt" ]; then
    for want in "OBRA^UN ZATEZNIH KAMATA" "PROBA D.O.O." "Ra~un broj: 12 od: 010397, na iznos:       1000.00" \
        " 100397 " " 150397 " "  4 " "  6 " "     24.00 " "     30.00 " "         2.36 " "         4.33 " \
        "UKUPNO  od 100397 do 200397:" "SVEUKUPNO:" "6.69"; do
        grep -aqF -- "$want" "$dir/kamate.txt" || { say "FAIL: kamate.txt lacks: $want"; fail=1; }
    done
fi
saved "PROBA D.O.O." kamate.dat || { say "FAIL: the calculation is not in kamate.dat"; fail=1; }
saved "100397" ktrans.dat || { say "FAIL: the line is not in ktrans.dat"; fail=1; }

keys X
wait_for "c) Zatezne kamate" 5 || exit 1
keys x
wait_for "A) MATERIJALNO KNJIGOVODSTVO" 5 || exit 1
e2e_quit

[ "$fail" = 0 ] && say "interest e2e: ok"
exit "$fail"
