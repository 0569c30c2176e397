#!/usr/bin/env bash
# End to end on the real binary in a detached tmux session: from the main
# menu into "C) OSNOVNA SREDSTVA", a card added with three movements (the
# running quantity and balance and the totals follow the typing), the card
# printed and the list by account written to disk files.
#   assets_tmux_test.sh <path to knjiga>
set -u
. "$(dirname "$0")/tmux_lib.sh"
E2E_KEY_PAUSE=0.3
e2e_start assets "$1"

wait_for "C) OSNOVNA SREDSTVA" 15 || exit 1
sleep 0.3
keys C
wait_for "OSNOVNA SREDSTVA" 10 || exit 1
wait_for "Cstampaj" 5 || exit 1

keys N
wait_for "Naziv osnovnog sredstva" 5 || exit 1
text "TERETNO VOZILO"
keys Enter
text "V1"
keys Enter
text "INV-100"
keys Enter
text "020100"
keys Enter
text "150397"
keys Enter
text "Nabava"
keys Enter
text "5"
keys Enter Enter
text "1000"
keys Enter Enter
text "010497"
keys Enter
text "Rashod"
keys Enter Enter
text "2"
keys Enter Enter
text "300"
keys Enter
text "020497"
keys Enter
text "Revalorizacija"
keys Enter Enter Enter
text "50"
keys Enter
sleep 0.3
# The running columns and the totals while the card is still being typed.
expect "750.00"
expect "1050.00"
keys End
sleep 0.5
wait_for "Dodavanje nove kartice" 5 || exit 1
expect "150397"
expect "TERETNO VOZILO"

# The card on paper, then the list by account.
keys C
wait_for "Izlaz na:" 5 || exit 1
text "kartica.txt"
keys End
for ((i = 0; i < 50; i++)); do [ -s "$dir/kartica.txt" ] && break; sleep 0.1; done
keys L
wait_for "Izlaz na:" 5 || exit 1
# The window keeps the last destination: erase it first.
keys C-End
text "lista.txt"
keys End
for ((i = 0; i < 50; i++)); do [ -s "$dir/lista.txt" ] && break; sleep 0.1; done
[ -s "$dir/lista.txt" ] || { say "FAIL: lista.txt was not written"; screen_text >&2; fail=1; }
[ -s "$dir/kartica.txt" ] || { say "FAIL: kartica.txt was not written"; fail=1; }

keys X
wait_for "A) MATERIJALNO KNJIGOVODSTVO" 5 || exit 1
e2e_quit

if [ -s "$dir/lista.txt" ]; then
    for want in "LISTA OSNOVNIH SREDSTAVA PO KONTIMA" " TERETNO VOZILO " "020100" "1050.00" "300.00" \
                "750.00" " UKUPNO:" " -- " "SVEUKUPNO:"; do
        grep -aqF -- "$want" "$dir/lista.txt" || { say "FAIL: lista.txt lacks: $want"; fail=1; }
    done
fi
if [ -s "$dir/kartica.txt" ]; then
    for want in "KARTICA OSNOVNOG SREDSTVA: TERETNO VOZILO" "Inventarski br.: INV-100" "Nabava" "Rashod" \
                "Revalorizacija" "UKUPNO:   3     1050.00      300.00      750.00"; do
        grep -aqF -- "$want" "$dir/kartica.txt" || { say "FAIL: kartica.txt lacks: $want"; fail=1; }
    done
fi
grep -aqF "Revalorizacija" "$dir/otrans.dat" || { say "FAIL: the movements are not in otrans.dat"; fail=1; }

[ "$fail" = 0 ] && say "assets e2e: ok"
exit "$fail"
