/*
 * Draws two reports of monthly bars from the trans lines: sales and purchases over two years, and
 * the value of the stock at each month's end. The reading methods load plain ChartLine and
 * ChartCard lists, the two free functions compute the charts from these without touching files or
 * screen, and the graf methods print the result. Data is read and computed before the report is
 * opened, so open_chart, which prints the heading, comes last before the bars. A successful
 * open_chart must be followed by report_close.
 */
#include "stock/stock_charts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "app/config.h"
#include "app/context.h"
#include "app/messages.h"
#include "app/record_buffer.h"
#include "text/rounding.h"
#include "report/report.h"
#include "text/date_text.h"
#include "screen/screen.h"
#include "stock/doc_types.h"
#include "stock/report_params.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/isam_codes.h"
#include "store/records.h"

namespace knjiga {

namespace {

constexpr int kTransKey = 1;  // t_tip t_br t_rbr: every line
constexpr int kSkladKey = 1;  // s_artikl

// The year and month of a "ddmmyy" date; false for a text that is no date.
bool year_month(const std::string& date, int& year, int& month) {
    CivilDate d;
    // On failure year and month keep their former values, which chart_year relies on having set to
    // 0 beforehand or replaces itself.
    if (!parse_ddmmyy(date, d)) return false;
    year = d.year;
    month = d.month;
    return true;
}


// A type given by the user decides alone, by its first character; without one the whole class
// counts, where 0 from tip_in_class means that the type belongs to it.
bool of_type(const std::string& tip, const std::string& wanted, char cls) {
    if (!wanted.empty()) return !tip.empty() && tip[0] == wanted[0];
    return tip_in_class(tip, cls) == 0;
}

}  // namespace

std::array<BarChart, 2> turnover_charts(const std::vector<ChartLine>& lines, int year, const std::string& u_tip,
                                        const std::string& i_tip) {
    std::array<BarChart, 2> out{month_chart("Prodaja po mjesecima"), month_chart("Nabava po mjesecima")};
    for (BarChart& c : out) {
        // Series 0 is the chosen year and series 1 the year before; the index s below depends on
        // this order.
        c.series = {{std::to_string(year), std::vector<double>(12, 0.0)},
                    {std::to_string(year - 1), std::vector<double>(12, 0.0)}};
        c.empty_message = "Nema prometa u te dvije godine.";
    }
    for (const ChartLine& l : lines) {
        int y = 0, m = 0;
        if (!year_month(l.date, y, m) || (y != year && y != year - 1)) continue;
        const std::size_t s = y == year ? 0 : 1;
        // Quantity and price are rounded to three and two decimals before multiplying. Discount,
        // margin and tax do not enter, so this is not the line_value of the documents.
        const double v = round3(l.kol) * round2(l.cijena);
        if (of_type(l.tip, i_tip, kClassOutput)) {
            double& cell = out[0].series[s].values[static_cast<std::size_t>(m - 1)];
            cell = round2(cell + v);
        }
        // A separate test and not an else: when the user gives the same type for both, a line
        // counts in both charts.
        if (of_type(l.tip, u_tip, kClassInput)) {
            double& cell = out[1].series[s].values[static_cast<std::size_t>(m - 1)];
            cell = round2(cell + v);
        }
    }
    return out;
}

// Works backwards from the quantity now on the card. With 10 pieces at 5.00 and a December receipt
// of 4, December shows 10*5=50 and November (10-4)*5=30. Each month uses the card's present price.
BarChart stock_value_chart(const std::vector<ChartCard>& cards, const std::vector<ChartLine>& lines, int year,
                           int last_month) {
    BarChart c = month_chart("Vrijednost zaliha na kraju mjeseca");
    c.series = {{std::to_string(year), std::vector<double>(12, 0.0)}};
    c.empty_message = "Nema zaliha u toj godini.";
    // Per article: the movements of each month of the year, and of the
    // years after it.
    std::map<std::string, std::array<double, 13>> moved;  // [0..11] months, [12] later
    for (const ChartLine& l : lines) {
        int y = 0, m = 0;
        // Lines from before the year are skipped: they are already part of the stock at every
        // month's end shown, so going backwards never has to take them off.
        if (!year_month(l.date, y, m) || y < year) continue;
        const double q = stock_direction(l.tip) * round3(l.kol);
        if (q == 0) continue;
        // A new map entry starts with all 13 sums at 0, so adding at once is correct for an
        // article's first line.
        moved[l.artikl][y == year ? static_cast<std::size_t>(m - 1) : 12] += q;
    }
    for (const ChartCard& card : cards) {
        const auto it = moved.find(card.artikl);
        double after = 0;  // movements dated after the month's end
        if (it != moved.end()) after = it->second[12];
        // A month's value is taken before its own movements join after, since they had already
        // happened by its end. Months past last_month stay at 0, but their movements are still
        // added, or the earlier months would come out wrong.
        for (int m = 12; m >= 1; --m) {
            if (m <= last_month) {
                double& cell = c.series[0].values[static_cast<std::size_t>(m - 1)];
                cell = round2(cell + (card.kol - after) * card.cijena);
            }
            if (it != moved.end()) after += it->second[static_cast<std::size_t>(m - 1)];
        }
    }
    return c;
}

std::vector<ChartLine> StockCharts::read_lines() {
    std::vector<ChartLine> out;
    const int f = ctx_.file_defs[kTrans].file_no;
    if (f < 0) return out;
    RecordBuffer line(find_record("trans"));
    for (int rc = ctx_.isam.isam_first(f + kTransKey, line); rc == kIsamOk;
         rc = ctx_.isam.isam_next(f + kTransKey, line))
        out.push_back({line.text("t_artikl"), line.text("t_tip"), line.text("t_date"), line.number("t_kol"),
                       line.number("t_cijena")});
    return out;
}

bool StockCharts::open_chart(const char* title, int year) {
    Report& r = ctx_.report;
    // When this fails nothing has been printed and the caller returns 1 without closing the
    // report.
    if (!open_report(r, ctx_.screen)) return false;
    heading_start(r, ctx_.config.c_naziv(), false);
    r.report_out("%26s", title);
    r.prn_double_width(0);
    r.prn_bold(1);
    r.report_out("   Godina: %d\n\n", year);
    r.prn_bold(0);
    return true;
}

namespace {

// The year of the print date, else this year; and the last month with a
// value (this month in this year, every month of a past year).
void chart_year(Screen& screen, int& year, int& last_month) {
    const ReportParams p = read_report_params(screen);
    int ty = 0, tm = 0;
    year_month(screen.sm_date_today(kDatePictureShort), ty, tm);
    int m = 0;
    // A print date that cannot be read gives the current year. A year later than the current one
    // gets last_month 0, so the stock chart has no month to fill.
    if (!year_month(p.s_date, year, m)) year = ty;
    last_month = year < ty ? 12 : year == ty ? tm : 0;
}

}  // namespace

int StockCharts::graf_prometa() {
    int year = 0, last = 0;
    chart_year(ctx_.screen, year, last);
    const ReportParams p = read_report_params(ctx_.screen);
    const std::array<BarChart, 2> charts = turnover_charts(read_lines(), year, p.u_tip, p.i_tip);
    if (!open_chart("PRODAJA I NABAVA\n\n", year)) return 1;
    ctx_.report.report_chart(charts[0]);
    ctx_.report.report_out("\n");
    ctx_.report.report_chart(charts[1]);
    ctx_.report.report_close();
    return 0;
}

int StockCharts::graf_zaliha() {
    int year = 0, last = 0;
    chart_year(ctx_.screen, year, last);
    std::vector<ChartCard> cards;
    const int f = ctx_.file_defs[kSklad].file_no;
    if (f >= 0) {
        // Without an open sklad file the card list stays empty and the stock chart is printed with
        // zero values.
        RecordBuffer card(find_record("sklad"));
        for (int rc = ctx_.isam.isam_first(f + kSkladKey, card); rc == kIsamOk;
             rc = ctx_.isam.isam_next(f + kSkladKey, card))
            cards.push_back({card.text("s_artikl"), card.number("s_kol"), card.number("s_scijena")});
    }
    const BarChart chart = stock_value_chart(cards, read_lines(), year, last);
    if (!open_chart("VRIJEDNOST ZALIHA\n\n", year)) return 1;
    ctx_.report.report_chart(chart);
    ctx_.report.report_close();
    return 0;
}

}  // namespace knjiga
