#pragma once
// Typed look-ups: the one way a work area reaches another area's records.
// The area that owns a file implements its look-up; the program hands every
// area the set of look-ups at start-up (AppContext::lookups). In the
// program every look-up is set; a test of one area alone may leave another
// area's null, and the caller then shows nothing and changes nothing.
//
// Record buffers passed in are of the owning file's record ("kupdob",
// "sklad", "faktur", "fsklad"); the look-up copies the found record into it.
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace knjiga {

class RecordBuffer;  // app/register.h

// The calling form's fields that receive a chosen partner's name, street
// (k_adr1), city (k_adr2) and giro account (k_racun). name_copy, when not
// empty, is a named value that receives the name as well.
struct PartnerFields {
    std::string name;
    std::string address1;
    std::string address2;
    std::string giro;
    std::string name_copy;
};

class PartnerLookup {
public:
    virtual ~PartnerLookup() = default;
    // The look-up of another form's company-name field, as a field function
    // (flags as the screen layer passes them): an empty field opens the
    // partner search in selecting mode and a chosen card fills `fields`.
    // Returns 0.
    virtual int lookup_partner(const PartnerFields& fields, int flags) = 0;
    // A partner code typed on a form: 0 when the card exists (or was chosen
    // from the search, *code then replaced), -1 when the user gave up
    // (*code emptied), another ISAM code otherwise.
    virtual int check_partner_code(std::string* code) = 0;
    // The partner search in selecting mode: 0 and the chosen card in *card,
    // -1 when the user gave up.
    virtual int choose_partner(RecordBuffer* card) = 0;
    // The card with that code (six digits) into *card; the ISAM code.
    virtual int partner_by_code(std::string_view code, RecordBuffer* card) = 0;
    // The card the address book holds as its displayed one (the last shown
    // or looked up) into *card; false, and *card untouched, when it holds
    // none.
    virtual bool shown_partner(RecordBuffer* /*card*/) { return false; }
};

class ArticleLookup {
public:
    virtual ~ArticleLookup() = default;
    // The card of that exact name (key 1) into *card; the ISAM code.
    virtual int article_by_name(std::string_view name, RecordBuffer* card) = 0;
    // The article pick list in selecting mode: 0 and the chosen card in
    // *card, -1 when the user gave up.
    virtual int choose_article(RecordBuffer* card) = 0;
};

class InvoiceLookup {
public:
    virtual ~InvoiceLookup() = default;
    // The document search in selecting mode: 0 and the chosen header in
    // *header, -1 when the user gave up.
    virtual int choose_invoice(RecordBuffer* header) = 0;
    // The header of that type letter and number (as stored, "%7ld") into
    // *header; the ISAM code.
    virtual int invoice_by_number(std::string_view type, std::string_view number, RecordBuffer* header) = 0;
    // The document's total: the sum of its stored lines' values, each priced
    // as a line is priced on the form and rounded to the cent as the form
    // and the printed invoice add it; 0 when it has none.
    virtual double doc_total(std::string_view type, std::string_view number) = 0;
    // The stored lines ("trans" records) of the document of that type and
    // number, in line order, into *lines; 0, or the ISAM code (101 when it
    // has none). A look-up that does not offer the lines gives 101.
    virtual int doc_lines(std::string_view /*type*/, std::string_view /*number*/, std::vector<RecordBuffer>* /*lines*/) {
        return 101;
    }
};

class AccountLookup {
public:
    virtual ~AccountLookup() = default;
    // The account with that number into *account; the ISAM code.
    virtual int account_by_number(std::string_view number, RecordBuffer* account) = 0;
    // The chart-of-accounts search in selecting mode: 0 and the chosen
    // account in *account, -1 when the user gave up.
    virtual int choose_account(RecordBuffer* account) = 0;
};

class LedgerPosting {
public:
    virtual ~LedgerPosting() = default;
    // The offer after a new input or output document was saved, once the
    // user said yes: the voucher window opens over the calling form with
    // the document's total and components as lines, for the user to give
    // the type, number and accounts and save (nothing is posted before).
    // `header` is the saved "faktur" record. Returns 0.
    virtual int post_document(const RecordBuffer& header) = 0;
};

class EInvoiceTotals {
public:
    virtual ~EInvoiceTotals() = default;
    // The totals of the e-invoice issued for the stored document of that
    // type and number ("%7ld"): false when none was issued (the document
    // prints its own figures), else the amount without tax, the tax and the
    // payable amount, as the e-invoice states them.
    virtual bool issued_totals(std::string_view type, std::string_view number, double* without_tax, double* tax,
                               double* payable) = 0;
};

// The records of one area that name a partner, counted before the
// partner's card is deleted.
class PartnerUses {
public:
    virtual ~PartnerUses() = default;
    // How many of the area's records name the partner of `card` (a "kupdob"
    // record): by its code, or by its name where they keep only the name
    // (compared without the blanks around it, a-z as A-Z, as the keys
    // compare; an empty name names nothing).
    virtual long partner_uses(const RecordBuffer& card) = 0;
    // What those records are, for the question ("racuni").
    virtual const char* partner_uses_label() const = 0;
};

// The items of a payment order another area asks for (the texts of the
// order form's fields, code page 437).
struct PaymentOrderItems {
    std::string payer[3];        // name, street, city
    std::string payer_account;
    std::string purpose[3];
    std::string payee[3];
    std::string payee_account;
    std::string amount;          // "1234.56"
};

class PaymentLookup {
public:
    virtual ~PaymentLookup() = default;
    // Opens the payment order form over the calling form with the items
    // filled in, for the user to check and print. Returns 0.
    virtual int open_payment_order(const PaymentOrderItems& items) = 0;
};

// True when a stored partner name names the card's name (see PartnerUses).
inline bool names_partner(std::string_view stored, std::string_view card_name) {
    const std::string a = trimmed(stored), b = trimmed(card_name);
    if (b.empty() || a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold_az(static_cast<unsigned char>(a[i])) != fold_az(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// The look-ups the program hands to every area, each set by the area that
// owns the file.
struct Lookups {
    PartnerLookup* partner = nullptr;
    ArticleLookup* article = nullptr;
    InvoiceLookup* invoice = nullptr;
    AccountLookup* account = nullptr;
    LedgerPosting* ledger = nullptr;
    PaymentLookup* payment = nullptr;
    EInvoiceTotals* einvoice = nullptr;
    // Every area whose records name partners.
    std::vector<PartnerUses*> partner_uses;
};

}  // namespace knjiga
