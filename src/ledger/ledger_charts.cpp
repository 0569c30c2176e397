/*
 * Adds up postings by month, or open items by age, into the series of a bar chart and prints it as
 * a report. Both chart functions read the report window first and, apart from the reading of
 * postings into months, differ only in how they gather values; open_chart then opens the
 * destination, and the chart is printed and the report closed. They return 0 when the window or
 * the account stops them, and 1 when the destination does not open.
 */
#include "ledger/ledger_charts.h"
#include <cmath>
#include <cstdio>

#include "app/config.h"
#include "app/context.h"
#include "app/messages.h"
#include "ledger/ledger_reports.h"
#include "ledger/open_items.h"
#include "ledger/report_walk.h"
#include "report/bar_chart.h"
#include "report/report.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/isam_codes.h"
#include "store/records.h"

namespace knjiga {

namespace {

constexpr int kPostingsByDate = 2;  // ftrans: date, number, line

// An account belongs to a group by its leading characters: "7510" begins with "7". An empty prefix
// matches every account.
bool begins_with(std::string_view text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}


}  // namespace

bool LedgerCharts::open_chart(const char* title, const std::string& line) {
    Report& r = ctx_.report;
    // On false nothing has been printed and the caller must stop; on true the report is left open
    // for the caller to close.
    if (!open_report(r, ctx_.screen)) return false;
    r.prn_bold(1);
    r.print_firm_heading();
    r.report_out("%70s\n\n\n", ctx_.config.c_naziv().c_str());
    r.prn_bold(0);
    r.prn_double_width(1);
    r.report_out("%26s", title);
    r.prn_double_width(0);
    r.prn_bold(1);
    r.report_out("%s\n\n", line.c_str());
    r.prn_bold(0);
    return true;
}

BarChart LedgerCharts::revenue_expense(const std::string& revenue, const std::string& expense, std::string_view yy) {
    BarChart c = month_chart("Prihodi i rashodi po mjesecima, godina " + std::string(yy));
    c.series = {{"Prihodi " + revenue, std::vector<double>(12, 0.0)}, {"Rashodi " + expense, std::vector<double>(12, 0.0)}};
    c.empty_message = "Nema knjizenja u toj godini.";
    const int ftrans = ctx_.file_defs[static_cast<std::size_t>(kFtrans)].file_no;
    // Without the postings file the chart comes back with twelve zeros in both series.
    if (ftrans < 0) return c;
    const int key = ftrans + kPostingsByDate;
    Isam& isam = ctx_.isam;
    RecordBuffer p(find_record("ftrans"));
    const PostingFields pf(p);
    for (int rc = isam.isam_first(key, p); rc == kIsamOk; rc = isam.isam_next(key, p)) {
        const std::string_view date = text_of(p, pf.date);
        // Dates are ddmmyy: "150324" has year "24" and month 03, which goes to index 2. The length
        // test comes first because the characters up to position 5 are read.
        if (date.size() < 6 || date.substr(4, 2) != yy) continue;
        const int month = (date[2] - '0') * 10 + (date[3] - '0');
        // Keeps the index month - 1 within the twelve values.
        if (month < 1 || month > 12) continue;
        const std::string_view konto = text_of(p, pf.konto);
        const double d = round_cents(number_of(p, pf.dug)), k = round_cents(number_of(p, pf.pot));
        double& rev = c.series[0].values[static_cast<std::size_t>(month - 1)];
        double& exp = c.series[1].values[static_cast<std::size_t>(month - 1)];
        // The two tests are independent, so a posting counts in both series when both beginnings
        // match its account. A credit of 100 and a debit of 20 on a revenue account add 80.
        if (begins_with(konto, revenue)) rev = round_cents(rev + k - d);
        if (begins_with(konto, expense)) exp = round_cents(exp + d - k);
    }
    return c;
}

int LedgerCharts::graf_prih_rash() {
    std::string konto, partner, key_date;
    AgeBands bands;
    // Only the key date is used from this call; the two account beginnings come from read_filters.
    if (!open_items_.read_window(konto, partner, key_date, bands)) return 0;
    const LedgerReports::Filters f = LedgerReports(ctx_).read_filters();
    const std::string revenue = f.konto.empty() ? "7" : f.konto;
    const std::string expense = f.konto_do.empty() ? "4" : f.konto_do;
    const BarChart c = revenue_expense(revenue, expense, key_date.substr(4, 2));
    if (!open_chart("PRIHODI I RASHODI\n\n",
                    "   Konta prihoda: " + revenue + "   Konta rashoda: " + expense + "   Godina: " + key_date.substr(4, 2)))
        return 1;
    ctx_.report.report_chart(c);
    ctx_.report.report_close();
    return 0;
}

int LedgerCharts::graf_starosti() {
    std::string konto, partner, key_date;
    AgeBands bands;
    if (!open_items_.read_window(konto, partner, key_date, bands)) return 0;
    std::vector<PartnerOpenItems> all;
    if (!open_items_.collect(konto, partner, key_date, bands, all)) {
        ctx_.screen.sm_message("Konto ne postoji u kontnom planu!");
        return 0;
    }
    BarChart c;
    c.title = "Otvorene stavke po starosti";
    c.empty_message = "Nema otvorenih stavaka.";
    BarSeries s{"Otvoreno", std::vector<double>(AgeBands::kCount, 0.0)};
    for (int b = 0; b < AgeBands::kCount; ++b) {
        c.labels.push_back(bands.heading(b));
        // With limits 30, 60 and 90 the axis reads "ned", "-30", "-60", "-90" and "90+".
        c.axis.push_back(b == 0 ? "ned" : b < 4 ? "-" + std::to_string(bands.limits[static_cast<std::size_t>(b - 1)])
                                                : std::to_string(bands.limits[2]) + "+");
        // One bar is the sum of that band over all partners, brought back to whole cents after
        // each addition.
        for (const PartnerOpenItems& po : all)
            s.values[static_cast<std::size_t>(b)] = round_cents(s.values[static_cast<std::size_t>(b)] + po.bands[static_cast<std::size_t>(b)]);
    }
    c.series.push_back(std::move(s));
    if (!open_chart("STAROST STAVAKA\n\n",
                    "   Konto: " + konto + "   Na dan: " + LedgerReports::date_dots(key_date)))
        return 1;
    ctx_.report.report_chart(c);
    ctx_.report.report_close();
    return 0;
}

}  // namespace knjiga
