#!/usr/bin/env bash
# End to end on the real binary: a partner card added in the address book,
# F4 on it opens its e-invoice window, an OIB with a wrong check digit is
# refused and a sound one saved; after the program ends, "knjiga export"
# has it in epartner.csv and "knjiga eracun" names what a document lacks.
#   eracun_tmux_test.sh <path to knjiga>
set -u
. "$(dirname "$0")/tmux_lib.sh"
E2E_KEY_PAUSE=0.3
e2e_start eracun "$1"

wait_for "D) POSLOVNI ADRESAR" 15 || exit 1
sleep 0.3
keys D
wait_for "a) Kartoteka" 10 || exit 1
keys a
wait_for "Prethodni" 10 || exit 1
keys D
text "KUPAC ERACUN"
keys Enter
wait_for "Sifra: 000001" 5 || exit 1
keys End
sleep 0.5

keys F4
wait_for "Podaci partnera za eRacun" 5 || exit 1
expect "KUPAC ERACUN"
text "12345678900"
keys End
wait_for "OIB nije ispravan" 5 || exit 1
keys Space
sleep 0.3
keys BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace
text "94577403194"
keys End
sleep 0.5
expect "POSLOVNI ADRESAR"
keys X
sleep 0.3
keys x
wait_for "A) MATERIJALNO KNJIGOVODSTVO" 5 || exit 1
e2e_quit

(cd "$dir" && "$bin" export) 2>"$dir/export.err" || { say "FAIL: export failed"; cat "$dir/export.err" >&2; fail=1; }
grep -qF "000001,94577403194,,,9934,94577403194,HR" "$dir/csv/epartner.csv" \
    || { say "FAIL: epartner.csv lacks the OIB"; cat "$dir/csv/epartner.csv" >&2; fail=1; }
out="$(cd "$dir" && "$bin" eracun I 1 2>&1)"
case "$out" in
    *"I 1: nema takvog racuna"*) ;;
    *) say "FAIL: knjiga eracun said: $out"; fail=1 ;;
esac

[ "$fail" = 0 ] && say "eracun_tmux_test: ok"
exit "$fail"
