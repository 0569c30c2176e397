#pragma once
// Received e-invoices: UBL 2.1 invoices and credit notes (ubl_reader.h)
// from eracun/ulaz/ of the data directory, each made a new incoming
// document (type U) and saved in one transaction with what it needs: the
// supplier found by OIB (a new partner card, filled from the invoice, when
// there is none), every line's article found by the seller's item
// identifier (the article code), the KPD code or the name (a new article
// card when none), the supplier's OIB and invoice number kept beside the
// document (edokum) so that a second receipt is refused. The invoice's own
// totals are compared with the document's; the differences are listed. A
// file read is moved to eracun/procitano/; a file that cannot be read stays
// where it is and nothing is written.
#include <string>
#include <string_view>
#include <vector>

#include "app/einvoice_data.h"
#include "store/file_defs.h"
#include "store/records.h"
#include "eracun/invoice_model.h"

namespace knjiga {

struct IncomingResult {
    EInvoice invoice;
    std::string message;                    // what happened, in a line
    std::vector<std::string> differences;   // the invoice's totals against the document's
    std::string type, number;               // the document saved
    double document_total = 0;              // its total as the old pricing sums it
};

// UTF-8 text from outside as stored text: the Croatian letters as their
// 7-bit codes, the rest as code page 437, "?" for what it lacks, control
// characters as blanks.
std::string utf8_to_stored(std::string_view utf8);

struct ReadInvoice;

// What a received invoice makes, before it is saved: the records the save
// adds and rewrites (shown on the document form for the user to check).
struct IncomingPlan {
    struct Line {
        RecordBuffer line{find_record("trans")};
        RecordBuffer card{find_record("sklad")};       // its article card
        RecordBuffer e{EInvoiceData::record(kEartikl)};  // a new card's classification
        bool new_card = false;
    };
    std::string path;
    RecordBuffer header{find_record("faktur")};
    RecordBuffer card{find_record("kupdob")};  // the supplier
    RecordBuffer partner{EInvoiceData::record(kEpartner)};
    bool new_card = false;
    std::vector<Line> lines;
    RecordBuffer receipt{EInvoiceData::record(kEdokum)};
};

class Incoming {
public:
    static constexpr const char* kInDir = "eracun/ulaz";
    static constexpr const char* kDoneDir = "eracun/procitano";
    static constexpr const char* kType = "U";

    Incoming(Isam& isam, const std::vector<FileDef>& defs, std::string directory);

    // The .xml files waiting in eracun/ulaz/, by name.
    std::vector<std::string> waiting_files();
    // Reads and saves one file (a path, or a name in eracun/ulaz/). True
    // when a document was saved and the file moved.
    bool import_file(const std::string& file, IncomingResult* out);
    // The two halves of import_file: the file read and the document planned
    // (nothing written; false: out->message says why), then the plan saved
    // in one transaction and the file moved.
    bool prepare(const std::string& file, IncomingPlan* plan, IncomingResult* out);
    bool commit(IncomingPlan& plan, IncomingResult* out);

private:
    bool plan_document(const ReadInvoice& read, IncomingPlan* plan, IncomingResult* out, std::string* why);
    // The steps of the plan. Why the invoice cannot be taken (no supplier
    // OIB, received already, another currency, no date), else empty.
    std::string refusal_of(const EInvoice& inv, const std::string& number, const std::string& date);
    // The supplier: by OIB, else a new card from the invoice.
    void plan_supplier(const ReadInvoice& read, IncomingPlan* plan);
    // The lines and their articles (see LinePlanner).
    struct LinePlanner;
    // The invoice's tax per rate, exactly, on the planned lines.
    static void exact_tax(const EInvoice& inv, double sign, IncomingPlan* plan);
    // The header, its next free number, and the lines numbered under it.
    bool plan_header(const ReadInvoice& read, const std::string& number, const std::string& date, IncomingPlan* plan,
                     std::string* why);
    // The receipt of the e-invoice and the supplier's e-invoice details.
    static void plan_receipt(const EInvoice& inv, const std::string& number, IncomingPlan* plan);
    // The invoice's totals against the document's, and the result's message.
    static void compare_totals(const EInvoice& inv, const IncomingPlan& plan, IncomingResult* out);
    bool write_plan(IncomingPlan& plan, IncomingResult* out, std::string* why);
    static bool refuse(IncomingResult* out, const std::string& why);
    int file_no(int pos) const;
    int get_eq(int pos, int key, RecordBuffer& rec);
    // One above the highest code along the key, with that many digits.
    std::string next_code(int pos, int key, const char* field, int digits);

    Isam& isam_;
    const std::vector<FileDef>& defs_;
    std::string directory_;
    EInvoiceData data_;
};

}  // namespace knjiga
