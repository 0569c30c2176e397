/*
 * Prints one fixed-asset card from the form and a list of all cards from the file, both through
 * the shared report engine. Each asks for the destination first and returns 0 unless the window
 * ends with XMIT; then the report is opened, headed, written row by row with an abort check after
 * each, and closed. The card print sums the rows itself, while the list adds up the totals stored
 * on the cards and breaks them by account.
 */
#include "assets/asset_reports.h"

#include <string>
#include <vector>

#include "app/config.h"
#include "app/context.h"
#include "text/rounding.h"
#include "report/report.h"
#include "app/screen_report_host.h"
#include "screen/field_format.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/isam_codes.h"

namespace knjiga {

namespace {

constexpr int kDestLine = 21, kDestCol = 1;
// Keep this equal to AssetCards::kLines, or the last rows of a full card would not be printed.
constexpr int kRows = 50;

// A number's text in a column of `width`: "#" in every position when it
// does not fit.
std::string fit(const std::string& text, std::size_t width) {
    // In a width of 4, "12345" becomes "####"; the format "%4.4s" alone would print "1234", which
    // looks like a valid number.
    return text.size() > width ? std::string(width, '#') : text;
}

// The numbers of the reports with a decimal point whatever the locale:
// "%.Nlf" of the value, never "-0.00".
std::string num(double value, int decimals) { return fixed_text(value, decimals); }
// Only an exact zero is left blank: 0.4 still prints as "0".
std::string text0(double value) { return value == 0.0 ? std::string() : num(value, 0); }
std::string text2(double value, bool show_zero) { return value == 0.0 && !show_zero ? std::string() : num(value, 2); }

}  // namespace

AssetReports::AssetReports(AppContext& ctx) : ctx_(ctx) {}

int AssetReports::print_osred(const RecordBuffer& card) {
    Screen& s = ctx_.screen;
    Report& r = ctx_.report;
    if (getdsc_n_input(s, kDestLine, kDestCol) != key::XMIT) return 0;
    if (r.report_open() != 0) return 0;

    const int v = r.frame_bar();
    r.print_firm_heading();
    r.report_out("%70s\n\n\n", ctx_.config.c_naziv().c_str());
    r.prn_bold(1);
    r.report_out("   KARTICA OSNOVNOG SREDSTVA: %s\n\n", card.text("os_osred").c_str());
    r.prn_bold(0);
    r.report_out("   Sifra: %-10s  Inventarski br.: %-20s  Konto: %s", card.text("os_osred_cd").c_str(),
                 card.text("os_inbr").c_str(), card.text("os_konto").c_str());
    r.report_out("\n\n");
    // The column widths 6, 19, 4, 4, 4, 11, 11 and 11 are repeated in the row formats below, so a
    // change here has to be made there too.
    r.print_table_heading(80, {"|Datum | Opis knjizenja    |Ulaz|Izla|Stan|Duguje     |Potrazuje  |Saldo      |"});

    double held = 0, debit = 0, credit = 0;
    for (int row = 1; row <= kRows; ++row) {
        std::string date, opis;
        s.sm_field_get_occ(date, "t_date", row);
        if (date.find_first_not_of(' ') == std::string::npos) break;
        s.sm_field_get_occ(opis, "t_opis", row);
        const double in = s.sm_field_double("t_ulaz", row);
        const double out = s.sm_field_double("t_izlaz", row);
        const double d = s.sm_field_double("t_dug", row);
        const double p = s.sm_field_double("t_pot", row);
        // Rounding to two decimals rather than to a whole number keeps fractions in the sum: two
        // receipts of 0.5 make 1.
        held += round2(in - out);
        debit += round2(d);
        credit += round2(p);
        const std::string in_text = text0(in), out_text = text0(out);
        // The quantity balance is blank on a row that moves no quantity, though held keeps its
        // value for the next row.
        const std::string held_text = (!in_text.empty() || !out_text.empty()) ? num(held, 0) : std::string();
        r.report_out("%c%6s%c%-19.19s%c%4.4s%c%4.4s%c%4.4s", v, date.c_str(), v, opis.c_str(), v,
                     fit(in_text, 4).c_str(), v, fit(out_text, 4).c_str(), v, fit(held_text, 4).c_str());
        // This second call completes the row and ends the line, so nothing may be written between
        // the two. The money balance is printed on every row, even when it is zero.
        r.report_out("%c%11.11s%c%11.11s%c%11.11s%c\n", v, fit(text2(d, false), 11).c_str(), v,
                     fit(text2(p, false), 11).c_str(), v, fit(text2(debit - credit, true), 11).c_str(), v);
        if (r.report_abort_check(0) == -1) return 0;
    }

    r.prn_double_strike(1);
    // The label's 38 characters cover the bars and columns before the running quantity
    // (1+6+1+19+1+4+1+4+1), and a space replaces each later bar, so the sums stand under their
    // columns.
    r.report_out("\n%38s%4s %11s %11s %11s\n", "UKUPNO:", num(held, 0).c_str(), num(debit, 2).c_str(),
                 num(credit, 2).c_str(), num(debit - credit, 2).c_str());
    r.prn_double_strike(0);
    r.report_close();
    return 0;
}

int AssetReports::izv_osred(RecordBuffer& card) {
    Screen& s = ctx_.screen;
    Report& r = ctx_.report;
    Isam& isam = ctx_.isam;
    if (getdsc_n_input(s, kDestLine, kDestCol) != key::XMIT) return 0;

    const FileDef& def = ctx_.file_defs[kOsred];
    if (def.file_no < 0) return 1;
    const int key3 = def.file_no + 3;
    card.clear();
    // The first card is read before the report is opened, so an empty file starts no output.
    if (isam.isam_first(key3, card) != kIsamOk) return 1;
    if (r.report_open() != 0) return 0;

    const int v = r.frame_bar();
    r.print_firm_heading();
    r.report_out("%70s\n\n\n", ctx_.config.c_naziv().c_str());
    r.prn_bold(1);
    r.report_out("        LISTA OSNOVNIH SREDSTAVA PO KONTIMA");
    r.prn_bold(0);
    r.report_out("\n");
    r.print_table_heading(80, {"| Naziv                    |Konto |Kol.|Duguje      |Potrazuje   |Saldo       |"});

    // One total line: "UKUPNO:" with "=" and the account, or the grand total.
    auto total = [&](const char* label, char mark, const std::string& account, const char* quantity, double d,
                     double p) {
        // The mark takes the place of the bar before the account; the other widths are those of a
        // card row, which keeps the table aligned.
        r.report_out("%c %-25.25s%c%-6.6s%c%4.4s%c%11s %c%11s %c%11s %c\n", v, label, mark, account.c_str(), v,
                     quantity, v, num(d, 2).c_str(), v, num(p, 2).c_str(), v, num(d - p, 2).c_str(), v);
    };

    // Starting with the first card's account keeps a total from being printed ahead of the first
    // row.
    std::string account = card.text("os_konto");
    double acc_debit = 0, acc_credit = 0, all_debit = 0, all_credit = 0;
    for (;;) {
        // Key 3 keeps the cards of an account together, so a changed account means the previous
        // one is complete. With accounts A, A, B the total of A comes after the second row. It
        // needs the remembered account, because the card already holds B.
        if (card.text("os_konto") != account) {
            total("UKUPNO:", '=', account, "", acc_debit, acc_credit);
            account = card.text("os_konto");
            acc_debit = acc_credit = 0;
        }
        r.report_out("%c %-25.25s%c%-6.6s%c%4s%c%11s %c%11s %c%11s %c\n", v, card.text("os_osred").c_str(), v,
                     card.text("os_konto").c_str(), v, num(card.number("os_kol"), 0).c_str(), v,
                     num(card.number("os_uk_dug"), 2).c_str(), v, num(card.number("os_uk_pot"), 2).c_str(), v,
                     num(card.number("os_uk_saldo"), 2).c_str(), v);
        // The account sums restart at each change of account, so the grand totals are kept
        // separately.
        acc_debit += card.number("os_uk_dug");
        all_debit += card.number("os_uk_dug");
        acc_credit += card.number("os_uk_pot");
        all_credit += card.number("os_uk_pot");
        if (r.report_abort_check(0) == -1) return 0;
        if (isam.isam_next(key3, card) != kIsamOk) break;
    }
    // No further card follows to trigger the last account's total, so it is written after the
    // loop.
    total("UKUPNO:", '=', account, " -- ", acc_debit, acc_credit);
    r.print_frame_line("MID", r.frame_ascii(), 80);
    total("SVEUKUPNO:", ' ', "", "", all_debit, all_credit);
    r.report_close();
    return 0;
}

}  // namespace knjiga
