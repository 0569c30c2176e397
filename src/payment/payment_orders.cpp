#include "payment/payment_orders.h"

#include <cstdio>
#include <memory>

#include "app/context.h"
#include "app/lookups.h"
#include "app/messages.h"
#include "app/register.h"
#include "text/text.h"
#include "payment/virman_template.h"
#include "text/rounding.h"
#include "report/report.h"
#include "screen/keys.h"
#include "screen/keyset.h"
#include "screen/screen.h"
#include "store/records.h"

namespace knjiga {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The rows of virnal_d.
constexpr int kFromAddressBook = 1;
constexpr int kFromInvoice = 2;

}  // namespace

PaymentOrders::PaymentOrders(AppContext& ctx) : ctx_(ctx) {}

int PaymentOrders::init_virman() {
    if (ctx_.menu_toggle_state != nullptr) *ctx_.menu_toggle_state = 0;
    virman_.to_form(ctx_.screen);
    return 0;
}

int PaymentOrders::open_payment_order(const PaymentOrderItems& items) {
    Virman v;
    const char* const payer[] = {"v_teret1", "v_teret2", "v_teret3"};
    const char* const purpose[] = {"v_svrha1", "v_svrha2", "v_svrha3"};
    const char* const payee[] = {"v_korist1", "v_korist2", "v_korist3"};
    for (int i = 0; i < 3; ++i) {
        v.set(payer[i], items.payer[i]);
        v.set(purpose[i], items.purpose[i]);
        v.set(payee[i], items.payee[i]);
    }
    v.set("v_ziro1", items.payer_account);
    v.set("v_ziro2", items.payee_account);
    v.set("v_money", items.amount);
    virman_ = v;
    ctx_.screen.sm_form_display("vizvjest");
    return 0;
}

int PaymentOrders::update_korist(int flags) {
    if ((flags & 0x80) != 0 || (flags & kReasonMask) == kReasonForm) return 0;
    Screen& s = ctx_.screen;
    std::string name;
    s.sm_field_get(name, "v_korist1");
    if (!blank(name)) return 0;
    if (s.sm_window_open(kSourceWindow, kSourceLine, kSourceCol) != 0) return 0;
    s.load_keyset(keyset_normal());
    int key;
    do {
        key = s.sm_list_select();
    } while (key != key::XMIT && key != key::EXIT);
    const int row = s.sm_occ_current();
    s.sm_window_close();
    if (key == key::XMIT) {
        if (row == kFromAddressBook) from_partner();
        if (row == kFromInvoice) from_invoice();
    }
    s.load_keyset(keyset_entry());
    return 0;
}

void PaymentOrders::from_partner() {
    PartnerLookup* partners = ctx_.lookups.partner;
    if (partners == nullptr) return;
    RecordBuffer card(find_record("kupdob"));
    if (partners->choose_partner(&card) != 0) return;
    Screen& s = ctx_.screen;
    s.sm_field_put("v_korist1", card.text("k_kupdob"));
    s.sm_field_put("v_korist2", card.text("k_adr1"));
    s.sm_field_put("v_korist3", card.text("k_adr2"));
    s.sm_field_put("v_ziro2", card.text("k_racun"));
}

void PaymentOrders::from_invoice() {
    InvoiceLookup* invoices = ctx_.lookups.invoice;
    if (invoices == nullptr) return;
    RecordBuffer header(find_record("faktur"));
    if (invoices->choose_invoice(&header) != 0) return;
    Screen& s = ctx_.screen;
    s.sm_field_put("v_korist1", header.text("f_firma"));
    s.sm_field_put("v_korist2", header.text("f_adr1"));
    s.sm_field_put("v_korist3", header.text("f_adr2"));
    s.sm_field_put("v_ziro2", header.text("f_ziro"));
    const double total = round2(invoices->doc_total(header.text("f_tip"), header.text("f_br")));
    s.sm_field_put_double("v_money", 0, total);
}

int PaymentOrders::dsc_vir() {
    Screen& s = ctx_.screen;
    virman_.from_form(s);

    // The template is opened first: without it nothing is printed and an
    // existing destination file stays as it is.
    const std::string path = ctx_.directory + "/" + kTemplateName;
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(path.c_str(), "r"));
    if (!in) {
        s.sm_message(kMsgNoTemplate);
        return 0;
    }

    Report& r = ctx_.report;
    if (!open_report(r, s)) return 1;
    std::string message;
    print_virman(in.get(), virman_, r, &message);
    in.reset();
    r.report_close_nofeed();
    if (!message.empty()) s.sm_message(message);
    return 0;
}

}  // namespace knjiga
