/*
 * Builds an e-invoice from a stored output document and writes it as a UBL file. build reads the
 * header, the firm's settings, the partner's card and the lines, and gathers what is lacking in
 * one list instead of stopping at the first gap. Lines come before the fixed tax charge, both
 * before the totals, and the sign of the total then decides whether the document is turned into a
 * credit note. write goes on only when that list is empty, and stores the time of issue once the
 * file exists.
 */
#include "eracun/outgoing.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

#include "app/identifiers.h"
#include "text/text.h"
#include "eracun/code_lists.h"
#include "eracun/store_reads.h"
#include "eracun/ubl_writer.h"
#include "text/croatian.h"
#include "text/date_text.h"
#include "stock/doc_types.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/isam_codes.h"
#include "store/key_value.h"

namespace knjiga {

namespace {

constexpr int kPrefixTypeNumber = 8;  // f_tip (1) + f_br (7)
constexpr const char* kFixedTaxName = "HR:PP";
constexpr const char* kFixedTaxReason = "Porez na potrosnju";

// An unreadable or blank date gives an empty text, which the callers test to report a missing
// date.
std::string iso_of(std::string_view ddmmyy) {
    CivilDate d;
    if (!parse_ddmmyy(ddmmyy, d)) return {};
    return date_text("yyyy-mm-dd", d);
}

double round6(double v) { return std::round(v * 1e6) / 1e6; }

// The HR name of a category at a rate (the Croatian extension's code list).
std::string hr_name(const std::string& code, double percent) {
    if (code == "S") {
        // Only the whole rates 25, 13 and 5 have a name: 25 gives "HR:PDV25", while 10 or 12.5
        // gives an empty text. The tolerance absorbs the noise of a stored floating-point rate.
        const long p = std::lround(percent);
        if (std::fabs(percent - static_cast<double>(p)) < 1e-9 && (p == 25 || p == 13 || p == 5))
            return "HR:PDV" + std::to_string(p);
        return {};
    }
    return "HR:" + code;
}

}  // namespace

// The number in the form the key holds, right-aligned in seven places: "42" and "0042" both become
// five blanks and "42". Blank, longer or non-digit input gives an empty text, which build refuses.
std::string stored_number(std::string_view number) {
    const std::string t = trimmed(number);
    if (t.empty() || t.size() > 7) return {};
    for (char c : t)
        if (c < '0' || c > '9') return {};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%7ld", std::atol(t.c_str()));
    return buf;
}

std::string stored_to_utf8(std::string_view text) { return screen_utf8(trimmed(text), true); }

std::string address_to_utf8(std::string_view text) { return screen_utf8(trimmed(text), false); }

Outgoing::Outgoing(Isam& isam, const std::vector<FileDef>& defs, std::string directory)
    : isam_(isam), defs_(defs), directory_(std::move(directory)), data_(isam, defs) {}

int Outgoing::read_eq(int pos, int key, RecordBuffer& rec) { return read_by_key(isam_, defs_, pos, key, rec); }

// Walks the headers along their third key and returns type and number pairs in that order. Both
// bounds are inclusive; one that cannot be read as a date leaves its side open.
std::vector<std::pair<std::string, std::string>> Outgoing::documents_between(std::string_view from,
                                                                              std::string_view to) {
    std::vector<std::pair<std::string, std::string>> out;
    const int no = defs_[kFaktur].file_no;
    if (no < 0) return out;
    CivilDate f{}, t{};
    const bool has_from = parse_ddmmyy(from, f), has_to = parse_ddmmyy(to, t);
    // Year, month and day packed into one number compare in date order: 5 March 2024 is 20240305.
    auto key = [](const CivilDate& d) { return d.year * 10000 + d.month * 100 + d.day; };
    RecordBuffer h(find_record("faktur"));
    for (int rc = isam_.isam_first(no + 3, h); rc == kIsamOk;
         rc = isam_.isam_next(no + 3, h)) {
        if (tip_in_class(h.text("f_tip"), kClassOutput) != 0) continue;
        CivilDate d;
        // A document without a readable date is left out even when no bounds are given.
        if (!parse_ddmmyy(h.text("f_date"), d)) continue;
        if ((has_from && key(d) < key(f)) || (has_to && key(d) > key(t))) continue;
        out.emplace_back(h.text("f_tip"), h.text("f_br"));
    }
    return out;
}

// Fills the seller from the firm's settings. A gap is noted and the filling goes on, so that one
// run shows the user all the settings still to be entered.
void Outgoing::seller_from_firm(const RecordBuffer& firm, EInvoice& inv, std::vector<std::string>& missing) {
    const std::string firm_oib = firm.text("ef_oib");
    if (!oib_valid(firm_oib)) missing.push_back("OIB tvrtke (postavke, F4)");
    if (trimmed(firm.text("ef_naziv")).empty()) missing.push_back("naziv tvrtke (postavke, F4)");
    if (trimmed(firm.text("ef_ulica")).empty() || trimmed(firm.text("ef_grad")).empty() ||
        trimmed(firm.text("ef_zip")).empty())
        missing.push_back("adresa tvrtke (postavke, F4)");
    if (trimmed(firm.text("ef_prostor")).empty() || trimmed(firm.text("ef_uredaj")).empty())
        missing.push_back("poslovni prostor i naplatni uredjaj (postavke, F4)");
    inv.seller.name = stored_to_utf8(firm.text("ef_naziv"));
    inv.seller.street = stored_to_utf8(firm.text("ef_ulica"));
    inv.seller.city = stored_to_utf8(firm.text("ef_grad"));
    inv.seller.zip = stored_to_utf8(firm.text("ef_zip"));
    inv.seller.country = firm.text("ef_drzava").empty() ? "HR" : firm.text("ef_drzava");
    inv.seller.oib = firm_oib;
    // With no VAT number entered, the identifier is the country prefix and the OIB.
    inv.seller.vat_id = trimmed(firm.text("ef_pdv")).empty() ? "HR" + firm_oib : trimmed(firm.text("ef_pdv"));
    inv.seller.endpoint = firm_oib;
    inv.seller.email = address_to_utf8(firm.text("ef_email"));
    inv.iban = iban_compact(firm.text("ef_iban"));
}

// Takes what belongs to the document itself. The operator kept with the document wins over the
// firm's default, name and OIB separately, so a document may hold one and inherit the other.
void Outgoing::document_data(const RecordBuffer& header, const RecordBuffer& firm, EInvoice& inv,
                             std::vector<std::string>& missing) {
    RecordBuffer doc = EInvoiceData::record(kEdokum);
    data_.document(header.text("f_tip"), header.text("f_br"), &doc);
    inv.operator_name = stored_to_utf8(trimmed(doc.text("ed_oper")).empty() ? firm.text("ef_oper") : doc.text("ed_oper"));
    inv.operator_oib = trimmed(doc.text("ed_oper_oib")).empty() ? firm.text("ef_oper_oib") : doc.text("ed_oper_oib");
    if (inv.operator_name.empty()) missing.push_back("ime operatera (postavke, F4)");
    if (!oib_valid(inv.operator_oib)) missing.push_back("OIB operatera (postavke, F4)");
    // Three parts joined by hyphens: document 42 with "P1" and "1" in the settings is numbered
    // "42-P1-1".
    inv.number = trimmed(header.text("f_br")) + "-" + stored_to_utf8(firm.text("ef_prostor")) + "-" +
                 stored_to_utf8(firm.text("ef_uredaj"));
    inv.issue_date = iso_of(header.text("f_date"));
    if (inv.issue_date.empty()) missing.push_back("datum racuna");
    // May still be empty here, and is not reported as missing: write fills it in when the document
    // is issued.
    inv.issue_time = doc.text("ed_vrijeme");
    inv.due_date = iso_of(header.text("f_date2"));
    const std::string ref = trimmed(doc.text("ed_poziv"));
    // A payment model without a reference is ignored; a reference without a model goes under HR99.
    if (!ref.empty()) {
        const std::string model = trimmed(doc.text("ed_model"));
        inv.payment_id = (model.empty() ? "HR99" : model) + " " + stored_to_utf8(ref);
    }
    inv.note = stored_to_utf8(header.text("f_rem"));
    // A blank currency counts as EUR. Another one is reported, since the amounts are not
    // converted.
    const std::string currency = upper_letters(trimmed(header.text("f_valuta")));
    if (!currency.empty() && currency != "EUR") missing.push_back("valuta EUR (racun je u " + currency + ")");
}

void Outgoing::buyer_from_card(const RecordBuffer& header, EInvoice& inv, std::vector<std::string>& missing) {
    RecordBuffer card(find_record("kupdob"));
    card.set_text("k_kupdob", header.text("f_firma"));
    // The header names its partner by text, not by code. The card read must also carry that name,
    // letter case aside, before its data are used. Without a card only this one gap is reported,
    // as the checks below would have nothing to look at.
    if (trimmed(header.text("f_firma")).empty() || read_eq(kFkupdob, 2, card) != kIsamOk ||
        upper_letters(card.text("k_kupdob")) != upper_letters(header.text("f_firma"))) {
        missing.push_back("kartica partnera \"" + stored_to_utf8(header.text("f_firma")) + "\" u adresaru");
        return;
    }
    RecordBuffer ep = EInvoiceData::record(kEpartner);
    data_.partner(card.text("k_kupdob_cd"), &ep);
    Party& b = inv.buyer;
    b.name = stored_to_utf8(card.text("k_kupdob"));
    b.street = stored_to_utf8(card.text("k_adr1"));
    b.city = stored_to_utf8(card.text("k_adr2"));
    b.zip = stored_to_utf8(card.text("k_zip"));
    b.country = ep.text("ep_drzava").empty() ? "HR" : ep.text("ep_drzava");
    b.oib = ep.text("ep_oib");
    // The VAT number is derived from the OIB only for a Croatian partner; for a foreign one it
    // stays as entered, even if blank.
    b.vat_id = trimmed(ep.text("ep_pdv")).empty() && !b.oib.empty() && b.country == "HR" ? "HR" + b.oib
                                                                                        : trimmed(ep.text("ep_pdv"));
    b.endpoint_scheme = trimmed(ep.text("ep_shema")).empty() ? "9934" : trimmed(ep.text("ep_shema"));
    // The OIB stands in for a missing electronic address, which fits the default scheme 9934. An
    // address is therefore reported as missing only when both are blank.
    b.endpoint = trimmed(ep.text("ep_adresa")).empty() ? b.oib : address_to_utf8(ep.text("ep_adresa"));
    b.email = address_to_utf8(ep.text("ep_email"));
    const std::string who = " partnera " + b.name + " (adresar, F4)";
    // Only a Croatian partner must have a valid OIB; a foreign one can do with an electronic
    // address alone.
    if (b.country == "HR" && !oib_valid(b.oib)) missing.push_back("OIB" + who);
    if (b.endpoint.empty()) missing.push_back("elektronska adresa" + who);
    if (b.city.empty()) missing.push_back("grad partnera " + b.name);
}

std::vector<RecordBuffer> Outgoing::document_lines(const RecordBuffer& header) {
    const int trans_no = defs_[kTrans].file_no;
    std::vector<RecordBuffer> lines;
    RecordBuffer t(find_record("trans"));
    t.set_text("t_tip", header.text("f_tip"));
    t.set_text("t_br", header.text("f_br"));
    // The record serves both as the search key, through its type and number, and as the place each
    // line is read into. Hence a copy is kept before the next read overwrites it.
    for (int rc = isam_.isam_find_ge_prefix(trans_no + 1, t.data(), t, kPrefixTypeNumber);
         rc == kIsamOk; rc = isam_.isam_next_in_set(trans_no + 1, t))
        lines.push_back(t);
    return lines;
}

// Finds the article's card by the name on the line, then its classification by the card's code.
// The line's name must be set beforehand, as the messages quote it.
void Outgoing::article_class(const RecordBuffer& t, EInvoiceLine& l, std::vector<std::string>& missing) {
    RecordBuffer art(find_record("sklad"));
    art.set_text("s_artikl", t.text("t_artikl"));
    const std::string what = " artikla " + l.name + " (skladiste, F4)";
    if (read_eq(kSklad, 1, art) != kIsamOk) {
        missing.push_back("kartica artikla " + l.name + " na skladistu");
        return;
    }
    RecordBuffer ea = EInvoiceData::record(kEartikl);
    data_.article(art.text("s_artikl_cdl"), &ea);
    l.seller_item_id = stored_to_utf8(art.text("s_artikl_cdl"));
    l.kpd = ea.text("ea_kpd");
    // A unit entered for the article wins over the one worked out from the line's own unit text.
    l.unit_code = trimmed(ea.text("ea_jed")).empty() ? unit_code_for(t.text("t_jm")) : trimmed(ea.text("ea_jed"));
    if (kpd_find(l.kpd) == nullptr) missing.push_back("KPD sifra" + what);
    if (!unit_code_known(l.unit_code)) missing.push_back("jedinica mjere (UN/ECE)" + what);
}

// The category comes from the tariff's record if there is one, otherwise a rate above zero means
// S. A zero rate without a record stays undecided and is reported, because nothing tells which
// exemption applies.
void Outgoing::tax_category(const RecordBuffer& t, bool in_vat, EInvoiceLine& l, std::vector<std::string>& missing) {
    const double p = t.number("t_porez"), tbr = t.number("t_tbr");
    RecordBuffer tar = EInvoiceData::record(kEtarifa);
    const bool has_tariff = data_.tariff(tbr, &tar) == kIsamOk;
    TaxCategory& tc = l.tax;
    tc.percent = p;
    tc.code = has_tariff ? tar.text("et_kat") : (p > 0 ? "S" : "");
    tc.reason = stored_to_utf8(tar.text("et_razlog"));
    tc.reason_code = trimmed(tar.text("et_vatex"));
    const std::string tariff_label = "tarifa " + EInvoiceData::tariff_key(tbr);
    // For a firm outside VAT this also replaces an S taken from the rate. A line at 25 % then
    // becomes E and is caught below as a category that does not agree with its tax.
    if (!in_vat && !has_tariff) {
        tc.code = "E";
        tc.reason = "Nije u sustavu PDV-a";
    }
    if (tc.code.empty()) {
        // S has to go with a rate above zero and the other categories with none, so both S at 0 %
        // and E at 25 % are reported. The last branch is left for a firm outside VAT whose tariff
        // record says S.
        missing.push_back("porezna kategorija za " + tariff_label + " (0 %, postavke, F5)");
    } else if ((tc.code == "S") != (p > 0)) {
        missing.push_back(tariff_label + ": kategorija " + tc.code + " a porez " + decimal_text(p, 2) + " %");
    } else if (!in_vat && p > 0) {
        missing.push_back("tvrtka nije u sustavu PDV-a, a stavka " + l.name + " ima porez");
    }
    tc.hr_name = hr_name(tc.code, p);
    if (tc.code != "S") tc.percent = 0;
}

EInvoiceLine Outgoing::invoice_line(const RecordBuffer& t, bool in_vat, std::vector<std::string>& missing) {
    const double q = t.number("t_kol"), c = t.number("t_cijena"), r = t.number("t_rabat");
    const double z = t.number("t_zt"), m = t.number("t_marza");
    EInvoiceLine l;
    l.id = std::to_string(t.integer("t_rbr"));
    l.name = stored_to_utf8(t.text("t_artikl"));
    const double mk = 1 + m / 100;
    l.gross_price = round6(c * mk);
    l.net_price = round6(c * mk - c * r / 100 * mk);
    // Taken from the two rounded prices, not from the percentage, so that gross less discount
    // gives the net price as written.
    l.price_discount = round6(l.gross_price - l.net_price);
    l.quantity = q;
    // One unit at -50 becomes -1 unit at 50, with the same line amount.
    if (l.net_price < 0) {  // a price below zero: the quantity carries the sign
        l.net_price = -l.net_price;
        l.gross_price = -l.gross_price;
        l.price_discount = -l.price_discount;
        l.quantity = -q;
    }
    // Uses the stored quantity, not the one whose sign may just have changed: the dependent cost
    // has a sign of its own, apart from the price.
    l.charge = to_cents(q * z * mk);
    l.net_amount = to_cents(l.quantity * l.net_price) + l.charge;
    article_class(t, l, missing);
    tax_category(t, in_vat, l, missing);
    return l;
}

namespace {

// The document's total as the old program prints it, line by line.
double printed_value(const RecordBuffer& t) {
    // Nothing is rounded here, so the sum can differ by cents from the invoice's. The example of
    // invoice_line at 25 % with a fixed tax of 0.50 per unit gives 228 + 57 + 1 = 286.
    const double q = t.number("t_kol"), c = t.number("t_cijena"), r = t.number("t_rabat");
    const double z = t.number("t_zt"), m = t.number("t_marza"), p = t.number("t_porez");
    const double f = t.number("t_pp");
    const double n = q * c;
    const double a = (q * z + n) - n * r / 100;
    const double b = a + a * m / 100;
    return b + (b * p / 100 + f * q);
}

// The fixed tax of the lines as one document charge outside the VAT.
void add_fixed_tax(EInvoice& inv, Cents fixed_tax) {
    DocumentCharge ch;
    ch.amount = fixed_tax;
    ch.reason = std::string("#") + kFixedTaxName + "#" + kFixedTaxReason;
    // The charge is O only if there are lines and all of them are O; one line of another category
    // makes it E. The lines must therefore be in the invoice already.
    bool outside = !inv.lines.empty();
    for (const EInvoiceLine& l : inv.lines) outside = outside && l.tax.code == "O";
    ch.tax.code = outside ? "O" : "E";
    ch.tax.hr_name = kFixedTaxName;
    ch.tax.reason = kFixedTaxReason;
    ch.out_of_scope = true;
    // A negative sum becomes an allowance with a positive amount, since the direction is carried
    // by is_charge.
    if (ch.amount < 0) {
        ch.is_charge = false;
        ch.amount = -ch.amount;
    }
    inv.charges.push_back(std::move(ch));
}

// A negative document: a credit note with its signs changed.
void negate(EInvoice& inv) {
    // Prices keep their sign and the quantities change theirs. Document charges hold positive
    // amounts, so they swap between charge and allowance instead. The totals are then computed
    // afresh: a line of -100.00 at 25 %, -125.00 in all, comes out as 125.00.
    inv.credit_note = true;
    inv.profile = "P10";
    for (EInvoiceLine& l : inv.lines) {
        l.quantity = -l.quantity;
        l.charge = -l.charge;
        l.net_amount = -l.net_amount;
    }
    for (DocumentCharge& ch : inv.charges) ch.is_charge = !ch.is_charge;
    compute_totals(inv);
}

}  // namespace

// Returns kIsamOk once the header is found, even if the invoice is incomplete; the caller has to
// look at the missing list as well. An unusable type or number gives kIsamEnd without a read.
int Outgoing::build(std::string_view type, std::string_view number, OutgoingResult* out) {
    *out = OutgoingResult{};
    std::vector<std::string>& missing = out->missing;
    EInvoice& inv = out->invoice;
    const std::string br = stored_number(number);
    RecordBuffer header(find_record("faktur"));
    header.set_text("f_tip", trimmed(type));
    header.set_text("f_br", br);
    if (br.empty() || trimmed(type).size() != 1) return kIsamEnd;
    if (const int rc = read_eq(kFaktur, 3, header); rc != kIsamOk) return rc;

    RecordBuffer firm = EInvoiceData::record(kEfirma);
    data_.firm(&firm);
    seller_from_firm(firm, inv, missing);
    // Anything but "N" counts as being in the VAT system, a blank setting included.
    const bool in_vat = firm.text("ef_pdv_st") != "N";
    document_data(header, firm, inv, missing);
    buyer_from_card(header, inv, missing);

    const std::vector<RecordBuffer> lines = document_lines(header);
    if (lines.empty()) missing.push_back("stavke racuna");
    Cents fixed_tax = 0;
    double printed = 0;
    for (const RecordBuffer& t : lines) {
        printed += printed_value(t);
        EInvoiceLine l = invoice_line(t, in_vat, missing);
        fixed_tax += to_cents(t.number("t_kol") * t.number("t_pp"));
        inv.lines.push_back(std::move(l));
    }
    if (fixed_tax != 0) add_fixed_tax(inv, fixed_tax);
    // Kept with the sign of the stored document, also when the invoice is negated below.
    out->printed_total = printed;
    compute_totals(inv);
    // An approval type's documents are credit notes as they stand; a
    // negative document is one with its signs changed.
    const std::string approvals = firm.text("ef_odobr");
    if (approvals.find(header.text("f_tip")) != std::string::npos) {
        inv.credit_note = true;
        inv.profile = "P10";
    }
    // An approval type with a negative total passes through here too and ends with positive
    // amounts. A total of zero is left as it is.
    if (inv.tax_inclusive < 0) {
        out->negated = true;
        negate(inv);
    }
    // Checked after the change of signs, so a negated document with a positive amount also needs a
    // due date and an IBAN.
    if (inv.payable > 0) {
        if (inv.due_date.empty()) missing.push_back("rok placanja (\"Rc. platiti do\")");
        if (!iban_valid(inv.iban)) missing.push_back("IBAN tvrtke (postavke, F4)");
    }
    return kIsamOk;
}

// Returns 0 when the file is written, 1 when data are missing and 2 when the file or its record
// could not be stored; a failure to find the document passes on build's code.
int Outgoing::write(std::string_view type, std::string_view number, OutgoingResult* out) {
    const int rc = build(type, number, out);
    if (rc != kIsamOk) return rc;
    if (!out->missing.empty()) return 1;
    EInvoice& inv = out->invoice;
    RecordBuffer doc = EInvoiceData::record(kEdokum);
    data_.document(trimmed(type), stored_number(number), &doc);
    // The first writing issues the document: its date, and its time unless
    // one was typed, kept with it once the file is written.
    const bool first = inv.issue_time.empty() || doc.text("ed_izdan").empty();
    if (first) {
        // A clock that has been set replaces the system time.
        const std::time_t now = clock_ ? clock_() : std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        char time_text[32], date_text[32];
        // The remainders hold each field to two digits; 61 lets a leap second through as 60.
        std::snprintf(time_text, sizeof time_text, "%02d:%02d:%02d", tm.tm_hour % 24, tm.tm_min % 60, tm.tm_sec % 61);
        std::snprintf(date_text, sizeof date_text, "%02d%02d%02d", tm.tm_mday % 32, (tm.tm_mon + 1) % 13,
                      (tm.tm_year % 100 + 100) % 100);
        // The key is set here because the document may have no record of its own yet.
        doc.set_text("ed_tip", trimmed(type));
        doc.set_text("ed_br", stored_number(number));
        if (inv.issue_time.empty()) doc.set_text("ed_vrijeme", time_text);
        doc.set_text("ed_izdan", date_text);
        // Taken back from the record, so that the file and the store show the same time.
        inv.issue_time = doc.text("ed_vrijeme");
    }
    const std::string dir = directory_.empty() ? std::string(".") : directory_;
    ::mkdir((dir + "/eracun").c_str(), 0777);
    ::mkdir((dir + "/" + kOutDir).c_str(), 0777);
    // Type R, number 42 gives "R-42.xml"; writing the document again uses the same name.
    out->file = dir + "/" + kOutDir + "/" + trimmed(type) + "-" + trimmed(stored_number(number)) + ".xml";
    std::string error;
    // On failure the record has not been stored, so the next attempt still counts as the first
    // writing.
    if (!write_ubl_file(inv, out->file, &error)) {
        out->missing.push_back(error);
        out->file.clear();
        return 2;
    }
    if (first) {
        if (const int put = data_.put(kEdokum, doc); put != kIsamOk) {
            // Not issued after all: no file without its record.
            std::remove(out->file.c_str());
            out->file.clear();
            out->missing.push_back("vrijeme izdavanja se ne moze spremiti (" + std::to_string(put) + ")");
            return 2;
        }
    }
    return 0;
}

}  // namespace knjiga
