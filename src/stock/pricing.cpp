/*
 * Turns the quantity, price and percentages of a document line into its value, and serves the
 * document form while a line is typed. The free functions do pure arithmetic on LineFigures, which
 * come either from a stored trans record or from one occurrence of the form's fields, so form and
 * stored document share one formula. The field functions take an occurrence counted from 1 and
 * write results back to the form. Those that need an article read it into article_ first and then
 * copy from it. doc_total runs the same formula over the stored lines.
 */
#include "stock/pricing.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/context.h"
#include "text/rounding.h"
#include "screen/keys.h"
#include "screen/keyset.h"
#include "screen/screen.h"
#include "stock/articles.h"
#include "stock/doc_types.h"
#include "stock/faktur_tip.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/key_value.h"
#include "store/records.h"

namespace knjiga {

namespace {

constexpr int kTransLineKey = 1;  // t_tip t_br t_rbr
constexpr int kDocPrefix = 8;     // type (1) and number (7) of key 1
constexpr int kPriceRows = 4;     // rows of sklad_cc
// The rows' labels; the fourth names the article's currency. They are put
// each time, as another form's menu named sm_menu leaves its own values
// under that name.
constexpr const char* kPriceLabels[kPriceRows] = {"Maximalna", "Prosjecna", "Korisnicka", "Devizna-"};

// The mask strips the other flag bits first, so the comparison holds whatever else the screen
// layer has set in flags.
bool whole_form(int flags) { return (flags & kReasonMask) == kReasonForm; }

}  // namespace

// --- the formulas -------------------------------------------------------------------

double line_value(const LineFigures& l) {
    // Example: q=2, c=100, r=10, z=5, m=20, p=25, f=1 gives n=200, a=(10+200)-20=190, b=190+38=228
    // and v=228+(57+2)=287. The result is unrounded; line_total does the rounding.
    const double n = l.q * l.c;
    const double a = (l.q * l.z + n) - n * l.r / 100.0;
    const double b = a + a * l.m / 100.0;
    const double v = b + (b * l.p / 100.0 + l.f * l.q);
    return v;
}

double line_total(double value) { return round2(value); }

LineFigures line_figures(const RecordBuffer& t) {
    LineFigures l;
    l.q = t.number("t_kol");
    l.c = t.number("t_cijena");
    l.r = t.number("t_rabat");
    l.z = t.number("t_zt");
    l.m = t.number("t_marza");
    l.p = t.number("t_porez");
    l.f = t.number("t_pp");
    return l;
}

// Undoes line_value from the end: takes off the fixed tax, then the percentage tax, and compares
// what is left with the cost. With the figures of the example above and a retail price of 143.5,
// r_value is 287, n is 285*100/125=228, d is 210-20=190 and the margin is 38*100/190=20 again. The
// zero tests stand before the divisions they guard, and l.m is not read.
bool margin_for_retail_price(const LineFigures& l, double retail_price, double* margin) {
    const double r_value = retail_price * l.q;
    if (r_value == 0.0) return false;
    if (l.p + 100.0 == 0.0) return false;
    const double n = (r_value - l.f * l.q) * 100.0 / (l.p + 100.0);
    const double d = (l.c + l.z) * l.q - l.q * l.c * l.r / 100.0;
    if (d == 0.0) return false;
    *margin = (n - d) * 100.0 / d;
    return true;
}

// Same figures as line_value, but split into parts. For the example line a=180, b=10, c=38,
// d=57+2=59 and u=287/2=143.5. out.a is the discounted price part alone, without the dependent
// cost in b.
PostingFigures posting_figures(const LineFigures& l) {
    PostingFigures out;
    const double a = l.q * l.c - l.q * l.c * l.r / 100.0;
    const double b = l.z * l.q;
    const double c = (a + b) * l.m / 100.0;
    const double d = (a + b + c) * l.p / 100.0 + l.q * l.f;
    out.a = a;
    if (l.q != 0.0) {
        out.u = (a + b + c + d) / l.q;
        out.has_unit_price = true;
    }
    return out;
}

// --- the form -----------------------------------------------------------------------

LinePricing::LinePricing(AppContext& ctx, Articles& articles, FakturTip& faktur_tip)
    : ctx_(ctx), articles_(articles), faktur_tip_(faktur_tip), article_(find_record("sklad")) {}

std::string LinePricing::form_type() {
    std::string t;
    ctx_.screen.sm_field_get(t, "f_tip");
    return t;
}

LineFigures LinePricing::form_line(int occ) {
    Screen& s = ctx_.screen;
    LineFigures l;
    l.q = s.sm_field_double("t_kol", occ);
    l.c = s.sm_field_double("t_cijena", occ);
    l.r = s.sm_field_double("t_rabat", occ);
    l.z = s.sm_field_double("t_zt", occ);
    l.m = s.sm_field_double("t_marza", occ);
    l.p = s.sm_field_double("t_porez", occ);
    l.f = s.sm_field_double("t_pp", occ);
    return l;
}

double LinePricing::calc_line_value(int occ) { return line_value(form_line(occ)); }

int LinePricing::calc_faktur() {
    Screen& s = ctx_.screen;
    double sum = 0;
    // The number of lines is taken from t_artikl. Each t_vrijednost gets the unrounded value while
    // the sum takes the rounded one: two lines of 1.004 add up to 2.00, where the raw values would
    // give 2.008.
    const int last = s.sm_num_occ("t_artikl");
    for (int occ = 1; occ <= last; ++occ) {
        const double v = calc_line_value(occ);
        s.sm_field_put_double("t_vrijednost", occ, v);
        sum += line_total(v);
    }
    s.sm_field_put_double("f_ukupno", 0, sum);
    return 0;
}

int LinePricing::calc_faktur_fore(int occ, int flags) {
    if (whole_form(flags)) return 0;
    Screen& s = ctx_.screen;
    if (occ < 1) return 0;
    s.sm_field_put_double("t_vrijednost", occ, calc_line_value(occ));
    // The total summed again from the lines as they show, never carried
    // on from the figure shown before: it stays the sum the document is
    // saved and printed with.
    double sum = 0;
    // The line being left counts even when its occurrence lies beyond those sm_num_occ reports for
    // t_artikl; otherwise its value would show in the line and be absent from the total.
    const int last = std::max(occ, s.sm_num_occ("t_artikl"));
    for (int o = 1; o <= last; ++o) sum += line_total(calc_line_value(o));
    s.sm_field_put_double("f_ukupno", 0, sum);
    return 0;
}

int LinePricing::calc_faktur_rew(const std::string&, int occ, int flags) {
    if (whole_form(flags)) return 0;
    Screen& s = ctx_.screen;
    if (occ < 1) return 0;
    const LineFigures l = form_line(occ);
    const double retail = s.sm_field_double("t_malcij", occ);
    // This case leaves without a message. Because it is caught here, a false from
    // margin_for_retail_price below means a zero cost or a tax of -100, the cases the user is told
    // about.
    if (retail * l.q == 0.0) return 0;  // no retail value: nothing to compute
    double margin = 0;
    if (!margin_for_retail_price(l, retail, &margin)) {
        s.sm_message(kMsgNoMargin);
        return 0;
    }
    s.sm_field_put_double("t_marza", occ, margin);
    return 0;
}

int LinePricing::copy_racun_porez(int occ) {
    Screen& s = ctx_.screen;
    // The first line has no line above it to copy from.
    if (occ <= 1) return 0;
    if (s.sm_field_double("t_porez", occ) != 0.0) return 0;
    std::string above;
    // Copied as text, not through a double, so the line receives the characters that stand in the
    // line above.
    s.sm_field_get_occ(above, "t_porez", occ - 1);
    s.sm_field_put_occ("t_porez", occ, above);
    return 0;
}

int LinePricing::read_article(const std::string& name) { return articles_.card_by_name(name, &article_); }

int LinePricing::update_sklad(const std::string& text, int occ, int flags) {
    if (whole_form(flags)) return 0;
    if (occ < 1) return 0;
    Screen& s = ctx_.screen;
    const std::string typed = text;  // the field may change under us
    const int rc = read_article(typed);
    if (rc == kIsamOk) {
        // An exact name just typed brings what a choice from the list
        // brings; the quantity and price typed stay. A line the cursor
        // only passes keeps what it holds.
        if (changed_since_validated(flags)) bring_article(occ);
        return 0;
    }
    // kIsamEnd means that no article has this name, which leads on to the pick list. Other codes
    // are read errors and are shown with their number, leaving the line alone.
    if (rc != kIsamEnd) {
        articles_.show_code(kMsgArticleError, rc);
        return 0;
    }
    // Leaving the list without a choice ends here, before anything is written to the line.
    if (articles_.pick_card(&article_) != 0) return 0;
    bring_article(occ);
    // Quantity and price start at 0, shown empty so that what the user
    // types next is the whole number (typing over "0.000" would keep its
    // digits).
    s.sm_field_put_occ("t_kol", occ, "");
    s.sm_field_put_occ("t_cijena", occ, "");
    return 0;
}

// Expects article_ to hold the wanted article, from read_article or pick_card. tip_in_class
// answers 0 when the type belongs to the class, so the margin is written for output types and
// otherwise stays as it was.
void LinePricing::bring_article(int occ) {
    Screen& s = ctx_.screen;
    const RecordBuffer& a = article_;
    s.sm_field_put_occ("t_artikl", occ, a.text("s_artikl"));
    s.sm_field_put_occ("t_jm", occ, a.text("s_jm"));
    if (tip_in_class(form_type(), kClassOutput) == 0) s.sm_field_put_double("t_marza", occ, a.number("s_marza"));
}

int LinePricing::update_sklad_cijena(int occ, int flags) {
    if (whole_form(flags)) return 0;
    if (occ < 1) return 0;
    Screen& s = ctx_.screen;
    const std::string type = form_type();
    // Set ahead of the early returns below, so the shared document type follows the form even when
    // the line already has a price.
    faktur_tip_.set(type);
    if (s.sm_field_double("t_cijena", occ) != 0.0) return 0;
    // 0 means the type is in the input class; such a document keeps its zero price and no window
    // opens.
    if (tip_in_class(type, kClassInput) == 0) return 0;
    std::string name;
    s.sm_field_get_occ(name, "t_artikl", occ);
    if (name.empty()) return 0;  // an empty row has no article to price from
    const int rc = read_article(name);
    if (rc != kIsamOk) {
        articles_.show_code(kMsgArticleError, rc);
        return 0;
    }
    const RecordBuffer& a = article_;
    if (s.sm_window_open("sklad_cc", 8, 30) != 0) return 0;
    // The order must match kPriceLabels, as the row number picks from both. The chosen price is
    // later taken from this array and not read back from the window, so the form gets the record's
    // number however s_xcijena displays it.
    const double prices[kPriceRows] = {a.number("s_mcijena"), a.number("s_scijena"), a.number("s_0cijena"),
                                       a.number("s_dcijena")};
    for (int row = 1; row <= kPriceRows; ++row) {
        s.sm_field_put_occ("sm_menu", row, kPriceLabels[row - 1]);
        s.sm_field_put_double("s_xcijena", row, prices[row - 1]);
    }
    // Overwrites the fourth label put by the loop with the same text plus the currency: an
    // s_valuta of EUR shows as Devizna-EUR.
    s.sm_field_put_occ("sm_menu", kPriceRows, kPriceLabels[kPriceRows - 1] + a.text("s_valuta"));
    // Keys other than XMIT and EXIT come round again to the list, with the normal keyset loaded
    // afresh.
    for (;;) {
        s.load_keyset(keyset_normal());
        const int key = s.sm_list_select();
        if (key == key::XMIT) {
            // The current row is asked for while the window is still open, and the price is put
            // after it has closed, when the document form is current again. A row outside 1 to 4
            // falls back to the first price.
            int row = s.sm_occ_current();
            if (row < 1 || row > kPriceRows) row = 1;
            const double price = prices[row - 1];
            s.sm_window_close();
            s.sm_field_put_double("t_cijena", occ, price);
            break;
        }
        if (key == key::EXIT) {
            s.sm_window_close();
            break;
        }
    }
    // Both ways out of the loop pass here, so typing in the form goes on with the entry keyset
    // instead of the list's.
    s.load_keyset(keyset_entry());
    return 0;
}

int LinePricing::fsi() {
    if (!articles_.choose_name_into("s_artiklod")) return 1;
    ctx_.screen.sm_message(kMsgFsiDone);
    return 0;
}

double LinePricing::doc_total(std::string_view type, std::string_view number) {
    Isam& isam = ctx_.isam;
    const FileDef& def = ctx_.file_defs[static_cast<std::size_t>(kTrans)];
    if (def.file_no < 0) return 0;
    // An ISAM key is addressed as the file number plus the key's index within the file, so the
    // sign of file_no must be tested before this sum.
    const int key = def.file_no + kTransLineKey;
    RecordBuffer line(find_record("trans"));
    line.set_text("t_tip", type);
    line.set_text("t_br", number);
    double sum = 0;
    // The buffer serves as search key and as target. Comparing 8 characters covers type and number
    // and leaves out t_rbr, so the search lands on the document's first line whatever its line
    // number; isam_next_in_set then walks the lines that share the prefix.
    int rc = isam.isam_find_ge_prefix(key, line.data(), line, kDocPrefix);
    while (rc == kIsamOk) {
        sum += line_total(line_value(line_figures(line)));
        rc = isam.isam_next_in_set(key, line);
    }
    return sum;
}

}  // namespace knjiga
