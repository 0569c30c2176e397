#!/usr/bin/env bash
# Every key of the keyboard tables, typed into the key-echo tool in a
# detached tmux session, arrives as the right physical and logical key; a
# window smaller than 80x24 shows one clear line and a resize back redraws;
# in a larger window the screen sits in the middle.
#   keys_tmux_test.sh <path to keyecho>
set -u
bin="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
sock="knjiga-e2e-keys-$$"
fail=0

cleanup() { timeout 5 tmux -L "$sock" kill-server >/dev/null 2>&1 || true; }
trap cleanup EXIT

say() { printf '%s\n' "$*" >&2; }
screen_text() { timeout 5 tmux -L "$sock" capture-pane -p -t "$1" 2>/dev/null; }

# wait_for <session> <fixed text> [seconds]: the pane shows the text.
wait_for() {
    local s="$1" want="$2" limit="${3:-5}" i
    for ((i = 0; i < limit * 20; i++)); do
        if screen_text "$s" | grep -qF -- "$want"; then return 0; fi
        sleep 0.05
    done
    say "FAIL: timed out waiting for: $want"
    say "---- screen ----"
    screen_text "$s" >&2
    say "----------------"
    fail=1
    return 1
}

start() {  # start <session> <width> <height> [TERM]
    timeout 5 tmux -L "$sock" -f /dev/null new-session -d -s "$1" -x "$2" -y "$3" \
        "LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=${4:-xterm-256color} '$bin'; sleep 30" \
        || { say "FAIL: tmux did not start"; exit 1; }
    timeout 5 tmux -L "$sock" set-option -g xterm-keys on >/dev/null 2>&1 || true
    wait_for "$1" "KEYECHO" 10 || exit 1
}

# tmux key name | physical key | logical key (normal) | logical key (entry)
table=(
    "F1|F1|PF1|PF1"            "F2|F2|PF2|PF2"            "F3|F3|PF3|PF3"
    "F4|F4|PF4|PF4"            "F5|F5|PF5|PF5"            "F6|F6|PF6|PF6"
    "F7|F7|PF7|PF7"            "F8|F8|PF8|PF8"            "F9|F9|PF9|PF9"
    "F10|F10|PF10|PF10"
    "S-F1|S-F1|SPF1|SPF1"      "S-F2|S-F2|SPF2|SPF2"      "S-F3|S-F3|SPF3|SPF3"
    "S-F4|S-F4|SPF4|SPF4"      "S-F5|S-F5|SPF5|SPF5"      "S-F6|S-F6|SPF6|SPF6"
    "S-F7|S-F7|SPF7|SPF7"      "S-F8|S-F8|SPF8|SPF8"      "S-F9|S-F9|SPF9|SPF9"
    "S-F10|S-F10|SPF10|SPF10"
    "M-i|M-I|INSL|INSL"        "M-d|M-D|DELL|DELL"        "M-z|M-Z|ZOOM|ZOOM"
    "M-h|M-H|FHLP|FHLP"        "M-F1|M-F1|FHLP|FHLP"      "C-F1|C-F1|HELP|HELP"
    "C-Home|C-Home|HELP|HELP"  "C-End|C-End|FERA|FERA"    "C-PPage|C-PgUp|REFR|REFR"
    "C-NPage|C-PgDn|CLR|CLR"   "C-l|C-L|EMOH|EMOH"        "C-p|C-P|LP|LP"
    "C-h|C-H|BKSP|BKSP"        "BSpace|BSpace|BKSP|BKSP"  "Home|Home|HOME|HOME"
    "End|End|NL|XMIT"          "Enter|Enter|XMIT|NL"      "IC|Ins|INS|INS"
    "DC|Del|DELE|DELE"         "PPage|PgUp|SPGU|SPGU"     "NPage|PgDn|SPGD|SPGD"
    "Up|Up|UARR|UARR"          "Down|Down|DARR|DARR"      "Left|Left|LARR|LARR"
    "Right|Right|RARR|RARR"    "Tab|Tab|TAB|TAB"          "BTab|S-Tab|BACK|BACK"
    "Escape|Esc|EXIT|EXIT"
)

# The whole table under the terminal types a tmux pane is given.
for term in xterm-256color screen tmux-256color; do
    if command -v infocmp >/dev/null && ! infocmp "$term" >/dev/null 2>&1; then say "(no terminfo for $term: skipped)"; continue; fi
    s="keys-${term%%-*}"
    start "$s" 80 24 "$term"
    n=0
    for row in "${table[@]}"; do
        IFS='|' read -r tkey pkey normal entry <<<"$row"
        timeout 5 tmux -L "$sock" send-keys -t "$s" "$tkey"
        n=$((n + 1))
        wait_for "$s" "N=$n KEY=$pkey NORMAL=$normal ENTRY=$entry" 3 || say "  (sent $tkey, TERM=$term)"
    done
    timeout 5 tmux -L "$sock" send-keys -t "$s" -l 'Q'
done

start keys 80 24
n=0
# Esc answers at once, not after a long escape delay.
t0=$(date +%s%N)
timeout 5 tmux -L "$sock" send-keys -t keys Escape
n=$((n + 1))
wait_for keys "N=$n KEY=Esc NORMAL=EXIT" 3
t1=$(date +%s%N)
if (( (t1 - t0) / 1000000 > 500 )); then say "FAIL: Esc took $(( (t1 - t0) / 1000000 )) ms"; fail=1; fi

# Typed characters: one of code page 437, a Croatian letter (its 7-bit
# code), one code page 437 lacks (refused).
timeout 5 tmux -L "$sock" send-keys -t keys -l 'a'
n=$((n + 1)); wait_for keys "N=$n KEY=Char 97 NORMAL=CHAR 97" 3
timeout 5 tmux -L "$sock" send-keys -t keys -l 'ü'
n=$((n + 1)); wait_for keys "N=$n KEY=Char 129 NORMAL=CHAR 129" 3
timeout 5 tmux -L "$sock" send-keys -t keys -l 'č'
n=$((n + 1)); wait_for keys "N=$n KEY=Char 126 NORMAL=CHAR 126" 3
timeout 5 tmux -L "$sock" send-keys -t keys -l '€'
n=$((n + 1)); wait_for keys "N=$n KEY=Refused NORMAL=NONE" 3

# Frames show as lines.
wait_for keys "╔═══" 2

# Too small a window: one clear line; large enough again: a full redraw.
timeout 5 tmux -L "$sock" resize-window -t keys -x 60 -y 20
wait_for keys "Povecajte prozor na barem 80 x 24 znaka." 5
if screen_text keys | grep -qF "KEYECHO"; then say "FAIL: small window still shows the screen"; fail=1; fi
timeout 5 tmux -L "$sock" resize-window -t keys -x 80 -y 24
n=$((n + 1))
wait_for keys "N=$n KEY=Resize NORMAL=RESIZE" 5
wait_for keys "╚═════" 2
# Plain console output between suspend and resume, frames as lines; a key
# read meanwhile; then the screen comes back.
timeout 5 tmux -L "$sock" send-keys -t keys -l 'S'
wait_for keys "Pritisnite tipku." 5
wait_for keys "┌──┐" 1
if screen_text keys | grep -qF "KEYECHO"; then say "FAIL: console output over the screen"; fail=1; fi
timeout 5 tmux -L "$sock" send-keys -t keys F3
wait_for keys "CONSOLE KEY=F3" 5
wait_for keys "╚═════" 1
timeout 5 tmux -L "$sock" send-keys -t keys -l 'Q'

# A larger window: the screen in its middle (from line 3, column 10 of a
# 100 x 30 pane), the rest blank.
start big 100 30
timeout 5 tmux -L "$sock" send-keys -t big F5
wait_for big "N=1 KEY=F5 NORMAL=PF5" 3
big_text="$(screen_text big)"
first="$(printf '%s\n' "$big_text" | sed -n 4p)"
case "$first" in
    "          ╔"*"╗") ;;
    *) say "FAIL: larger window, first row of the screen: $first"; fail=1 ;;
esac
rest="$(printf '%s\n' "$big_text" | sed -n '1,3p;28,30p' | tr -d ' \n')"
if [ -n "$rest" ]; then say "FAIL: rows above or below the screen are not blank: $rest"; fail=1; fi
left="$(printf '%s\n' "$big_text" | sed -n '4,27p' | cut -c1-10 | tr -d ' \n')"
if [ -n "$left" ]; then say "FAIL: columns left of the screen are not blank: $left"; fail=1; fi
timeout 5 tmux -L "$sock" send-keys -t big -l 'Q'

if [ "$fail" -ne 0 ]; then exit 1; fi
echo "keys_tmux_test: all keys arrived"
