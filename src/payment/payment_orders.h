#pragma once
// Payment orders: the form vizvjest (items on the left, menu on the right,
// F5 between them) and the printing of an order through the template
// virn.dsc in the working directory (payment/virman_template.h).
//
//   init_virman    entry function of vizvjest: menu part first, the items
//                  of the last order printed in this run on the form
//   update_korist  exit function of v_korist1: left empty, it asks where
//                  the beneficiary comes from (window virnal_d) - the
//                  address book (PartnerLookup) or a stored invoice
//                  (InvoiceLookup, which also gives the amount). Nothing
//                  during whole-form validation or when the field holds
//                  text; nothing when the area asked is not built.
//   dsc_vir        prints the order to the destination in file_name.
//
// The amount taken from an invoice is the invoice's total as its lines are
// priced (InvoiceLookup::doc_total, rounded to two decimals), so that the
// order pays what the invoice asks for.
#include <string>

#include "app/lookups.h"
#include "payment/virman.h"

namespace knjiga {

struct AppContext;

// As the PaymentLookup of other areas: open_payment_order makes the items
// the order in memory (as if printed last) and opens vizvjest with them.
class PaymentOrders : public PaymentLookup {
public:
    static constexpr const char* kSourceWindow = "virnal_d";
    static constexpr int kSourceLine = 10, kSourceCol = 10;

    explicit PaymentOrders(AppContext& ctx);

    int init_virman();
    int update_korist(int flags);
    // Returns 0; 1 when the destination could not be opened.
    int dsc_vir();
    int open_payment_order(const PaymentOrderItems& items) override;

    const Virman& virman() const { return virman_; }

private:
    void from_partner();
    void from_invoice();
    AppContext& ctx_;
    Virman virman_;
};

}  // namespace knjiga
