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
//   hub3_slip      draws the order as a HUB-3A slip with its barcode
//                  (payment/hub3_slip.h) into the PDF named in file_name,
//                  or to the printer when the print settings draw PDF;
//                  any other destination, and an order the slip cannot
//                  carry (amount, IBAN, model and reference, purpose
//                  code: payment/hub3.h), get a message and nothing is
//                  written.
//   sepa_batch     adds the order shown to the SEPA batch of this run
//                  (payment/sepa_batch.h): the payer (v_teret1, v_ziro1)
//                  is the debtor and must be the same for every order of
//                  a batch; an order the batch cannot carry is refused
//                  with a message. Then asks whether the batch is written:
//                  on "d" it goes to the ".xml" file named in file_name
//                  and a new batch starts; on "n" it keeps growing.
//   sepa_racuni    the window sepa_rn lists the open supplier invoices
//                  (input documents S T U V Z without a payment date, at
//                  most 100): supplier, number, due date and total; the
//                  ones marked "X" go into the batch (the supplier's
//                  account, an IBAN, as the creditor's; the document's
//                  code as the remittance text), with the payer of the
//                  form as the debtor; then the same question.
//
// The amount taken from an invoice is the invoice's total as its lines are
// priced (InvoiceLookup::doc_total, rounded to two decimals), so that the
// order pays what the invoice asks for; its reference is the one of the
// invoice's e-invoice data (edokum ed_model, ed_poziv), else the invoice's
// number under model HR01 with its check digit.
#include <string>
#include <vector>

#include "app/lookups.h"
#include "payment/sepa_batch.h"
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
    // Returns 0 when the slip was drawn, 1 otherwise.
    int hub3_slip();

    // 0 when the order was added (and the batch written when asked), 1
    // when it was refused.
    int sepa_batch();
    const SepaBatch& batch() const { return batch_; }
    // 0 when invoices were added, 1 when none was or they were refused.
    int sepa_racuni();

    static constexpr const char* kMsgOtherDebtor =
        "Paket vec ima drugog platitelja: zapisite ga prije naloga s drugog racuna.";
    static constexpr const char* kMsgBatchNeedsXml = "Paket se zapisuje u datoteku s nastavkom .xml.";
    static constexpr const char* kAskWriteBatch = "U paketu je naloga: %zu, ukupno %s EUR. Zapisati paket (d/n)?";

    static constexpr const char* kMsgSlipNeedsPdf =
        "HUB-3A nalog ide u PDF: upisite ime datoteke s nastavkom .pdf.";

    const Virman& virman() const { return virman_; }

    static constexpr const char* kInvoiceWindow = "sepa_rn";
    static constexpr int kInvoiceLine = 3, kInvoiceCol = 4;
    static constexpr int kMaxOpenInvoices = 100;
    static constexpr const char* kMsgNoOpenInvoices = "Nema otvorenih racuna dobavljaca.";
    static constexpr const char* kMsgInvoiceIban = "Racun %s dobavljaca %s nema IBAN: nije dodan u paket.";

private:
    // Adds the transfers to the batch of the debtor; the refusal or null.
    const char* add_to_batch(const std::string& debtor_name, const std::string& debtor_iban,
                             const std::vector<SepaTransfer>& transfers);
    // The question whether to write the batch, and the writing.
    void offer_batch_write();
    void from_partner();
    void from_invoice();
    AppContext& ctx_;
    Virman virman_;
    SepaBatch batch_;
};

}  // namespace knjiga
