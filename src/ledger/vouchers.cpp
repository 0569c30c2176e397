/*
 * Supplies what is particular to journal vouchers on top of the header-and-lines register:
 * numbering, the balance question, the effect of each line on account totals, and copying and
 * closing. nalog_def describes the record, its lines and their keys to the register, and the
 * overrides fill in the rest. An entry mode and its hook have to be set before add(), because
 * prepare_add reads the mode and puts it back to plain. Closing does not go through the register's
 * save but runs its own store transaction, using the same apply_line, so account totals move by
 * the same rule.
 */
#include "ledger/vouchers.h"

#include <cstdio>
#include <vector>

#include "app/context.h"
#include "app/lookups.h"
#include "app/messages.h"
#include "text/text.h"
#include "ledger/accounts.h"
#include "text/rounding.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/isam_codes.h"

namespace knjiga {

namespace {

constexpr int kNumberKey = 1;  // nalog: n_tip, n_nalog

RegisterDef nalog_def() {
    RegisterDef s;
    s.file_pos = kNalog;
    s.record_name = "nalog";
    s.unique_key = kNumberKey;
    s.start = {.last = true};
    s.criteria_form = "nalog_s";
    s.list_form = "nalog_c";
    s.criteria = {{"nn_nalog", "n_nalog", 7}, {"nn_date", "n_date", 0}, {"nn_tip", "n_tip", 0}};
    s.search_minimum = 1;  // the number key begins with the type
    s.columns = {
        {"nnn_nalog", "n_nalog"},
        {"nnn_tip", "n_tip"},
        {"nnn_date", "n_date"},
        {"nnn_napomena", "n_napomena"},
    };
    s.choice_column = "nnn_nalog";
    s.choice_field = "n_nalog";
    s.choice_more = {{"nnn_tip", "n_tip"}};
    s.choice_key = kNumberKey;
    s.msg_duplicate_add = Vouchers::kMsgDuplicateAdd;
    s.msg_duplicate_edit = Vouchers::kMsgDuplicateEdit;
    s.lines.file_pos = kFtrans;
    s.lines.record_name = "ftrans";
    s.lines.link = {{"n_tip", "t_ntip"}, {"n_nalog", "t_nalog"}};
    s.lines.copied = {{"n_date", "t_date"}};
    s.lines.capacity = Vouchers::kCapacity;
    s.lines.filled_by = "t_konto";
    s.lines.figures = {"t_dug", "t_pot"};  // posted only with an account
    s.lines.msg_unkeyed_row = Vouchers::kMsgRowWithoutAccount;
    return s;
}

// The trailing digits of a voucher number as a number ("A12" is 12).
long trailing_number(const std::string& number) {
    // Blanks at the end are passed over first, so a padded number still ends on a digit.
    std::size_t end = number.size();
    while (end > 0 && number[end - 1] == ' ') --end;
    // Walks left to the first character that is not a digit. With none at the end, as in "12A",
    // begin equals end and the result is 0.
    std::size_t begin = end;
    while (begin > 0 && number[begin - 1] >= '0' && number[begin - 1] <= '9') --begin;
    long v = 0;
    for (std::size_t i = begin; i < end; ++i) v = v * 10 + (number[i] - '0');
    return v;
}

// Both conditions must hold: with bit 0x80 set the answer is false whatever the reason bits say.
bool is_form_validation(int flags) { return (flags & 0x80) == 0 && (flags & kReasonMask) == kReasonForm; }

}  // namespace

Vouchers::Vouchers(AppContext& ctx, Accounts& accounts) : Register(ctx, nalog_def()), accounts_(accounts) {}

std::string Vouchers::form_type() {
    std::string t;
    ctx_.screen.sm_field_get(t, "n_tip");
    return t;
}

// Runs the form's calculation of both total fields before reading them, so the figures follow the
// rows as they stand. Both are rounded because the callers compare them with !=, where a leftover
// binary fraction (0.1 + 0.2 against 0.3) would make a balanced voucher look unequal.
void Vouchers::sums(double* debit, double* credit) {
    Screen& s = ctx_.screen;
    s.sm_calc("t_saldo_dug");
    s.sm_calc("t_saldo_pot");
    *debit = round2(s.sm_field_double("t_saldo_dug"));
    *credit = round2(s.sm_field_double("t_saldo_pot"));
}

// --- showing -------------------------------------------------------------------------

int Vouchers::init() {
    Register::init();
    current_type_ = form_type();
    return 0;
}

// The type is taken from the record here and not from the form, and it is refreshed even when no
// record is shown. An unbalanced voucher only brings a message; nothing is blocked.
void Vouchers::after_show() {
    current_type_ = main().text("n_tip");
    if (!has_record()) return;
    double debit = 0, credit = 0;
    sums(&debit, &credit);
    if (debit != credit) ctx_.screen.sm_message(kMsgUnbalancedShown);
}

// --- numbering -------------------------------------------------------------------------

long Vouchers::last_of_type(const std::string& type) {
    // The search is held to one type, the leading part of the number key, and leaves the record it
    // finds in work(). An empty series gives 0, which makes the first number 1.
    RecordBuffer prefix(&main().desc());
    prefix.set_text("n_tip", type);
    if (last_record(kNumberKey, &prefix, 1) != kIsamOk) return 0;
    return trailing_number(work().text("n_nalog"));
}

// N and O must share a series because close_nalog turns an O voucher into N under the same number,
// and type + number is unique. With N at 41 and O at 57 the next number is 58 for either type.
long Vouchers::next_in_series(const std::string& type) {
    long last;
    if (type == "P") {
        last = last_of_type("P");
    } else {
        const long n = last_of_type("N");
        const long o = last_of_type("O");
        last = n > o ? n : o;
    }
    // 0 stands for a full series; a number after kLastNumber would need an eighth digit.
    return last >= kLastNumber ? 0 : last + 1;
}

int Vouchers::get_last_nalog(const std::string& field_text, bool force) {
    Screen& s = ctx_.screen;
    if (!force && !blank(field_text)) return 0;
    current_type_ = form_type();
    const long next = next_in_series(current_type_);
    if (next == 0) {
        // The field and proposed_ stay as they were, which redraw_number takes as no new number
        // found.
        s.sm_message(kMsgNoNumber);
        return 0;
    }
    const std::string number = zero_padded(next, 7);
    s.sm_field_put("n_nalog", number);
    // Kept so that redraw_number can tell a proposed number from one typed by hand.
    proposed_ = number;
    return 0;
}

// Returns true only when a different number now stands on the form. If 0000012 was proposed and
// another seat has saved it meanwhile, the series is read again and 0000013 is put in its place. A
// number typed by hand is left alone, since the user chose it.
bool Vouchers::redraw_number() {
    if (ctx_.isam.isam_server() == nullptr) return false;  // one seat: the user's own number
    std::string shown;
    ctx_.screen.sm_field_get(shown, "n_nalog");
    if (proposed_.empty() || shown != proposed_) return false;  // a number typed by hand
    const std::string before = proposed_;
    get_last_nalog("", true);
    return proposed_ != before;
}

// --- add, edit, delete ---------------------------------------------------------------------

void Vouchers::prepare_add() {
    Screen& s = ctx_.screen;
    if (entry_mode_ == kCopyPrivate) {
        // The private voucher's rows stay, without their accounts.
        s.sm_array_clear_one("t_konto");
        // The type is emptied so that the copy does not become another private voucher unnoticed.
        s.sm_field_put("n_tip", "");
        entry_mode_ = kPlain;
    } else {
        // The base preparation comes before the hooks below, so that it cannot disturb what they
        // put on the form.
        Register::prepare_add();
    }
    // Set before the hooks run, which leaves them free to put another date in.
    s.sm_field_put("n_date", s.sm_date_today("ddmmyy"));
    if (entry_mode_ == kFromInvoice) {
        // This hook stays set for the next invoice, unlike prefill_, which add_prefilled drops
        // after one add.
        if (invoice_filler_) invoice_filler_();
        entry_mode_ = kPlain;
    }
    if (entry_mode_ == kPrefilled) {
        if (prefill_) prefill_();
        entry_mode_ = kPlain;
    }
}

int Vouchers::add_prefilled(std::function<void()> fill, std::function<int(const RecordBuffer&)> within_save) {
    prefill_ = std::move(fill);
    prefilled_save_ = std::move(within_save);
    entry_mode_ = kPrefilled;
    const int rc = add();
    prefill_ = nullptr;
    prefilled_save_ = nullptr;
    // prepare_add has normally reset the mode already; this covers an add that ends before
    // reaching it.
    entry_mode_ = kPlain;
    return rc;
}

int Vouchers::within_save(Entry, const RecordBuffer& record) {
    return prefilled_save_ ? prefilled_save_(record) : 0;
}

void Vouchers::on_input_key(Entry, int key) {
    // Forced, so the key replaces a number already in the field.
    if (key == key::PF5) get_last_nalog("", true);
}

bool Vouchers::before_save(Entry, RecordBuffer& record) {
    Screen& s = ctx_.screen;
    if (unkeyed_row_refused()) return false;
    double debit = 0, credit = 0;
    sums(&debit, &credit);
    // The question asks whether the user wants to correct the sums, so YES stops the save and any
    // other answer lets the unbalanced voucher through.
    if (debit != credit && s.sm_query(kAskUnbalanced) == key::YES) return false;
    // A number typed as digits is the stored seven-digit number, as the
    // search and the renumbering take it.
    const std::string typed = record.text("n_nalog");
    if (auto seven = typed_digits(typed, 7); seven && *seven != typed) {
        // Record and form change together, so the screen shows the number that is stored.
        record.set_text("n_nalog", *seven);
        s.sm_field_put("n_nalog", *seven);
    }
    current_type_ = record.text("n_tip");
    return true;
}

bool Vouchers::check_line(Entry, int row, RecordBuffer& line) {
    const std::string konto = line.text("t_konto");
    const int rc = accounts_.account_by_number(konto, nullptr);
    if (rc == kIsamOk) return true;
    // kIsamEnd means that the chart has no such account; any other code is a failed search and is
    // shown with its number.
    if (rc == kIsamEnd)
        show_msgf(ctx_.screen, kMsgNoAccountPost, stored_text(konto).c_str());
    else
        show_code(kMsgAccountSearch, rc);
    ctx_.screen.sm_field_goto_occ("t_konto", row);
    return false;
}

// Posts a line with sign 1 and takes it back with sign -1: a debit of 100 taken back is posted to
// the same account as -100. A result other than 0 makes close_nalog roll everything back.
int Vouchers::apply_line(const RecordBuffer& line, int sign) {
    const std::string konto = line.text("t_konto");
    const int rc = accounts_.post(konto, sign * line.number("t_dug"), sign * line.number("t_pot"));
    if (rc == kIsamOk) return 0;
    if (rc == kIsamEnd) {
        if (sign < 0) {
            // The account was deleted since: there is no total to take from.
            show_msgf(ctx_.screen, kMsgNoAccountTakeBack, stored_text(konto).c_str());
            // Reported but not treated as a failure; otherwise a voucher with a deleted account
            // could not have its lines taken back at all.
            return 0;
        }
        show_msgf(ctx_.screen, kMsgNoAccountPost, stored_text(konto).c_str());
        return rc;
    }
    ctx_.screen.sm_message(error_texts[kErrAccountUpdate]);
    return rc;
}

// Puts the last record of the file in place of the deleted one. When none can be read the buffer
// is cleared, so the deleted voucher does not linger in it.
void Vouchers::position_after_delete() {
    RecordBuffer last(&main().desc());
    if (ctx_.isam.isam_last(data_file(), last) == kIsamOk)
        main().copy_from(last);
    else
        main().clear();
}

// --- copy and close ------------------------------------------------------------------------

int Vouchers::copy_nalog() {
    current_type_ = form_type();
    if (current_type_ != "P") return 0;
    // Tells prepare_add to keep the rows on the form instead of running the base preparation.
    entry_mode_ = kCopyPrivate;
    return add();
}

int Vouchers::close_nalog() {
    Screen& s = ctx_.screen;
    Isam& isam = ctx_.isam;
    current_type_ = form_type();
    if (current_type_ != "O") return 2;
    if (s.sm_query(kAskClose) != key::YES) return 1;
    if (!shows_stored_record()) return 0;

    // Two copies are needed: `before` finds the stored header and lines under type O and restores
    // the form after a failure, while `closed` differs from it only in the type.
    RecordBuffer before(&main().desc());
    before.copy_from(main());
    RecordBuffer closed(&main().desc());
    closed.copy_from(main());
    closed.set_text("n_tip", "N");
    LineSet& set = *lines();
    const LineEffect effect = [this](const RecordBuffer& line, int sign) { return apply_line(line, sign); };

    int rc = isam.isam_begin();
    bool duplicate = false;
    if (rc == kIsamOk) {
        std::vector<RecordBuffer> stored;
        // Each step runs only while rc is still kIsamOk, so a header that can no longer be read
        // stops the close before anything is changed.
        rc = read_equal(kNumberKey, before);
        if (rc == kIsamOk) rc = isam.isam_rewrite(data_file(), closed);
        // Noted right after the header rewrite, so that only a number already taken in type N gets
        // the duplicate message, not a later failure on a line.
        duplicate = rc == kIsamDuplicate;
        // The lines have to be read before take_back works on them, as they are written again from
        // this copy.
        if (rc == kIsamOk) rc = set.read(before, &stored);
        // Taking back and writing again cancel out: a debit of 100 goes through as -100 and then
        // +100, and the account total ends where it was.
        if (rc == kIsamOk) rc = set.take_back(before, effect);
        if (rc == kIsamOk) {
            // The same postings, now of type N.
            for (RecordBuffer& line : stored)
                set.fill_from_header(closed, static_cast<int>(line.integer("t_rbr")), line);
            rc = set.write(stored, effect);
        }
        if (rc == kIsamOk) rc = isam.isam_commit();
        // Whether a failed commit leaves the transaction open is not assumed, hence the question
        // before the roll-back.
        if (rc != kIsamOk && isam.isam_in_transaction()) isam.isam_rollback();
    }
    if (rc != kIsamOk) {
        if (duplicate)
            s.sm_message(kMsgDuplicateEdit);
        else
            show_code(def().msg_save_error, rc);
        // The buffers may hold other data by now, so the O voucher is read again and shown as
        // stored.
        read_equal(kNumberKey, before);
        show();
        return 0;
    }
    // The form's buffers take the new type only after the commit, so a failed close leaves them
    // with type O.
    main().copy_from(closed);
    old().copy_from(before);
    show();
    add();
    return 0;
}

// --- field functions --------------------------------------------------------------------------

int Vouchers::attach_n_fsklad(int occ, int flags) {
    Screen& s = ctx_.screen;
    if (is_form_validation(flags)) return 0;
    if (occ < 1) occ = 1;
    std::string konto;
    s.sm_field_get_occ(konto, "t_konto", occ);
    // An empty account skips the check and goes straight to the account search.
    if (!blank(konto)) {
        const int rc = accounts_.account_by_number(konto, nullptr);
        if (rc == kIsamOk) return 0;
        // A failed read says nothing about the account, so what the user typed stays.
        if (rc != kIsamEnd) {
            show_code(kMsgAccountSearch, rc);
            return 0;
        }
    }
    if (accounts_.find(kNoOutput) == 0)
        s.sm_field_put_occ("t_konto", occ, accounts_.main().text("s_konto"));
    else
        s.sm_field_put_occ("t_konto", occ, "");
    return 0;
}

int Vouchers::attach_n_kupdob_cd(int occ, int flags) {
    Screen& s = ctx_.screen;
    if (flags == kFlagEntry || is_form_validation(flags)) return 0;
    if (occ < 1) occ = 1;
    std::string code;
    s.sm_field_get_occ(code, "t_kupdob_cd", occ);
    if (blank(code)) return 0;
    PartnerLookup* partner = ctx_.lookups.partner;
    // Without a partner lookup the code is accepted unchecked.
    if (partner == nullptr) return 0;
    const int rc = partner->check_partner_code(&code);
    // The code is written back because the lookup takes it by pointer and may replace it. -1
    // empties the field, and any other result is an error that leaves it alone.
    if (rc == 0 || rc == -1)
        s.sm_field_put_occ("t_kupdob_cd", occ, rc == 0 ? code : std::string());
    else
        show_code(kMsgPartnerSearch, rc);
    return 0;
}

int Vouchers::copy_nalog_opis(int occ) {
    Screen& s = ctx_.screen;
    // The first row has none above it to copy from.
    if (occ <= 1) return 0;
    std::string text;
    s.sm_field_get_occ(text, "t_opis", occ);
    if (!blank(text)) return 0;
    s.sm_field_get_occ(text, "t_opis", occ - 1);
    s.sm_field_put_occ("t_opis", occ, text);
    return 0;
}

// --- search ------------------------------------------------------------------------------------

void Vouchers::build_search_record(RecordBuffer& search) {
    Register::build_search_record(search);
    // A number alone does not name one voucher: 0000012 can exist in type P and also in the series
    // of N and O.
    if (!search.text("n_nalog").empty() && search.text("n_tip").empty()) {
        ctx_.screen.sm_message(kMsgSearchType);
        search.clear();  // nothing to search by: the dialog stays
    }
}

long Vouchers::partner_uses(const RecordBuffer& card) {
    const std::string code = trimmed(card.text("k_kupdob_cd"));
    // Without this an empty card code would match every posting that has no partner.
    if (code.empty()) return 0;
    // No key of ftrans begins with the partner, so the postings are counted by a test on the
    // record. Both codes are trimmed, so padding does not matter.
    return count_records(ctx_, kFtrans, "ftrans",
                         [&](const RecordBuffer& p) { return trimmed(p.text("t_kupdob_cd")) == code; });
}

}  // namespace knjiga
