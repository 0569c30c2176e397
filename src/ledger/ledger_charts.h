#pragma once
// The ledger's charts (report/bar_chart.h), rows of the report window
// fizvjest, to every destination the other ledger reports go to:
//
//   Graf_Prih_Rash  the monthly balances of the revenue accounts (credit
//                   less debit of the postings on accounts whose number
//                   begins with p_konto, "7" when empty) and of the expense
//                   accounts (debit less credit, p_konto_do, "4" when
//                   empty) in the year of the key date.
//   Graf_Starosti   the open items of account p_konto on the key date by
//                   age band (ledger/open_items.h), all partners or
//                   p_kupdob_cd.
//
// The key date is datedo, else p_sys_date, else today.
#include <array>
#include <string>
#include <string_view>

namespace knjiga {

struct AppContext;
class OpenItems;
struct BarChart;

class LedgerCharts {
public:
    LedgerCharts(AppContext& ctx, OpenItems& open_items) : ctx_(ctx), open_items_(open_items) {}

    int graf_prih_rash();
    int graf_starosti();

    // The monthly balances of the year ("yy") for the two account number
    // beginnings: the revenue and the expense series.
    BarChart revenue_expense(const std::string& revenue, const std::string& expense, std::string_view yy);

private:
    // Opens the destination and prints the heading of a chart report.
    bool open_chart(const char* title, const std::string& line);

    AppContext& ctx_;
    OpenItems& open_items_;
};

}  // namespace knjiga
