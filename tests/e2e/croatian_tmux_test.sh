#!/usr/bin/env bash
# End to end on the real binary in tmux: Croatian letters typed into the
# address book are stored as their 7-bit codes and read back as letters (on
# the card and in the search's pick list); the
# run then ends with SIGTERM, which closes the files as a lost terminal does,
# so the next start finds them whole; with KNJIGA_ASCII=1 the same card
# shows the stored signs.
#   croatian_tmux_test.sh <path to knjiga>
set -u
. "$(dirname "$0")/tmux_lib.sh"
E2E_KEY_PAUSE=0.3
e2e_start croatian "$1"

open_cards() {
    wait_for "D) POSLOVNI ADRESAR" 15 || exit 1
    sleep 0.3
    keys D
    wait_for "a) Kartoteka" 10 || exit 1
    keys a
    wait_for "POSLOVNI ADRESAR" 10 || exit 1
}
open_cards
wait_for "Prethodni" 5 || exit 1
keys D
wait_for "Naziv poduzeca poslovnog partnera" 5 || exit 1
text "ČAČAK ĆUPRIJA ŽUPA ĐAKOVO"
keys Enter
wait_for "Sifra: 000001" 5 || exit 1
keys Tab
text "Šubićeva 5, žđčćš"
keys End
sleep 0.5
wait_for "Naziv poduzeca: ČAČAK ĆUPRIJA ŽUPA ĐAKOVO" 5 || exit 1
expect "Šubićeva 5, žđčćš"

saved '^A^AK ]UPRIJA @UPA \AKOVO' fkupdob.dat \
    || { say "FAIL: fkupdob.dat lacks the name in 7-bit codes"; fail=1; }
saved '[ubi}eva 5, `|~}{' fkupdob.dat \
    || { say "FAIL: fkupdob.dat lacks the street in 7-bit codes"; fail=1; }

# SIGTERM to the program (the child of the pane's shell): it ends as on a
# lost terminal, with status 0 and its files closed.
pane_pid="$(timeout 5 tmux -L "$sock" display-message -p -t "$session" '#{pane_pid}')"
prog_pid="$(ps -o pid= --ppid "$pane_pid" | tr -d ' ' | head -1)"
[ -n "$prog_pid" ] || { say "FAIL: the program's process was not found"; exit 1; }
kill -TERM "$prog_pid"
status="$(exit_status)"
[ "$status" = 0 ] || { say "FAIL: after SIGTERM the exit status is $status"; fail=1; }

restart() {  # restart NAME [ENV]: a new session on the same server and directory
    rm -f "$dir/status"
    session="$1"
    timeout 5 tmux -L "$sock" new-session -d -s "$session" -x 80 -y 24 \
        "cd '$dir' && $2 LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=screen '$bin'; echo \$? > '$dir/status'; sleep 30" \
        || { say "FAIL: tmux did not start again"; exit 1; }
}

# The letters come back from the file; the files were closed properly.
restart croatian2 ""
open_cards
wait_for "Naziv poduzeca: ČAČAK ĆUPRIJA ŽUPA ĐAKOVO" 10 || exit 1
expect "Šubićeva 5, žđčćš"
if screen_text | grep -qF "ostecene"; then say "FAIL: the files were left damaged"; fail=1; fi
# Found by the start of its name typed with the letters; the pick list
# shows them too.
keys T
wait_for "Unos polja za trazenje" 5 || exit 1
keys Tab
text "ČAČ"
keys End
wait_for "Trazenje kupca/dobavljaca" 5 || exit 1
expect "ČAČAK ĆUPRIJA ŽUPA Đ 000001"
keys Enter
wait_for "Naziv poduzeca: ČAČAK ĆUPRIJA ŽUPA ĐAKOVO" 5 || exit 1
keys X
wait_for "b) Izvjestaji" 5 || exit 1
keys x
wait_for "A) MATERIJALNO KNJIGOVODSTVO" 5 || exit 1
e2e_quit

# With the letters off, the stored signs show as themselves.
restart croatian3 "KNJIGA_ASCII=1"
open_cards
wait_for 'Naziv poduzeca: ^A^AK ]UPRIJA @UPA \AKOVO' 10 || exit 1
keys X
wait_for "b) Izvjestaji" 5 || exit 1
keys x
wait_for "A) MATERIJALNO KNJIGOVODSTVO" 5 || exit 1
e2e_quit

[ "$fail" = 0 ] && say "croatian_tmux_test: ok"
exit "$fail"
