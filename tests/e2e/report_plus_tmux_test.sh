#!/usr/bin/env bash
# End to end on the real binary in tmux: a partner card added; `knjiga
# export` refused while the program has the files open; the name list
# shown on the screen in the viewer (paged, left with the space bar) and
# written as a PDF; after the program ends, `knjiga export` writes the
# card as CSV with its Croatian letters.
#   report_plus_tmux_test.sh <path to knjiga>
set -u
. "$(dirname "$0")/tmux_lib.sh"
E2E_KEY_PAUSE=0.3
e2e_start reportplus "$1"

wait_for "D) POSLOVNI ADRESAR" 15 || exit 1
sleep 0.3
keys D
wait_for "a) Kartoteka" 10 || exit 1
keys a
wait_for "Prethodni" 10 || exit 1
keys D
wait_for "Naziv poduzeca poslovnog partnera" 5 || exit 1
text "[IROKI ^VOR"
keys Enter
wait_for "Sifra: 000001" 5 || exit 1
keys End
sleep 0.5

# The program has the files open: the export is refused and writes nothing.
if (cd "$dir" && "$bin" export out) 2>"$dir/export.err"; then
    say "FAIL: export ran while the program had the files open"; fail=1
fi
grep -qF "in use by knjiga" "$dir/export.err" || { say "FAIL: no in-use message"; cat "$dir/export.err" >&2; fail=1; }
[ -e "$dir/out" ] && { say "FAIL: the refused export made its directory"; fail=1; }

# The name list on the screen: the viewer, then the space bar.
keys X
wait_for "b) Izvjestaji" 5 || exit 1
keys b
wait_for "Lista po nazivu" 5 || exit 1
keys F5
sleep 0.3
keys Enter
keys Enter
keys Enter
text "E"
keys F5
sleep 0.3
keys a
wait_for "PRITISNITE RAZMAKNICU ZA NASTAVAK RADA." 5 || exit 1
wait_for "Red 1-" 5 || exit 1
expect "LISTA PO NAZIVU PODUZECA"
keys PPage
keys Home
expect "LISTA PO NAZIVU PODUZECA"
keys Space
wait_for "Lista po nazivu" 5 || exit 1

# The same list as a PDF: back in the destination field, where the cursor
# was left, "lista.pdf" is typed over the "E".
keys F5
sleep 0.3
text "lista.pdf"
keys F5
sleep 0.3
keys a
for ((i = 0; i < 50; i++)); do
    [ -s "$dir/lista.pdf" ] && break
    sleep 0.1
done
head -c 5 "$dir/lista.pdf" 2>/dev/null | grep -qF "%PDF-" || { say "FAIL: lista.pdf is not a PDF"; fail=1; }
if command -v pdftotext >/dev/null && [ -s "$dir/lista.pdf" ]; then
    pdftotext -layout "$dir/lista.pdf" "$dir/lista.txt"
    grep -qF "ŠIROKI ČVOR" "$dir/lista.txt" || { say "FAIL: the PDF lacks the name"; cat "$dir/lista.txt" >&2; fail=1; }
fi

keys x
sleep 0.3
keys x
wait_for "A) MATERIJALNO KNJIGOVODSTVO" 5 || exit 1
e2e_quit

# Now the export runs.
(cd "$dir" && "$bin" export) 2>"$dir/export.err" || { say "FAIL: export failed"; cat "$dir/export.err" >&2; fail=1; }
grep -qF "000001,ŠIROKI ČVOR," "$dir/csv/fkupdob.csv" || { say "FAIL: fkupdob.csv lacks the card"; cat "$dir/csv/fkupdob.csv" >&2; fail=1; }
# The eleven old files, the five of the e-invoice data, bankizv and euro.
[ "$(ls "$dir/csv" | wc -l)" = 18 ] || { say "FAIL: not eighteen CSV files"; ls "$dir/csv" >&2; fail=1; }

[ "$fail" = 0 ] && say "report_plus_tmux_test: ok"
exit "$fail"
