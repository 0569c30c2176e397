/*
 * Checks a batch of credit transfers and writes it as an ISO 20022 pain.001 document. sepa_refusal
 * is the gate: the writing code does not repeat its checks, so a batch should have passed it
 * first. pain001_document builds the whole text in memory through Xml, which remembers the first
 * failure, and write_pain001 touches the file only when that text is complete. Amounts stay in
 * whole cents until decimal prints them.
 */
#include "payment/sepa_batch.h"

#include <libxml/xmlwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/identifiers.h"
#include "payment/hub3.h"
#include "store/file_io.h"
#include "text/croatian.h"

namespace knjiga {

namespace {

constexpr long long kMaxSepaCents = 99999999999LL;  // 999,999,999.99
constexpr const char* kNamespace = "urn:iso:std:iso:20022:tech:xsd:pain.001.001.09";

std::string utf8_cut(std::string_view stored, std::size_t max_chars) {
    // The cut comes before the conversion to UTF-8, so it cannot split a character of several
    // bytes. Blanks are trimmed after the cut, so a cut that falls just behind a blank leaves none
    // at the end.
    if (stored.size() > max_chars) stored = stored.substr(0, max_chars);
    while (!stored.empty() && stored.back() == ' ') stored.remove_suffix(1);
    while (!stored.empty() && stored.front() == ' ') stored.remove_prefix(1);
    return screen_utf8(stored, true);
}

std::string decimal(long long cents) {
    char buf[32];
    // 123405 gives "1234.05" and 7 gives "0.07". Works for amounts from zero up; a negative one
    // would put a sign into the remainder as well.
    std::snprintf(buf, sizeof buf, "%lld.%02lld", cents / 100, cents % 100);
    return buf;
}

struct BufferFree {
    void operator()(xmlBuffer* b) const { xmlBufferFree(b); }
};
struct WriterFree {
    void operator()(xmlTextWriter* w) const { xmlFreeTextWriter(w); }
};

// The writer's calls, each failing the whole document once one fails.
class Xml {
public:
    // Does not own the writer. After a failure ok_ stays false and later calls are skipped, so
    // callers need to ask ok() only once, at the end.
    explicit Xml(xmlTextWriter* w) : w_(w) {}
    void open(const char* name) { ok_ = ok_ && xmlTextWriterStartElement(w_, BAD_CAST name) >= 0; }
    void close() { ok_ = ok_ && xmlTextWriterEndElement(w_) >= 0; }
    void attr(const char* name, const std::string& value) {
        ok_ = ok_ && xmlTextWriterWriteAttribute(w_, BAD_CAST name, BAD_CAST value.c_str()) >= 0;
    }
    void text(const std::string& t) { ok_ = ok_ && xmlTextWriterWriteString(w_, BAD_CAST t.c_str()) >= 0; }
    void leaf(const char* name, const std::string& text) {
        ok_ = ok_ && xmlTextWriterWriteElement(w_, BAD_CAST name, BAD_CAST text.c_str()) >= 0;
    }
    // A chain of elements around one text: path {"Id", "IBAN"}.
    void chain(std::initializer_list<const char*> path, const std::string& text) {
        const char* last = nullptr;
        int opened = 0;
        // last trails one name behind, so every name but the final one is opened and the final one
        // becomes the leaf. For {"CdtrAcct", "Id", "IBAN"} two elements are opened, IBAN is
        // written with the text, and two are closed.
        for (const char* p : path) {
            if (last) {
                open(last);
                ++opened;
            }
            last = p;
        }
        if (last) leaf(last, text);
        for (int i = 0; i < opened; ++i) close();
    }
    bool ok() const { return ok_; }

private:
    xmlTextWriter* w_;
    bool ok_ = true;
};

// The schema fixes the order of the elements, so these calls must not be rearranged.
void transfer(Xml& x, const SepaBatch& b, const SepaTransfer& t, std::size_t n) {
    x.open("CdtTrfTxInf");
    // Number n makes the identifier unique within the message: "KNJIGA-20260715093000" and 12 give
    // "KNJIGA-20260715093000-12", 24 characters.
    x.chain({"PmtId", "EndToEndId"}, (b.message_id + "-" + std::to_string(n)).substr(0, 35));
    x.open("Amt");
    x.open("InstdAmt");
    x.attr("Ccy", "EUR");
    x.text(decimal(t.cents));
    x.close();
    x.close();
    x.chain({"Cdtr", "Nm"}, utf8_cut(t.name, 70));
    x.chain({"CdtrAcct", "Id", "IBAN"}, iban_compact(t.iban));
    if (!t.purpose.empty()) x.chain({"Purp", "Cd"}, t.purpose);
    x.open("RmtInf");
    // The remittance information is either structured or free text: with both a model and a
    // reference the description is not written. "HR01" and "123-4" become "HR01123-4".
    if (!t.model.empty() && !t.reference.empty()) {
        x.open("Strd");
        x.open("CdtrRefInf");
        x.chain({"Tp", "CdOrPrtry", "Cd"}, "SCOR");
        x.leaf("Ref", (t.model + t.reference).substr(0, 35));
        x.close();
        x.close();
    } else {
        x.leaf("Ustrd", t.description.empty() ? std::string("-") : utf8_cut(t.description, 140));
    }
    x.close();
    x.close();
}

}  // namespace

long long sepa_control_sum(const SepaBatch& b) {
    long long sum = 0;
    for (const SepaTransfer& t : b.transfers) sum += t.cents;
    return sum;
}

// Returns the first reason found, or null when the batch can be written. Transfers are checked in
// their order, so a later one's fault shows only after the earlier ones are right.
const char* sepa_refusal(const SepaBatch& b) {
    if (b.transfers.empty()) return kMsgBatchEmpty;
    if (b.debtor_name.empty()) return kMsgDebtorName;
    if (!iban_valid(b.debtor_iban)) return kMsgDebtorIban;
    for (const SepaTransfer& t : b.transfers) {
        if (t.cents < 1 || t.cents > kMaxSepaCents) return kMsgBatchAmount;
        if (t.name.empty()) return kMsgCreditorName;
        if (!iban_valid(t.iban)) return kMsgNoIban;
        if (const char* r = reference_refusal(t.model, t.reference)) return r;
        if (!t.purpose.empty()) {
            // Exactly four capital letters A to Z pass; an empty code is allowed and leaves Purp
            // out of the document.
            bool letters = t.purpose.size() == 4;
            for (char c : t.purpose) letters = letters && c >= 'A' && c <= 'Z';
            if (!letters) return kMsgPurpose;
        }
    }
    return nullptr;
}

std::string pain001_document(const SepaBatch& b) {
    std::unique_ptr<xmlBuffer, BufferFree> buffer(xmlBufferCreate());
    if (!buffer) return {};
    // Declared after the buffer it writes into, so on an early return the writer is freed first.
    std::unique_ptr<xmlTextWriter, WriterFree> writer(xmlNewTextWriterMemory(buffer.get(), 0));
    if (!writer) return {};
    xmlTextWriterSetIndent(writer.get(), 1);
    Xml x(writer.get());
    // The batch makes a single PmtInf block, so the same sum and count stand in the group header
    // and in the block. Transfers of 1050 and 2999 cents give "40.49" and "2".
    const std::string sum = decimal(sepa_control_sum(b));
    const std::string count = std::to_string(b.transfers.size());
    bool ok = xmlTextWriterStartDocument(writer.get(), "1.0", "UTF-8", nullptr) >= 0;
    x.open("Document");
    x.attr("xmlns", kNamespace);
    x.open("CstmrCdtTrfInitn");
    x.open("GrpHdr");
    x.leaf("MsgId", b.message_id);
    x.leaf("CreDtTm", b.created);
    x.leaf("NbOfTxs", count);
    x.leaf("CtrlSum", sum);
    x.chain({"InitgPty", "Nm"}, utf8_cut(b.debtor_name, 70));
    x.close();
    x.open("PmtInf");
    x.leaf("PmtInfId", b.message_id);
    x.leaf("PmtMtd", "TRF");
    x.leaf("NbOfTxs", count);
    x.leaf("CtrlSum", sum);
    x.chain({"PmtTpInf", "SvcLvl", "Cd"}, "SEPA");
    x.chain({"ReqdExctnDt", "Dt"}, b.execution_date);
    x.chain({"Dbtr", "Nm"}, utf8_cut(b.debtor_name, 70));
    x.chain({"DbtrAcct", "Id", "IBAN"}, iban_compact(b.debtor_iban));
    x.chain({"DbtrAgt", "FinInstnId", "Othr", "Id"}, "NOTPROVIDED");
    x.leaf("ChrgBr", "SLEV");
    for (std::size_t i = 0; i < b.transfers.size(); ++i) transfer(x, b, b.transfers[i], i + 1);
    x.close();
    x.close();
    x.close();
    ok = ok && x.ok() && xmlTextWriterEndDocument(writer.get()) >= 0;
    // Freeing the writer hands over what it still holds, so this must come before the buffer is
    // read.
    writer.reset();
    if (!ok) return {};
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                       static_cast<std::size_t>(xmlBufferLength(buffer.get())));
}

int write_pain001(const SepaBatch& b, const std::string& path, std::string* error) {
    const std::string doc = pain001_document(b);
    // An empty document means that building it failed; returning here leaves an existing file as
    // it is.
    if (doc.empty()) {
        if (error) *error = "libxml2";
        return -1;
    }
    // The file is there whole or not at all.
    const int err = replace_file(path, reinterpret_cast<const std::uint8_t*>(doc.data()), doc.size());
    if (err != 0) {
        if (error) *error = std::strerror(err);
        return -1;
    }
    return 0;
}

}  // namespace knjiga
