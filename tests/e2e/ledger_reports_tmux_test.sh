#!/usr/bin/env bash
# End to end on the real binary in a detached tmux session: two accounts in
# the chart, an article, then an incoming invoice saved in "b) Racuni"; the
# question after the save posts it to the general ledger through the
# voucher window (the total on the debit side, the goods on the credit
# side), "c) Izvjestaji", "b) Dnevnik" writes the journal to a disk file,
# "d) Kontrola" finds nothing to mend, and on the voucher form "Cstamp"
# prints the voucher and "Racun" starts one from the chosen invoice.
#   ledger_reports_tmux_test.sh <path to knjiga>
set -u
. "$(dirname "$0")/tmux_lib.sh"
E2E_KEY_PAUSE=0.25
e2e_start ledger_reports "$1"

enters() { local i; for ((i = 0; i < $1; i++)); do keys Enter; done; }

wait_for "B) FINANCIJSKO KNJIGOVODSTVO" 15 || exit 1
sleep 0.3
keys B
wait_for "a) Kontni plan" 10 || exit 1
keys a
wait_for "Nuliraj" 10 || exit 1
for account in "6600:ROBA" "2200:DOBAVLJACI"; do
    keys D
    wait_for "Broj konta u kontnom planu" 5 || exit 1
    text "${account%%:*}"
    keys Enter
    text "A"
    enters 5
    wait_for "Naziv konta u kontnom planu" 5 || exit 1
    text "${account##*:}"
    keys End
    wait_for "Naziv konta:  ${account##*:}" 5 || exit 1
done
keys X
wait_for "x) Izlaz" 5 || exit 1
keys x
wait_for "A) MATERIJALNO KNJIGOVODSTVO" 10 || exit 1

# An article, and an incoming invoice of 10 at 5.00.
keys A
wait_for "a) Skladiste" 10 || exit 1
keys a
wait_for "Nova_God" 10 || exit 1
keys D
wait_for "Naziv artikla na skladistu" 5 || exit 1
text "VIJAK M8"
keys Enter
text "V8"
keys End
wait_for "Sifra:  V8" 5 || exit 1
keys X
wait_for "b) Racuni" 5 || exit 1
keys b
wait_for "Kopiraj" 10 || exit 1
keys D
wait_for "Naziv poduzeca na koje se racun odnosi" 5 || exit 1
text "DOBAVLJAC"
keys Enter
text "U"
keys Enter
enters 11
wait_for "Redni br.:       1" 5 || exit 1
keys Enter
wait_for "Unos polja za trazenje" 5 || exit 1
text "VIJ"
keys End
wait_for "Trazenje skladisne kartice" 5 || exit 1
keys Enter
sleep 0.3
text "10"
keys Enter
text "5"
keys Enter
enters 2
keys End

# Posted through the question: the voucher window with the invoice's lines.
wait_for "proknjiziti racun u glavnu knjigu" 5 || exit 1
keys d
wait_for "NALOG ZA KNJIZENJE" 5 || exit 1
wait_for "Ukupno:       50.00       50.00" 5 || exit 1
text "N"
keys Enter
wait_for "Broj naloga:  0000001" 5 || exit 1
enters 3
text "6600"
enters 6
text "2200"
keys End
wait_for "Kopiraj" 5 || exit 1
sleep 0.3
if saved "6600" ftrans.dat && saved "2200" ftrans.dat; then :; else
    say "FAIL: the postings are not in ftrans.dat"; fail=1
fi

# The journal to a disk file.
keys X
wait_for "b) Racuni" 5 || exit 1
keys x
wait_for "B) FINANCIJSKO KNJIGOVODSTVO" 10 || exit 1
keys B
wait_for "c) Izvjestaji" 10 || exit 1
keys c
wait_for "Menu za izvjestaje" 5 || exit 1
keys F5
enters 7  # date, accounts, partner, bounds, bands
text "dnevnik.txt"
keys F5
keys b
for ((i = 0; i < 50; i++)); do
    [ -s "$dir/dnevnik.txt" ] && break
    sleep 0.1
done
[ -s "$dir/dnevnik.txt" ] || { say "FAIL: dnevnik.txt was not written"; screen_text >&2; fail=1; }
if [ -s "$dir/dnevnik.txt" ]; then
    day="$(date +%d.%m.%y)"
    bar=$'\xb3'  # the frame's vertical bar, code page 437
    for want in "DNEVNIK" "   Datum od: 000000 do: 999999" "${bar}${day}${bar}0000001${bar}6600  ${bar}" \
        "${bar}${day}${bar}0000001${bar}2200  ${bar}" "       50.00${bar}        0.00${bar}" \
        "        0.00${bar}       50.00${bar}" "       50.00        50.00"; do
        grep -aqF -- "$want" "$dir/dnevnik.txt" || { say "FAIL: dnevnik.txt lacks: $want"; fail=1; }
    done
fi
keys Escape
wait_for "c) Izvjestaji" 5 || exit 1

# The control run finds nothing to mend.
keys d
wait_for "Proces kontrole ? (d/n)" 5 || exit 1
keys d
wait_for "PREGLEDAO SAM SVE PODATKE FINANCIJSKOG KNJIGOVODSTVA" 10 || exit 1
keys Space
wait_for "c) Izvjestaji" 5 || exit 1

# The voucher form: "Cstamp" prints the posted voucher to a disk file, and
# "Racun" starts a voucher from the invoice chosen in the document search.
keys b
wait_for "Racun" 10 || exit 1
wait_for "Broj naloga:  0000001" 5 || exit 1
keys C
wait_for "Izlaz na:" 5 || exit 1
keys C-End  # the window shows the destination typed last
text "nalog.txt"
keys End
for ((i = 0; i < 50; i++)); do
    [ -s "$dir/nalog.txt" ] && break
    sleep 0.1
done
[ -s "$dir/nalog.txt" ] || { say "FAIL: nalog.txt was not written"; ls -la "$dir" >&2; screen_text >&2; fail=1; }
for want in "NALOG ZA KNJIZENJE" "   Broj naloga: 0000001" "   Tip knjizenja:  N  " "${bar} 6600   ${bar}" \
    "${bar} 2200   ${bar}"; do
    grep -aqF -- "$want" "$dir/nalog.txt" || { say "FAIL: nalog.txt lacks: $want"; fail=1; }
done
keys R
wait_for "Unos polja za trazenje racuna" 5 || exit 1
text "DOB"
keys Enter Enter
text "U"
keys End
wait_for "DOBAVLJAC" 5 || exit 1
keys Enter
wait_for "Ukupno:            50.00           50.00" 5 || exit 1
keys Escape
wait_for "Broj naloga:  0000001" 5 || exit 1
keys X
wait_for "c) Izvjestaji" 5 || exit 1
keys x
wait_for "B) FINANCIJSKO KNJIGOVODSTVO" 10 || exit 1
e2e_quit
exit "$fail"
