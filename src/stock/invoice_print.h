#pragma once
// Invoice printing from description files. "CStampaj" on the document form
// runs print_faktur: the window getdsc asks for the letter of the
// description file (the document type proposed) and the destination; the
// file "racun_<letter>.dsc" of the working directory is copied to the
// report, its keywords replaced by the displayed document's values.
//
// THE DESCRIPTION FILE is the printed page itself. Copying it:
//   - blanks, line ends and every byte that is not an ASCII letter or
//     digit are written as they are (frames, other code pages);
//   - "$" and the byte after it switch a print attribute (Report::prn_attr:
//     B/b bold, C/c condensed, U/u underline, F form feed, ...); nothing is
//     written; a "$" at the very end ends the copy;
//   - a run of ASCII letters and digits is a word; a keyword (case
//     matters) is replaced, any other word is written as it is. Words may
//     be of any length; a keyword is recognised also as the file's last
//     bytes.
//
// Keywords of the header (the stored displayed document): BROJ TIP NAZIV
// DATUM ADRESA1 ADRESA2 BRDOK NAPOMENA ZIRO ("%s").
// Keywords of the current line (the form's rows; the first row is current
// at the start, NOVIRED moves on): RBR "%4d", ARTIKL (the name in the
// width written after it: "ARTIKL 30"), KOL "%8.3lf", JM "%-5.5s",
// CIJENA, CIJENAxM, CIJENAxMP, CIJENAxP "%9.2lf ", VRIJEDxC, VRIJEDxCM,
// VRIJEDxCMP "%11.2lf ", MARZA, RABAT, ZT "%5.1lf", POREZ and P1 "%5.2lf",
// PP "%6.2lf", IZNOSP "%9.2lf ", TARIFNI "%4.1lf".
// Totals of the lines made current so far: UKUPNO, UKUPNOxN, UKUPNOxCM,
// UKUPNOxCMP, MxUKUPNO, RxUKUPNO, PxUKUPNO "%12.2lf ".
// Tax recapitulation by tariff (floor of t_tbr), 50 slots filled as lines
// become current; NOVITARIFNI moves to the next slot; TARIFNIN "%3.0lf",
// TARIFNI1U (tax), TARIFNI2U (fixed tax), TARIFNIU (total tax) "%11.2lf";
// a slot without a tariff (or past the 50) prints 11 blanks. A tariff
// below 1 is a tariff of its own (0), recapitulated like the others.
// Row templates: each row ends with NOVIRED; when the next row is empty or
// past the 60 lines, the file is skipped up to the word KRAJRED.
//
// Per line (q t_kol, c t_cijena, z t_zt, r t_rabat, m t_marza, p t_porez,
// f t_pp), in this order: n = q*c; g = z*q + n; d = g*r/100;
// h = g - g*r/100; o = h*m/100; t = (h + o)*p/100 + q*f (the discount
// applies to price plus dependent cost). Totals: T1 += round2(h),
// T2 += g, T3 += round2(h+o), T4 += round2(h+o+t), T5 += round2(h),
// T6 += round2(d); MxUKUPNO = T3 - T5, PxUKUPNO = T4 - T3.
#include <cstdio>
#include <functional>
#include <string>

#include "stock/pricing.h"

namespace knjiga {

struct AppContext;
class Report;
class Documents;
class LinePricing;

// The header values the keywords print.
struct InvoiceHeader {
    std::string br, tip, firma, date, adr1, adr2, dokum_cd, rem, ziro;
};

// One line of the document as the form holds it.
struct InvoiceLine {
    std::string artikl, jm;
    LineFigures f;
    double tbr = 0;
};

// The figures of the e-invoice issued for the document (app/lookups.h):
// once every line is current, UKUPNOxCM, PxUKUPNO and UKUPNOxCMP print
// them instead of the sums of the rounded lines, so that the paper says
// what the e-invoice says.
struct IssuedTotals {
    bool issued = false;
    double without_tax = 0, tax = 0, payable = 0;
};

// The line of occurrence `occ` (from 1) into *line; false when the
// occurrence holds no line (empty article name).
using InvoiceLines = std::function<bool(int occ, InvoiceLine* line)>;

// The copying engine, for one run over one description file.
class DescriptionPrinter {
public:
    static constexpr int kSlots = 50;
    static constexpr int kLines = 60;
    static constexpr int kMaxWidth = 255;  // ARTIKL widths are held at this
    static constexpr const char* kMsgNoWidth = "Nema specifikacije velicine polja za Naziv artikla!";

    DescriptionPrinter(Report& report, InvoiceHeader header, InvoiceLines lines, IssuedTotals issued = {});

    // Copies the file to the open report. Returns an empty text, or the
    // message to show when copying stopped (ARTIKL without a width).
    std::string run(std::FILE* in);

private:
    struct Slot {
        bool used = false;
        double tariff = 0, tax = 0, fixed = 0, total = 0;
    };
    struct Amounts {
        double n = 0, g = 0, d = 0, h = 0, o = 0, t = 0;
    };
    // Makes occurrence `occ` current: amounts, totals, recapitulation.
    void make_current(int occ);
    // Writes a keyword's value; false when `word` is not a keyword.
    bool keyword(const std::string& word);
    void slot_value(int which);

    // True once the current occurrence is past the last line.
    bool past_last_line();

    Report& r_;
    InvoiceHeader header_;
    InvoiceLines lines_;
    IssuedTotals issued_;
    int occ_ = 1;
    InvoiceLine line_;
    Amounts a_;
    double t_[7] = {0, 0, 0, 0, 0, 0, 0};  // T1 .. T6 at 1 .. 6
    Slot slots_[kSlots];
    int slot_ = 0;
};

// print_faktur of the document form.
class InvoicePrint {
public:
    InvoicePrint(AppContext& ctx, Documents& documents, LinePricing& pricing);

    // The control function: 0, or 1 when the destination cannot be opened.
    int print_faktur();

    // The line of occurrence `occ` of the document form.
    bool form_line(int occ, InvoiceLine* line);

private:
    AppContext& ctx_;
    Documents& documents_;
    LinePricing& pricing_;
};

}  // namespace knjiga
