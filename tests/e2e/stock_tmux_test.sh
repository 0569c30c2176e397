#!/usr/bin/env bash
# End to end on the real binary in a detached tmux session: from the main
# menu into "A) MATERIJALNO KNJIGOVODSTVO", "a) Skladiste"; two articles
# added, a third whose name differs from the first only in letter case
# refused with "Ponavljanje naziva artikla", the cards browsed, the first
# found again by its name and deleted.
#   stock_tmux_test.sh <path to knjiga>
set -u
bin="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
dir="$(mktemp -d /tmp/knjiga-e2e-stock.XXXXXX)"
sock="knjiga-e2e-stock-$$"
session="stock"
fail=0

cleanup() {
    timeout 5 tmux -L "$sock" kill-server >/dev/null 2>&1 || true
    rm -rf "$dir"
}
trap cleanup EXIT

say() { printf '%s\n' "$*" >&2; }
screen_text() { timeout 5 tmux -L "$sock" capture-pane -p -t "$session" 2>/dev/null; }
keys() { timeout 5 tmux -L "$sock" send-keys -t "$session" "$@"; sleep 0.3; }
text() { timeout 5 tmux -L "$sock" send-keys -t "$session" -l "$1"; sleep 0.3; }

# Waits until the pane shows $1 (fixed text), at most $2 seconds.
wait_for() {
    local want="$1" limit="${2:-10}" i
    for ((i = 0; i < limit * 10; i++)); do
        if screen_text | grep -qF -- "$want"; then return 0; fi
        sleep 0.1
    done
    say "FAIL: timed out waiting for: $want"
    say "---- screen ----"
    screen_text >&2
    say "----------------"
    return 1
}

expect() {  # expect <text>: the pane shows it now
    if ! screen_text | grep -qF -- "$1"; then
        say "FAIL: screen lacks: $1"
        screen_text >&2
        fail=1
    fi
}

timeout 5 tmux -L "$sock" -f /dev/null new-session -d -s "$session" -x 80 -y 24 \
    "cd '$dir' && LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=screen '$bin'; echo \$? > '$dir/status'; sleep 30" \
    || { say "FAIL: tmux did not start"; exit 1; }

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
keys Escape
wait_for "Da li zaista zelite zavrsiti" 10 || exit 1
sleep 0.3
keys d
for ((i = 0; i < 100; i++)); do
    [ -s "$dir/status" ] && break
    sleep 0.1
done
status="$(cat "$dir/status" 2>/dev/null || echo none)"
[ "$status" = 0 ] || { say "FAIL: exit status $status"; fail=1; }

grep -aqF "MATICA M8" "$dir/sklad.dat" || { say "FAIL: MATICA M8 is not in sklad.dat"; fail=1; }
grep -aqF "X1" "$dir/sklad.dat" && { say "FAIL: the refused article reached sklad.dat"; fail=1; }

[ "$fail" = 0 ] && say "stock e2e: ok"
exit "$fail"
