#pragma once
// The e-invoice data the old records never held, kept in files of the
// program's own beside them (store/file_defs.h) and keyed to the old
// records:
//
//   efirma    the firm: OIB, VAT number, legal name and address, IBAN,
//             VAT status, the operator (name, OIB), business premises and
//             device of the invoice numbers, e-mail (one record)
//   epartner  per partner card (k_kupdob_cd): OIB, VAT number, e-mail,
//             electronic address (scheme 9934 with the OIB), country
//   eartikl   per article card (s_artikl_cdl): KPD 2025 code, unit code
//   edokum    per document (f_tip, f_br): issue time, operator, payment
//             reference; for a received e-invoice the supplier's OIB and
//             invoice number (found again to refuse a second receipt)
//   etarifa   per tariff number (t_tbr): tax category and exemption reason
//
// Reads fill a record buffer of the file's record and return the ISAM code
// (101 when there is none; the buffer is then cleared). put() adds the
// record or rewrites the one with its unique key; erase() deletes it
// (nothing to delete is 0). Both work inside the caller's transaction when
// one is open (a save of an old record with its e-invoice data is one
// transaction), else in one of their own.
//
// The payments and any other area use these: partner_by_oib finds the card
// code of a partner from its OIB, firm_oib and firm_iban give the firm's.
#include <string>
#include <string_view>
#include <vector>

#include "app/record_buffer.h"
#include "store/filedef.h"

namespace knjiga {

class Isam;

// The tax categories of EN 16931 (UNCL 5305) a tariff can have.
inline constexpr std::string_view kTaxCategories[] = {"S", "Z", "E", "AE", "O"};
bool tax_category_known(std::string_view category);

// Keeps the e-invoice record of an old record with it, inside the caller's
// transaction: `before` is the old record (sklad, faktur or kupdob) as it
// was; `after` the record rewritten (its e-invoice record follows a changed
// code or number), or null when it is deleted (its e-invoice record goes
// too). Any other file: nothing, 0. Returns the ISAM code.
int follow_companion(Isam& isam, const std::vector<FileDef>& defs, int old_file_pos, const RecordBuffer& before,
                     const RecordBuffer* after);

class EInvoiceData {
public:
    // The definitions must be the opened ones of make_file_defs().
    EInvoiceData(Isam& isam, const std::vector<FileDef>& defs);

    // A fresh, empty buffer of that file's record.
    static RecordBuffer record(int file_pos);

    int firm(RecordBuffer* out);
    int partner(std::string_view partner_code, RecordBuffer* out);
    // The first partner whose OIB is `oib` (its ep_kupdob_cd names the card).
    int partner_by_oib(std::string_view oib, RecordBuffer* out);
    int article(std::string_view article_code, RecordBuffer* out);
    int document(std::string_view type, std::string_view number, RecordBuffer* out);
    // A received e-invoice of that supplier OIB and invoice number.
    int received(std::string_view supplier_oib, std::string_view invoice_number, RecordBuffer* out);
    int tariff(double tariff_number, RecordBuffer* out);
    // The tariff number as its key text ("%.2f" under every locale).
    static std::string tariff_key(double tariff_number);

    // The firm's OIB and IBAN (compact); empty when not typed.
    std::string firm_oib();
    std::string firm_iban();
    // The card code of the partner with that OIB; empty when none.
    std::string partner_code_by_oib(std::string_view oib);

    // The record of file_pos (an e-invoice file) written by its unique key.
    int put(int file_pos, const RecordBuffer& rec);
    // The record of file_pos whose unique key equals rec's deleted.
    int erase(int file_pos, const RecordBuffer& rec);

private:
    friend int follow_companion(Isam&, const std::vector<FileDef>&, int, const RecordBuffer&, const RecordBuffer*);
    int read(int file_pos, int key, const RecordBuffer& value, RecordBuffer* out);
    int in_transaction(int (EInvoiceData::*op)(int, const RecordBuffer&), int file_pos,
                       const RecordBuffer& rec);
    int put_now(int file_pos, const RecordBuffer& rec);
    int erase_now(int file_pos, const RecordBuffer& rec);
    int file_no(int file_pos) const;

    Isam& isam_;
    const std::vector<FileDef>& defs_;
};

}  // namespace knjiga
