#pragma once
// Posting a stock document to the general ledger as a journal voucher. The
// voucher starts with the document's total and its four components as
// lines; the user gives the type, the number and the accounts and saves it
// as any voucher (nothing is posted before that save).
//
//   take_faktur      menu "Racun" of the voucher form: the user chooses any
//                    document (the invoice look-up); a new voucher is then
//                    entered on the voucher form. -1 when the user leaves
//                    the choice, else 0.
//   post_document    the document form's offer after a new input or output
//                    document was saved (LedgerPosting): the window f2_nalog
//                    opens at line 1, column 1 over the calling form, a new
//                    voucher is entered in it, and the window closes.
//
// The lines, from the document's stored lines, with q the quantity:
//   base   = q * price - discount% of it      costs  = q * dependent costs
//   margin = margin% of (base + costs)        tax    = tax% of (base + costs
//                                                      + margin) + q * t_pp
// summed without rounding. Line 1 is the total (base + costs + margin +
// tax), then base, costs, margin and tax; a component of exactly zero gets
// no line. An input document (S T U V Z) puts the total on the debit side
// and the components on the credit side, every description being the
// document's code; any other document the other way round, described
// "Rn. br.", "Rn. br.", "Zav. tr. rn.", "Marza rn.", "Porez rn." followed
// by a blank and the code. The lines carry no account and no partner.
#include <vector>

#include "app/lookups.h"
#include "app/record_buffer.h"

namespace knjiga {

struct AppContext;
class Vouchers;

class InvoicePosting : public LedgerPosting {
public:
    static constexpr const char* kMsgNoLines = "Ne mogu knjiziti na glavnu knjigu %d";

    InvoicePosting(AppContext& ctx, Vouchers& vouchers);

    int take_faktur();
    int post_document(const RecordBuffer& header) override;

    struct Components {
        double base = 0, costs = 0, margin = 0, tax = 0;
        double total() const { return base + costs + margin + tax; }
    };
    static Components components(const std::vector<RecordBuffer>& lines);

private:
    // The voucher's filler in entry mode 1: the lines of document_ on the
    // voucher form.
    void fill_lines_from_invoice();

    AppContext& ctx_;
    Vouchers& vouchers_;
    RecordBuffer document_;
};

}  // namespace knjiga
