# Shared by the end-to-end scripts: runs the real binary in a detached tmux
# session on a private server, with a timeout on every wait.
#   . tmux_lib.sh; e2e_start NAME PATH-TO-BINARY
# sets bin, dir (a fresh data directory), sock, session and fail=0, and
# removes the session and the directory on exit. E2E_KEY_PAUSE (seconds)
# is slept after every keys/text call; e2e_quit leaves the program from
# the main menu. The stock helpers at the end type an article card and a
# document's header and lines.

say() { printf '%s\n' "$*" >&2; }
# saved <text> <file>: the running program saved the bytes: in the data
# file, or still only in the store's log (the files catch up at a
# checkpoint and at the end).
saved() { grep -aqF -- "$1" "$dir/$2" || grep -aqF -- "$1" "$dir/knjiga.wal"; }
screen_text() { timeout 5 tmux -L "$sock" capture-pane -p -t "$session" 2>/dev/null; }
keys() { timeout 5 tmux -L "$sock" send-keys -t "$session" "$@"; sleep "${E2E_KEY_PAUSE:-0}"; }
text() { timeout 5 tmux -L "$sock" send-keys -t "$session" -l "$1"; sleep "${E2E_KEY_PAUSE:-0}"; }

e2e_cleanup() {
    timeout 5 tmux -L "$sock" kill-server >/dev/null 2>&1 || true
    rm -rf "$dir"
}

# e2e_start NAME BINARY: starts BINARY in a new data directory, 80 x 24.
e2e_start() {
    session="$1"
    bin="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
    dir="$(mktemp -d "/tmp/knjiga-e2e-$1.XXXXXX")"
    sock="knjiga-e2e-$1-$$"
    fail=0
    trap e2e_cleanup EXIT
    timeout 5 tmux -L "$sock" -f /dev/null new-session -d -s "$session" -x 80 -y 24 \
        "cd '$dir' && LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=screen '$bin'; echo \$? > '$dir/status'; sleep 30" \
        || { say "FAIL: tmux did not start"; exit 1; }
}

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

# Waits up to 10 s for the program to end; prints its exit status.
exit_status() {
    local i
    for ((i = 0; i < 100; i++)); do
        [ -s "$dir/status" ] && break
        sleep 0.1
    done
    cat "$dir/status" 2>/dev/null || echo none
}

# Leaves the program from the main menu: Esc, the question, "d". Sets
# fail=1 unless the program ends with status 0; ends the script when the
# question does not come.
e2e_quit() {
    local status
    keys Escape
    wait_for "Da li zaista zelite zavrsiti" 10 || exit 1
    sleep 0.3
    keys d
    status="$(exit_status)"
    [ "$status" = 0 ] || { say "FAIL: exit status $status"; fail=1; }
}

enters() { local i; for ((i = 0; i < $1; i++)); do keys Enter; done; }

# From the main menu at start-up into the article form ("a) Skladiste").
open_articles() {
    wait_for "A) MATERIJALNO KNJIGOVODSTVO" 15 || exit 1
    sleep 0.3
    keys A
    wait_for "a) Skladiste" 10 || exit 1
    keys a
    wait_for "Nova_God" 10 || exit 1
}

# From the article form into the document form ("b) Racuni").
articles_to_documents() {
    keys X
    wait_for "b) Racuni" 5 || exit 1
    keys b
    wait_for "RACUNI" 10 || exit 1
    wait_for "Kopiraj" 5 || exit 1
}

# On the article form: a new card NAME with CODE, saved. Ends the script
# when the card does not show.
stock_card() {
    keys D
    wait_for "Naziv artikla na skladistu" 5 || exit 1
    text "$1"
    keys Enter
    text "$2"
    keys End
    wait_for "Sifra:  $2" 5 || exit 1
}

# On the document form: a new document for PARTNER of TYPE, Enter through
# the header (the number is proposed) to the first line's article.
document_header() {
    keys D
    wait_for "Naziv poduzeca na koje se racun odnosi" 5 || exit 1
    text "$1"
    keys Enter
    text "$2"
    keys Enter
    enters 11
    wait_for "Redni br.:       1" 5 || exit 1
}

# On a document line's empty article: the search for names beginning with
# START, and the first card of the list chosen.
pick_article() {
    keys Enter
    wait_for "Unos polja za trazenje" 5 || exit 1
    text "$1"
    keys End
    wait_for "Trazenje skladisne kartice" 5 || exit 1
    keys Enter
    sleep 0.3
}

# From the document form back to the article form, and the card whose name
# begins with START found and shown.
documents_to_card() {
    keys X
    wait_for "a) Skladiste" 5 || exit 1
    keys a
    wait_for "Nova_God" 5 || exit 1
    keys T
    wait_for "Unos polja za trazenje" 5 || exit 1
    text "$1"
    keys End
    wait_for "Trazenje skladisne kartice" 5 || exit 1
    keys Enter
}
