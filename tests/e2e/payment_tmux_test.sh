#!/usr/bin/env bash
# End to end on the real binary in a detached tmux session: a partner card
# in the address book, then "E) ISPIS VIRMANA": the items typed, the
# beneficiary taken from the address book, and the order printed to a disk
# file with the example template the new data directory received.
#   payment_tmux_test.sh <path to knjiga>
set -u
. "$(dirname "$0")/tmux_lib.sh"
E2E_KEY_PAUSE=0.3
e2e_start payment "$1"

wait_for "E) ISPIS VIRMANA" 15 || exit 1
[ -s "$dir/virn.dsc" ] || { say "FAIL: the new directory got no virn.dsc"; fail=1; }
sleep 0.3

# A partner card.
keys D
wait_for "a) Kartoteka" 10 || exit 1
keys a
wait_for "Prethodni" 10 || exit 1
keys D
wait_for "Naziv poduzeca poslovnog partnera" 5 || exit 1
text "BETA PRIMATELJ"
keys Enter
wait_for "Sifra: 000001" 5 || exit 1
keys Tab
text "Riva 2"
keys Enter
text "SPLIT"
keys End
sleep 0.5
keys X
wait_for "b) Izvjestaji" 5 || exit 1
keys x
wait_for "E) ISPIS VIRMANA" 5 || exit 1

# The payment order.
keys E
wait_for "STAVKE FORMULARA" 10 || exit 1
keys F5
sleep 0.3
text "ALFA PLATITELJ"
keys Enter
text "Ilica 1"
keys Enter Enter
text "2360000-1"
keys Enter
text "Placanje"
keys Enter
text "racuna 12/97"
keys Enter Enter
# v_korist1 left empty: where from?
keys Enter
wait_for "Podatak je iz:" 5 || exit 1
keys Enter
wait_for "Unos polja za trazenje" 5 || exit 1
keys Tab
text "BETA"
keys End
wait_for "Trazenje kupca/dobavljaca" 5 || exit 1
keys Enter
wait_for "BETA PRIMATELJ" 5 || exit 1
expect "Riva 2"
expect "SPLIT"
keys Enter Enter Enter
# v_dvo carries today's date; model and purpose code left empty; the
# amount, place, reference, destination.
keys Enter Enter Enter
text "1500"
keys Enter Enter
text "05 1234"
keys Enter
text "nalog.txt"
keys Enter
keys F5
sleep 0.3
keys a
for ((i = 0; i < 50; i++)); do
    [ -s "$dir/nalog.txt" ] && break
    sleep 0.1
done
[ -s "$dir/nalog.txt" ] || { say "FAIL: nalog.txt was not written"; screen_text >&2; fail=1; }
keys x
wait_for "A) MATERIJALNO KNJIGOVODSTVO" 5 || exit 1
e2e_quit

if [ -s "$dir/nalog.txt" ]; then
    today="$(date +%d%m%y)"
    for want in "NALOG ZA PLACANJE" "ALFA PLATITELJ" "Ilica 1" "2360000-1" "racuna 12/97" \
                "BETA PRIMATELJ" "Riva 2" "SPLIT" "$today" "1.500,00 kn" "05 1234"; do
        grep -aqF -- "$want" "$dir/nalog.txt" || { say "FAIL: nalog.txt lacks: $want"; fail=1; }
    done
    grep -aq "TERET\|KORIST\|NOVAC" "$dir/nalog.txt" && { say "FAIL: a keyword was left in nalog.txt"; fail=1; }
fi

[ "$fail" = 0 ] && say "payment e2e: ok"
exit "$fail"
