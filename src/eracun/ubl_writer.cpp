/*
 * Builds a UBL 2.1 document tree from an EInvoice with libxml2, turns it into UTF-8 text and can
 * put that text in a file. The root and its namespaces come first, as the later nodes point to
 * them; then the elements are added in the order in which they stand in the file. Totals are taken
 * as the invoice has them, while the Croatian extension works out figures of its own by taking the
 * out-of-scope charges off. That extension is written only if a line has category E or the invoice
 * has document charges.
 */
#include "eracun/ubl_writer.h"

#include "app/outside_xml.h"
#include "eracun/ubl_names.h"
#include "store/file_io.h"

#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace knjiga {

namespace {

using namespace ubl;

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

class Builder {
public:
    explicit Builder(const EInvoice& inv) : inv_(inv) {
        doc_.reset(xmlNewDoc(X("1.0")));
        root_ = xmlNewNode(nullptr, X(inv.credit_note ? "CreditNote" : "Invoice"));
        xmlDocSetRootElement(doc_.get(), root_);
        xmlNs* def = xmlNewNs(root_, X(inv.credit_note ? kNsCreditNote : kNsInvoice), nullptr);
        xmlSetNs(root_, def);
        cac_ = xmlNewNs(root_, X(kNsCac), X("cac"));
        cbc_ = xmlNewNs(root_, X(kNsCbc), X("cbc"));
        ext_ = xmlNewNs(root_, X(kNsExt), X("ext"));
        // hr_ stays null when no extension is needed; build tests it, and the code that uses hr_
        // runs only from extension().
        if (needs_extension()) hr_ = xmlNewNs(root_, X(kNsHr), X("hrextac"));
    }

    // Call it once: the tree passes to the caller with release(), and doc_ is null afterwards. The
    // UBL schema is a sequence, so the order of these calls is part of the format and a new
    // element must go in at its place.
    xmlDoc* build() {
        if (hr_ != nullptr) extension();
        text(root_, "CustomizationID", kCustomizationId);
        text(root_, "ProfileID", inv_.profile);
        text(root_, "ID", inv_.number);
        text(root_, "IssueDate", inv_.issue_date);
        text(root_, "IssueTime", inv_.issue_time);
        if (!inv_.credit_note && !inv_.due_date.empty()) text(root_, "DueDate", inv_.due_date);
        text(root_, inv_.credit_note ? "CreditNoteTypeCode" : "InvoiceTypeCode", inv_.credit_note ? "381" : "380");
        if (!inv_.note.empty()) text(root_, "Note", inv_.note);
        text(root_, "DocumentCurrencyCode", inv_.currency);
        party(xmlNewChild(root_, cac_, X("AccountingSupplierParty"), nullptr), inv_.seller, true);
        party(xmlNewChild(root_, cac_, X("AccountingCustomerParty"), nullptr), inv_.buyer, false);
        payment();
        for (const DocumentCharge& c : inv_.charges) doc_charge(c);
        tax_total();
        totals();
        for (const EInvoiceLine& l : inv_.lines) line(l);
        return doc_.release();
    }

private:
    // One line of category O is enough to leave the VAT identifier out of both parties.
    bool outside_vat() const {
        for (const EInvoiceLine& l : inv_.lines)
            if (l.tax.code == "O") return true;
        return false;
    }

    bool needs_extension() const {
        for (const EInvoiceLine& l : inv_.lines)
            if (l.tax.code == "E") return true;
        return !inv_.charges.empty();
    }

    // xmlNewTextChild escapes signs such as & and <, while xmlNewChild expects its content escaped
    // already; values from the invoice must therefore go through here. Without ns the element is
    // in cbc.
    xmlNode* text(xmlNode* parent, const char* name, const std::string& value, xmlNs* ns = nullptr) {
        return xmlNewTextChild(parent, ns ? ns : cbc_, X(name), X(value.c_str()));
    }
    xmlNode* node(xmlNode* parent, const char* name, xmlNs* ns = nullptr) {
        return xmlNewChild(parent, ns ? ns : cac_, X(name), nullptr);
    }
    void amount(xmlNode* parent, const char* name, Cents c, xmlNs* ns = nullptr) {
        xmlNode* n = text(parent, name, cents_text(c), ns);
        xmlNewProp(n, X("currencyID"), X(inv_.currency.c_str()));
    }

    // With hr set, the category and its scheme element are in the Croatian namespace, while the
    // ID, Name and Percent within stay in cbc. It needs hr_ to be set.
    void tax_category(xmlNode* parent, const char* name, const TaxCategory& t, bool with_name,
                      const char* scheme = "VAT", bool hr = false) {
        xmlNode* c = hr ? xmlNewChild(parent, hr_, X(name), nullptr) : node(parent, name);
        text(c, "ID", t.code);
        if (with_name && !t.hr_name.empty()) text(c, "Name", t.hr_name);
        // Outside VAT has no rate (BR-O-05), except in the Croatian extension.
        if (t.code != "O" || hr) text(c, "Percent", decimal_text(t.percent, 2));
        // S and Z get no exemption texts. Any other category ends up with at least one: a code
        // alone is enough, a reason is added if there is one, and with neither the text
        // Oslobodjeno stands in.
        if (t.code != "S" && t.code != "Z") {
            if (!t.reason_code.empty()) text(c, "TaxExemptionReasonCode", t.reason_code);
            if (!t.reason.empty() || t.reason_code.empty())
                text(c, "TaxExemptionReason", t.reason.empty() ? std::string("Oslobodjeno") : t.reason);
        }
        xmlNode* s = hr ? xmlNewChild(c, hr_, X("HRTaxScheme"), nullptr) : node(c, "TaxScheme");
        text(s, "ID", scheme);
    }

    void party(xmlNode* where, const Party& p, bool seller) {
        xmlNode* party = node(where, "Party");
        xmlNode* ep = text(party, "EndpointID", p.endpoint);
        xmlNewProp(ep, X("schemeID"), X(p.endpoint_scheme.c_str()));
        xmlNode* addr = node(party, "PostalAddress");
        if (!p.street.empty()) text(addr, "StreetName", p.street);
        if (!p.city.empty()) text(addr, "CityName", p.city);
        if (!p.zip.empty()) text(addr, "PostalZone", p.zip);
        text(node(addr, "Country"), "IdentificationCode", p.country);
        // An invoice outside VAT names no VAT identifier (BR-O-02).
        if (!p.vat_id.empty() && !outside_vat()) {
            xmlNode* ts = node(party, "PartyTaxScheme");
            text(ts, "CompanyID", p.vat_id);
            text(node(ts, "TaxScheme"), "ID", "VAT");
        }
        xmlNode* le = node(party, "PartyLegalEntity");
        text(le, "RegistrationName", p.name);
        if (!p.oib.empty()) text(le, "CompanyID", p.oib);
        if (!p.email.empty()) text(node(party, "Contact"), "ElectronicMail", p.email);
        if (seller) {
            xmlNode* sc = node(where, "SellerContact");
            text(sc, "ID", inv_.operator_oib);
            text(sc, "Name", inv_.operator_name);
        }
    }

    void payment() {
        if (inv_.iban.empty()) return;
        xmlNode* pm = node(root_, "PaymentMeans");
        text(pm, "PaymentMeansCode", "30");
        // The DueDate at the root is written only for invoices, so this is a credit note's only
        // place for it.
        if (inv_.credit_note && !inv_.due_date.empty()) text(pm, "PaymentDueDate", inv_.due_date);
        if (!inv_.payment_id.empty()) text(pm, "PaymentID", inv_.payment_id);
        text(node(pm, "PayeeFinancialAccount"), "ID", inv_.iban);
    }

    void doc_charge(const DocumentCharge& c) {
        xmlNode* ac = node(root_, "AllowanceCharge");
        text(ac, "ChargeIndicator", c.is_charge ? "true" : "false");
        text(ac, "AllowanceChargeReason", c.reason);
        amount(ac, "Amount", c.amount);
        tax_category(ac, "TaxCategory", c.tax, true);
    }

    void tax_total() {
        xmlNode* tt = node(root_, "TaxTotal");
        amount(tt, "TaxAmount", inv_.tax_total);
        for (const TaxSubtotal& s : inv_.subtotals) {
            xmlNode* st = node(tt, "TaxSubtotal");
            amount(st, "TaxableAmount", s.taxable);
            amount(st, "TaxAmount", s.amount);
            // A copy, since inv_ is const and the reason may change: for category E, a document
            // charge that is not out of scope gives its reason to the subtotal, the last such
            // charge if there are several.
            TaxCategory t = s.tax;
            for (const DocumentCharge& c : inv_.charges)
                if (c.tax.code == t.code && t.code == "E" && !c.out_of_scope) t.reason = c.tax.reason;
            tax_category(st, "TaxCategory", t, false);
        }
    }

    void totals() {
        xmlNode* m = node(root_, "LegalMonetaryTotal");
        amount(m, "LineExtensionAmount", inv_.line_total);
        amount(m, "TaxExclusiveAmount", inv_.tax_exclusive);
        amount(m, "TaxInclusiveAmount", inv_.tax_inclusive);
        if (inv_.allowance_total != 0) amount(m, "AllowanceTotalAmount", inv_.allowance_total);
        if (inv_.charge_total != 0) amount(m, "ChargeTotalAmount", inv_.charge_total);
        if (inv_.prepaid != 0) amount(m, "PrepaidAmount", inv_.prepaid);
        amount(m, "PayableAmount", inv_.payable);
    }

    void line(const EInvoiceLine& l) {
        xmlNode* il = node(root_, inv_.credit_note ? "CreditNoteLine" : "InvoiceLine");
        text(il, "ID", l.id);
        xmlNode* q = text(il, inv_.credit_note ? "CreditedQuantity" : "InvoicedQuantity", decimal_text(l.quantity, 3));
        xmlNewProp(q, X("unitCode"), X(l.unit_code.c_str()));
        amount(il, "LineExtensionAmount", l.net_amount);
        // l.charge is signed, the written Amount is not: -250 cents becomes ChargeIndicator false
        // with 250 cents, and 0 writes nothing. The reader puts the sign back from the indicator.
        if (l.charge != 0) {
            xmlNode* ac = node(il, "AllowanceCharge");
            text(ac, "ChargeIndicator", l.charge > 0 ? "true" : "false");
            text(ac, "AllowanceChargeReason", kDependentCostsReason);
            amount(ac, "Amount", l.charge > 0 ? l.charge : -l.charge);
        }
        xmlNode* item = node(il, "Item");
        text(item, "Name", l.name);
        if (!l.seller_item_id.empty()) text(node(item, "SellersItemIdentification"), "ID", l.seller_item_id);
        if (!l.kpd.empty()) {
            xmlNode* code = text(node(item, "CommodityClassification"), "ItemClassificationCode", l.kpd);
            xmlNewProp(code, X("listID"), X("CG"));
        }
        tax_category(item, "ClassifiedTaxCategory", l.tax, true);
        xmlNode* price = node(il, "Price");
        // Unit prices need not be whole cents, so they go through decimal_text with 6 places
        // rather than amount(), and the currency has to be set by hand.
        xmlNode* pa = text(price, "PriceAmount", decimal_text(l.net_price, 6));
        xmlNewProp(pa, X("currencyID"), X(inv_.currency.c_str()));
        if (l.price_discount > 0) {
            xmlNode* ac = node(price, "AllowanceCharge");
            text(ac, "ChargeIndicator", "false");
            xmlNode* a = text(ac, "Amount", decimal_text(l.price_discount, 6));
            xmlNewProp(a, X("currencyID"), X(inv_.currency.c_str()));
            xmlNode* b = text(ac, "BaseAmount", decimal_text(l.gross_price, 6));
            xmlNewProp(b, X("currencyID"), X(inv_.currency.c_str()));
        }
    }

    // The Croatian extension: every category with its HR name, the
    // out-of-scope charges as category O, and the tax-exclusive amount
    // without them.
    void extension() {
        xmlNode* exts = xmlNewChild(root_, ext_, X("UBLExtensions"), nullptr);
        xmlNode* ext = xmlNewChild(exts, ext_, X("UBLExtension"), nullptr);
        xmlNode* content = xmlNewChild(ext, ext_, X("ExtensionContent"), nullptr);
        xmlNode* fisk = xmlNewChild(content, hr_, X("HRFISK20Data"), nullptr);
        xmlNode* tt = xmlNewChild(fisk, hr_, X("HRTaxTotal"), nullptr);
        amount(tt, "TaxAmount", inv_.tax_total);
        auto sub = [&](Cents taxable, Cents tax, const TaxCategory& t, const char* scheme) {
            xmlNode* st = xmlNewChild(tt, hr_, X("HRTaxSubtotal"), nullptr);
            amount(st, "TaxableAmount", taxable);
            amount(st, "TaxAmount", tax);
            tax_category(st, "HRTaxCategory", t, true, scheme, true);
        };
        for (const TaxSubtotal& s : inv_.subtotals) {
            // The subtotal still includes the out-of-scope charges of its category, so they come
            // off here: 1500 cents with such a charge of 500 leaves 1000, while an allowance of
            // 500 would be added back and give 2000.
            Cents taxable = s.taxable;
            for (const DocumentCharge& c : inv_.charges)
                if (c.out_of_scope && c.tax.code == s.tax.code) taxable -= c.is_charge ? c.amount : -c.amount;
            // A category E that held nothing but out-of-scope charges is now 0 and is dropped, as
            // the O entry below carries the out-of-scope sum. If a line has category E the entry
            // stays, even at 0.
            if (taxable == 0 && s.amount == 0 && s.tax.code == "E") {
                bool lines = false;
                for (const EInvoiceLine& l : inv_.lines) lines = lines || l.tax.code == "E";
                if (!lines) continue;
            }
            TaxCategory t = s.tax;
            // The made-up name, such as HR:E, lasts only if no line has the same code and percent;
            // otherwise the first such line's category replaces the whole of t, name and reasons
            // included.
            if (t.hr_name.empty()) t.hr_name = t.code == "S" ? "" : "HR:" + t.code;
            for (const EInvoiceLine& l : inv_.lines)
                if (l.tax.code == t.code && l.tax.percent == t.percent) {
                    t = l.tax;
                    break;
                }
            sub(taxable, s.amount, t, "VAT");
        }
        // Out-of-scope charges share one entry, with tax 0; its name is that of the last of them.
        // Percent is written here even for O, because hr is true.
        if (inv_.out_of_scope != 0) {
            TaxCategory o;
            o.code = "O";
            for (const DocumentCharge& c : inv_.charges)
                if (c.out_of_scope) o.hr_name = c.tax.hr_name;
            o.reason.clear();
            sub(inv_.out_of_scope, 0, o, "LOC");
        }
        xmlNode* m = xmlNewChild(fisk, hr_, X("HRLegalMonetaryTotal"), nullptr);
        // With 11000 cents tax-exclusive and 1000 out of scope this writes 10000; the 1000 follows
        // in an element of its own, in the hr namespace.
        amount(m, "TaxExclusiveAmount", inv_.tax_exclusive - inv_.out_of_scope);
        amount(m, "OutOfScopeOfVATAmount", inv_.out_of_scope, hr_);
    }

    // A reference, so the invoice must outlive the Builder.
    const EInvoice& inv_;
    XmlDoc doc_;
    xmlNode* root_ = nullptr;
    xmlNs *cac_ = nullptr, *cbc_ = nullptr, *ext_ = nullptr, *hr_ = nullptr;
};

}  // namespace

std::string ubl_text(const EInvoice& inv) {
    // The Builder is a temporary: build() has released the tree to doc before it goes, so the tree
    // is freed once, by doc.
    XmlDoc doc(Builder(inv).build());
    xmlChar* mem = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc.get(), &mem, &size, "UTF-8", 1);
    std::string out(reinterpret_cast<const char*>(mem), mem ? static_cast<std::size_t>(size) : 0);
    xmlFree(mem);
    return out;
}

// The whole text is built before the path is touched. replace_file gives 0 or an error number,
// which strerror words for the message; *error is left alone on success.
bool write_ubl_file(const EInvoice& inv, const std::string& path, std::string* error) {
    const std::string text = ubl_text(inv);
    const int err = replace_file(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (err != 0) {
        *error = "ne mogu pisati " + path + ": " + std::strerror(err);
        return false;
    }
    return true;
}

}  // namespace knjiga
