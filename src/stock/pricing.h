#pragma once
// Line pricing of documents: one formula turns a line's quantity, price
// and five pricing parameters into its value; the field functions of the
// document form fill a line as the user types.
//
// A line (symbols; fields of trans and of the document form):
//   q t_kol quantity          c t_cijena unit price
//   r t_rabat discount %      z t_zt dependent cost per unit
//   m t_marza margin %        p t_porez tax %
//   f t_pp fixed tax per unit M t_malcij retail unit price (MPC)
//
// Value, in this order, each step a double:
//   n = q*c;  a = (q*z + n) - n*r/100   (the discount reduces the price only)
//   b = a + a*m/100                     (margin on discounted price + cost)
//   v = b + (b*p/100 + f*q)             (tax on b; the fixed tax untaxed)
//
// Backwards from a retail price (F2, the line details, leaving t_malcij):
//   R = M*q (0: nothing changes); N = (R - f*q)*100/(p + 100);
//   D = (c + z)*q - q*c*r/100;   m = (N - D)*100/D
// A line without a discounted cost (D = 0) or with p = -100 has no margin
// that gives R: the margin is left as it was and the user is told.
//
// The field functions (registered by the stock area):
//   calc_faktur         every t_vrijednost and f_ukupno (the sum of the
//                       values rounded to the cent, line_total)
//   calc_faktur_fore    exit of t_porez: the line's value and the total,
//                       summed again over the lines
//   calc_faktur_rew     exit of t_malcij in faktur_t: the margin backwards
//   copy_racun_porez    entry of t_porez (and t_tbr in faktur_t): a later
//                       line with tax 0 takes the tax of the line above
//   update_sklad        exit of t_artikl: an article brings its name and
//                       unit, and an output document takes its margin. An
//                       exact name just typed brings them at once (the
//                       line's quantity and price stay; a line only passed
//                       over is left as it is); otherwise the article pick
//                       list opens, and after a choice quantity and price
//                       start at 0 (shown empty, to be typed afresh)
//   update_sklad_cijena exit of t_cijena: for a zero price of a document
//                       outside the input class, the window sklad_cc
//                       offers the article's highest, average, user and
//                       foreign-currency price (an empty row: nothing)
// update_sklad, update_sklad_cijena, calc_faktur_fore and calc_faktur_rew
// return 0 at once when called for the whole form's validation, so that a
// save opens no window and changes no value.
//
// doc_total: the sum of the line_total of a stored document's lines (the
// interest calculations and payment orders use it through the document
// look-up).
#include <string>
#include <string_view>

#include "app/record_buffer.h"

namespace knjiga {

struct AppContext;
class Articles;
class FakturTip;

// The pricing quantities of one line.
struct LineFigures {
    double q = 0, c = 0, r = 0, z = 0, m = 0, p = 0, f = 0;
};

// The line value v.
double line_value(const LineFigures& l);
// What a line value adds to the document's total: the value rounded to
// the cent, as the line shows it and the invoice prints it. The total of a
// document is the sum of these, on the form at every moment, stored
// (doc_total) and printed alike.
double line_total(double value);
// The figures of a stored line (trans record).
LineFigures line_figures(const RecordBuffer& trans);

// The margin that gives the retail unit price M; false (and *margin
// untouched) when there is none: R = 0, D = 0 or p = -100.
bool margin_for_retail_price(const LineFigures& l, double retail_price, double* margin);

// The amounts stock posting works with, in this order: A = q*c - q*c*r/100,
// B = z*q, C = (A+B)*m/100, D = (A+B+C)*p/100 + q*f and the unit retail
// price u = (A+B+C+D)/q. has_unit_price is false for q = 0 (u undefined).
struct PostingFigures {
    double a = 0;
    double u = 0;
    bool has_unit_price = false;
};
PostingFigures posting_figures(const LineFigures& l);

// Messages of the line pricing.
inline constexpr const char* kMsgArticleError = "Greska pri pronalazenju artikla %d";
inline constexpr const char* kMsgNoMargin = "Nabavna vrijednost stavke je 0: marza se ne moze izracunati.";
inline constexpr const char* kMsgFsiDone = "Sad ce nula";

class LinePricing {
public:
    LinePricing(AppContext& ctx, Articles& articles, FakturTip& faktur_tip);

    // The figures of occurrence `occ` of the form's lines (details by name).
    LineFigures form_line(int occ);
    // The value of occurrence `occ` from the form fields.
    double calc_line_value(int occ);
    // Puts every line's value and the total on the form. Returns 0.
    int calc_faktur();
    // The field functions (flags as the screen layer passes them).
    int calc_faktur_fore(int occ, int flags);
    int calc_faktur_rew(const std::string& text, int occ, int flags);
    int copy_racun_porez(int occ);
    int update_sklad(const std::string& text, int occ, int flags);
    int update_sklad_cijena(int occ, int flags);
    // The article search for a report filter: the chosen name into
    // s_artiklod. 0 chosen, 1 left.
    int fsi();

    // The sum of the line values of the stored document (type, number as
    // stored); 0 when it has none or trans is not open.
    double doc_total(std::string_view type, std::string_view number);

private:
    // The document type on the form (f_tip).
    std::string form_type();
    // Reads the article of exactly that name into article_; the ISAM code.
    int read_article(const std::string& name);
    // The name, unit and (for an output document) margin of article_ into
    // line `occ`.
    void bring_article(int occ);

    AppContext& ctx_;
    Articles& articles_;
    FakturTip& faktur_tip_;
    // The article a line is priced from: a copy of its own, the article
    // register's displayed article is never written.
    RecordBuffer article_;
};

}  // namespace knjiga
