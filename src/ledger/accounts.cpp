/*
 * Keeps the chart of accounts: shows an account with its postings or sub-accounts, adds amounts to
 * its stored totals, and runs through the whole chart to zero those totals or bring them back in
 * line with the postings. main() holds the account on the form, read_ the record of a scan or a
 * posting, and work() the changed copy to be written. Both runs need the books held alone and work
 * in one transaction, so they take effect completely or not at all. adjust_accounts adds the form
 * and the questions to reconcile through hooks.
 */
#include "ledger/accounts.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <vector>

#include "app/books_alone.h"
#include "app/context.h"
#include "ledger/transaction.h"
#include "text/rounding.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/isam_codes.h"
#include "store/key_value.h"
#include "store/records.h"

namespace knjiga {

namespace {

constexpr int kKontoKey = 1;         // fsklad: s_konto
constexpr int kPostingsKey = 3;      // ftrans: t_konto, date, voucher, line
constexpr int kKontoBytes = 6;       // t_konto in the key (NUL-padded)
// Also the number of rows used when the form reports no occurrences or more than this.
constexpr int kRowLimit = 50;        // rows of the form

RegisterDef fsklad_def() {
    RegisterDef s;
    s.file_pos = kFsklad;
    s.record_name = "fsklad";
    s.unique_key = kKontoKey;
    s.criteria_form = "fsklad_s";
    s.list_form = "fsklad_c";
    s.criteria = {{"ss_konto", "s_konto", 0}, {"ss_naziv", "s_naziv", 0}};
    s.prefix_search = true;
    s.columns = {
        {"sss_konto", "s_konto"}, {"sss_naziv", "s_naziv"}, {"sss_tip", "s_tip"},
        {"sss_dug", "s_dug"},     {"sss_pot", "s_pot"},
    };
    s.choice_column = "sss_konto";
    s.choice_field = "s_konto";
    s.choice_key = kKontoKey;
    s.msg_wrecord = Accounts::kMsgWrecord;
    s.msg_duplicate_add = Accounts::kMsgDuplicate;
    s.msg_duplicate_edit = Accounts::kMsgDuplicate;
    s.msg_save_error = Accounts::kMsgSaveError;
    s.msg_next_error = Accounts::kMsgNextError;
    s.msg_delete_error = Accounts::kMsgDeleteError;
    s.msg_delete_query = Accounts::kMsgDeleteQuery;
    return s;
}

// An amount in whole cents: the amounts are typed and stored with two
// decimals, so this is exact, and a sum of cents divided by 100 is the
// double the two-decimal text of the sum reads as.
long long cents(double amount) { return std::llround(amount * 100.0); }

// An account number (up to 6 digits, NUL-terminated in its field) as one
// number, for a table of sums.
std::uint64_t account_code(const unsigned char* field, std::size_t size) {
    std::uint64_t code = 0;
    // Packs one character into each 8 bits and stops at the NUL: "120" becomes 0x313230. Leading
    // zeros count, so "0" and "00" get different codes, which reading the digits as a number would
    // not give.
    for (std::size_t i = 0; i < size && i < 8 && field[i] != 0; ++i) code = code << 8 | field[i];
    return code;
}

}  // namespace

// read_ has the same record layout as main() but is a buffer of its own, so posting and scanning
// do not overwrite the account on the form.
Accounts::Accounts(AppContext& ctx) : Register(ctx, fsklad_def()), read_(find_record("fsklad")) {}

// Turns a key number into the number the isam calls take. k = 0 stands for the data file itself,
// which reconcile reads in file order; -1 means the file has no number.
int Accounts::ftrans_key(int k) const {
    const FileDef& d = ctx_.file_defs[static_cast<std::size_t>(kFtrans)];
    return d.file_no < 0 ? -1 : d.file_no + k;
}

// --- showing -----------------------------------------------------------------------

void Accounts::clear_rows() { ctx_.screen.sm_field_clear("t_konto"); }

// The type decides what the rows show: A and P list their own postings, S the accounts of type A
// under its number, and Z those of type P.
void Accounts::after_show() {
    const std::string tip = main().text("s_tip");
    const char t = tip.empty() ? '\0' : tip[0];
    if (t == 'A' || t == 'P')
        show_account_postings();
    else if (t == 'S')
        show_sub_accounts('A');
    else if (t == 'Z')
        show_sub_accounts('P');
    else
        clear_rows();  // no rows of another account under this one
}

// Fills the rows backwards through the key, which orders the postings of an account by date, so
// the list starts at the end of the account's postings.
void Accounts::show_account_postings() {
    Screen& s = ctx_.screen;
    Isam& isam = ctx_.isam;
    clear_rows();
    int rows = s.sm_max_occ("t_konto");
    if (rows <= 0 || rows > kRowLimit) rows = kRowLimit;
    const int key = ftrans_key(kPostingsKey);
    if (key < 0) return;

    RecordBuffer p(find_record("ftrans"));
    p.set_text("t_konto", main().text("s_konto"));
    int rc = isam.isam_find_le_prefix(key, p.data(), p, kKontoBytes);
    if (rc != kIsamOk && rc != kIsamEnd) {
        show_code(kMsgPostings, rc);
        return;
    }
    if (rc == kIsamEnd) p.clear();  // one row of blanks and zeros
    for (int row = 1; row <= rows; ++row) {
        s.sm_field_put_occ("t_konto", row, p.text("t_konto"));
        s.sm_field_put_occ("t_date", row, p.text("t_date"));
        s.sm_field_put_occ("t_nalog", row, p.text("t_nalog"));
        s.sm_field_put_double("t_dug", row, p.number("t_dug"));
        s.sm_field_put_double("t_pot", row, p.number("t_pot"));
        // Tested before the next read: the blank row of an account without postings ends here, and
        // a full form causes no further read.
        if (rc != kIsamOk || row == rows) break;
        rc = isam.isam_prev_in_set(key, p);
        if (rc != kIsamOk) break;
    }
}

// Lists the accounts of the wanted type whose numbers begin with the shown one, and puts their
// sums in the total fields of the form. Reading goes through a local buffer, so main() keeps the
// account that read_equal needs at the end.
void Accounts::show_sub_accounts(char wanted) {
    Screen& s = ctx_.screen;
    Isam& isam = ctx_.isam;
    int rows = s.sm_max_occ("t_konto");
    if (rows <= 0 || rows > kRowLimit) rows = kRowLimit;
    clear_rows();
    const std::string number = main().text("s_konto");
    const int key = key_no(kKontoKey);
    if (key < 0 || number.empty()) return;

    RecordBuffer a(&main().desc());
    a.set_text("s_konto", number);
    // The set's first record is the synthetic account itself.
    int rc = isam.isam_find_ge_prefix(key, a.data(), a, static_cast<int>(number.size()));
    if (rc == kIsamOk) rc = isam.isam_next_in_set(key, a);
    // The method goes on after the message: the loop does not run, and both total fields are set
    // to zero.
    if (rc != kIsamOk) s.sm_message(kMsgNoSubAccounts);

    double debit = 0, credit = 0;
    int row = 0;
    for (; rc == kIsamOk; rc = isam.isam_next_in_set(key, a)) {
        const std::string tip = a.text("s_tip");
        if (tip.size() != 1 || tip[0] != wanted) continue;
        // Every sub-account counts in the totals; the rows list the first.
        debit = round2(debit + a.number("s_dug"));
        credit = round2(credit + a.number("s_pot"));
        if (row >= rows) continue;
        ++row;
        s.sm_field_put_occ("t_konto", row, a.text("s_konto"));
        s.sm_field_put_double("t_dug", row, a.number("s_dug"));
        s.sm_field_put_double("t_pot", row, a.number("s_pot"));
    }
    // Only the form shows the sums; the stored record keeps its totals.
    s.sm_field_put_double("s_dug", 0, debit);
    s.sm_field_put_double("s_pot", 0, credit);
    // The synthetic account is the file's current record again.
    if (read_equal(kKontoKey, main()) != kIsamOk) s.sm_message(kMsgNoReturn);
}

// Goes by the record description and writes the fields the form also has under the same name.
// Types other than double, text and date are left alone.
void Accounts::put_fields(const RecordBuffer& account) {
    Screen& s = ctx_.screen;
    const RecordDesc& d = account.desc();
    for (std::size_t i = 0; i < d.field_count; ++i) {
        const FieldDesc& f = d.fields[i];
        if (f.name.empty()) continue;
        const std::string name(f.name);
        if (s.sm_field_no(name) <= 0) continue;
        if (f.type == FieldType::Double)
            s.sm_field_put_double(name, 0, account.number(name));
        else if (f.type == FieldType::Text || f.type == FieldType::Date)
            s.sm_field_put(name, account.text(name));
    }
}

int Accounts::copy_full_naziv(int occ) {
    Screen& s = ctx_.screen;
    std::string name;
    // An occurrence of 0 or less stands for the first row.
    s.sm_field_get_occ(name, "sss_naziv", occ > 0 ? occ : 1);
    s.sm_field_put("full_naziv", name);
    return 0;
}

void Accounts::show_again(const RecordBuffer& displayed) {
    // The account is read again by its number because a run may have changed its totals since the
    // copy was made. If nothing was displayed there is no number to look for.
    if (displayed.any_set()) read_equal(kKontoKey, displayed);
    init();
}

// --- posting -------------------------------------------------------------------------

int Accounts::post(std::string_view konto, double debit, double credit) {
    Isam& isam = ctx_.isam;
    const int key = key_no(kKontoKey);
    if (key < 0) return kIsamBadNumber;
    // An empty number is answered like an account that is not there, before anything is read.
    if (konto.empty()) return kIsamEnd;
    read_.clear();
    read_.set_text("s_konto", konto);
    int rc = isam.isam_find_eq(key, read_.data(), read_);
    if (rc != kIsamOk) return rc;
    // Adds to the stored totals, so a negative amount takes an earlier posting back out. No
    // transaction is opened here; a caller that needs several postings to stand or fall together
    // must hold one.
    read_.set_number("s_dug", round2(read_.number("s_dug") + debit));
    read_.set_number("s_pot", round2(read_.number("s_pot") + credit));
    return isam.isam_rewrite(data_file(), read_);
}

// --- the runs --------------------------------------------------------------------------

int Accounts::clean_accounts() {
    Screen& s = ctx_.screen;
    Isam& isam = ctx_.isam;
    if (s.sm_query(kAskClean) != key::YES) return 0;
    if (s.sm_query(kAskCleanAgain) != key::YES) return 0;
    // A local object, so the books stay held until the method returns, past the commit or
    // rollback.
    const BooksAlone alone(ctx_);
    if (!alone.held()) return 0;
    const int key = key_no(kKontoKey);
    if (key < 0) return 0;
    RecordBuffer displayed(&main().desc());
    displayed.copy_from(main());

    Transaction tx(isam);
    RecordBuffer& copy = work();
    int rc = isam.isam_first(key, read_);
    while (rc == kIsamOk) {
        // The zeros go into a copy, so read_ stays as it was read for the isam_next call that
        // continues from it.
        copy.copy_from(read_);
        copy.set_number("s_dug", 0.0);
        copy.set_number("s_pot", 0.0);
        rc = isam.isam_rewrite(data_file(), copy);
        if (rc != kIsamOk) break;
        rc = isam.isam_next(key, read_);
    }
    // Only kIsamEnd means that every account was rewritten. Any other code undoes the whole run,
    // so the chart is never left partly zeroed.
    if (rc != kIsamEnd) {
        tx.rollback();
        show_code(kMsgRunFailed, rc);
    } else if ((rc = tx.commit()) != kIsamOk) {
        show_code(kMsgRunFailed, rc);
    }
    show_again(displayed);
    return 0;
}

// Works in two passes: it first sums all postings by account, then compares each account of type A
// or P with its sum. The hooks are optional, and without them every difference is corrected
// silently. The caller must pass a valid pointer for differed.
int Accounts::reconcile(const ReconcileHooks& hooks, bool* differed) {
    Isam& isam = ctx_.isam;
    const int key = key_no(kKontoKey);
    const int postings_file = ftrans_key(0);
    if (key < 0 || postings_file < 0) return kIsamBadNumber;
    *differed = false;
    Transaction tx(isam);

    // Every posting once, in the order of the data file: the sums of each
    // account in whole cents (they add up alike in any order).
    struct Sums {
        long long debit = 0, credit = 0;
    };
    std::unordered_map<std::uint64_t, Sums> sums;
    RecordBuffer p(find_record("ftrans"));
    const FieldDesc* konto_field = p.desc().find("t_konto");
    int rc = isam.isam_first(postings_file, p);
    for (; rc == kIsamOk; rc = isam.isam_next(postings_file, p)) {
        Sums& s = sums[account_code(p.data() + konto_field->offset, konto_field->size)];
        s.debit += cents(p.number("t_dug"));
        s.credit += cents(p.number("t_pot"));
    }
    if (rc != kIsamEnd) {
        tx.rollback();
        return rc;
    }

    RecordBuffer& copy = work();
    rc = isam.isam_first(key, read_);
    while (rc == kIsamOk) {
        // Called for every account before its type is looked at, so a later decide call can count
        // on the account having been visited.
        if (hooks.visit) hooks.visit(read_);
        const std::string tip = read_.text("s_tip");
        // The type must be exactly one character here; an empty or longer one goes to the bad_type
        // hook.
        const char t = tip.size() == 1 ? tip[0] : '\0';
        if (t == 'A' || t == 'P') {
            const FieldDesc* f = read_.desc().find("s_konto");
            const auto it = sums.find(account_code(read_.data() + f->offset, f->size));
            // An account without postings is compared with zero, so totals left on it count as a
            // difference.
            const Sums s = it != sums.end() ? it->second : Sums{};
            // Compared in whole cents: postings of 0.10 and 0.20 make 30 and match a stored 0.30,
            // while the sum of the two doubles is not equal to 0.30.
            if (s.debit != cents(read_.number("s_dug")) || s.credit != cents(read_.number("s_pot"))) {
                *differed = true;
                // A refusal leaves the record as it is, but differed stays true, so the caller
                // does not report that all accounts agree.
                if (!hooks.decide || hooks.decide(read_)) {
                    copy.copy_from(read_);
                    copy.set_number("s_dug", static_cast<double>(s.debit) / 100.0);
                    copy.set_number("s_pot", static_cast<double>(s.credit) / 100.0);
                    rc = isam.isam_rewrite(data_file(), copy);
                    if (rc != kIsamOk) break;
                    // Runs before the commit: a failure later in the run still takes this
                    // account's correction back.
                    if (hooks.adjusted) hooks.adjusted(copy);
                }
            }
        } else if (t != 'S' && t != 'Z' && hooks.bad_type) {
            hooks.bad_type(read_);
        }
        rc = isam.isam_next(key, read_);
    }
    if (rc != kIsamEnd) {
        tx.rollback();
        return rc;
    }
    return tx.commit();
}

int Accounts::adjust_accounts() {
    Screen& s = ctx_.screen;
    ReconcileHooks hooks;
    // Each account shows on the form while it is looked at.
    hooks.visit = [this](const RecordBuffer& a) {
        main().copy_from(a);
        put_fields(main());
    };
    hooks.decide = [this, &s](const RecordBuffer&) {
        // Reads the account number from main(), which the visit hook has just filled with this
        // account.
        show_account_postings();
        return s.sm_query(kAskAdjust) == key::YES;
    };
    hooks.adjusted = [this, &s](const RecordBuffer& a) {
        main().copy_from(a);
        put_fields(main());
        s.sm_message(kMsgAdjusted);
    };
    hooks.bad_type = [&s](const RecordBuffer&) { s.sm_message(kMsgBadType); };
    const BooksAlone alone(ctx_);
    if (!alone.held()) return 0;
    bool differed = false;
    const int rc = reconcile(hooks, &differed);
    if (rc != kIsamOk)
        show_code(kMsgRunFailed, rc);
    else if (!differed)
        s.sm_message(kMsgAllAdjusted);
    // The visits have replaced both main() and the form contents, so the form is set up again
    // whatever the outcome.
    init();
    return 0;
}

// --- AccountLookup -----------------------------------------------------------------------

int Accounts::account_by_number(std::string_view number, RecordBuffer* account) {
    RecordBuffer value(&main().desc());
    value.set_text("s_konto", number);
    const int rc = read_equal(kKontoKey, value);
    // The account found also becomes main(). The caller's buffer is filled only on success, and a
    // null pointer asks just for the code.
    if (rc == kIsamOk && account != nullptr) account->copy_from(main());
    return rc;
}

int Accounts::choose_account(RecordBuffer* account) {
    // Selects without output to the form's caller; 0 means that the chosen account is in main().
    const int rc = find(kNoOutput);
    if (rc == 0 && account != nullptr) account->copy_from(main());
    return rc;
}

}  // namespace knjiga
