/*
 * Turns the bytes of a bank statement into a StatementRead by walking the parsed XML tree. The
 * lookup helpers accept a null node and answer with null or an empty string, so a missing optional
 * element ends up as an empty field. read_camt053 first rejects documents it does not know, then
 * passes each entry to read_entry, and the first error ends the reading. What is kept is copied
 * into strings, so the result outlives the XML tree.
 */
#include "ledger/bank_statement.h"

#include <libxml/tree.h>

#include <cstring>
#include <memory>

#include "app/identifiers.h"
#include "app/messages.h"
#include "app/outside_xml.h"

namespace knjiga {

namespace {

constexpr const char* kNamespaces[] = {
    "urn:iso:std:iso:20022:tech:xsd:camt.053.001.08",
    "urn:iso:std:iso:20022:tech:xsd:camt.053.001.02",
};

// The type test comes first because blanks and comments between elements are nodes too. Only the
// local name is compared: libxml2 keeps a prefix apart, and the namespace is checked once, at the
// root.
bool named(const xmlNode* n, const char* name) {
    return n != nullptr && n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), name) == 0;
}

const xmlNode* child(const xmlNode* n, const char* name) {
    if (n == nullptr) return nullptr;
    for (const xmlNode* c = n->children; c != nullptr; c = c->next)
        if (named(c, name)) return c;
    return nullptr;
}

// A path of children: path(n, {"Acct", "Id", "IBAN"}).
const xmlNode* path(const xmlNode* n, std::initializer_list<const char*> names) {
    // Once a step finds nothing, n stays null to the end, so a path with a gap gives null and not
    // the last element it reached.
    for (const char* name : names) n = child(n, name);
    return n;
}

// The element's own text (its text children), blanks at the ends dropped.
std::string text(const xmlNode* n) {
    std::string out;
    if (n == nullptr) return out;
    for (const xmlNode* c = n->children; c != nullptr; c = c->next)
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)
            out += reinterpret_cast<const char*>(c->content);
    const std::size_t b = out.find_first_not_of(" \t\r\n");
    // Text of blanks alone counts as empty, the same as a missing element; the test also keeps
    // npos out of substr.
    if (b == std::string::npos) return {};
    return out.substr(b, out.find_last_not_of(" \t\r\n") - b + 1);
}

std::string attribute(const xmlNode* n, const char* name) {
    if (n == nullptr) return {};
    // xmlGetProp returns a copy that the caller must free, or null when the attribute is missing;
    // a std::string may not be built from null, hence the "" below.
    xmlChar* v = xmlGetProp(n, BAD_CAST name);
    std::string out = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return out;
}

// "1234.56" as cents; false for anything else (a sign, three decimals,
// exponents, more than 15 digits).
bool parse_cents(const std::string& s, long long* cents) {
    // "1234.5" gives whole 1234 and part 5, which one decimal scales to 50, so 123450 cents. ".50"
    // fails for want of a leading digit, "12." for want of a decimal, and "12,50" because the
    // comma is left over.
    std::size_t i = 0;
    long long whole = 0;
    int digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        // At most 13 whole digits keep the largest result, 999999999999999 cents, well inside a
        // long long.
        if (++digits > 13) return false;
        whole = whole * 10 + (s[i++] - '0');
    }
    if (digits == 0) return false;
    long long part = 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        int decimals = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            if (++decimals > 2) return false;
            part = part * 10 + (s[i++] - '0');
        }
        if (decimals == 0) return false;
        if (decimals == 1) part *= 10;
    }
    if (i != s.size()) return false;
    *cents = whole * 100 + part;
    return true;
}

// "YYYY-MM-DD..." as "ddmmyy"; empty when it is not a date.
std::string ddmmyy(const std::string& iso) {
    // The length is tested first so that the fixed positions below can be indexed.
    // "2024-03-15T10:00" gives "150324"; whatever follows the tenth character is ignored.
    if (iso.size() < 10 || iso[4] != '-' || iso[7] != '-') return {};
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (iso[static_cast<std::size_t>(i)] < '0' || iso[static_cast<std::size_t>(i)] > '9') return {};
    return iso.substr(8, 2) + iso.substr(5, 2) + iso.substr(2, 2);
}

// Party name: Pty/Nm (001.08) or Nm (001.02).
std::string party_name(const xmlNode* party) {
    if (const xmlNode* nm = path(party, {"Pty", "Nm"})) return text(nm);
    return text(child(party, "Nm"));
}

std::string entry_error(const char* what, std::size_t n) {
    return format_bounded(120, "Stavka %zu izvoda: %s; izvod nije ucitan.", n, what);
}

// On false the entry may be half filled and *error names it by n, which counts from 1. The tests
// that refuse come first; the fields after them may stay empty.
bool read_entry(const xmlNode* ntry, std::size_t n, StatementEntry* e, std::string* error) {
    const xmlNode* amt = child(ntry, "Amt");
    if (amt == nullptr || !parse_cents(text(amt), &e->cents)) {
        *error = entry_error("iznos nije broj", n);
        return false;
    }
    // A missing Ccy reads as an empty string and is refused here as well.
    if (attribute(amt, "Ccy") != "EUR") {
        *error = entry_error("iznos nije u EUR", n);
        return false;
    }
    const std::string side = text(child(ntry, "CdtDbtInd"));
    if (side != "CRDT" && side != "DBIT") {
        *error = entry_error("nema oznake uplate/isplate", n);
        return false;
    }
    // The amount stays unsigned: direction is in credit, and a reversal is only flagged, without
    // turning the direction round.
    e->credit = side == "CRDT";
    const std::string rv = text(child(ntry, "RvslInd"));
    e->reversal = rv == "true" || rv == "1";
    const xmlNode* booked = child(ntry, "BookgDt");
    e->booking_date = ddmmyy(text(child(booked, "Dt")));
    if (e->booking_date.empty()) e->booking_date = ddmmyy(text(child(booked, "DtTm")));
    e->servicer_ref = text(child(ntry, "AcctSvcrRef"));
    const xmlNode* tx = path(ntry, {"NtryDtls", "TxDtls"});
    if (e->servicer_ref.empty()) e->servicer_ref = text(path(tx, {"Refs", "AcctSvcrRef"}));
    const xmlNode* parties = child(tx, "RltdPties");
    const xmlNode* party = child(parties, e->credit ? "Dbtr" : "Cdtr");
    const xmlNode* account = child(parties, e->credit ? "DbtrAcct" : "CdtrAcct");
    e->counterparty_name = party_name(party);
    e->counterparty_iban = iban_compact(text(path(account, {"Id", "IBAN"})));
    const xmlNode* rmt = child(tx, "RmtInf");
    e->unstructured = text(child(rmt, "Ustrd"));
    e->reference = iban_compact(text(path(rmt, {"Strd", "CdtrRefInf", "Ref"})));
    return true;
}

}  // namespace

StatementRead read_camt053(std::string_view bytes) {
    StatementRead out;
    // The size is tested before parsing, so an oversized file never reaches the XML parser.
    if (bytes.empty() || bytes.size() > kMaxStatementBytes) {
        out.error = kMsgNotCamt;
        return out;
    }
    XmlDoc doc;
    switch (read_outside_xml(bytes, &doc)) {
    case OutsideXml::NotXml:
        out.error = kMsgNotCamt;
        return out;
    case OutsideXml::HasDtd:
        out.error = kMsgDtd;
        return out;
    case OutsideXml::Read:
        break;
    }
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    bool known = false;
    if (named(root, "Document") && root->ns != nullptr && root->ns->href != nullptr)
        for (const char* ns : kNamespaces)
            known = known || std::strcmp(reinterpret_cast<const char*>(root->ns->href), ns) == 0;
    const xmlNode* message = child(root, "BkToCstmrStmt");
    if (!known || message == nullptr || child(message, "Stmt") == nullptr) {
        out.error = kMsgNotCamt;
        return out;
    }
    // Filled as the entries are read, so after a late refusal it still holds the earlier ones;
    // only ok tells whether it may be used.
    BankStatement& st = out.statement;
    std::size_t n = 0;
    for (const xmlNode* stmt = message->children; stmt != nullptr; stmt = stmt->next) {
        if (!named(stmt, "Stmt")) continue;
        const std::string iban = iban_compact(text(path(stmt, {"Acct", "Id", "IBAN"})));
        if (iban.empty()) {
            out.error = kMsgNoAccount;
            return out;
        }
        if (!st.account_iban.empty() && iban != st.account_iban) {
            out.error = kMsgOtherAccounts;
            return out;
        }
        st.account_iban = iban;
        // The first identification found serves the whole document. It is set before the
        // statement's entries are read because the substitute reference below is built from it.
        if (st.id.empty()) st.id = text(child(stmt, "Id"));
        for (const xmlNode* ntry = stmt->children; ntry != nullptr; ntry = ntry->next) {
            if (!named(ntry, "Ntry")) continue;
            StatementEntry e;
            if (!read_entry(ntry, ++n, &e, &out.error)) return out;
            // An entry without any bank reference gets one from its place: with id "77", the third
            // entry becomes "77/3". n runs on across statements, so two entries of one document
            // cannot get the same substitute number.
            if (e.servicer_ref.empty()) e.servicer_ref = st.id + "/" + std::to_string(n);
            st.entries.push_back(std::move(e));
        }
    }
    out.ok = true;
    return out;
}

}  // namespace knjiga
