#pragma once
// The stock area's charts (report/bar_chart.h), rows of the report window
// izvjest, to every destination the other stock reports go to. The year is
// that of the print date s_date (today when it is no date).
//
//   Graf_Prometa  sales and purchases by month, the year against the one
//                 before: the value (quantity times price, as the turnover
//                 reports count it) of the lines of the output types
//                 (i_tip, else IJKLM) and of the input types (u_tip, else
//                 STUVZ); two charts.
//   Graf_Zaliha   the stock value at the end of each month: every card's
//                 quantity then (its stock less the movements of the lines
//                 dated after the month) at its average price (s_scijena),
//                 as the stock state values it. Months after the current
//                 one have no value yet.
#include <array>
#include <string>
#include <vector>

#include "report/bar_chart.h"

namespace knjiga {

struct AppContext;

// A document line as the charts read it.
struct ChartLine {
    std::string artikl, tip, date;  // date "ddmmyy"
    double kol = 0, cijena = 0;
};

// A stock card as the stock value chart reads it.
struct ChartCard {
    std::string artikl;
    double kol = 0, cijena = 0;
};

// Sales (output types) and purchases (input types) of `year` and the year
// before by month. An empty type counts its whole class.
std::array<BarChart, 2> turnover_charts(const std::vector<ChartLine>& lines, int year, const std::string& u_tip,
                                        const std::string& i_tip);

// The stock value at each month end of `year`, for the months up to
// `last_month` (1..12; later months stay 0).
BarChart stock_value_chart(const std::vector<ChartCard>& cards, const std::vector<ChartLine>& lines, int year,
                           int last_month);

class StockCharts {
public:
    explicit StockCharts(AppContext& ctx) : ctx_(ctx) {}

    int graf_prometa();
    int graf_zaliha();

private:
    std::vector<ChartLine> read_lines();
    bool open_chart(const char* title, int year);

    AppContext& ctx_;
};

}  // namespace knjiga
