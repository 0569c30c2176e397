/*
 * Prints the interest calculation on the form as a statement for the partner. print_kamate asks
 * for the destination, prints the heading from the header record and then walks the form rows. For
 * each row print_invoice reads the fields, has the interest computed, prints the block and returns
 * its amount for the grand total.
 */
#include "interest/interest_statement.h"

#include <string>

#include "app/config.h"
#include "app/context.h"
#include "app/messages.h"
#include "app/register.h"
#include "interest/interest_period.h"
#include "report/report.h"
#include "app/screen_report_host.h"
#include "screen/keys.h"
#include "screen/screen.h"

namespace knjiga {

namespace {

constexpr int kRows = 24;
constexpr int kWidth = 80;

}  // namespace

InterestStatement::InterestStatement(AppContext& ctx) : ctx_(ctx) {}

int InterestStatement::print_kamate(const RecordBuffer& header) {
    Screen& s = ctx_.screen;
    Report& r = ctx_.report;
    if (getdsc_n_input(s, 21, 1) != key::XMIT) return 0;
    if (!open_report(r, s)) return 0;

    r.print_firm_heading();
    r.prn_bold(1);
    r.report_out("   OBRA^UN ZATEZNIH KAMATA\n\n");
    r.prn_bold(0);
    r.report_out("   %-30s\n   %-30s\n   %-40s     Obra~un: %s ", header.text("ka_firma").c_str(),
                 header.text("ka_adr1").c_str(), header.text("ka_adr2").c_str(), header.text("ka_date").c_str());
    r.report_out("\n\n");
    r.print_table_heading(kWidth, {
        "|Dospje}e| Pla}en | Osnovica     | Konforni   |Broj|  Kamate   |  I z n o s   |",
        "|  (od)  |  (do)  |(iznos ra~una)|koeficijent |dana|    (%)    |    kamata    |",
    });

    double total = 0;
    // Form rows count from 1. The first row without an invoice number ends the list, so a filled
    // row after a gap is not printed.
    for (int row = 1; row <= kRows; ++row) {
        std::string number;
        s.sm_field_get_occ(number, "t_fbr", row);
        if (number.empty()) break;
        total += print_invoice(row);
        r.print_frame_line("MID", r.frame_ascii(), kWidth);
        // An abort leaves before the grand total is printed.
        if (r.report_abort_check(0) == -1) return 0;
    }

    r.prn_double_strike(1);
    r.report_out("\n%-61s %15.2lf\n", "SVEUKUPNO:", total);
    r.prn_double_strike(0);
    r.report_close();
    return 0;
}

double InterestStatement::print_invoice(int row) {
    Screen& s = ctx_.screen;
    Report& r = ctx_.report;
    std::string number, invoiced, due, paid;
    s.sm_field_get_occ(number, "t_fbr", row);
    s.sm_field_get_occ(invoiced, "t_dvo", row);
    s.sm_field_get_occ(due, "t_dospjece", row);
    s.sm_field_get_occ(paid, "t_uplata", row);
    const double principal = s.sm_field_double("t_osnovica", row);

    const InterestResult result = interest_for_period(ctx_.config.rate_table, due, paid, principal);
    // A result of -1 days prints no block and adds nothing to the total. With 0 days the invoice
    // line and its total are still printed, just without segments between them.
    if (result.days < 0) return 0;

    const int bar = r.frame_bar();
    r.report_out("Ra~un broj: %s od: %s, na iznos: %13.2lf\n", number.c_str(), invoiced.c_str(), principal);
    for (const InterestSegment& seg : result.segments) {
        // The segment carries only the index of its rate, so the percentage is looked up again in
        // the same table the factor was computed from.
        const double rate = rate_entry(ctx_.config.rate_table, seg.period).kt_stopa;
        r.report_out("%c %6s %c %6s %c %12.2lf %c%11.8lf %c%3d %c %9.2lf %c %12.2lf %c\n", bar, seg.from.c_str(), bar,
                     seg.to.c_str(), bar, seg.base, bar, seg.factor, bar, static_cast<int>(seg.days), bar, rate, bar,
                     seg.interest, bar);
    }
    r.report_out("UKUPNO  od %s do %s: %34s %13.2lf\n", due.c_str(), paid.c_str(), "", result.interest);
    return result.interest;
}

}  // namespace knjiga
