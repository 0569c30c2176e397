/*
 * Prints the stock lists and turnovers by walking indexed files and writing one formatted row at a
 * time. The public entries pass a kind to a shared routine, except the turnover of a single
 * article, which has its own. Each report opens its destination before it reads the screen's
 * parameters, then finds a first record and steps on while the ISAM code stays kIsamOk. The
 * article lists go from card to lines: ArticleListPrint sees the walk's current card by reference
 * and gets line sums through a callback. The turnovers go the other way and look up the card for a
 * set of lines. next_line may only follow a successful first_line on the same key.
 */
#include "stock/stock_reports.h"

#include <functional>
#include <utility>
#include <vector>

#include "app/config.h"
#include "app/context.h"
#include "app/register.h"
#include "text/rounding.h"
#include "report/report.h"
#include "screen/keyset.h"
#include "screen/screen.h"
#include "stock/articles.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/key_value.h"
#include "store/records.h"

namespace knjiga {

namespace {

// Numbers of the indexes within a file: added to the file's file_no they give the number the ISAM
// calls take. The field order noted beside each one decides which prefixes can be searched.
constexpr int kSkladNameKey = 1;      // s_artikl
constexpr int kTransArticleKey = 2;   // t_tip t_artikl
constexpr int kTransPartnerKey = 3;   // t_tip t_firma t_artikl
// One byte of type plus the characters of the article name. Comparing this many bytes of
// kTransArticleKey keeps a set to one type and one article.
constexpr int kArticlePrefix = 1 + static_cast<int>(kArticleNameChars);
constexpr int kReportWidth = 80;

}  // namespace

// Only the references are kept, so the context and the article search must outlive this object.
StockReports::StockReports(AppContext& ctx, Articles& articles) : ctx_(ctx), articles_(articles) {}

// The buffer is cleared first so that nothing of the card read before can get into the key. The
// file number is tested before the key number is added, since a negative one could otherwise turn
// into another index: -1 + 1 gives 0.
int StockReports::read_article(const std::string& name, RecordBuffer& card) {
    const FileDef& def = ctx_.file_defs[kSklad];
    if (def.file_no < 0) return kIsamBadNumber;
    card.clear();
    card.set_text("s_artikl", name);
    return ctx_.isam.isam_find_eq(def.file_no + kSkladNameKey, card.data(), card);
}

// The buffer is both the source of the key and the place where the found record goes. The caller's
// key fields are therefore overwritten and must be set again before another search.
int StockReports::first_line(int k, RecordBuffer& line, int n) {
    const FileDef& def = ctx_.file_defs[kTrans];
    if (def.file_no < 0) return kIsamBadNumber;
    return ctx_.isam.isam_find_ge_prefix(def.file_no + k, line.data(), line, n);
}

// Has no test of its own for an unopened file; the callers get here only after first_line has
// returned kIsamOk, which rules that out.
int StockReports::next_line(int k, RecordBuffer& line) {
    return ctx_.isam.isam_next_in_set(ctx_.file_defs[kTrans].file_no + k, line);
}

int StockReports::p_skl() { return article_list(ArticleList::Stock); }
int StockReports::p_prm_ars() { return article_list(ArticleList::Warehouse); }
int StockReports::p_nab_lst() { return article_list(ArticleList::Purchase); }
int StockReports::p_prm_dob() { return partner_turnover(Partner::Supplier); }
int StockReports::p_prm_pot() { return partner_turnover(Partner::Customer); }

namespace {

// What the three article lists print for an article card; a row returns
// false when "*" ended the report.
class ArticleListPrint {
public:
    // quantity(type, name): the sum of round3(t_kol) over the article's
    // lines of one type.
    using Quantity = std::function<double(const std::string&, const std::string&)>;
    // The field places are looked up once here and used for every row. The card itself is held by
    // reference, so each row method reads the record the walk has just put into it.
    ArticleListPrint(Report& r, const RecordBuffer& card, const ReportParams& p, Quantity quantity)
        : r_(r), card_(card), p_(p), quantity_(std::move(quantity)), bar_(r.frame_bar()),
          s_kol_(field_span(card, "s_kol")), s_scijena_(field_span(card, "s_scijena")),
          s_mcijena_(field_span(card, "s_mcijena")), s_0cijena_(field_span(card, "s_0cijena")),
          s_promtg_(field_span(card, "s_promtg")), s_min_(field_span(card, "s_min")), s_jm_(field_span(card, "s_jm")) {}

    // Adds the same quantity at three prices while printing only the average one. With 3 in stock
    // at an average of 4.00, a highest of 5.00 and a user price of 4.50, the row shows 12.00 and
    // the totals grow by 15.00, 12.00 and 13.50.
    bool stock_row(const std::string& name) {
        const double kol = number_of(card_, s_kol_), price = number_of(card_, s_scijena_);
        r_.report_out("%c %-27.27s%c%11.3lf%c%11.2lf%c%15.2lf%c%8.3lf%c\n", bar_, name.c_str(), bar_, kol, bar_, price,
                      bar_, kol * price, bar_, number_of(card_, s_promtg_), bar_);
        by_highest_ += kol * number_of(card_, s_mcijena_);
        by_average_ += kol * price;
        by_user_ += kol * number_of(card_, s_0cijena_);
        return r_.report_abort_check(0) != -1;
    }
    // Each quantity_ call reads all lines of the article for one type, which can take a while, so
    // the key is checked before each of the two sums as well as after the row. The sums take no
    // account of the date range.
    bool warehouse_row(const std::string& name) {
        if (r_.report_abort_check(0) == -1) return false;
        const double in = quantity_(p_.u_tip, name);
        if (r_.report_abort_check(0) == -1) return false;
        const double out = quantity_(p_.i_tip, name);
        const std::string unit(text_of(card_, s_jm_));
        r_.report_out("%c %-35.35s%c%-4.4s%c%11.3lf%c%11.3lf%c%11.3lf%c\n", bar_, name.c_str(), bar_, unit.c_str(),
                      bar_, in, bar_, out, bar_, in - out, bar_);
        return r_.report_abort_check(0) != -1;
    }
    bool purchase_row(const std::string& name) {
        const double kol = number_of(card_, s_kol_), min = number_of(card_, s_min_);
        // True means "go on with the next article", not "printed". Stock 4 with a minimum of 10
        // gives a row with 6 to buy; stock 10 with a minimum of 10 is passed over.
        if (!(kol < min)) return true;  // only articles below their minimum
        r_.report_out("%c %-37.37s%c%11.3lf %c%11.3lf %c%11.3lf %c\n", bar_, name.c_str(), bar_, kol, bar_, min, bar_,
                      min - kol, bar_);
        return r_.report_abort_check(0) != -1;
    }
    // Meaningful only once the walk is over, since stock_row builds up the sums row by row.
    void stock_totals() {
        r_.report_out("\n\nUkupno po najvi{oj cijeni: %15.2lf\n", by_highest_);
        r_.report_out("Ukupno po srednjoj cijeni: %15.2lf\n", by_average_);
        r_.report_out("Ukupno po zadanoj cijeni:  %15.2lf\n", by_user_);
    }

private:
    Report& r_;
    const RecordBuffer& card_;
    const ReportParams& p_;
    Quantity quantity_;
    int bar_;
    FieldSpan s_kol_, s_scijena_, s_mcijena_, s_0cijena_, s_promtg_, s_min_, s_jm_;
    double by_highest_ = 0, by_average_ = 0, by_user_ = 0;
};

// The three lists (ArticleList order): title, what follows the date lines,
// the table's heading, the row of an article and what ends the list.
struct ArticleListKind {
    const char* title;
    const char* after_dates;
    const char* heading;
    bool double_strike;  // the firm heading in double strike
    bool (ArticleListPrint::*row)(const std::string& name);
    // Null for a list that ends without totals; article_list tests it before the call.
    void (ArticleListPrint::*totals)();
};

// article_list uses the enum's value as the index here, so Stock, Warehouse and Purchase must stay
// 0, 1 and 2 in both places. A change of order in one of them would print another list's title and
// rows. Each heading's column widths belong to the format string of its row method.
constexpr ArticleListKind kArticleLists[] = {
    {"            STANJE SKLADISTA\n", "\n",
     "| Naziv artikla              | Stanje    | Cijena    | Iznos         | Promet |", false,
     &ArticleListPrint::stock_row, &ArticleListPrint::stock_totals},
    {"             PROMET SKLADISTA\n", "\n",
     "| Naziv artikla                      |J.m.| Ul. kol.  | Iz. kol.  | Razlika   |", true,
     &ArticleListPrint::warehouse_row, nullptr},
    {"             NABAVNA LISTA\n", "",
     "| Naziv artikla                        | Stanje     | Minimum    | Za nabavu  |", true,
     &ArticleListPrint::purchase_row, nullptr},
};

}  // namespace

// a), e) and f): one walk of the articles in name order.
int StockReports::article_list(ArticleList which) {
    Report& r = ctx_.report;
    Isam& isam = ctx_.isam;
    if (!open_report(r, ctx_.screen)) return 1;
    const ReportParams p = read_report_params(ctx_.screen);

    RecordBuffer card(find_record("sklad"));
    const int sklad_key = ctx_.file_defs[kSklad].file_no + kSkladNameKey;
    // Starts as an error so that an unopened card file takes the same way out as a search that
    // finds nothing: the report is closed with no heading and the result is 0.
    int rc = kIsamBadNumber;
    card.set_text("s_artikl", p.artikl_od);
    if (ctx_.file_defs[kSklad].file_no >= 0) rc = isam.isam_find_ge(sklad_key, card.data(), card);
    if (rc != kIsamOk) {
        r.report_close();
        return 0;
    }

    const ArticleListKind& kind = kArticleLists[static_cast<int>(which)];
    // The print modes are switched off in steps: double width after the title, so the dates and
    // the table come out in normal width, and double strike only after the table heading, so the
    // rows are plain.
    heading_start(r, ctx_.config.c_naziv(), kind.double_strike);
    r.report_write(kind.title);
    r.prn_double_width(0);
    r.report_out("     Datum: %-6.6s\n     Od %s do %s\n", p.s_date.c_str(), p.artikl_od.c_str(), p.artikl_do.c_str());
    r.report_write(kind.after_dates);
    r.print_table_heading(kReportWidth, {kind.heading});
    r.prn_double_strike(0);

    // A buffer of its own for the lines, because the sums run in the middle of the card walk and
    // must leave the current card untouched.
    RecordBuffer line(find_record("trans"));
    const FieldSpan t_kol = field_span(line, "t_kol");
    // Rounds each line before adding: two lines of 1.0004 give 2.000, where rounding the finished
    // sum would give 2.001. An article without lines of the type gives 0.
    ArticleListPrint print(r, card, p, [&](const std::string& type, const std::string& name) {
        double sum = 0;
        // The previous sum left a whole line record here, so it is emptied before the new key is
        // set.
        line.clear();
        line.set_text("t_tip", type);
        line.set_text("t_artikl", name);
        for (int lr = first_line(kTransArticleKey, line, kArticlePrefix); lr == kIsamOk;
             lr = next_line(kTransArticleKey, line))
            sum += round3(number_of(line, t_kol));
        return sum;
    });
    const FieldSpan s_artikl = field_span(card, "s_artikl");
    std::string name;
    for (; rc == kIsamOk; rc = isam.isam_next(sklad_key, card)) {
        name.assign(text_of(card, s_artikl));
        // Names come in key order, so the first one past artikl_do ends the walk. With an empty
        // artikl_do it runs to the last card. The break still leads to the totals, whereas a row
        // that returns false leaves the method before them.
        if (!p.artikl_do.empty() && name_beyond(name, p.artikl_do)) break;
        if (!(print.*kind.row)(name)) return 0;
    }
    if (kind.totals != nullptr) (print.*kind.totals)();
    r.report_close();
    return 0;
}

// b): the lines of one article chosen from the article search.
int StockReports::p_prm_art() {
    Screen& s = ctx_.screen;
    // The chosen name goes into the same screen field that read_report_params later returns as
    // artikl_od, so the choice has to come before the parameters are read. Without a choice the
    // result is 1 and no report is opened.
    if (!articles_.choose_name_into("s_artiklod")) return 1;

    Report& r = ctx_.report;
    if (!open_report(r, ctx_.screen)) return 1;
    const ReportParams p = read_report_params(s);
    const std::string article = p.artikl_od;
    const int bar = r.frame_bar();

    heading_start(r, ctx_.config.c_naziv(), true);
    r.report_out("               PROMET ARTIKLA:");
    r.prn_double_width(0);
    r.report_out(" %-30.30s\n", article.c_str());
    r.report_out("                        za period od %-6.6s do %-6.6s\n", p.date_od.c_str(), p.date_do.c_str());
    r.report_out("     Datum: %-6.6s\n     Od %s do %s\n\n", p.s_date.c_str(), p.artikl_od.c_str(), p.artikl_do.c_str());
    r.print_table_heading(kReportWidth, {
        "| Dobavljac / Potrosac    | Datum| Br.   | Kolicina  | Cijena   | Iznos       |",
    });
    r.prn_double_strike(0);

    RecordBuffer line(find_record("trans"));
    RecordBuffer card(find_record("sklad"));
    const FieldSpan t_date = field_span(line, "t_date"), t_kol = field_span(line, "t_kol"),
                    t_cijena = field_span(line, "t_cijena"), t_firma = field_span(line, "t_firma"),
                    t_br = field_span(line, "t_br");
    std::string firma, date_text, number;
    // Index 0 is the input type and index 1 the output type, here as in types, titles and the
    // section loop.
    double quantity[2] = {0, 0}, value[2] = {0, 0};
    const std::string* types[2] = {&p.u_tip, &p.i_tip};
    const char* titles[2] = {"\nULAZ:\n", "\nIZLAZ:\n"};
    for (int section = 0; section < 2; ++section) {
        line.clear();
        line.set_text("t_tip", *types[section]);
        line.set_text("t_artikl", article);
        int rc = first_line(kTransArticleKey, line, kArticlePrefix);
        // A type without lines for this article gets no title, and its totals stay 0 for the
        // closing summary.
        if (rc != kIsamOk) continue;
        r.prn_underline(1);
        r.report_out("%s", titles[section]);
        r.prn_underline(0);
        // Every line of the set names the same article (the key holds its
        // name in upper case), so one look-up serves the section.
        const bool known = read_article(line.text("t_artikl"), card) == kIsamOk;
        // The range is tested on the card's spelling of the name, once for the whole section. The
        // section's title has already been printed at this point.
        if (known && !p.artikl_do.empty() && name_beyond(card.text("s_artikl"), p.artikl_do)) continue;
        for (; rc == kIsamOk; rc = next_line(kTransArticleKey, line)) {
            // Lines whose article has no card are stepped over, neither printed nor added.
            if (!known) continue;
            const std::string_view date = text_of(line, t_date);
            if (!date_inside(date, p)) continue;
            const double kol = number_of(line, t_kol), price = number_of(line, t_cijena);
            // Copied into strings because %s needs a closing zero byte, which a string_view does
            // not promise. They are declared outside the loop so that their memory is used again.
            firma.assign(text_of(line, t_firma));
            date_text.assign(date);
            number.assign(text_of(line, t_br));
            r.report_out("%c %-24.24s%c%-6s%c%-7s%c%11.3lf%c%10.2lf%c%13.2lf%c\n", bar, firma.c_str(), bar,
                         date_text.c_str(), bar, number.c_str(), bar, kol, bar, price, bar, kol * price, bar);
            // The total uses rounded factors, while the row prints the product of the stored ones.
            // A quantity of 2.3456 at 10.128 adds 2.346 to the quantity and 2.346 * 10.13 =
            // 23.76498 to the value.
            quantity[section] += round3(kol);
            value[section] += round3(kol) * round2(price);
            if (r.report_abort_check(0) == -1) return 0;
        }
    }

    r.report_out("\n           Ukup. kolicina     Ukup. iznos\n\n");
    r.report_out("     Ulaz:    %12.3lf   %12.2lf\n\n", quantity[0], value[0]);
    r.report_out("     Izlaz:   %12.3lf   %12.2lf\n\n", quantity[1], value[1]);
    r.report_out("     Razlika: %12.3lf   %12.2lf\n\n", quantity[0] - quantity[1], value[0] - value[1]);
    r.report_close();
    // Empties the field that the article search filled, so that the next list does not take this
    // article as its From name.
    s.sm_field_put("s_artiklod", "");
    return 0;
}

// c) and d): the lines of the partners whose name begins with dob_pot, in
// groups of one article.
int StockReports::partner_turnover(Partner kind) {
    Report& r = ctx_.report;
    if (!open_report(r, ctx_.screen)) return 1;
    const ReportParams p = read_report_params(ctx_.screen);
    const bool supplier = kind == Partner::Supplier;

    RecordBuffer line(find_record("trans"));
    line.set_text("t_tip", supplier ? p.u_tip : p.i_tip);
    line.set_text("t_firma", p.dob_pot);
    // The compared length follows the text entered: "Ab" gives 3 bytes, the type and two letters,
    // so all partners beginning that way are in the set. An empty dob_pot leaves 1 byte, which
    // takes in every partner of the type.
    int rc = first_line(kTransPartnerKey, line, 1 + static_cast<int>(p.dob_pot.size()));
    if (rc != kIsamOk) {
        r.report_close();
        return 0;
    }

    const int bar = r.frame_bar();
    heading_start(r, ctx_.config.c_naziv(), true);
    r.report_out(supplier ? "         PROMET SA DOBAVLJACEM\n" : "         PROMET SA POTROSACEM\n");
    r.prn_double_width(0);
    if (supplier)
        r.report_out("          Za dobavljaca: %-30.30s\n", p.dob_pot.c_str());
    else
        r.report_out("          Za potrosaca: %-30.30s\n", p.dob_pot.c_str());
    r.report_out("                        za period od %-6.6s do %-6.6s\n", p.date_od.c_str(), p.date_do.c_str());
    r.report_out("     Datum: %-6.6s\n     Od %s do %s\n", p.s_date.c_str(), p.artikl_od.c_str(), p.artikl_do.c_str());
    r.report_out(supplier ? "\n\n\n" : "\n\n");
    // The supplier's table has a name column one character narrower and a value column one wider
    // than the customer's. The two row formats further down follow the same widths and must change
    // with them.
    r.print_table_heading(kReportWidth, {supplier ? "| Naziv artikla                   |J.m.| Kolicina   | Cijena S | Iznos        |"
                                                  : "| Naziv artikla                    |J.m.| Kolicina   | Cijena   | Iznos       |"});
    r.prn_double_strike(0);

    RecordBuffer card(find_record("sklad"));
    const FieldSpan t_firma = field_span(line, "t_firma"), t_artikl = field_span(line, "t_artikl"),
                    t_date = field_span(line, "t_date"), t_kol = field_span(line, "t_kol"),
                    t_cijena = field_span(line, "t_cijena");
    double grand = 0;
    std::string firma, name;
    // The loop has no step of its own: the inner loop moves rc and line on to the first line of
    // the next group. The key order of type, partner and article keeps the lines of a group
    // together.
    while (rc == kIsamOk) {
        // One group: the lines of one partner and one article.
        firma.assign(text_of(line, t_firma));
        name.assign(text_of(line, t_artikl));
        const bool known = read_article(name, card) == kIsamOk;
        // Decided once per group, on the name as the card spells it: the card must exist and lie
        // between artikl_od and artikl_do.
        const bool counted = known && !(!p.artikl_do.empty() && name_beyond(card.text("s_artikl"), p.artikl_do)) &&
                             !name_before(card.text("s_artikl"), p.artikl_od);
        double quantity = 0, value = 0, price = 0;
        // Tells a group without a line in the date range from one whose quantities cancel out.
        // Lines of 5 and -5 still give a row, with quantity 0.
        bool added = false;
        // Partner and article are compared with the copies taken above, as line is overwritten at
        // each step. A group that does not count is read to its end all the same; leaving early
        // would make the outer loop start again inside the same group.
        for (; rc == kIsamOk && equal_folded(text_of(line, t_firma), firma) &&
               equal_folded(text_of(line, t_artikl), name);
             rc = next_line(kTransPartnerKey, line)) {
            if (!counted) continue;
            if (!begins_with_folded(text_of(line, t_firma), p.dob_pot) || !date_inside(text_of(line, t_date), p))
                continue;
            const double kol = number_of(line, t_kol);
            // Overwritten by each counted line while value keeps adding. Lines of 2 at 10.00 and 3
            // at 12.00 print quantity 5, price 12.00 and value 56.00, so the value need not be
            // quantity times price.
            price = number_of(line, t_cijena);
            quantity += round3(kol);
            value += round3(kol) * round2(price);
            added = true;
        }
        if (!added) continue;
        const std::string article = card.text("s_artikl");
        if (supplier)
            r.report_out("%c %-31.31s %c%-4.4s%c %11.3lf%c%10.2lf%c%14.2lf%c\n", bar, article.c_str(), bar,
                         card.text("s_jm").c_str(), bar, quantity, bar, price, bar, value, bar);
        else
            r.report_out("%c %-32.32s %c%-4.4s%c %11.3lf%c%10.2lf%c%13.2lf%c\n", bar, article.c_str(), bar,
                         card.text("s_jm").c_str(), bar, quantity, bar, price, bar, value, bar);
        // Only groups that were printed reach the grand total, so it equals the sum of the rows'
        // values before they are rounded for display.
        grand += value;
        if (r.report_abort_check(0) == -1) return 0;
    }

    r.report_out("\n                                                              Iznos ukupno\n\n");
    r.report_out("                                                              %15.2lf\n", grand);
    r.report_close();
    return 0;
}

}  // namespace knjiga
