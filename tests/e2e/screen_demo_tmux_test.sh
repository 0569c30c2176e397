#!/usr/bin/env bash
# Drives the screen layer's demo program on the ncurses terminal in tmux and
# checks what the screen shows. Usage: screen_demo_tmux_test.sh PATH/TO/screen_demo
set -u
demo=${1:?usage: $0 path/to/screen_demo}
command -v tmux >/dev/null || { echo "tmux not found: skipped"; exit 0; }
[ -x "$demo" ] || { echo "no demo program at $demo"; exit 1; }

session="knjiga_demo_$$"
workdir=$(mktemp -d /tmp/knjiga_demo.XXXXXX)
sock="$workdir/tmux.sock"
tmx() { tmux -S "$sock" "$@"; }
cleanup() {
    tmx kill-session -t "$session" 2>/dev/null
    tmx kill-server 2>/dev/null
    rm -rf "$workdir"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $1"
    echo "--- screen ---"
    tmx capture-pane -p -t "$session" 2>/dev/null
    exit 1
}

# Waits (at most 5 s) until the pane shows the text.
wait_for() {
    local text=$1 i
    for i in $(seq 1 100); do
        if tmx capture-pane -p -t "$session" 2>/dev/null | grep -qF -- "$text"; then return 0; fi
        sleep 0.05
    done
    fail "the screen never showed: $text"
}

# The pane's line (0-based).
line() { tmx capture-pane -p -t "$session" | sed -n "$(($1 + 1))p"; }

tmx new-session -d -s "$session" -x 100 -y 30 \
    "TERM=tmux-256color $demo 2> $workdir/err.txt; echo \"DEMO_EXIT=\$?\"; sleep 30" \
    || fail "tmux could not start"

wait_for "KNJIGA DEMO"
wait_for "Ime (obavezno)"

# The pane is 100 x 30: the 80 x 24 screen shows in its middle, from line
# 3 and column 10 (the title at column 10 + 32).
line 3 | grep -q "^ \{42\}KNJIGA DEMO" || fail "the screen is not centred"
[ "$(line 2 | sed 's/ *$//')" = "" ] || fail "a line above the centred screen is not blank"
line 26 | grep -q "^ \{10\}[^ ]" || fail "the status line is not on line 26, column 10"

# Typed text, upper case by the field's edit.
tmx send-keys -t "$session" "ana"
wait_for "Ime:   ANA"

# Enter moves to the next field (data-entry keys), then typed text.
tmx send-keys -t "$session" Enter
tmx send-keys -t "$session" "Zagreb"
wait_for "Grad:  Zagreb"

# Arrow down into the amount, a number formatted on leaving the field.
tmx send-keys -t "$session" Down
tmx send-keys -t "$session" "12.5"
tmx send-keys -t "$session" Down
wait_for "Iznos:        12.50"

# The table: a line typed, Alt-I inserts an empty line above it.
tmx send-keys -t "$session" "prvi red"
wait_for "prvi red"
tmx send-keys -t "$session" M-i
for i in $(seq 1 100); do
    [ "$(line 10 | sed 's/ *$//')" = "" ] && line 11 | grep -qF "prvi red" && break
    sleep 0.05
done
line 11 | grep -qF "prvi red" || fail "Alt-I did not insert a line"

# F5 runs the form's key binding.
tmx send-keys -t "$session" F5
wait_for "Poruka: F5 pritisnut"

# End saves (XMIT under the data-entry keys).
tmx send-keys -t "$session" End
wait_for "Poruka: Spremljeno: ANA"

# Esc asks; "n" keeps the program running, Esc and "d" end it.
tmx send-keys -t "$session" Escape
wait_for "Zelite li zavrsiti (da/ne)?"
tmx send-keys -t "$session" "n"
for i in $(seq 1 100); do
    tmx capture-pane -p -t "$session" | grep -qF "Zelite li zavrsiti" || break
    sleep 0.05
done
tmx capture-pane -p -t "$session" | grep -qF "KNJIGA DEMO" || fail "the program ended on \"n\""
tmx send-keys -t "$session" Escape
wait_for "Zelite li zavrsiti (da/ne)?"
tmx send-keys -t "$session" "d"

wait_for "DEMO_EXIT="
tmx capture-pane -p -t "$session" | grep -qF "DEMO_EXIT=0" || { cat "$workdir/err.txt"; fail "the demo did not end with status 0"; }
tmx capture-pane -p -t "$session" | grep -qF "spremljeno 1 puta" || fail "the save was not counted"
echo "PASS"
