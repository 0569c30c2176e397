#!/usr/bin/env bash
# End to end on the real binary in a detached tmux session: first start in
# an empty directory, the main menu, the settings form through the blank
# row, saving a name with End, and leaving with Esc and "d". A second copy
# started meanwhile on the same directory is refused with status 1. A
# log that is a symbolic link to a file outside the directory is named
# at the next start, which ends with status 1 and leaves link and file.
#   app_tmux_test.sh <path to knjiga>
set -u
. "$(dirname "$0")/tmux_lib.sh"
e2e_start app "$1"

wait_for "A) MATERIJALNO KNJIGOVODSTVO" 15 || exit 1
sleep 0.3
for row in "B) FINANCIJSKO KNJIGOVODSTVO" "C) OSNOVNA SREDSTVA" "D) POSLOVNI ADRESAR" \
           "E) ISPIS VIRMANA" "S) KAMATNE STOPE" "X) IZLAZ U DOS" "ver: 06_97." "KORISNIK:" \
           "KNJIGA - POSLOVNO KNJIGOVODSTVO"; do
    expect "$row"
done
# Today's date in the menu's long picture, "Utorak 22. Prosinac 2026".
days=(Nedjelja Ponedjeljak Utorak Srijeda Cetvrtak Petak Subota)
months=(Sijecanj Veljaca Ozujak Travanj Svibanj Lipanj Srpanj Kolovoz Rujan Listopad Studeni Prosinac)
today="${days[$(date +%w)]} $(date +%-d). ${months[$(( $(date +%-m) - 1 ))]} $(date +%Y)"
expect "$today"

for f in sklad faktur trans fsklad nalog ftrans fkupdob osred otrans kamate ktrans; do
    [ -f "$dir/$f.dat" ] && [ -f "$dir/$f.idx" ] || { say "FAIL: $f.dat/.idx missing"; fail=1; }
done
[ -f "$dir/CONFIG.ZUR" ] && [ "$(stat -c %s "$dir/CONFIG.ZUR")" = 0 ] \
    || { say "FAIL: CONFIG.ZUR is not an empty file"; fail=1; }

# refused_start WINDOW CODE WHAT TEXT...: another start of the program in
# tmux window WINDOW must show "Err: CODE" and every TEXT, wait for a key
# and end with status 1. WHAT names the case in a failure.
refused_start() {
    local win="$1" code="$2" what="$3" i t ok=1
    shift 3
    timeout 5 tmux -L "$sock" new-window -d -t "$session" -n "$win" \
        "cd '$dir' && LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=screen '$bin'; echo \$? > '$dir/status-$win'; sleep 30" \
        || { say "FAIL: no tmux window $win"; fail=1; return; }
    win_text() { timeout 5 tmux -L "$sock" capture-pane -p -t "$session:$win" 2>/dev/null; }
    for ((i = 0; i < 100; i++)); do
        win_text | grep -qF "Err: $code" && break
        sleep 0.1
    done
    for t in "Err: $code" "$@"; do win_text | grep -qF -- "$t" || ok=0; done
    if [ "$ok" = 1 ]; then
        timeout 5 tmux -L "$sock" send-keys -t "$session:$win" x
        for ((i = 0; i < 100; i++)); do [ -s "$dir/status-$win" ] && break; sleep 0.1; done
        [ "$(cat "$dir/status-$win" 2>/dev/null)" = 1 ] \
            || { say "FAIL: $what ended with '$(cat "$dir/status-$win" 2>/dev/null)'"; fail=1; }
    else
        say "FAIL: $what: not refused as expected"
        win_text >&2
        fail=1
    fi
}

# A second copy on the same directory while the first runs: it must not
# open the files, says so, waits for a key and ends with status 1.
refused_start second 11 "the second copy" "OPEN ERROR: 11" "Datoteke koristi drugi program"
expect "A) MATERIJALNO KNJIGOVODSTVO"  # the first copy goes on

# The blank seventh row opens the settings.
for _ in 1 2 3 4 5 6; do keys Down; sleep 0.1; done
keys Enter
wait_for "Konfiguracija" 10 || exit 1
expect "Naziv korisnika:"
keys -l "Test d.o.o."
sleep 0.2
keys End
sleep 0.5
if screen_text | grep -qF "Konfiguracija"; then
    say "FAIL: the settings window is still open after End"
    fail=1
fi
wait_for "Test d.o.o." 5 || fail=1

# Esc leaves the main menu, "d" confirms.
e2e_quit

size="$(stat -c %s "$dir/CONFIG.ZUR" 2>/dev/null || echo none)"
[ "$size" = 101 ] || { say "FAIL: CONFIG.ZUR holds $size bytes"; fail=1; }
name="$(dd if="$dir/CONFIG.ZUR" bs=1 skip=33 count=11 2>/dev/null)"
[ "$name" = "Test d.o.o." ] || { say "FAIL: name at offset 33 is '$name'"; fail=1; }
after="$(dd if="$dir/CONFIG.ZUR" bs=1 skip=44 count=1 2>/dev/null | od -An -tu1 | tr -d ' ')"
[ "$after" = 0 ] || { say "FAIL: the name is not NUL-terminated"; fail=1; }

# The log's name taken by a link to a file outside the data directory.
outside="$(mktemp /tmp/knjiga-e2e-outside.XXXXXX)"
printf 'PRECIOUS' > "$outside"
ln -s "$outside" "$dir/knjiga.wal"
refused_start third 16 "the start on a linked log" "Datoteka knjiga.wal: nije obicna datoteka"
[ "$(cat "$outside")" = PRECIOUS ] || { say "FAIL: the file behind the link was changed"; fail=1; }
[ -L "$dir/knjiga.wal" ] || { say "FAIL: the link was removed"; fail=1; }
rm -f "$outside"

[ "$fail" = 0 ] && say "app e2e: ok"
exit "$fail"
