/*
 * Finds, adds, rewrites and deletes e-invoice records by key, and carries them along when an old
 * record changes its code or is deleted. A look-up puts the key's fields into a blank buffer and
 * hands it to read(), which builds the key and fetches the record. put() and erase() go through
 * the same read() first, to learn whether the record exists and to stand on it, and
 * in_transaction() wraps both. follow_companion() combines these steps and relies on the caller's
 * open transaction.
 */
#include "app/einvoice_data.h"

#include <cmath>
#include <cstring>

#include "app/identifiers.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/isam_codes.h"
#include "store/key_value.h"

namespace knjiga {

namespace {
// Same order as the file positions from kEfirma on, since record() takes the name at file_pos -
// kEfirma; a file added to one must take the same place in the other.
constexpr const char* kRecordNames[] = {"efirma", "epartner", "eartikl", "edokum", "etarifa"};
// The entry's position at the end of a duplicate key, which read() leaves out when it compares
// values.
constexpr int kPositionBytes = 4;
}  // namespace

bool tax_category_known(std::string_view category) {
    for (std::string_view c : kTaxCategories)
        if (c == category) return true;
    return false;
}

EInvoiceData::EInvoiceData(Isam& isam, const std::vector<FileDef>& defs) : isam_(isam), defs_(defs) {}

// A position outside the e-invoice files gives a buffer built on nullptr rather than an index past
// kRecordNames.
RecordBuffer EInvoiceData::record(int file_pos) {
    if (file_pos < kEfirma || file_pos >= kFileCount) return RecordBuffer(nullptr);
    return RecordBuffer(find_record(kRecordNames[file_pos - kEfirma]));
}

// Gives -1 for a position outside the definitions; read(), put_now() and erase_now() answer any
// negative number with kIsamBadNumber.
int EInvoiceData::file_no(int file_pos) const {
    if (file_pos < 0 || static_cast<std::size_t>(file_pos) >= defs_.size()) return -1;
    return defs_[static_cast<std::size_t>(file_pos)].file_no;
}

// Keys count from 1: the index is addressed as file number plus key, while its definition is
// keys[key - 1]. After a failed read out is left cleared, so a caller cannot take a neighbouring
// record for the one it asked for.
int EInvoiceData::read(int file_pos, int key, const RecordBuffer& value, RecordBuffer* out) {
    const int no = file_no(file_pos);
    if (out == nullptr) return kIsamBadArgument;
    out->clear();
    if (no < 0) return kIsamBadNumber;
    unsigned char buf[kMaxKeyLength] = {};
    const int len = isam_.isam_make_key(no + key, value.data(), buf, 0, 0);
    if (len <= 0) return kIsamBadArgument;
    const KeyDef& def = defs_[static_cast<std::size_t>(file_pos)].keys[static_cast<std::size_t>(key - 1)];
    if (!def.dup) {
        const int rc = isam_.isam_get_eq(no + key, buf, *out);
        if (rc != kIsamOk) out->clear();
        return rc;
    }
    // A duplicate key: the first entry of that value (its position bytes
    // zero), when the entry found has it. No set is opened, so that a scan
    // of the caller's goes on undisturbed.
    int rc = isam_.isam_get_ge(no + key, buf, *out);
    unsigned char found[kMaxKeyLength] = {};
    // isam_get_ge stops at the next higher value when the wanted one is missing, so the key of the
    // record found is built again and compared; a different value counts as not found.
    if (rc == kIsamOk && (isam_.isam_make_key(no + key, out->data(), found, 0, 0) != len ||
                          std::memcmp(found, buf, static_cast<std::size_t>(len - kPositionBytes)) != 0))
        rc = kIsamEnd;
    if (rc != kIsamOk) out->clear();
    return rc;
}

int EInvoiceData::firm(RecordBuffer* out) {
    RecordBuffer v = record(kEfirma);
    v.set_text("ef_id", "1");
    return read(kEfirma, 1, v, out);
}

int EInvoiceData::partner(std::string_view partner_code, RecordBuffer* out) {
    RecordBuffer v = record(kEpartner);
    v.set_text("ep_kupdob_cd", partner_code);
    return read(kEpartner, 1, v, out);
}

int EInvoiceData::partner_by_oib(std::string_view oib, RecordBuffer* out) {
    // An empty OIB is answered as not found without a read, because a card stored without an OIB
    // could otherwise match it.
    if (oib.empty()) {
        if (out) out->clear();
        return kIsamEnd;
    }
    RecordBuffer v = record(kEpartner);
    v.set_text("ep_oib", oib);
    return read(kEpartner, 2, v, out);
}

int EInvoiceData::article(std::string_view article_code, RecordBuffer* out) {
    RecordBuffer v = record(kEartikl);
    v.set_text("ea_artikl_cdl", article_code);
    return read(kEartikl, 1, v, out);
}

int EInvoiceData::document(std::string_view type, std::string_view number, RecordBuffer* out) {
    RecordBuffer v = record(kEdokum);
    v.set_text("ed_tip", type);
    v.set_text("ed_br", number);
    return read(kEdokum, 1, v, out);
}

int EInvoiceData::received(std::string_view supplier_oib, std::string_view invoice_number, RecordBuffer* out) {
    // Both parts are needed: with one empty, the key would not name a single supplier's invoice.
    if (supplier_oib.empty() || invoice_number.empty()) {
        if (out) out->clear();
        return kIsamEnd;
    }
    RecordBuffer v = record(kEdokum);
    v.set_text("ed_oib", supplier_oib);
    v.set_text("ed_broj", invoice_number);
    return read(kEdokum, 2, v, out);
}

std::string EInvoiceData::tariff_key(double tariff_number) {
    // Too large or not finite: "?" stands in as a key text that no number produces, and lround is
    // kept away from values it cannot hold.
    if (!std::isfinite(tariff_number) || std::fabs(tariff_number) >= 1e6) return "?";
    // Digits are built from whole cents, so no locale can change the decimal point: 12.5 gives
    // 1250, then 12 and 50, then "12.50". The sign comes from the cents, so -0.5 gives "-0.50" and
    // -0.001 gives "0.00".
    const long cents = std::lround(tariff_number * 100.0);
    const long whole = std::labs(cents) / 100, part = std::labs(cents) % 100;
    std::string s = (cents < 0 ? "-" : "") + std::to_string(whole) + ".";
    s += static_cast<char>('0' + part / 10);
    s += static_cast<char>('0' + part % 10);
    return s;
}

int EInvoiceData::tariff(double tariff_number, RecordBuffer* out) {
    RecordBuffer v = record(kEtarifa);
    v.set_text("et_tbr", tariff_key(tariff_number));
    return read(kEtarifa, 1, v, out);
}

std::string EInvoiceData::firm_oib() {
    RecordBuffer r = record(kEfirma);
    return firm(&r) == kIsamOk ? r.text("ef_oib") : std::string();
}

std::string EInvoiceData::firm_iban() {
    RecordBuffer r = record(kEfirma);
    return firm(&r) == kIsamOk ? iban_compact(r.text("ef_iban")) : std::string();
}

std::string EInvoiceData::partner_code_by_oib(std::string_view oib) {
    RecordBuffer r = record(kEpartner);
    // The OIB in the record must equal the text asked for, not merely lead to the same key.
    if (partner_by_oib(oib, &r) != kIsamOk || r.text("ep_oib") != oib) return {};
    return r.text("ep_kupdob_cd");
}

int EInvoiceData::put_now(int file_pos, const RecordBuffer& rec) {
    const int no = file_no(file_pos);
    if (no < 0) return kIsamBadNumber;
    RecordBuffer stored = record(file_pos);
    // Only kIsamEnd means the record is new; any other failure is returned, so that a read error
    // never leads to an add.
    const int found = read(file_pos, 1, rec, &stored);
    if (found == kIsamOk) return isam_.isam_rewrite(no, rec);
    if (found != kIsamEnd) return found;
    return isam_.isam_add(no, rec);
}

int EInvoiceData::erase_now(int file_pos, const RecordBuffer& rec) {
    const int no = file_no(file_pos);
    if (no < 0) return kIsamBadNumber;
    RecordBuffer stored = record(file_pos);
    const int found = read(file_pos, 1, rec, &stored);
    if (found == kIsamEnd) return kIsamOk;
    if (found != kIsamOk) return found;
    // isam_delete gets only the file number, so the read above must be the last one on this file:
    // it chooses the record deleted.
    return isam_.isam_delete(no);
}

// Inside an open transaction the operation just joins it, and after a failure the rollback is left
// to the caller who began it. Otherwise one is begun here, and committed or rolled back.
int EInvoiceData::in_transaction(int (EInvoiceData::*op)(int, const RecordBuffer&), int file_pos,
                                 const RecordBuffer& rec) {
    if (isam_.isam_in_transaction()) return (this->*op)(file_pos, rec);
    int rc = isam_.isam_begin();
    if (rc != kIsamOk) return rc;
    rc = (this->*op)(file_pos, rec);
    if (rc != kIsamOk) {
        isam_.isam_rollback();
        return rc;
    }
    return isam_.isam_commit();
}

int EInvoiceData::put(int file_pos, const RecordBuffer& rec) {
    return in_transaction(&EInvoiceData::put_now, file_pos, rec);
}

int EInvoiceData::erase(int file_pos, const RecordBuffer& rec) {
    return in_transaction(&EInvoiceData::erase_now, file_pos, rec);
}

int follow_companion(Isam& isam, const std::vector<FileDef>& defs, int old_file_pos, const RecordBuffer& before,
                     const RecordBuffer* after) {
    // Ties an old file to its e-invoice file, with the key fields of both in matching order; a
    // nullptr ends a key of one field.
    struct Link {
        int old_pos, e_pos;
        const char* old_fields[2];
        const char* e_fields[2];
    };
    static const Link kLinks[] = {
        {kFkupdob, kEpartner, {"k_kupdob_cd", nullptr}, {"ep_kupdob_cd", nullptr}},
        {kSklad, kEartikl, {"s_artikl_cdl", nullptr}, {"ea_artikl_cdl", nullptr}},
        {kFaktur, kEdokum, {"f_tip", "f_br"}, {"ed_tip", "ed_br"}},
    };
    for (const Link& l : kLinks) {
        if (l.old_pos != old_file_pos) continue;
        if (static_cast<std::size_t>(l.e_pos) >= defs.size() || defs[static_cast<std::size_t>(l.e_pos)].file_no < 0)
            return kIsamOk;  // the e-invoice files are not open (a bare test store)
        // Starts false for a deletion, so the early return is taken only when a rewritten record
        // kept its key.
        bool same = after != nullptr;
        for (int i = 0; i < 2 && l.old_fields[i]; ++i)
            same = same && before.text(l.old_fields[i]) == after->text(l.old_fields[i]);
        if (same) return kIsamOk;
        EInvoiceData data(isam, defs);
        RecordBuffer e = EInvoiceData::record(l.e_pos);
        for (int i = 0; i < 2 && l.e_fields[i]; ++i) e.set_text(l.e_fields[i], before.text(l.old_fields[i]));
        RecordBuffer stored = EInvoiceData::record(l.e_pos);
        const int found = data.read(l.e_pos, 1, e, &stored);
        if (found == kIsamEnd) return kIsamOk;
        if (found != kIsamOk) return found;
        // The key itself changes, so the record is erased under the old key and put under the new
        // one: for a code going from "12" to "15", the record found under "12" is deleted, gets
        // "15" and is stored with its other fields intact. The caller's transaction makes the two
        // steps one change.
        int rc = data.erase(l.e_pos, stored);
        if (rc != kIsamOk || after == nullptr) return rc;
        for (int i = 0; i < 2 && l.e_fields[i]; ++i) stored.set_text(l.e_fields[i], after->text(l.old_fields[i]));
        return data.put(l.e_pos, stored);
    }
    return kIsamOk;
}

}  // namespace knjiga
