#!/usr/bin/env bash
# End to end on the real binary, twice, on one database of the test server
# (KNJIGA_TEST_DB, started by ./test): two clerks in two tmux sessions. The
# first adds a stock card and starts correcting it; the second, asking to
# correct the same card, is told another clerk is changing it. Then both
# type an incoming invoice for 10 of the article and save at once: both
# are saved under distinct numbers and the stock card shows 20. The books
# then go out to CSV from the server.
#   seats_tmux_test.sh <path to knjiga>
set -u
. "$(dirname "$0")/tmux_lib.sh"
E2E_KEY_PAUSE=0.2
[ -n "${KNJIGA_TEST_DB:-}" ] || { say "FAIL: KNJIGA_TEST_DB is not set (run through ./test)"; exit 1; }
session=seats
bin="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
dir="$(mktemp -d /tmp/knjiga-e2e-seats.XXXXXX)"
sock="knjiga-e2e-seats-$$"
fail=0
dbname="kt_e2e_seats_$$"
cleanup() {
    timeout 5 tmux -L "$sock" kill-server >/dev/null 2>&1 || true
    psql -q "$KNJIGA_TEST_DB" -c "DROP DATABASE IF EXISTS $dbname WITH (FORCE)" >/dev/null 2>&1 || true
    rm -rf "$dir"
}
trap cleanup EXIT
psql -q "$KNJIGA_TEST_DB" -c "CREATE DATABASE $dbname" >/dev/null || { say "FAIL: no test database"; exit 1; }
conn="$KNJIGA_TEST_DB dbname=$dbname"
sql() { psql -tAq "$conn" -c "$1"; }

# Each clerk in a directory of their own (their CONFIG.ZUR), on one database.
mkdir -p "$dir/a" "$dir/b"
start_clerk() {  # start_clerk NAME
    timeout 5 tmux -L "$sock" -f /dev/null new-session -d -s "$1" -x 80 -y 24 \
        "cd '$dir/$1' && KNJIGA_DB='$conn' LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=screen '$bin'; echo \$? > '$dir/$1/status'; sleep 30" \
        || { say "FAIL: tmux did not start"; exit 1; }
}
on() { session="$1"; }  # the clerk the following keys go to

start_clerk a
on a
open_articles
stock_card "VIJAK M8" V8

start_clerk b
on b
open_articles
wait_for "Artikl:  VIJAK M8" 10 || exit 1

# The first clerk corrects the card; the second may not at the same time.
on a
keys I
wait_for "Naziv artikla na skladistu" 5 || exit 1
on b
keys I
wait_for "Zapis upravo mijenja drugi korisnik." 5 || exit 1
keys Space
sleep 0.3
on a
keys Escape
sleep 0.5
on b
keys I
sleep 0.5
if screen_text | grep -qF "Zapis upravo mijenja drugi korisnik."; then
    say "FAIL: the card stays held after the first clerk left it"
    fail=1
fi
keys Escape
sleep 0.3

# Both type an incoming invoice; the number each is offered is the same.
invoice() {  # invoice PARTNER: everything but the End that saves
    articles_to_documents
    document_header "$1" U
    pick_article VIJ
    text "10"
    keys Enter
    text "5"
    keys Enter
    enters 2
}
on a
invoice "DOBAVLJAC A"
on b
invoice "DOBAVLJAC B"
on a
keys End
on b
keys End
for c in a b; do
    on "$c"
    wait_for "proknjiziti racun u glavnu knjigu" 10 || exit 1
    keys n
    wait_for "Ukupno:           50.00" 5 || exit 1
done

headers="$(sql "SELECT count(*), count(DISTINCT k3) FROM kd_faktur WHERE live")"
[ "$headers" = "2|2" ] || { say "FAIL: invoices (count|distinct numbers): $headers"; fail=1; }
lines="$(sql "SELECT count(*) FROM kd_trans WHERE live")"
[ "$lines" = 2 ] || { say "FAIL: invoice lines: $lines"; fail=1; }

# The stock card holds both.
on a
documents_to_card VIJ
wait_for "Stanje:          20.000" 5 || exit 1

for c in a b; do
    on "$c"
    keys X
    wait_for "a) Skladiste" 5 || exit 1
    keys x
    wait_for "A) MATERIJALNO KNJIGOVODSTVO" 5 || exit 1
    dir_saved="$dir"
    dir="$dir_saved/$c"
    e2e_quit
    dir="$dir_saved"
done
[ -e "$dir/a/sklad.dat" ] && { say "FAIL: a data file was made beside the database"; fail=1; }

# The export to CSV reads the books from the server.
(cd "$dir/a" && KNJIGA_DB="$conn" "$bin" export csv 2>/dev/null) || { say "FAIL: export"; fail=1; }
[ "$(($(wc -l < "$dir/a/csv/faktur.csv")))" = 3 ] || { say "FAIL: faktur.csv lacks the two invoices"; fail=1; }
grep -q "DOBAVLJAC B" "$dir/a/csv/faktur.csv" || { say "FAIL: faktur.csv lacks the second clerk's invoice"; fail=1; }

[ "$fail" = 0 ] && say "seats e2e: ok"
exit "$fail"
