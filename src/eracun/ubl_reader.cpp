/*
 * Parses the bytes of a UBL invoice or credit note with libxml2 and copies what it finds into a
 * ReadInvoice. One pass goes from the size and DTD checks to the root, the header, the parties,
 * the totals and then the charges, tax subtotals and lines. Elements are looked up by namespace
 * and name, and a lookup on a missing element gives null and then empty text, so optional parts
 * need no tests of their own. A failing step leaves a message and returns false, which its callers
 * pass up, so the output may then be partly filled.
 */
#include "eracun/ubl_reader.h"

#include "app/outside_xml.h"
#include "eracun/ubl_names.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cmath>
#include <memory>

namespace knjiga {

namespace {

using namespace ubl;

constexpr std::size_t kMaxLines = 10000;

// Compares the namespace name, not the prefix, so a file may use prefixes of its own choice; an
// element without a namespace never matches.
bool is(const xmlNode* n, const char* ns, const char* name) {
    return n != nullptr && n->type == XML_ELEMENT_NODE && n->ns != nullptr && n->ns->href != nullptr &&
           xmlStrEqual(n->ns->href, reinterpret_cast<const xmlChar*>(ns)) &&
           xmlStrEqual(n->name, reinterpret_cast<const xmlChar*>(name));
}

// The first child element of that namespace and name.
const xmlNode* child(const xmlNode* n, const char* ns, const char* name) {
    // Null in gives null out, which lets calls be nested, as in cbc(cac(addr, "Country"),
    // "IdentificationCode"), with no test between.
    if (n == nullptr) return nullptr;
    for (const xmlNode* c = n->children; c != nullptr; c = c->next)
        if (is(c, ns, name)) return c;
    return nullptr;
}
const xmlNode* cac(const xmlNode* n, const char* name) { return child(n, kNsCac, name); }
const xmlNode* cbc(const xmlNode* n, const char* name) { return child(n, kNsCbc, name); }

// The text inside an element, blanks around it trimmed; empty for none.
std::string text_of(const xmlNode* n) {
    if (n == nullptr) return {};
    xmlChar* c = xmlNodeGetContent(n);
    std::string s = c ? reinterpret_cast<const char*>(c) : "";
    xmlFree(c);
    const std::size_t b = s.find_first_not_of(" \t\r\n");
    // All-blank text ends here; substr with npos as its start would throw.
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}
std::string attr_of(const xmlNode* n, const char* name) {
    if (n == nullptr) return {};
    // The copy belongs to the caller and goes back through xmlFree; unlike in text_of, blanks
    // around the value are kept.
    xmlChar* c = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
    std::string s = c ? reinterpret_cast<const char*>(c) : "";
    xmlFree(c);
    return s;
}

class Reader {
public:
    explicit Reader(std::string* error) : error_(error) {}

    bool fail(const std::string& message) {
        // The first message wins, so the innermost cause is not covered by a later one. The false
        // returned lets a caller write return fail(...).
        if (error_->empty()) *error_ = message;
        return false;
    }

    // A decimal of an element; absent gives `absent` (false: required).
    bool number(const xmlNode* n, const char* what, double* v, bool required = true) {
        // An absent optional amount sets *v to 0, replacing whatever default the caller had put
        // there.
        if (n == nullptr) {
            *v = 0;
            return required ? fail(std::string("nema iznosa ") + what) : true;
        }
        // Beyond 1e12 either way the figure is refused before to_cents gets it. The message quotes
        // at most 40 bytes of the text.
        if (!parse_decimal(text_of(n), v) || std::fabs(*v) > 1e12)
            return fail(std::string("iznos ") + what + " nije broj: \"" + text_of(n).substr(0, 40) + "\"");
        return true;
    }
    bool money(const xmlNode* n, const char* what, Cents* c, bool required = true) {
        double v = 0;
        if (!number(n, what, &v, required)) return false;
        *c = to_cents(v);
        return true;
    }

    bool tax_category(const xmlNode* t, TaxCategory* out) {
        out->code = text_of(cbc(t, "ID"));
        double p = 0;
        if (!number(cbc(t, "Percent"), "stope poreza", &p, false)) return false;
        out->percent = p;
        out->hr_name = text_of(cbc(t, "Name"));
        out->reason = text_of(cbc(t, "TaxExemptionReason"));
        out->reason_code = text_of(cbc(t, "TaxExemptionReasonCode"));
        return true;
    }

    void party(const xmlNode* p, Party* out) {
        const xmlNode* party = cac(p, "Party");
        const xmlNode* ep = cbc(party, "EndpointID");
        out->endpoint = text_of(ep);
        out->endpoint_scheme = attr_of(ep, "schemeID");
        const xmlNode* le = cac(party, "PartyLegalEntity");
        out->name = text_of(cbc(le, "RegistrationName"));
        if (out->name.empty()) out->name = text_of(cbc(cac(party, "PartyName"), "Name"));
        const xmlNode* addr = cac(party, "PostalAddress");
        out->street = text_of(cbc(addr, "StreetName"));
        out->city = text_of(cbc(addr, "CityName"));
        out->zip = text_of(cbc(addr, "PostalZone"));
        out->country = text_of(cbc(cac(addr, "Country"), "IdentificationCode"));
        out->vat_id = text_of(cbc(cac(party, "PartyTaxScheme"), "CompanyID"));
        out->email = text_of(cbc(cac(party, "Contact"), "ElectronicMail"));
        // The OIB: the legal entity's number, the endpoint of scheme 9934,
        // or a Croatian VAT number without its HR.
        std::string oib = text_of(cbc(le, "CompanyID"));
        // Each fallback is tried only while the text so far is not 11 characters long. A VAT
        // number HR12345678901 has 13, and substr(2) leaves the 11 after HR; if nothing fits, oib
        // stays empty.
        if (oib.size() != 11 && out->endpoint_scheme == "9934") oib = out->endpoint;
        if (oib.size() != 11 && out->vat_id.size() == 13 && out->vat_id.substr(0, 2) == "HR") oib = out->vat_id.substr(2);
        out->oib = oib.size() == 11 ? oib : std::string();
    }

    // The credit flag picks the quantity's element name, since a credit note has CreditedQuantity
    // where an invoice has InvoicedQuantity. The quantity, the line's net amount and the price
    // amount must be there; without one of them the file is refused.
    bool line(const xmlNode* l, bool credit, EInvoiceLine* out) {
        out->id = text_of(cbc(l, "ID"));
        const xmlNode* q = cbc(l, credit ? "CreditedQuantity" : "InvoicedQuantity");
        if (!number(q, "kolicine", &out->quantity)) return false;
        out->unit_code = attr_of(q, "unitCode");
        if (!money(cbc(l, "LineExtensionAmount"), "stavke", &out->net_amount)) return false;
        for (const xmlNode* c = l->children; c != nullptr; c = c->next) {
            if (!is(c, kNsCac, "AllowanceCharge")) continue;
            Cents a = 0;
            if (!money(cbc(c, "Amount"), "popusta ili troska stavke", &a)) return false;
            // Charges add and allowances subtract in one signed sum: a charge of 500 cents and an
            // allowance of 200 leave 300.
            out->charge += text_of(cbc(c, "ChargeIndicator")) == "true" ? a : -a;
        }
        const xmlNode* item = cac(l, "Item");
        out->name = text_of(cbc(item, "Name"));
        out->seller_item_id = text_of(cbc(cac(item, "SellersItemIdentification"), "ID"));
        out->kpd = text_of(cbc(cac(item, "CommodityClassification"), "ItemClassificationCode"));
        if (!tax_category(cac(item, "ClassifiedTaxCategory"), &out->tax)) return false;
        const xmlNode* price = cac(l, "Price");
        double amount = 0, base = 1;
        if (!number(cbc(price, "PriceAmount"), "cijene", &amount)) return false;
        if (!number(cbc(price, "BaseQuantity"), "osnovne kolicine", &base, false)) return false;
        // number has set base to 0 if BaseQuantity is absent, so this line restores 1 for that
        // case as well as for a written 0, and keeps the divisions below defined.
        if (base == 0) base = 1;
        // PriceAmount is the price of base units: 250 for 100 gives 2.5 each.
        out->net_price = amount / base;
        out->gross_price = out->net_price;
        if (const xmlNode* pa = cac(price, "AllowanceCharge")) {
            double d = 0, g = 0;
            if (!number(cbc(pa, "Amount"), "popusta cijene", &d)) return false;
            if (!number(cbc(pa, "BaseAmount"), "bruto cijene", &g, false)) return false;
            // The discount and the gross amount are for the same base quantity. With a net price
            // of 2.5, an Amount of 50 and a base of 100 the discount is 0.5, and without a
            // BaseAmount the gross price becomes 3.
            out->price_discount = d / base;
            out->gross_price = g != 0 ? g / base : out->net_price + out->price_discount;
        }
        return true;
    }

    bool read(std::string_view bytes, ReadInvoice* out) {
        if (bytes.size() > kMaxInvoiceBytes) return fail("datoteka je prevelika za eRacun (vise od 4 MB)");
        if (bytes.empty()) return fail("datoteka je prazna");
        // No DTD, no entity: refused before the parser sees them, and the
        // parser itself loads nothing and expands nothing.
        if (bytes.find("<!DOCTYPE") != std::string_view::npos || bytes.find("<!ENTITY") != std::string_view::npos)
            return fail("datoteka koristi DTD ili entitete: ne citam je");
        XmlDoc doc;
        // XML_PARSE_NOCDATA turns CDATA sections into plain text nodes. A DTD found by the parser
        // is refused with the same message as one found by the search above.
        switch (read_outside_xml(bytes, &doc, XML_PARSE_NOCDATA)) {
        case OutsideXml::NotXml:
            return fail("datoteka nije ispravan XML");
        case OutsideXml::HasDtd:
            return fail("datoteka koristi DTD ili entitete: ne citam je");
        case OutsideXml::Read:
            break;
        }
        const xmlNode* root = xmlDocGetRootElement(doc.get());
        const bool credit = is(root, kNsCreditNote, "CreditNote");
        if (!credit && !is(root, kNsInvoice, "Invoice")) return fail("datoteka nije UBL racun ni odobrenje");
        EInvoice& inv = out->invoice;
        inv.credit_note = credit;
        inv.number = text_of(cbc(root, "ID"));
        if (inv.number.empty()) return fail("racun nema broja");
        inv.issue_date = text_of(cbc(root, "IssueDate"));
        inv.issue_time = text_of(cbc(root, "IssueTime"));
        inv.due_date = text_of(cbc(root, "DueDate"));
        inv.currency = text_of(cbc(root, "DocumentCurrencyCode"));
        inv.profile = text_of(cbc(root, "ProfileID"));
        inv.note = text_of(cbc(root, "Note"));
        party(cac(root, "AccountingSupplierParty"), &inv.seller);
        party(cac(root, "AccountingCustomerParty"), &inv.buyer);
        // SellerContact lies beside Party, not inside it, so it is sought from
        // AccountingSupplierParty.
        const xmlNode* contact = cac(cac(root, "AccountingSupplierParty"), "SellerContact");
        inv.operator_name = text_of(cbc(contact, "Name"));
        inv.operator_oib = text_of(cbc(contact, "ID"));
        if (const xmlNode* pm = cac(root, "PaymentMeans")) {
            out->supplier_iban = text_of(cbc(cac(pm, "PayeeFinancialAccount"), "ID"));
            inv.payment_id = text_of(cbc(pm, "PaymentID"));
            // A DueDate at the root takes precedence; a credit note written by ubl_writer.cpp has
            // its due date only here.
            if (inv.due_date.empty()) inv.due_date = text_of(cbc(pm, "PaymentDueDate"));
        }
        // read_parts compares the tax currency with inv.currency, so the header must have been
        // read by now.
        if (!read_totals(root, out) || !read_parts(root, credit, &inv)) return false;
        if (inv.lines.empty()) return fail("racun nema stavki");
        return true;
    }

    // The document's totals; the payable amount must be there.
    bool read_totals(const xmlNode* root, ReadInvoice* out) {
        EInvoice& inv = out->invoice;
        const xmlNode* totals = cac(root, "LegalMonetaryTotal");
        if (totals == nullptr || cbc(totals, "PayableAmount") == nullptr) return fail("racun nema iznosa za platiti");
        // The optional amounts become 0 when absent, but one that is present and not a number
        // still refuses the file. The rounding goes beside the invoice, into ReadInvoice.
        if (!money(cbc(totals, "PayableAmount"), "za platiti", &inv.payable) ||
            !money(cbc(totals, "LineExtensionAmount"), "stavki", &inv.line_total, false) ||
            !money(cbc(totals, "TaxExclusiveAmount"), "bez poreza", &inv.tax_exclusive, false) ||
            !money(cbc(totals, "TaxInclusiveAmount"), "s porezom", &inv.tax_inclusive, false) ||
            !money(cbc(totals, "AllowanceTotalAmount"), "popusta", &inv.allowance_total, false) ||
            !money(cbc(totals, "ChargeTotalAmount"), "troskova", &inv.charge_total, false) ||
            !money(cbc(totals, "PrepaidAmount"), "placenog predujma", &inv.prepaid, false) ||
            !money(cbc(totals, "PayableRoundingAmount"), "zaokruzenja", &out->rounding, false))
            return false;
        return true;
    }

    // The document's charges and allowances, its tax total with the
    // subtotals per rate, and its lines.
    bool read_parts(const xmlNode* root, bool credit, EInvoice* inv) {
        for (const xmlNode* c = root->children; c != nullptr; c = c->next) {
            if (is(c, kNsCac, "AllowanceCharge")) {
                DocumentCharge ch;
                ch.is_charge = text_of(cbc(c, "ChargeIndicator")) == "true";
                ch.reason = text_of(cbc(c, "AllowanceChargeReason"));
                if (!money(cbc(c, "Amount"), "popusta ili troska", &ch.amount)) return false;
                if (!tax_category(cac(c, "TaxCategory"), &ch.tax)) return false;
                inv->charges.push_back(std::move(ch));
            } else if (is(c, kNsCac, "TaxTotal")) {
                // The document currency's total (a second one in another
                // currency has no subtotals to speak of).
                if (!inv->subtotals.empty()) continue;
                Cents tax = 0;
                if (!money(cbc(c, "TaxAmount"), "poreza", &tax)) return false;
                // With EUR as the document's currency a TaxTotal in HUF is passed over; if the
                // file names no currency, none is passed over for this reason.
                if (attr_of(cbc(c, "TaxAmount"), "currencyID") != inv->currency && !inv->currency.empty()) continue;
                inv->tax_total = tax;
                for (const xmlNode* s = c->children; s != nullptr; s = s->next) {
                    if (!is(s, kNsCac, "TaxSubtotal")) continue;
                    TaxSubtotal st;
                    if (!money(cbc(s, "TaxableAmount"), "osnovice", &st.taxable) ||
                        !money(cbc(s, "TaxAmount"), "poreza", &st.amount) ||
                        !tax_category(cac(s, "TaxCategory"), &st.tax))
                        return false;
                    inv->subtotals.push_back(std::move(st));
                }
            } else if (is(c, kNsCac, credit ? "CreditNoteLine" : "InvoiceLine")) {
                // The test comes before the line is read, so 10000 lines pass and the next one
                // refuses the whole file.
                if (inv->lines.size() >= kMaxLines) return fail("racun ima previse stavki");
                EInvoiceLine l;
                if (!line(c, credit, &l)) return false;
                inv->lines.push_back(std::move(l));
            }
        }
        return true;
    }

private:
    std::string* error_;
};

}  // namespace

// Both outputs are reset first: values from an earlier call would otherwise stay in fields the
// file lacks, and an old message would stop fail from storing the new one.
bool read_ubl(std::string_view bytes, ReadInvoice* out, std::string* error) {
    *out = ReadInvoice{};
    error->clear();
    Reader r(error);
    return r.read(bytes, out);
}

}  // namespace knjiga
