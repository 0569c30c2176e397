#pragma once
// Outgoing documents as e-invoices: a stored document (faktur with its
// trans lines) and the e-invoice data beside it (einvoice_data.h) become
// an EInvoice (invoice_model.h), written as UBL 2.1 into eracun/izlaz/ of
// the data directory, one file per document named by its type and number
// ("I-12.xml"). A document with a negative total is a CreditNote with its
// signs changed; a document of a type the firm names as its approvals
// (ef_odobr) is a CreditNote as it stands.
//
// Before anything is written, everything an e-invoice needs is checked;
// what is missing is said in plain words (the firm's OIB, the partner's
// OIB, an article's KPD code, ...) and nothing is written for that
// document. A document without an issue time gets the time of its first
// writing, kept in its edokum record (one transaction), so that a file
// written again is the same.
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "app/einvoice_data.h"
#include "eracun/invoice_model.h"

namespace knjiga {

struct OutgoingResult {
    EInvoice invoice;
    std::vector<std::string> missing;  // empty: the invoice can be written
    double printed_total = 0;          // the old pricing's sum of line values
    bool negated = false;              // a negative document: the signs changed
    std::string file;                  // written: the path
};

class Outgoing {
public:
    static constexpr const char* kOutDir = "eracun/izlaz";

    // defs: the opened file definitions (store/file_defs.h).
    Outgoing(Isam& isam, const std::vector<FileDef>& defs, std::string directory);

    // The invoice of the stored document; 0, or the ISAM code when there is
    // no such document (101). `number` as typed ("12") or stored.
    int build(std::string_view type, std::string_view number, OutgoingResult* out);
    // build, and when nothing is missing the file. 0 written; 1 something
    // is missing (out->missing says what); 2 the file could not be
    // written (out->missing says why); or the ISAM code.
    int write(std::string_view type, std::string_view number, OutgoingResult* out);
    // The outgoing documents (types of the output class) dated from..to
    // ("ddmmyy", empty: no bound), as type and stored number.
    std::vector<std::pair<std::string, std::string>> documents_between(std::string_view from, std::string_view to);

    // The clock for issue times (tests fix it).
    void set_clock(std::time_t (*clock)()) { clock_ = clock; }

private:
    int read_eq(int pos, int key, RecordBuffer& rec);
    // The steps of build(); what is missing goes to `missing`.
    static void seller_from_firm(const RecordBuffer& firm, EInvoice& inv, std::vector<std::string>& missing);
    void document_data(const RecordBuffer& header, const RecordBuffer& firm, EInvoice& inv,
                       std::vector<std::string>& missing);
    // The partner, by the document's partner name.
    void buyer_from_card(const RecordBuffer& header, EInvoice& inv, std::vector<std::string>& missing);
    std::vector<RecordBuffer> document_lines(const RecordBuffer& header);
    // One trans line as an invoice line, with the article's classification
    // and the tariff's tax category.
    EInvoiceLine invoice_line(const RecordBuffer& t, bool in_vat, std::vector<std::string>& missing);
    void article_class(const RecordBuffer& t, EInvoiceLine& l, std::vector<std::string>& missing);
    void tax_category(const RecordBuffer& t, bool in_vat, EInvoiceLine& l, std::vector<std::string>& missing);

    Isam& isam_;
    const std::vector<FileDef>& defs_;
    std::string directory_;
    EInvoiceData data_;
    std::time_t (*clock_)() = nullptr;
};

// "      12" and "12" alike as the stored number ("%7ld"); empty when the
// text is no number of 1 to 7 digits.
std::string stored_number(std::string_view number);
// Text of the old files (7-bit Croatian letters, code page 437) as UTF-8.
std::string stored_to_utf8(std::string_view text);
// An e-mail or electronic address as UTF-8: its signs as they are ("@" is
// the at sign, never a letter).
std::string address_to_utf8(std::string_view text);

}  // namespace knjiga
