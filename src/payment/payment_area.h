#pragma once
// The payment orders' work area: the forms vizvjest and virnal_d and their
// registered functions (payment_orders.h):
//
//   control  dsc_vir                       print the order
//            hub3_slip                     the order as a HUB-3A slip (PDF)
//            sepa_batch                    the order into the SEPA batch
//            sepa_racuni                   open supplier invoices into it
//            dsc_got dsc_bar dsc_opc       once the blank rows of the order's menu
//            dsc_adr                       the blank row of the address book's
//                                          report menu
//            (these four do nothing)
//   screen   init_virman
//   field    update_korist
//
// At start-up (on_files_opened) a working directory without a template
// "virn.dsc" gets the shipped example; an existing file is never replaced.
#include <span>
#include <string>

#include "app/context.h"
#include "app/work_area.h"
#include "payment/payment_orders.h"

namespace knjiga {

class PaymentArea : public WorkArea {
public:
    explicit PaymentArea(AppContext& ctx);

    std::string name() const override { return "payment"; }
    void register_functions(FunctionRegistry& registry) override;
    std::span<const EmbeddedText> forms() const override;
    void on_files_opened() override;
    // The payment orders as the others' PaymentLookup.
    void offer_lookups(Lookups& lookups) override { lookups.payment = &orders_; }

    PaymentOrders& orders() { return orders_; }

private:
    AppContext& ctx_;
    PaymentOrders orders_;
};

}  // namespace knjiga
