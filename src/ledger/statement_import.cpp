/*
 * Turns a bank statement file into a prefilled journal voucher. take_izvod asks for the file, IBAN
 * and bank account, and passes the parsed statement to prepare, which drops entries already
 * recorded, loads the books into lookup maps and builds the rows. prepare writes nothing, and a
 * text in its `error` ends the import before a voucher is started. The rows reach the form through
 * one callback; a second, given the voucher header, has record_entries store the references. Both
 * use the same StatementVoucher, so the references recorded are those of the rows offered.
 */
#include "ledger/statement_import.h"

#include <fstream>
#include <map>
#include <sstream>

#include "app/account_fields.h"
#include "app/context.h"
#include "app/file_walk.h"
#include "app/identifiers.h"
#include "app/messages.h"
#include "app/payment_reference.h"
#include "app/record_buffer.h"
#include "text/text.h"
#include "ledger/vouchers.h"
#include "screen/keys.h"
#include "screen/keyset.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/isam_codes.h"
#include "store/key_value.h"

namespace knjiga {

namespace {

constexpr std::size_t kOpisChars = 50;

// Every record of a file in physical order: f(record).
template <class F>
void each_record(AppContext& ctx, int pos, const char* record_name, F&& f) {
    RecordBuffer r(find_record(record_name));
    each_stored(ctx.isam, ctx.file_defs[static_cast<std::size_t>(pos)], r, [&](const RecordBuffer& rec) {
        f(rec);
        return 0;
    });
}

// A stored account as an IBAN: itself, or the IBAN of an old giro number
// whose parts pass their check digits; empty otherwise.
std::string as_iban(const std::string& stored) {
    // The result serves as a map key in read_books, so both kinds of account must end up in the
    // same IBAN form; an empty result is left out of the map.
    switch (account_kind(stored)) {
    case AccountKind::Iban: return iban_compact(trimmed(stored));
    case AccountKind::OldGiro: {
        const auto parts = old_giro_parts(stored);
        return iban_from_croatian_account(parts->bank_code, parts->account).value_or("");
    }
    default: return {};
    }
}

bool read_file(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    if (!in && !in.eof()) return false;
    *bytes = out.str();
    return true;
}

// The OIBs in a text: runs of exactly eleven digits that pass the check.
std::vector<std::string> oibs_in(const std::string& text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
        const std::string run = text.substr(i, j - i);
        if (oib_valid(run)) out.push_back(run);
        // Skips the whole run, so eleven digits inside a longer number are not tried as an OIB.
        i = j;
    }
    return out;
}

std::string cut(const std::string& s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }

}  // namespace

StatementImport::StatementImport(AppContext& ctx, Vouchers& vouchers) : ctx_(ctx), vouchers_(vouchers) {}

namespace {

// The entries not read before: none recorded in bankizv, and an entry the
// statement repeats counts once. The others are counted.
void take_new_entries(AppContext& ctx, const BankStatement& st, StatementVoucher& v) {
    const FileDef& seen_def = ctx.file_defs[kBankizv];
    RecordBuffer probe(find_record("bankizv"));
    unsigned char key[kMaxKeyLength];
    for (const StatementEntry& e : st.entries) {
        bool seen = false;
        // Without an open bankizv file only repeats within the statement are found here;
        // record_entries then refuses with kIsamBadNumber.
        if (seen_def.file_no >= 0) {
            probe.clear();
            probe.set_text("b_ref", e.servicer_ref);
            RecordBuffer found(find_record("bankizv"));
            seen = ctx.isam.isam_make_key(seen_def.file_no + 1, probe.data(), key) > 0 &&
                   ctx.isam.isam_get_eq(seen_def.file_no + 1, key, found) == kIsamOk;
        }
        // Compares with the entries taken so far: references A, B, A give two entries and one
        // already read.
        for (const StatementEntry& taken : v.entries) seen = seen || taken.servicer_ref == e.servicer_ref;
        if (seen)
            ++v.already_read;
        else
            v.entries.push_back(e);
    }
}

// The books, read once: partners by IBAN and by the OIB of their e-invoice
// data, each partner's last account, unpaid documents by their HR01
// reference.
struct Books {
    // The maps filled with emplace keep the first record stored for a key; last_konto is assigned,
    // so there the last one wins.
    std::map<std::string, std::string> partner_of_iban, partner_of_oib, last_konto, due_of_reference;
};

Books read_books(AppContext& ctx) {
    Books b;
    each_record(ctx, kFkupdob, "kupdob", [&](const RecordBuffer& r) {
        const std::string iban = as_iban(r.text("k_racun"));
        if (!iban.empty()) b.partner_of_iban.emplace(iban, r.text("k_kupdob_cd"));
    });
    each_record(ctx, kEpartner, "epartner", [&](const RecordBuffer& r) {
        const std::string oib = trimmed(r.text("ep_oib"));
        if (oib_valid(oib)) b.partner_of_oib.emplace(oib, r.text("ep_kupdob_cd"));
    });
    each_record(ctx, kFtrans, "ftrans", [&](const RecordBuffer& r) {
        const std::string code = trimmed(r.text("t_kupdob_cd"));
        // "Last" means last in the file's physical order, not the latest date. The key is the
        // trimmed code, and row_of must trim the partner code the same way to find it.
        if (!code.empty() && !blank(r.text("t_konto"))) b.last_konto[code] = r.text("t_konto");
    });
    each_record(ctx, kFaktur, "faktur", [&](const RecordBuffer& r) {
        if (!blank(r.text("f_date3"))) return;  // paid
        if (auto ref = hr01_reference(r.text("f_br"))) b.due_of_reference.emplace("HR01" + *ref, r.text("f_date2"));
    });
    return b;
}

// An entry's voucher row: its partner by IBAN, else by an OIB in its
// texts; the partner's last account; the due date of the document its
// reference names; the counterparty as the description.
VoucherRow row_of(const StatementEntry& e, const Books& books) {
    VoucherRow row;
    auto p = books.partner_of_iban.find(e.counterparty_iban);
    if (!e.counterparty_iban.empty() && p != books.partner_of_iban.end()) row.partner = p->second;
    // The blank between the two texts keeps digits at the end of one from joining digits at the
    // start of the other. The first OIB that belongs to a known partner wins, so the remittance
    // text goes before the reference.
    if (row.partner.empty())
        for (const std::string& oib : oibs_in(e.unstructured + " " + e.reference)) {
            auto o = books.partner_of_oib.find(oib);
            if (o == books.partner_of_oib.end()) continue;
            row.partner = o->second;
            break;
        }
    if (!row.partner.empty()) {
        auto k = books.last_konto.find(trimmed(row.partner));
        if (k != books.last_konto.end()) row.konto = k->second;
    }
    // An empty reference finds nothing, since the keys of this map all begin with HR01.
    auto d = books.due_of_reference.find(e.reference);
    if (d != books.due_of_reference.end()) row.due = d->second;
    std::string opis = !e.counterparty_name.empty() ? e.counterparty_name : e.unstructured;
    // Added before the cut, so "Storno " always survives and 43 characters remain for the name.
    if (e.reversal) opis = "Storno " + opis;
    row.opis = cut(opis, kOpisChars);
    const double amount = static_cast<double>(e.cents) / 100.0;
    (e.credit ? row.credit : row.debit) = amount;
    return row;
}

}  // namespace

StatementVoucher StatementImport::prepare(const StatementRead& read, const std::string& firm_iban,
                                          const std::string& bank_konto) {
    StatementVoucher v;
    if (!read.ok) {
        v.error = read.error;
        return v;
    }
    const BankStatement& st = read.statement;
    const std::string firm = iban_compact(firm_iban);
    if (st.account_iban != firm) {
        v.error = format_bounded(120, kMsgOtherAccount, iban_grouped(st.account_iban).c_str(), iban_grouped(firm).c_str());
        return v;
    }
    take_new_entries(ctx_, st, v);
    if (v.entries.empty()) {
        v.error = kMsgAllRead;
        return v;
    }
    // Two rows are reserved for the bank account, even when money moved in one direction only: of
    // the 250 rows named in the message, 248 are left for entries.
    if (v.entries.size() + 2 > static_cast<std::size_t>(Vouchers::kCapacity)) {
        v.error = kMsgTooManyRows;
        return v;
    }

    const Books books = read_books(ctx_);
    // Summed in whole cents and divided by 100 only at the end, so no rounding builds up over the
    // entries.
    long long in = 0, out = 0;
    for (const StatementEntry& e : v.entries) {
        v.rows.push_back(row_of(e, books));
        (e.credit ? in : out) += e.cents;
        // The last entry that has a booking date sets the voucher's date.
        if (!e.booking_date.empty()) v.date = e.booking_date;
    }
    // The bank account's rows: what came in and what went out.
    const std::string stem = cut("Izvod " + st.id, 40);
    // Positional values follow the field order of VoucherRow, debit before credit. With 100.00 in
    // and 30.00 out, the entries give credit 100.00 and debit 30.00, the bank rows debit 100.00
    // and credit 30.00, so each side totals 130.00.
    if (in != 0) v.rows.push_back({bank_konto, cut(stem + " uplate", kOpisChars), "", "", static_cast<double>(in) / 100.0, 0});
    if (out != 0) v.rows.push_back({bank_konto, cut(stem + " isplate", kOpisChars), "", "", 0, static_cast<double>(out) / 100.0});
    v.remark = stem;
    return v;
}

int StatementImport::record_entries(const std::vector<StatementEntry>& entries, const RecordBuffer& header) {
    const FileDef& def = ctx_.file_defs[kBankizv];
    if (def.file_no < 0) return kIsamBadNumber;
    RecordBuffer r(find_record("bankizv"));
    for (const StatementEntry& e : entries) {
        r.clear();
        r.set_text("b_ref", e.servicer_ref);
        r.set_text("b_ntip", header.text("n_tip"));
        r.set_text("b_nalog", header.text("n_nalog"));
        r.set_text("b_date", e.booking_date);
        // Records added before a failure are not removed here; undoing them is up to the
        // transaction of the voucher's save.
        if (const int rc = ctx_.isam.isam_add(def.file_no, r); rc != kIsamOk) return rc;
    }
    return kIsamOk;
}

int StatementImport::take_izvod() {
    Screen& s = ctx_.screen;
    if (s.sm_window_open(kWindow, kWindowLine, kWindowCol) != 0) return 1;
    // The firm's IBAN of its e-invoice data, until another is typed.
    std::string shown;
    s.sm_field_get(shown, "iz_iban");
    if (blank(shown)) {
        RecordBuffer firm(find_record("efirma"));
        const FileDef& fd = ctx_.file_defs[kEfirma];
        if (fd.file_no >= 0 && ctx_.isam.isam_first(fd.file_no, firm) == kIsamOk &&
            iban_valid(firm.text("ef_iban")))
            s.sm_field_put("iz_iban", iban_grouped(firm.text("ef_iban")));
    }
    s.load_keyset(keyset_entry());
    const int key = s.sm_form_input();
    std::string file, iban, konto;
    s.sm_field_get(file, "iz_datoteka");
    s.sm_field_get(iban, "iz_iban");
    s.sm_field_get(konto, "iz_konto");
    s.sm_window_close();
    s.load_keyset(keyset_normal());
    // Tested only after the window is closed and the normal keyset is back, so a cancelled window
    // leaves neither behind.
    if (key != key::XMIT) return 1;
    file = trimmed(file);
    konto = trimmed(konto);
    if (!iban_valid(iban)) {
        s.sm_message(kMsgFirmIban);
        return 1;
    }
    if (konto.empty()) {
        s.sm_message(kMsgBankKonto);
        return 1;
    }
    std::string bytes;
    // A name beginning with a slash is used as it stands; others are taken relative to
    // ctx_.directory.
    const std::string path = !file.empty() && file[0] == '/' ? file : ctx_.directory + "/" + file;
    if (file.empty() || !read_file(path, &bytes)) {
        s.sm_message(format_bounded(120, kMsgNoFile, file.c_str()));
        return 1;
    }
    const StatementVoucher v = prepare(read_camt053(bytes), iban, konto);
    if (!v.error.empty()) {
        s.sm_message(v.error);
        return 1;
    }
    // Holds `v` by reference, as does the recording callback below, so add_prefilled must be done
    // with both before this function returns.
    auto fill = [this, &v] {
        Screen& sc = ctx_.screen;
        sc.sm_field_put("n_tip", "N");
        sc.sm_field_put("n_napomena", v.remark);
        if (!v.date.empty()) sc.sm_field_put("n_date", v.date);
        for (std::size_t i = 0; i < v.rows.size(); ++i) {
            // Occurrences on the form count from 1, the rows from 0.
            const int occ = static_cast<int>(i) + 1;
            const VoucherRow& r = v.rows[i];
            sc.sm_field_put_occ("t_konto", occ, r.konto);
            sc.sm_field_put_occ("t_opis", occ, r.opis);
            sc.sm_field_put_occ("t_kupdob_cd", occ, r.partner);
            sc.sm_field_put_occ("t_valuta", occ, r.due);
            // A zero side is not written, so its field is not filled with a zero amount.
            if (r.debit != 0) sc.sm_field_put_double("t_dug", occ, r.debit);
            if (r.credit != 0) sc.sm_field_put_double("t_pot", occ, r.credit);
        }
    };
    vouchers_.add_prefilled(fill, [this, &v](const RecordBuffer& header) { return record_entries(v.entries, header); });
    // Says that the voucher was offered, not that the user saved it.
    return 0;
}

}  // namespace knjiga
