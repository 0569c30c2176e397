/*
 * Carries a payment order from the form vizvjest to its outputs: a printout, a HUB-3A slip or a
 * SEPA batch. dsc_vir, hub3_slip, sepa_batch and sepa_racuni start by reading the form into
 * virman_, so they work from what is on the screen, and init_virman puts virman_ back when the
 * form is entered. update_korist fills the beneficiary's fields on the form itself, not in
 * virman_. Both SEPA functions pass their transfers through add_to_batch, which changes batch_
 * only when it accepts them all, and then call offer_batch_write, which empties batch_ once the
 * file is written.
 */
#include "payment/payment_orders.h"

#include <cstdio>
#include <ctime>
#include <memory>

#include "app/account_fields.h"
#include "app/context.h"
#include "app/file_walk.h"
#include "app/identifiers.h"
#include "app/start_position.h"
#include "app/lookups.h"
#include "app/messages.h"
#include "app/register.h"
#include "text/text.h"
#include "payment/hub3_slip.h"
#include "payment/pdf417.h"
#include "payment/sepa_batch.h"
#include "payment/virman_template.h"
#include "report/print_settings.h"
#include "report/number_text.h"
#include "text/rounding.h"
#include "report/report.h"
#include "screen/keys.h"
#include "screen/keyset.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/isam_codes.h"
#include "store/key_value.h"
#include "store/records.h"

namespace knjiga {

namespace {

// Closes the template on every way out of dsc_vir, also when the report cannot be opened.
// unique_ptr does not call it for a null pointer, so a failed fopen never reaches fclose.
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
    // Starts from a fresh Virman, so an item not set below, such as the model or the reference, is
    // not left over from the order before.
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
    // The order must be in virman_ before the form is displayed, because the form's entry function
    // init_virman fills the fields from there.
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
    // The row is read while the window is open, and the window is closed before the form is
    // filled, so that the values put by from_partner and from_invoice go to vizvjest and not to
    // the window.
    const int row = s.sm_occ_current();
    s.sm_window_close();
    if (key == key::XMIT) {
        if (row == kFromAddressBook) from_partner();
        if (row == kFromInvoice) from_invoice();
    }
    // The list ran with the normal keys; the entry keys come back after XMIT and EXIT alike, as
    // the user goes on in the form.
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
    s.sm_field_put("v_ziro2", account_shown(card.text("k_racun")));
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
    s.sm_field_put("v_ziro2", account_shown(header.text("f_ziro")));
    // Rounded to whole cents before it reaches the form, because the slip and the batch later read
    // the amount back from v_money.
    const double total = round2(invoices->doc_total(header.text("f_tip"), header.text("f_br")));
    s.sm_field_put_double("v_money", 0, total);
    // The reference the document's e-invoice data name, else its number
    // under HR01.
    RecordBuffer edata(find_record("edokum")), probe(find_record("edokum"));
    // Only the type and the number are filled in probe, which serves to build the key; the record
    // found goes into edata.
    probe.set_text("ed_tip", header.text("f_tip"));
    probe.set_text("ed_br", header.text("f_br"));
    const FileDef& edef = ctx_.file_defs[kEdokum];
    unsigned char key[kMaxKeyLength];
    // True only when the key could be built, the record was read and its reference is not blank.
    // The tests stop at the first failure, so edata is looked at only after a successful read. A
    // record with a blank ed_poziv counts as missing, and the number under HR01 is tried instead.
    const bool stored = edef.file_no >= 0 && ctx_.isam.isam_make_key(edef.file_no + 1, probe.data(), key) > 0 &&
                        ctx_.isam.isam_get_eq(edef.file_no + 1, key, edata) == kIsamOk &&
                        !blank(edata.text("ed_poziv"));
    if (stored) {
        s.sm_field_put("v_model", trimmed(edata.text("ed_model")));
        s.sm_field_put("v_razno", trimmed(edata.text("ed_poziv")));
    } else if (const auto reference = hr01_reference(header.text("f_br"))) {
        s.sm_field_put("v_model", "HR01");
        s.sm_field_put("v_razno", *reference);
    }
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

namespace knjiga {

int PaymentOrders::hub3_slip() {
    Screen& s = ctx_.screen;
    virman_.from_form(s);
    const Hub3Order data = hub3_order(virman_, s.sm_field_double("v_money", 0));
    if (const char* refusal = hub3_refusal(data)) {
        s.sm_message(refusal);
        return 1;
    }
    // Only a drawn PDF carries the slip: the destination is looked at
    // before anything is opened, so no other file is made or emptied.
    std::string dest;
    s.sm_field_get(dest, "file_name");
    dest = trimmed(dest);
    // Without a destination the print settings decide; with one, its first letter and then its
    // format do.
    const bool pdf = dest.empty() ? read_print_settings(ctx_.directory).pdf
                                  : dest[0] != 'E' && dest[0] != 'e' && file_format(dest) == ReportFormat::Pdf;
    if (!pdf) {
        s.sm_message(kMsgSlipNeedsPdf);
        return 1;
    }
    std::string error;
    // The barcode is encoded before the report is opened, so data that libzint refuses leave the
    // destination untouched.
    const auto symbol = pdf417_symbol(hub3_record(data), &error);
    if (!symbol) {
        s.sm_message("Ne mogu napraviti barkod: " + error);
        return 1;
    }
    Report& r = ctx_.report;
    if (!open_report(r, s)) return 1;
    // The qualified name reaches the free function that draws the page; plain hub3_slip would mean
    // this method.
    const bool drawn = r.report_drawing(knjiga::hub3_slip(data, virman_, *symbol));
    r.report_close_nofeed();
    return drawn ? 0 : 1;
}

}  // namespace knjiga

namespace knjiga {

namespace {

// "ddmmyy" as "YYYY-MM-DD" (two-digit years 80-99 as 19yy, else 20yy).
std::string iso_date(const std::string& ddmmyy) {
    // A blank or otherwise odd-sized date gives an empty string, which add_to_batch takes as the
    // sign to use today's date.
    if (ddmmyy.size() != 6) return {};
    const int yy = std::atoi(ddmmyy.substr(4, 2).c_str());
    // For "150726" yy is 26, below 80, so the year is 2026 and the result "2026-07-15"; "150799"
    // gives "1999-07-15".
    return std::to_string(yy >= 80 ? 1900 + yy : 2000 + yy) + "-" + ddmmyy.substr(2, 2) + "-" + ddmmyy.substr(0, 2);
}

}  // namespace

const char* PaymentOrders::add_to_batch(const std::string& debtor_name, const std::string& debtor_iban,
                                        const std::vector<SepaTransfer>& transfers) {
    // The new transfers are checked in a batch of their own, so a refusal leaves batch_ as it was.
    // Those already in batch_ passed the same check when they were added.
    SepaBatch probe;
    probe.debtor_name = debtor_name;
    probe.debtor_iban = debtor_iban;
    probe.transfers = transfers;
    if (const char* refusal = sepa_refusal(probe)) return refusal;
    // Debtors are told apart by IBAN alone. Both callers pass it through iban_compact, so the two
    // sides are in the same form.
    if (!batch_.transfers.empty() && batch_.debtor_iban != debtor_iban) return kMsgOtherDebtor;
    // The first addition fixes the debtor's name and the execution date for the whole batch; a
    // different v_dvo on a later order does not change them.
    if (batch_.transfers.empty()) {
        batch_.debtor_name = debtor_name;
        batch_.debtor_iban = debtor_iban;
        const std::string date = iso_date(trimmed(virman_.get("v_dvo")));
        batch_.execution_date = date.empty() ? iso_date(ctx_.screen.sm_date_today("ddmmyy")) : date;
    }
    batch_.transfers.insert(batch_.transfers.end(), transfers.begin(), transfers.end());
    return nullptr;
}

int PaymentOrders::sepa_batch() {
    Screen& s = ctx_.screen;
    virman_.from_form(s);
    const Hub3Order o = hub3_order(virman_, s.sm_field_double("v_money", 0));
    const SepaTransfer t{o.cents, o.beneficiary_name, o.iban, o.model, o.reference, o.description, o.purpose};
    if (const char* refusal = add_to_batch(o.payer_name, iban_compact(virman_.get("v_ziro1")), {t})) {
        s.sm_message(refusal);
        return 1;
    }
    // The order is in the batch by now, so the result is 0 whether or not the file gets written.
    offer_batch_write();
    return 0;
}

void PaymentOrders::offer_batch_write() {
    Screen& s = ctx_.screen;
    // The sum is kept in whole cents and divided only for display.
    const std::string total = money_text(static_cast<double>(sepa_control_sum(batch_)) / 100.0);
    if (s.sm_query(format_bounded(80, kAskWriteBatch, batch_.transfers.size(), total.c_str())) != key::YES) return;
    std::string dest;
    s.sm_field_get(dest, "file_name");
    dest = trimmed(dest);
    // At least one character must stand before the extension: "a.xml" has five and passes, ".xml"
    // has four and does not. The comparison is case-sensitive, so "a.XML" is refused too. The
    // batch is kept, and the question comes again with the next addition.
    if (dest.size() < 5 || dest.compare(dest.size() - 4, 4, ".xml") != 0 || is_data_file_name(dest)) {
        s.sm_message(kMsgBatchNeedsXml);
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char stamp[32], created[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &t);
    std::strftime(created, sizeof created, "%Y-%m-%dT%H:%M:%S", &t);
    // Made anew at each attempt to write: 7 characters and a 14-digit time, 21 in all, which
    // leaves room for the transfer's number within the 35 characters of EndToEndId.
    batch_.message_id = std::string("KNJIGA-") + stamp;
    batch_.created = created;
    std::string error;
    const std::string path = dest[0] == '/' ? dest : ctx_.directory + "/" + dest;
    if (write_pain001(batch_, path, &error) != 0) {
        s.sm_message(format_bounded(80, "Ne mogu zapisati paket %s (%s).", dest.c_str(), error.c_str()));
        return;
    }
    s.sm_message(format_bounded(80, "Paket je zapisan u %s: naloga %zu.", dest.c_str(), batch_.transfers.size()));
    // Emptied only after a successful write; after a failed one the transfers stay for another
    // try.
    batch_ = SepaBatch{};
}

int PaymentOrders::sepa_racuni() {
    Screen& s = ctx_.screen;
    virman_.from_form(s);
    InvoiceLookup* invoices = ctx_.lookups.invoice;
    struct Open {
        std::string firma, br, due, ziro, code;
        double total = 0;
    };
    std::vector<Open> open;
    const FileDef* def = find_file_def(ctx_.file_defs, "faktur");
    RecordBuffer r(find_record("faktur"));
    if (def != nullptr)
        each_stored(ctx_.isam, *def, r, [&](const RecordBuffer& h) {
            const std::string tip = h.text("f_tip");
            if (tip.size() != 1 || std::string_view("STUVZ").find(tip[0]) == std::string_view::npos) return 0;
            if (!blank(h.text("f_date3"))) return 0;
            // Without an invoice area the total is 0; such an invoice is still listed, but
            // add_to_batch refuses it because an amount must be at least one cent.
            const double total = invoices != nullptr ? round2(invoices->doc_total(tip, h.text("f_br"))) : 0;
            open.push_back({h.text("f_firma"), h.text("f_br"), h.text("f_date2"), h.text("f_ziro"),
                            h.text("f_dokum_cd"), total});
            // A result of 1 ends the walk through the file once the list is full.
            return open.size() >= static_cast<std::size_t>(kMaxOpenInvoices) ? 1 : 0;
        });
    if (open.empty()) {
        s.sm_message(kMsgNoOpenInvoices);
        return 1;
    }
    if (s.sm_window_open(kInvoiceWindow, kInvoiceLine, kInvoiceCol) != 0) return 1;
    for (std::size_t i = 0; i < open.size(); ++i) {
        // Occurrences on the screen count from 1, the vector from 0; the marks are read back below
        // with the same shift.
        const int occ = static_cast<int>(i) + 1;
        s.sm_field_put_occ("sr_firma", occ, open[i].firma);
        s.sm_field_put_occ("sr_br", occ, trimmed(open[i].br));
        s.sm_field_put_occ("sr_due", occ, open[i].due);
        s.sm_field_put_double("sr_iznos", occ, open[i].total);
    }
    s.load_keyset(keyset_entry());
    const int key = s.sm_form_input();
    // The marks are collected before the window closes, as its fields are gone afterwards. Only a
    // capital "X" counts.
    std::vector<bool> marked(open.size());
    for (std::size_t i = 0; i < open.size(); ++i) {
        std::string x;
        s.sm_field_get_occ(x, "sr_x", static_cast<int>(i) + 1);
        marked[i] = trimmed(x) == "X";
    }
    s.sm_window_close();
    s.load_keyset(keyset_normal());
    // Tested only after the window is closed and the keys are restored, so giving up leaves the
    // screen in order as well.
    if (key != key::XMIT) return 1;
    std::vector<SepaTransfer> transfers;
    for (std::size_t i = 0; i < open.size(); ++i) {
        if (!marked[i]) continue;
        const Open& o = open[i];
        // One marked invoice without a valid IBAN ends the whole selection: transfers is still
        // local, so nothing has reached the batch.
        if (!iban_valid(o.ziro)) {
            s.sm_message(format_bounded(120, kMsgInvoiceIban, trimmed(o.br).c_str(), trimmed(o.firma).c_str()));
            return 1;
        }
        const std::string text = trimmed(o.code).empty() ? "Racun " + trimmed(o.br) : "Racun " + trimmed(o.code);
        // Model and reference stay empty, so the payment file carries the text, for instance
        // "Racun 123", as unstructured remittance information. An amount that cannot be turned
        // into cents becomes 0, which add_to_batch refuses.
        transfers.push_back({amount_cents(o.total).value_or(0), trimmed(o.firma), iban_compact(o.ziro), "", "", text, ""});
    }
    if (transfers.empty()) return 1;
    if (const char* refusal = add_to_batch(trimmed(virman_.get("v_teret1")), iban_compact(virman_.get("v_ziro1")),
                                           transfers)) {
        s.sm_message(refusal);
        return 1;
    }
    offer_batch_write();
    return 0;
}

}  // namespace knjiga
