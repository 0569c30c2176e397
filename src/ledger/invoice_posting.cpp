/*
 * Turns a stock document into the opening lines of a journal voucher. Both entry points copy a
 * header into document_, switch the voucher form to the invoice entry mode and call add(). The
 * filler handed over in the constructor then reads document_, sums its stored lines and writes the
 * rows, so document_ must be set before add() runs.
 */
#include "ledger/invoice_posting.h"

#include <string>

#include "app/context.h"
#include "app/messages.h"
#include "ledger/vouchers.h"
#include "screen/keyset.h"
#include "screen/screen.h"
#include "store/records.h"

namespace knjiga {

namespace {

constexpr const char* kInputClass = "STUVZ";

}  // namespace

InvoicePosting::InvoicePosting(AppContext& ctx, Vouchers& vouchers)
    : ctx_(ctx), vouchers_(vouchers), document_(find_record("faktur")) {
    // The filler captures this, so the object must stay at its address as long as vouchers_ may
    // call it.
    vouchers_.set_invoice_filler([this] { fill_lines_from_invoice(); });
}

InvoicePosting::Components InvoicePosting::components(const std::vector<RecordBuffer>& lines) {
    Components c;
    for (const RecordBuffer& l : lines) {
        // For example 10 pieces at 5.00, discount 10%, t_zt 0.50, margin 20%, tax 25% and t_pp
        // 0.10 give base 45, costs 5, margin 10 and tax 15 + 1 = 16, in total 76.
        const double q = l.number("t_kol");
        const double value = q * l.number("t_cijena");
        const double base = value - l.number("t_rabat") * value / 100;
        const double costs = q * l.number("t_zt");
        const double margin = l.number("t_marza") * (base + costs) / 100;
        const double tax = l.number("t_porez") * (base + costs + margin) / 100 + q * l.number("t_pp");
        c.base += base;
        c.costs += costs;
        c.margin += margin;
        c.tax += tax;
    }
    return c;
}

int InvoicePosting::take_faktur() {
    Screen& s = ctx_.screen;
    InvoiceLookup* invoices = ctx_.lookups.invoice;
    RecordBuffer chosen(find_record("faktur"));
    // The choice goes to a buffer of its own, so leaving it keeps document_ as it was. Having no
    // look-up counts as leaving.
    if (invoices == nullptr || invoices->choose_invoice(&chosen) != 0) {
        s.load_keyset(keyset_normal());
        return -1;
    }
    document_.copy_from(chosen);
    vouchers_.set_voucher_entry_mode(Vouchers::kFromInvoice);
    vouchers_.add();
    return 0;
}

int InvoicePosting::post_document(const RecordBuffer& header) {
    Screen& s = ctx_.screen;
    if (s.sm_window_open("f2_nalog", 1, 1) != 0) return 0;
    document_.copy_from(header);
    vouchers_.set_voucher_entry_mode(Vouchers::kFromInvoice);
    vouchers_.add();
    s.sm_window_close();
    return 0;
}

void InvoicePosting::fill_lines_from_invoice() {
    Screen& s = ctx_.screen;
    const std::string tip = document_.text("f_tip"), br = document_.text("f_br"), code = document_.text("f_dokum_cd");
    std::vector<RecordBuffer> lines;
    InvoiceLookup* invoices = ctx_.lookups.invoice;
    const int rc = invoices != nullptr ? invoices->doc_lines(tip, br, &lines) : 101;
    if (rc != 0 || lines.empty()) {
        show_msgf(s, kMsgNoLines, rc != 0 ? rc : 101);
        // Lines read before an error are dropped too: all components become zero and no row is
        // written.
        lines.clear();
    }
    const Components c = components(lines);
    const bool input = tip.size() == 1 && std::string(kInputClass).find(tip[0]) != std::string::npos;
    struct Candidate {
        double amount;
        const char* text;
    } candidates[] = {
        {c.total(), "Rn. br."}, {c.base, "Rn. br."}, {c.costs, "Zav. tr. rn."}, {c.margin, "Marza rn."}, {c.tax, "Porez rn."},
    };
    int row = 0;
    for (int i = 0; i < 5; ++i) {
        const Candidate& k = candidates[i];
        if (k.amount == 0.0) continue;
        // Counts only the rows written, so a skipped component leaves no gap on the form.
        ++row;
        s.sm_field_put_occ("t_opis", row, input ? code : std::string(k.text) + " " + code);
        // The total on one side, the components on the other.
        const bool debit = (i == 0) == input;
        // With a total of 76, an input document gets 76 in t_dug on row 1 and its components in
        // t_pot below.
        s.sm_field_put_double(debit ? "t_dug" : "t_pot", row, k.amount);
    }
    s.sm_calc("t_saldo_dug");
    s.sm_calc("t_saldo_pot");
}

}  // namespace knjiga
