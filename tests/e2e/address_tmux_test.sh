#!/usr/bin/env bash
# End to end on the real binary in a detached tmux session: from the main
# menu into "D) POSLOVNI ADRESAR", "a) Kartoteka"; two cards added (the
# second with F5 for its code), the second found again by its name, and the
# name list printed to a disk file from "b) Izvjestaji".
#   address_tmux_test.sh <path to knjiga>
set -u
. "$(dirname "$0")/tmux_lib.sh"
E2E_KEY_PAUSE=0.3
e2e_start address "$1"

wait_for "D) POSLOVNI ADRESAR" 15 || exit 1
sleep 0.3
keys D
wait_for "a) Kartoteka" 10 || exit 1
keys a
wait_for "POSLOVNI ADRESAR" 10 || exit 1
wait_for "Prethodni" 5 || exit 1

# First card: the code comes with the entry into the code field.
keys D
text "ALFA PRVI"
keys Enter
wait_for "Sifra: 000001" 5 || exit 1
keys End
sleep 0.5

# Second card: F5 in the code field.
keys D
wait_for "Naziv poduzeca poslovnog partnera" 5 || exit 1
text "TMUX PROBA"
keys Enter
keys F5
keys Tab
text "Ilica 5"
keys End
wait_for "Sifra: 000002" 5 || exit 1
expect "Naziv poduzeca: TMUX PROBA"

# Back to the first card, then find the second by its name.
keys P
wait_for "Naziv poduzeca: ALFA PRVI" 5 || exit 1
keys T
wait_for "Unos polja za trazenje" 5 || exit 1
keys Tab
text "TMUX"
keys End
wait_for "Trazenje kupca/dobavljaca" 5 || exit 1
keys Enter
wait_for "Naziv poduzeca: TMUX PROBA" 5 || exit 1
expect "Ilica 5"

# Leave the card, open the lists, name the disk file, print by name.
keys X
wait_for "b) Izvjestaji" 5 || exit 1
keys b
wait_for "Lista po nazivu" 5 || exit 1
keys F5
sleep 0.3
keys Enter
keys Enter
keys Enter
text "lista.txt"
keys F5
sleep 0.3
keys a
for ((i = 0; i < 50; i++)); do
    [ -s "$dir/lista.txt" ] && break
    sleep 0.1
done
[ -s "$dir/lista.txt" ] || { say "FAIL: lista.txt was not written"; screen_text >&2; fail=1; }

# Out of the lists, the address book menu and the program.
keys x
sleep 0.3
keys x
wait_for "A) MATERIJALNO KNJIGOVODSTVO" 5 || exit 1
e2e_quit

if [ -s "$dir/lista.txt" ]; then
    for want in "LISTA PO NAZIVU PODUZECA" " ALFA PRVI " " TMUX PROBA " "Ilica 5" "Ukupno izlistanih: 2"; do
        grep -aqF -- "$want" "$dir/lista.txt" || { say "FAIL: lista.txt lacks: $want"; fail=1; }
    done
    # Name order: ALFA before TMUX.
    a="$(grep -an 'ALFA PRVI' "$dir/lista.txt" | cut -d: -f1)"
    t="$(grep -an 'TMUX PROBA' "$dir/lista.txt" | cut -d: -f1)"
    [ -n "$a" ] && [ -n "$t" ] && [ "$a" -lt "$t" ] || { say "FAIL: list not in name order"; fail=1; }
fi
grep -aqF "TMUX PROBA" "$dir/fkupdob.dat" || { say "FAIL: the card is not in fkupdob.dat"; fail=1; }
grep -aqF "000002" "$dir/fkupdob.dat" || { say "FAIL: code 000002 is not in fkupdob.dat"; fail=1; }

# The next day: the program started again in the same directory shows the
# cards; a card added and then a run ended by kill -9 comes back after the
# message about damaged files, with every saved card.
restart() {  # restart NAME: a new session on the same server and directory
    session="$1"
    rm -f "$dir/status"
    timeout 5 tmux -L "$sock" new-session -d -s "$session" -x 80 -y 24 \
        "cd '$dir' && LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=screen '$bin'; echo \$? > '$dir/status'; sleep 30" \
        || { say "FAIL: tmux did not start again"; exit 1; }
}
restart address2
wait_for "D) POSLOVNI ADRESAR" 15 || exit 1
sleep 0.3
keys D
wait_for "a) Kartoteka" 10 || exit 1
keys a
wait_for "Naziv poduzeca: ALFA PRVI" 10 || exit 1
keys S
wait_for "Naziv poduzeca: TMUX PROBA" 5 || exit 1
keys D
wait_for "Naziv poduzeca poslovnog partnera" 5 || exit 1
text "TRECI NAKON PREKIDA"
keys Enter
wait_for "Sifra: 000003" 5 || exit 1
keys End
wait_for "Dodavanje nove kartice" 5 || exit 1
# An edit left unsaved when the run is cut off.
keys I
text "X"
sleep 0.3
pane="$(timeout 5 tmux -L "$sock" display -p -t "$session" '#{pane_pid}')"
prog="$(pgrep -P "$pane" -x knjiga | head -1)"
if [ -n "$prog" ]; then
    kill -9 "$prog"
    sleep 0.5
    restart address3
    # Every save was committed whole before the kill and the edit wrote
    # nothing: the files open clean, with nothing to rebuild.
    wait_for "D) POSLOVNI ADRESAR" 15 || exit 1
    if screen_text | grep -q "Datoteke su ostecene"; then
        say "FAIL: a kill after committed saves left files to rebuild"; fail=1
    fi
    sleep 0.3
    keys D
    wait_for "a) Kartoteka" 10 || exit 1
    keys a
    wait_for "Naziv poduzeca: ALFA PRVI" 10 || exit 1
    keys S
    wait_for "Naziv poduzeca: TMUX PROBA" 5 || exit 1
    keys S
    wait_for "Naziv poduzeca: TRECI NAKON PREKIDA" 5 || exit 1
    expect "Sifra: 000003"
    keys X
    wait_for "b) Izvjestaji" 5 || exit 1
    keys x
    wait_for "A) MATERIJALNO KNJIGOVODSTVO" 5 || exit 1
    e2e_quit
else
    say "FAIL: the program's process was not found"
    fail=1
fi

[ "$fail" = 0 ] && say "address e2e: ok"
exit "$fail"
