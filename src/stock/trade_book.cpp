/*
 * Turns document headers and their lines into two reports for a date range: the trade book, one
 * row per document, and the turnover tax by tariff. Both walk the headers in the order of the type
 * and date key and fetch the lines of each matching document by type and number.
 * document_line_amounts works out the amounts of one line for both, so a change there shows in
 * both reports. The trade book adds them up per document through document_sums, while the tax
 * report spreads them over tariff slots and prints only when the walk is over.
 */
#include "stock/trade_book.h"

#include <vector>

#include "app/config.h"
#include "app/context.h"
#include "app/lookups.h"
#include "app/messages.h"
#include "app/record_buffer.h"
#include "report/report.h"
#include "screen/screen.h"
#include "stock/report_params.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/key_value.h"
#include "store/records.h"

namespace knjiga {

namespace {

constexpr int kFakturDateKey = 2;  // f_tip f_date
constexpr int kTransLineKey = 1;   // t_tip t_br t_rbr
// Leaves t_rbr out of the comparison, so a set holds all lines of one document.
constexpr int kDocPrefix = 8;      // type and number
constexpr int kBookWidth = 130;

}  // namespace

namespace {

// The places of the fields a line's amounts are made of, found once per
// record layout.
struct AmountFields {
    // Serves only to recognise a layout by its address; the field places are valid for buffers
    // with this same description.
    const RecordDesc* desc;
    FieldSpan kol, cijena, zt, rabat, marza, porez, pp;
    explicit AmountFields(const RecordBuffer& t)
        : desc(&t.desc()), kol(field_span(t, "t_kol")), cijena(field_span(t, "t_cijena")), zt(field_span(t, "t_zt")),
          rabat(field_span(t, "t_rabat")), marza(field_span(t, "t_marza")), porez(field_span(t, "t_porez")),
          pp(field_span(t, "t_pp")) {}
};

}  // namespace

// Applies the discount to goods plus costs, the margin to what is left, and the tax to both
// together; the fixed part goes by quantity alone. With q 10, c 5, z 1, r 10, m 20, p 10 and f
// 0.5: gross 60, n 54, w 10.80, tax 6.48, fixed 5.00, x 11.48. Nothing is rounded here.
DocumentAmounts document_line_amounts(const RecordBuffer& t) {
    // Built at the first call and kept, so the fields are not looked up by name for each line. A
    // buffer with another description gets its own places on the next line.
    static const AmountFields trans(RecordBuffer(find_record("trans")));
    const AmountFields fields = &t.desc() == trans.desc ? trans : AmountFields(t);
    const double q = number_of(t, fields.kol), c = number_of(t, fields.cijena), z = number_of(t, fields.zt),
                 r = number_of(t, fields.rabat);
    const double m = number_of(t, fields.marza), p = number_of(t, fields.porez), f = number_of(t, fields.pp);
    DocumentAmounts a;
    const double gross = q * c + q * z;
    a.n = gross - gross * r / 100.0;
    a.w = a.n * m / 100.0;
    a.tax = (a.n + a.w) * p / 100.0;
    a.fixed = q * f;
    a.x = a.tax + a.fixed;
    return a;
}

TradeBook::TradeBook(AppContext& ctx) : ctx_(ctx) {}

// False means there is nothing to list: the line file is not open or the document has no lines.
// Only n, w and x are added up, which is all p_trg reads; tax and fixed in sums are not totals.
// The line buffer is the caller's work space and is overwritten.
bool TradeBook::document_sums(const RecordBuffer& header, DocumentAmounts& sums, RecordBuffer& line) {
    Isam& isam = ctx_.isam;
    const int key = ctx_.file_defs[kTrans].file_no + kTransLineKey;
    line.clear();
    line.set_text("t_tip", header.text("f_tip"));
    line.set_text("t_br", header.text("f_br"));
    if (ctx_.file_defs[kTrans].file_no < 0) return false;
    sums = DocumentAmounts{};
    // Set by the first line found, so a document whose amounts come to zero still counts as one
    // with lines.
    bool any = false;
    for (int rc = isam.isam_find_ge_prefix(key, line.data(), line, kDocPrefix); rc == kIsamOk;
         rc = isam.isam_next_in_set(key, line)) {
        const DocumentAmounts a = document_line_amounts(line);
        sums.n += a.n;
        sums.w += a.w;
        sums.x += a.x;
        any = true;
    }
    return any;
}

// Does not test whether the file is open. first_header does, so the number may be used for reading
// only after that call has succeeded.
int TradeBook::date_key() const { return ctx_.file_defs[kFaktur].file_no + kFakturDateKey; }

int TradeBook::first_header(RecordBuffer& header) {
    if (ctx_.file_defs[kFaktur].file_no < 0) return kIsamBadNumber;
    return ctx_.isam.isam_first(date_key(), header);
}

int TradeBook::p_trg() {
    Report& r = ctx_.report;
    Isam& isam = ctx_.isam;
    if (!open_report(r, ctx_.screen)) return 1;
    const ReportParams p = read_report_params(ctx_.screen);

    RecordBuffer header(find_record("faktur"));
    RecordBuffer line(find_record("trans"));
    const int key = date_key();
    int rc = first_header(header);
    if (rc != kIsamOk) {
        r.report_close();
        return 0;
    }

    RecordBuffer partner(find_record("kupdob"));
    // The look-up may be missing; the buffer then stays as it was created and the heading is
    // printed from that.
    if (ctx_.lookups.partner != nullptr) ctx_.lookups.partner->shown_partner(&partner);

    const int bar = r.frame_bar();
    heading_start(r, ctx_.config.c_naziv(), true);
    r.report_out("         TRGOVACKA KNJIGA\n");
    r.prn_double_width(0);
    r.report_out("     Za period od %-6.6s do %-6.6s\n", p.date_od.c_str(), p.date_do.c_str());
    r.report_out("     Za korisnika: %s, %s\n", partner.text("k_kupdob").c_str(), partner.text("k_kupdob_cd").c_str());
    r.report_out("     Za ulazni  tip: %s\n     Za izlazni tip: %s\n", p.u_tip.c_str(), p.i_tip.c_str());
    r.prn_condensed(1);
    r.report_out("\n\n\n");
    r.print_table_heading(kBookWidth, {
        "|                                                             | N A B A V A                                   | PRODAJA         |",
        "| Redni   |  Datum | Opis                                     | Prod. Vrj.    | Iznos P.P.    | Prod. Vrj.    | Prod. Vrj.      |",
        "| Broj    |        |                                          | bez P.P.      |               | sa P.P.       | sa P.P.         |",
    });
    r.prn_double_strike(0);

    // The amounts with two real decimals in the columns' widths.
    auto row = [&](const std::string& br, int bar2, const std::string& date, const std::string& rem, double a1,
                   double a2, double a3, double a4) {
        // bar2 frames the date and description columns. The total row passes a blank for it, so
        // its label stands in an area without inner lines.
        r.report_out("%c %-7.7s %c %6.6s %c %-40.40s %c %13.2lf %c %13.2lf %c %13.2lf %c %15.2lf %c\n", bar, br.c_str(),
                     bar2, date.c_str(), bar2, rem.c_str(), bar, a1, bar, a2, bar, a3, bar, a4, bar);
    };

    // In the order of the amount columns: purchases without tax, the tax, purchases with tax,
    // sales with tax.
    double total[4] = {0, 0, 0, 0};
    int counter = 1;
    const FieldSpan f_tip = field_span(header, "f_tip"), f_date = field_span(header, "f_date"),
                    f_br = field_span(header, "f_br"), f_rem = field_span(header, "f_rem");
    std::string type, br, date, rem;
    for (; rc == kIsamOk; rc = isam.isam_next(key, header)) {
        type.assign(text_of(header, f_tip));
        DocumentAmounts s;
        // The cheap tests on the header come first, so lines are read only for documents of the
        // right date and type.
        if (date_inside(text_of(header, f_date), p) && (type == p.u_tip || type == p.i_tip) &&
            document_sums(header, s, line)) {
            const double net = s.n + s.w, gross = s.n + s.w + s.x;
            br.assign(text_of(header, f_br));
            date.assign(text_of(header, f_date));
            rem.assign(text_of(header, f_rem));
            // Purchases fill the first three columns, sales only the last. The line worked out
            // above, alone in an input document, gives 64.80, 11.48 and 76.28. If both types are
            // the same, the document counts as a purchase.
            if (type == p.u_tip) {
                row(br, bar, date, rem, net, s.x, gross, 0);
                total[0] += net;
                total[1] += s.x;
                total[2] += gross;
            } else {
                row(br, bar, date, rem, 0, 0, 0, gross);
                total[3] += gross;
            }
        }
        // Counts headers read, whether listed or not. It starts at 1 but restarts at 0, so the
        // first form feed comes after kPageHeaders - 1 headers and later ones after kPageHeaders.
        if (++counter == kPageHeaders) {
            r.prn_form_feed();
            counter = 0;
        }
    }
    // Printed even when no document matched, then with zeros.
    row("UKUPNO", ' ', "", "", total[0], total[1], total[2], total[3]);
    r.prn_condensed(0);
    r.report_close();
    return 0;
}

int TradeBook::p_prm_prz() {
    Report& r = ctx_.report;
    Isam& isam = ctx_.isam;
    Screen& s = ctx_.screen;
    if (!open_report(r, s)) return 1;
    const ReportParams p = read_report_params(s);

    RecordBuffer header(find_record("faktur"));
    RecordBuffer line(find_record("trans"));
    const int key = date_key();
    int rc = first_header(header);
    if (rc != kIsamOk) {
        r.report_close();
        s.sm_message(kMsgNoDocuments);
        return 0;
    }

    struct Slot {
        // Needed because 0 can be a tariff of its own and so cannot mark a free slot.
        bool used = false;
        double tariff = 0, tax = 0, fixed = 0, total = 0;
    };
    // The number of tariffs is fixed in advance. Slots are taken from the front and not given
    // back, so the used ones stand together in the order the tariffs were first met.
    std::vector<Slot> slots(kSlots);
    double without_tariff = 0;
    const int trans_key = ctx_.file_defs[kTrans].file_no + kTransLineKey;
    const FieldSpan f_tip = field_span(header, "f_tip"), f_date = field_span(header, "f_date"),
                    f_br = field_span(header, "f_br"), t_tbr = field_span(line, "t_tbr");

    for (; rc == kIsamOk; rc = isam.isam_next(key, header)) {
        if (text_of(header, f_tip) != p.u_tip || !date_inside(text_of(header, f_date), p)) continue;
        line.clear();
        line.set_text("t_tip", text_of(header, f_tip));
        line.set_text("t_br", text_of(header, f_br));
        for (int lr = isam.isam_find_ge_prefix(trans_key, line.data(), line, kDocPrefix); lr == kIsamOk;
             lr = isam.isam_next_in_set(trans_key, line)) {
            const DocumentAmounts a = document_line_amounts(line);
            const double tariff = number_of(line, t_tbr);
            Slot* slot = nullptr;
            // The first free slot ends the search, since no used one can follow it. Tariffs 10,
            // 20, 10 go to slots 0, 1 and 0. Tariffs match only when the numbers are exactly
            // equal.
            for (Slot& candidate : slots) {
                if (!candidate.used || candidate.tariff == tariff) {
                    slot = &candidate;
                    break;
                }
            }
            // All slots hold other tariffs: the tax is gathered apart and reported in a message
            // instead of a row.
            if (slot == nullptr) {
                without_tariff += a.x;
            } else if (slot->used) {
                slot->total += a.x;
                slot->fixed += a.fixed;
                slot->tax += a.tax;
            } else {
                *slot = Slot{true, tariff, a.tax, a.fixed, a.x};
            }
        }
    }

    r.report_out("\n   Prikaz poreza na promet\n\n");
    for (const Slot& slot : slots) {
        // The first unused slot marks the end of the list.
        if (!slot.used) break;
        r.report_out("  Tar: %-4.2lf %10.2lf +%10.2lf =%10.2lf\n", slot.tariff, slot.tax, slot.fixed, slot.total);
    }
    r.report_close();
    // Shown only after the report is closed, and only when the amount left over is not zero.
    if (without_tariff != 0) s.sm_message(format_bounded(kMessageMax, kMsgNoTariff, without_tariff));
    return 0;
}

}  // namespace knjiga
