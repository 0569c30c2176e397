// The reports built from the chart of accounts: the balance, the chart
// listing and the state of a synthetic account.
#include <vector>

#include "app/config.h"
#include "app/context.h"
#include "ledger/ledger_reports.h"
#include "ledger/report_walk.h"
#include "text/rounding.h"
#include "report/report.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/isam_codes.h"
#include "store/records.h"

namespace knjiga {

namespace {

constexpr int kAccountKey = 1;         // fsklad: s_konto
constexpr int kPostingsByAccount = 3;  // ftrans: t_konto, date, number, line
// Length of the account number at the front of the postings key. Opening a set with all 6 bytes
// keeps the postings of one account apart from those of longer numbers that begin with the same
// digits.
constexpr int kAccountBytes = 6;

// A text equal to the prefix counts as beginning with it, and an empty prefix matches every text.
bool begins_with(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The first character of an account number is its class; an empty number falls into the class ' '.
char first_char(const std::string& s) { return s.empty() ? ' ' : s[0]; }

// Running totals of one class or of the whole balance. Each amount goes through round_cents before
// it is added, so the totals are built from rounded amounts and not rounded only at the end.
struct Sums {
    double pg_dug = 0, pg_pot = 0, dug = 0, pot = 0;
    void add(double pd, double pp, double d, double p) {
        pg_dug += round_cents(pd);
        pg_pot += round_cents(pp);
        dug += round_cents(d);
        pot += round_cents(p);
    }
};

}  // namespace

// Leaves double strike switched on when it returns, so that the table heading is printed with it
// too. Each caller turns it off after its own heading, before the first row.
void LedgerReports::common_heading(const char* title) {
    Report& r = ctx_.report;
    r.prn_double_strike(1);
    r.prn_bold(1);
    r.print_firm_heading();
    r.report_out("%70s\n\n\n\n", ctx_.config.c_naziv().c_str());
    r.prn_bold(0);
    r.prn_double_width(1);
    r.report_write(title);
    r.prn_double_width(0);
}

namespace {

// A row of the balance: the account, its opening balance and its period
// sums.
struct BalanceRow {
    std::string konto, naziv;
    char tip;
    // Opening debit and credit, then the debit and credit of the period. Both layouts print the
    // balance as d - c, so the opening amounts are shown by the wide layout but never enter the
    // balance column.
    double pd, pp, d, c;
};

// The two layouts of the balance: narrow on the screen, wide with the
// opening balances elsewhere.
class BalancePrint {
public:
    explicit BalancePrint(Report& r) : r_(r), bar_(r.frame_bar()) {}

    void narrow_heading() {
        r_.report_out("%c Konto %c Naziv konta            %c Duguje       %c Potrazuje    %c Saldo        %c\n", bar_,
                      bar_, bar_, bar_, bar_, bar_);
    }
    void wide_heading() {
        // Condensed print stays on for the whole table, since the 136 columns need it; p_bilanca
        // switches it off again at the end and on an abort.
        r_.prn_condensed(1);
        r_.report_out("\n\n");
        r_.print_table_heading(136, {
            "| Konto    | Naziv konta                    | Duguje PS       | Potrazuje PS    | Duguje          | Potrazuje       | Saldo           |",
        });
    }
    void narrow_row(const BalanceRow& w) {
        r_.report_out("%c%-6.6s%c%c%-24.24s%c%13.2lf %c%13.2lf %c% 13.2lf %c\n", bar_, w.konto.c_str(), w.tip, bar_,
                      w.naziv.c_str(), bar_, w.d, bar_, w.c, bar_, w.d - w.c, bar_);
    }
    void wide_row(const BalanceRow& w) {
        r_.report_out("%c %-6.6s %c %c %-30.30s %c %15.2lf %c %15.2lf %c %15.2lf %c %15.2lf %c %15.2lf %c\n", bar_,
                      w.konto.c_str(), w.tip, bar_, w.naziv.c_str(), bar_, w.pd, bar_, w.pp, bar_, w.d, bar_, w.c, bar_,
                      w.d - w.c, bar_);
    }
    void narrow_class(char cls, const Sums& s) {
        // The precision in the format cuts the ruler to 46 characters, and the blank field before
        // it moves it under the amount columns.
        r_.report_out("%32.32s %46.46s\n", "", report_ruler);
        r_.report_out("    Sume (%c):                     %13.2lf  %13.2lf  %13.2lf\n", cls, s.dug, s.pot, s.dug - s.pot);
    }
    void wide_class(char cls, const Sums& s) {
        r_.report_out("%40.40s    %91.91s\n", "", report_ruler);
        r_.report_out("    Sume (%c):                                 %15.2lf   %15.2lf   %15.2lf   %15.2lf   %15.2lf\n\n",
                      cls, s.pg_dug, s.pg_pot, s.dug, s.pot, s.dug - s.pot);
    }
    void narrow_totals(const Sums& t) {
        r_.report_out("\n                                        Duguje         Potrazuje      Saldo         \n");
        r_.report_out("                        Ukupno:  %14.2lf %14.2lf %14.2lf\n", t.dug, t.pot, t.dug - t.pot);
    }
    void wide_totals(const Sums& t) {
        r_.report_out(
            "\n                                                PS Duguje         PS Potrazuje      Duguje            "
            "Potrazuje         Saldo         \n");
        r_.report_out("                                    Ukupno:   %15.2lf   %15.2lf   %15.2lf   %15.2lf   %15.2lf\n",
                      t.pg_dug, t.pg_pot, t.dug, t.pot, t.dug - t.pot);
    }

private:
    Report& r_;
    int bar_;
};

// The four steps of printing a balance as pointers to members of BalancePrint. p_bilanca walks the
// accounts once for both layouts and calls through these pointers without testing them, so every
// layout has to fill in all four.
struct BalanceLayout {
    void (BalancePrint::*heading)();
    void (BalancePrint::*row)(const BalanceRow&);
    void (BalancePrint::*class_sums)(char, const Sums&);  // also after the last class
    void (BalancePrint::*totals)(const Sums&);
};

constexpr BalanceLayout kNarrowBalance{&BalancePrint::narrow_heading, &BalancePrint::narrow_row,
                                       &BalancePrint::narrow_class, &BalancePrint::narrow_totals};
constexpr BalanceLayout kWideBalance{&BalancePrint::wide_heading, &BalancePrint::wide_row, &BalancePrint::wide_class,
                                     &BalancePrint::wide_totals};

// The period sums of every posting account of `chart`, from its own
// postings within the bounds; other accounts get zeros.
void period_sums(Isam& isam, int by_account, const std::vector<RecordBuffer>& chart, const LedgerReports::Filters& f,
                 std::vector<double>& debit, std::vector<double>& credit) {
    // The results run parallel to the chart: debit[i] and credit[i] belong to chart[i]. p_bilanca
    // relies on this when it adds up the accounts under a synthetic one.
    debit.assign(chart.size(), 0.0);
    credit.assign(chart.size(), 0.0);
    RecordBuffer p(find_record("ftrans"));
    const PostingFields pf(p);
    for (std::size_t i = 0; i < chart.size(); ++i) {
        if (chart[i].text("s_tip") != "A") continue;
        // The same buffer serves as search key and as the target of the reads, so it still holds
        // the last posting of the previous account. Clearing it leaves the account number as the
        // only part set for the next search.
        p.clear();
        p.set_text("t_konto", chart[i].text("s_konto"));
        for (int rc = open_set(isam, by_account, p, kAccountBytes); rc == kIsamOk;
             rc = isam.isam_next_in_set(by_account, p)) {
            // A posting outside the bounds is passed over without ending the scan, as later ones
            // in the set may still lie inside.
            if (!f.in_bounds(text_of(p, pf.date))) continue;
            debit[i] += round_cents(number_of(p, pf.dug));
            credit[i] += round_cents(number_of(p, pf.pot));
        }
    }
}

}  // namespace

// Prints the balance in two stages: period_sums first collects the amounts of the posting
// accounts, then one pass over the chart prints the rows, with the sums of a class whenever the
// class changes.
int LedgerReports::p_bilanca() {
    Report& r = ctx_.report;
    if (!open_destination()) return 0;
    const Filters f = read_filters();
    // The whole chart is held in memory because a synthetic account is printed before the accounts
    // it sums. Both that look-ahead and the class breaks depend on the order by account number.
    const std::vector<RecordBuffer> chart = all_accounts(ctx_.isam, key_no(kFsklad, kAccountKey));
    if (chart.empty()) {
        r.report_close();
        return 0;
    }
    std::vector<double> debit, credit;
    period_sums(ctx_.isam, key_no(kFtrans, kPostingsByAccount), chart, f, debit, credit);

    common_heading("      BILANCA GLAVNE KNJIGE\n\n");
    r.report_out("     Datum: %-6.6s\n", f.sys_date.c_str());
    r.report_out("     Za knjizenja od %s do\t%s\n", f.from.c_str(), f.to.c_str());
    const BalanceLayout& layout = r.destination() == ReportDestination::Screen ? kNarrowBalance : kWideBalance;
    BalancePrint print(r);
    (print.*layout.heading)();
    r.prn_double_strike(0);

    Sums total, cls;
    // Taken from the first account so that the class line after the loop has a character even when
    // no account printed a row.
    char cls_char = first_char(chart.front().text("s_konto"));
    bool cls_rows = false;
    for (std::size_t i = 0; i < chart.size(); ++i) {
        const RecordBuffer& a = chart[i];
        const std::string konto = a.text("s_konto");
        const std::string tip = a.text("s_tip");
        if (tip == "A" || tip == "S") {
            double d = debit[i], c = credit[i];
            if (tip == "S") {
                // The analytic accounts under its number, at any depth.
                d = c = 0;
                // Accounts with the same beginning stand together, so the scan can stop at the
                // first other number. With 12 (S), 120 (A, debit 100.00), 121 (S), 1210 (A, debit
                // 50.00) and 13, account 12 gets 150.00: 121 is skipped and 13 ends the loop.
                for (std::size_t j = i + 1; j < chart.size() && begins_with(chart[j].text("s_konto"), konto); ++j) {
                    if (chart[j].text("s_tip") != "A") continue;
                    d += debit[j];
                    c += credit[j];
                }
            }
            // A class ends where an account of another class prints a row.
            if (cls_rows && first_char(konto) != cls_char) {
                (print.*layout.class_sums)(cls_char, cls);
                cls = Sums{};
            }
            cls_char = first_char(konto);
            cls_rows = true;
            // Opening balances come from the account's own record, for type S as well; only the
            // period sums are gathered from the accounts below.
            const double pd = a.number("s_dug_pg"), pp = a.number("s_pot_pg");
            // Only posting accounts enter the totals. A synthetic row repeats amounts of the
            // accounts under it, and adding it would count them twice.
            if (tip == "A") {
                total.add(pd, pp, d, c);
                cls.add(pd, pp, d, c);
            }
            (print.*layout.row)(BalanceRow{konto, a.text("s_naziv"), tip[0], pd, pp, d, c});
        }
        // Checked for every account, also for those that print no row. Condensed print has to be
        // reset here because this path does not reach the end of the method.
        if (r.report_abort_check(0) == -1) {
            r.prn_condensed(0);
            return 0;
        }
    }
    (print.*layout.class_sums)(cls_char, cls);
    (print.*layout.totals)(total);
    r.prn_condensed(0);
    r.report_close();
    return 0;
}

int LedgerReports::kontni_plan() {
    Report& r = ctx_.report;
    Isam& isam = ctx_.isam;
    if (!open_destination()) return 0;
    const Filters f = read_filters();
    const int key = key_no(kFsklad, kAccountKey);
    RecordBuffer a(find_record("fsklad"));
    // A missing key is turned into an error code, so that it takes the same way out as an empty
    // chart: the report is closed before a heading is printed.
    int rc = key >= 0 ? isam.isam_first(key, a) : kIsamBadNumber;
    if (rc != kIsamOk) {
        r.report_close();
        return 0;
    }
    common_heading("              KONTNI PLAN\n\n");
    r.report_out("     Datum: %-6.6s\n\n\n", f.sys_date.c_str());
    const int bar = r.frame_bar();
    r.print_table_heading(80, {"|  Konto  | Tip | Naziv konta                   | Duguje       | Potrazuje    |"});
    r.prn_double_strike(0);
    for (; rc == kIsamOk; rc = isam.isam_next(key, a)) {
        // The amounts are the totals stored in the account record. Of the filters only the system
        // date is used here, so the date bounds have no effect on this listing.
        r.report_out("%c %-6.6s  %c  %-1.1s  %c %-29.29s %c %12.2lf %c %12.2lf %c\n", bar, a.text("s_konto").c_str(),
                     bar, a.text("s_tip").c_str(), bar, a.text("s_naziv").c_str(), bar, a.number("s_dug"), bar,
                     a.number("s_pot"), bar);
        if (r.report_abort_check(0) == -1) return 0;
    }
    r.report_close();
    return 0;
}

// Gathers the accounts that begin with the chosen number before printing, because the heading and
// the choice of the first row depend on how many there are and whether the number itself is one of
// them.
int LedgerReports::p_stanje_sk() {
    Report& r = ctx_.report;
    Isam& isam = ctx_.isam;
    if (!open_destination()) return 0;
    const Filters f = read_filters();
    const int key = key_no(kFsklad, kAccountKey);
    std::vector<RecordBuffer> set;
    RecordBuffer a(find_record("fsklad"));
    a.set_text("s_konto", f.konto);
    if (key >= 0) {
        // The length of the number decides how much of the key must match: "12" compares 2
        // characters and brings in 12, 120 and 1210.
        for (int rc = open_set(isam, key, a, static_cast<int>(a.text("s_konto").size())); rc == kIsamOk;
             rc = isam.isam_next_in_set(key, a))
            set.push_back(a);
    }
    if (set.empty()) {
        r.report_close();
        return 0;
    }
    // The account of the number heads the report; a number that is no
    // account heads it with an empty name and no opening balance.
    RecordBuffer head(find_record("fsklad"));
    std::size_t first_row = 0;
    // The shortest number sorts first among those with the same beginning, so the account itself,
    // if it exists, can only be the front of the set.
    if (!f.konto.empty() && set.front().text("s_konto") == f.konto) {
        head.copy_from(set.front());
        // With sub-accounts present the head account is left out of the rows, so its totals are
        // not added to theirs: 12, 120 and 121 list from 120. Standing alone, it is listed itself.
        first_row = set.size() > 1 ? 1 : 0;
    }

    common_heading("       STANJE SINTETICKOG KONTA\n");
    r.report_out("                                KONTO: %s\n\n", f.konto.c_str());
    r.report_out("     Naziv konta: %-30.30s\n", head.text("s_naziv").c_str());
    r.report_out("     Opis  konta: %-50.50s\n", head.text("s_opis").c_str());
    r.report_out("     Datum: %-6.6s\n\n", f.sys_date.c_str());
    const int bar = r.frame_bar();
    r.print_table_heading(80, {"|  Konto  | Naziv konta                             | Duguje     | Potrazuje  |"});
    r.prn_double_strike(0);
    // The head stays empty when the number is no account, so a single longer account found under
    // that number does not bring up this message.
    if (set.size() == 1 && !head.empty()) ctx_.screen.sm_message("Sinteticki konto bez podkonta");

    double dug = 0, pot = 0;
    for (std::size_t i = first_row; i < set.size(); ++i) {
        const RecordBuffer& s = set[i];
        r.report_out("%c %-6.6s  %c %-40.40s%c %10.2lf %c %10.2lf %c\n", bar, s.text("s_konto").c_str(), bar,
                     s.text("s_naziv").c_str(), bar, s.number("s_dug"), bar, s.number("s_pot"), bar);
        dug += round_cents(s.number("s_dug"));
        pot += round_cents(s.number("s_pot"));
        if (r.report_abort_check(0) == -1) return 0;
    }
    const double pd = head.number("s_dug_pg"), pp = head.number("s_pot_pg");
auto rule = [&r] { r.report_out("\n%27s%51s\n", "", "=========================="); };
    auto line = [&r](const char* label, double d, double p) {
        r.report_out("%38s%12s   %12.2lf %12.2lf\n", "", label, d, p);
    };
    rule();
    line("", dug, pot);
    rule();
    line("Poc. stanje:", pd, pp);
    rule();
    // Opening balance of the head account plus the sums of the rows: an opening debit of 100.00
    // and rows of 250.00 give 350.00.
    line("Ukupno:     ", pd + dug, pp + pot);
    r.report_close();
    return 0;
}

}  // namespace knjiga
