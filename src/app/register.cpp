/*
 * Runs a screen over one data file: browsing, adding, editing, deleting and finding records, with
 * an optional set of lines under each header. Commands registered at the end call the methods
 * here, and those move data between the form, the record buffers and the file. main_ is the record
 * shown and changes only after a successful read or write, while work_ and scratch_ take
 * unfinished input and reads. A save or delete runs in one transaction covering header, lines and
 * e-invoice data, and the file must be positioned on the record before it is locked, rewritten or
 * deleted. Virtual-looking steps such as before_save, check_line and within_save are called at
 * fixed points of that path.
 */
#include "app/register.h"

#include "app/einvoice_data.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "app/context.h"
#include "app/einvoice_data.h"
#include "app/function_registry.h"
#include "app/record_form.h"
#include "app/start_position.h"
#include "screen/keys.h"
#include "screen/keyset.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/isam_codes.h"
#include "store/key_value.h"
#include "text/text.h"

namespace knjiga {

// --- Register -------------------------------------------------------------------

namespace {

// The words of a text separated by blanks.
std::vector<std::string> words(std::string_view s) {
    // Runs of blanks and tabs count as one separator, and those at either end give no empty word.
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        if (j > i) out.emplace_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

// The four buffers share one layout, so they can be copied whole: main_ is the record shown, old_
// the record as it was before an edit, work_ the one being built or listed, and scratch_ the
// target of reads that may fail.
Register::Register(AppContext& ctx, RegisterDef def)
    : ctx_(ctx),
      def_(std::move(def)),
      main_(find_record(def_.record_name)),
      old_(find_record(def_.record_name)),
      work_(find_record(def_.record_name)),
      scratch_(find_record(def_.record_name)),
      key_(kMaxKeyLength + 4, 0) {
    // Every read of the file writes a whole record into these buffers.
    if (def_.file_pos < 0 || def_.file_pos >= static_cast<int>(ctx_.file_defs.size()))
        throw std::invalid_argument("register " + def_.record_name + ": no such file");
    const FileDef& fd = ctx_.file_defs[static_cast<std::size_t>(def_.file_pos)];
    // A size of 0 means the record name gave no descriptor. A buffer shorter than the file's
    // records would be overrun by the first read, so neither is let through.
    if (main_.size() == 0 || main_.size() < fd.reclen)
        throw std::invalid_argument("register " + def_.record_name + ": record of " + std::to_string(main_.size()) +
                                    " bytes, the records of " + fd.name + " have " + std::to_string(fd.reclen));
    // lines_ stays null for a register without lines; the methods below test it for that.
    if (def_.lines.present()) lines_ = std::make_unique<LineSet>(ctx_, def_.lines);
}

Register::~Register() = default;

int Register::position_at_start() {
    const FileDef& fd = ctx_.file_defs[static_cast<std::size_t>(def_.file_pos)];
    // Left at -1 when the start read names no key; the browse key chosen earlier then stays.
    int browse = -1;
    const int rc = read_start_record(ctx_.isam, fd, def_.start, main_.data(), &browse);
    if (browse >= 0) browse_key_ = browse;
    return rc;
}

// The first word is passed over when it starts with '^', as a control string's own name does; the
// word after it must equal kNoOutput. Without a '^' the first word itself is compared.
bool Register::is_no_output(std::string_view mode) {
    std::vector<std::string> w = words(mode);
    std::size_t i = 0;
    if (!w.empty() && !w[0].empty() && w[0][0] == '^') i = 1;
    return i < w.size() && w[i] == kNoOutput;
}

// Keys count from 1, and 0 gives the file's own number. With file_no 200 and three keys, k = 2
// gives 202 and k = 4 gives -1.
int Register::key_no(int k) const {
    if (def_.file_pos < 0 || def_.file_pos >= static_cast<int>(ctx_.file_defs.size())) return -1;
    const FileDef& fd = ctx_.file_defs[static_cast<std::size_t>(def_.file_pos)];
    if (fd.file_no < 0 || k < 0 || k > static_cast<int>(fd.keys.size())) return -1;
    return fd.file_no + k;
}

void Register::show_code(const std::string& text, int code) {
    // The texts are the program's own; the code takes the place of "%d".
    std::string msg = text;
    const std::size_t at = msg.find("%d");
    // Only the first "%d" is replaced, and a text without one is shown unchanged. The text is not
    // used as a printf format.
    if (at != std::string::npos) msg.replace(at, 2, std::to_string(code));
    ctx_.screen.sm_message(msg);
}

// Returns true with the message shown and the cursor on the row at fault, so a caller has only to
// stop.
bool Register::unkeyed_row_refused() {
    const int row = lines_ ? lines_->unkeyed_row() : 0;
    if (row == 0) return false;
    show_code(def_.lines.msg_unkeyed_row, row);
    ctx_.screen.sm_field_goto_occ(def_.lines.filled_by, row);
    return true;
}

// The hook comes last, when header and lines are both on the form.
void Register::show() {
    record_to_form(ctx_.screen, main_);
    if (lines_) lines_->show(main_);
    after_show();
}

// The buffer may still hold bytes when the file has no records, so both are asked.
bool Register::shows_stored_record() {
    return has_record() && ctx_.isam.isam_record_count(data_file()) > 0;
}

bool Register::has_record() const { return main_.any_set(); }

void Register::validate_shown() {
    if (has_record()) ctx_.screen.sm_form_validate();
}

// Reads into scratch_ first, so that a failed read leaves the shown record whole.
int Register::reread() {
    const int rc = ctx_.isam.isam_reread(data_file(), scratch_);
    if (rc == kIsamOk) main_.copy_from(scratch_);
    return rc;
}

// Only the key's fields of value matter. It may be scratch_ itself, as read_list_choice passes it.
int Register::read_equal(int k, const RecordBuffer& value) {
    const int key = key_no(k);
    if (key < 0) return kIsamBadNumber;
    const int rc = ctx_.isam.isam_find_eq(key, value.data(), scratch_);
    if (rc == kIsamOk) main_.copy_from(scratch_);
    return rc;
}

// Makes the record in main_ the file's current one. The bytes read go to scratch_, so main_ keeps
// what is shown even if the stored record differs.
int Register::reposition_on_main() {
    const int key = key_no(def_.unique_key);
    if (key < 0) return kIsamBadNumber;
    return ctx_.isam.isam_find_eq(key, main_.data(), scratch_);
}

// Leaves in work_ the highest record of the key, or the highest one not above the given prefix;
// work_ loses whatever it held.
int Register::last_record(int k, const RecordBuffer* prefix, int prefix_len) {
    Isam& isam = ctx_.isam;
    const int key = key_no(k);
    if (key < 0) return kIsamBadNumber;
    int rc;
    if (prefix != nullptr && prefix_len > 0) {
        // The key value is built before the read: the prefix may be work.
        rc = isam.isam_find_le_prefix(key, prefix->data(), work_, prefix_len);
    } else {
        work_.clear();
        rc = isam.isam_last(key, work_);
    }
    // Callers find zeros after a failed read, not the remains of an earlier record.
    if (rc != kIsamOk) work_.clear();
    return rc;
}

int Register::restore_position(int k) {
    Isam& isam = ctx_.isam;
    const int key = key_no(k);
    if (key < 0) return kIsamBadNumber;
    // At or above, not equal: when no record has main_'s key, the next one in key order becomes
    // current and replaces main_.
    const int rc = isam.isam_find_ge(key, main_.data(), scratch_);
    if (rc == kIsamOk) main_.copy_from(scratch_);
    return rc;
}

// Takes the highest stored number, adds one and formats it to the given width. Returns 0 when it
// fits and 1 when the digits are used up; *out is then left alone. It overwrites work_ through
// last_record.
int Register::next_number(int k, std::string_view field, int digits, std::string* out, char fill,
                          const RecordBuffer* prefix, int prefix_len) {
    long last = 0;
    if (last_record(k, prefix, prefix_len) == kIsamOk) {
        const std::string text = work_.text(field);
        // Leading zeros and blanks are no matter: "00041" gives 41. Text that does not start with
        // a number gives 0, so numbering starts at 1.
        last = std::strtol(text.c_str(), nullptr, 10);
        if (last < 0) last = 0;
    }
    long limit = 1;
    // Three digits give a limit of 1000, so 998 is followed by 999 and after 999 nothing fits.
    // Stopping at 10^9 keeps the product inside a 32-bit long.
    for (int i = 0; i < digits && limit < 1000000000L; ++i) limit *= 10;
    const bool fits = last + 1 < limit;
    if (fits && out != nullptr) {
        char buf[24];
        const int width = digits < 0 ? 0 : digits > 9 ? 9 : digits;  // numbers stay below 10^9
        // After 41, with five digits, the fill '0' gives "00042"; another fill gives 42 with three
        // blanks before it.
        if (fill == '0')
            std::snprintf(buf, sizeof buf, "%0*ld", width, last + 1);
        else
            std::snprintf(buf, sizeof buf, "%*ld", width, last + 1);
        *out = buf;
    }
    // Back to the record being edited, so that a following rewrite acts on it.
    restore_position(k);
    return fits ? 0 : 1;
}

// --- browse ------------------------------------------------------------------------

int Register::init() {
    // The file's current record decides what is shown; without one, both buffer and screen are
    // emptied, so has_record turns false.
    if (reread() == kIsamOk) {
        show();
    } else {
        main_.clear();
        ctx_.screen.clear_screen();
    }
    return 0;
}

int Register::step(bool forward) {
    Screen& s = ctx_.screen;
    Isam& isam = ctx_.isam;
    const int field = s.sm_field_current();
    // The key last used by a search or by the start position sets the order of browsing; until
    // there is one, the first key does.
    const int key = browse_key_ >= 0 ? browse_key_ : key_no(1);
    int rc = forward ? isam.isam_next(key, scratch_) : isam.isam_prev(key, scratch_);
    if (rc == kIsamNoCurrent)  // nothing shown yet: start at the end walked towards
        rc = forward ? isam.isam_first(key, scratch_) : isam.isam_last(key, scratch_);
    // Reaching the end is not an error: no message is given and main_ is shown again as it was.
    if (rc == kIsamOk)
        main_.copy_from(scratch_);
    else if (rc != kIsamEnd)
        show_code(forward ? def_.msg_next_error : def_.msg_prev_error, rc);
    show();
    validate_shown();
    if (field > 0) s.sm_field_goto_no(field);
    return 0;
}

int Register::prev() { return step(false); }
int Register::next() { return step(true); }

// --- add and edit --------------------------------------------------------------------

void Register::prepare_add() { ctx_.screen.clear_screen(); }

// An add has cleared the screen, so the file's current record is read again; an edit has not
// touched main_, which is enough to put the stored values back.
void Register::after_cancel(Entry mode) {
    if (mode == Entry::Add)
        init();
    else
        show();
}

int Register::add() { return run_entry(Entry::Add); }

int Register::edit() {
    if (!shows_stored_record()) return 0;  // nothing to correct
    if (lines_) {
        // Lines the table cannot hold would be lost by the rewrite.
        std::vector<RecordBuffer> stored;
        const int rc = lines_->read(main_, &stored);
        if (rc != kIsamOk) {
            show_code(def_.msg_save_error, rc);
            return 0;
        }
        // Checked before the lock and the entry, so the clerk does not type into a table that
        // cannot take all the lines.
        if (static_cast<int>(stored.size()) > def_.lines.capacity) {
            show_code(def_.msg_line_capacity, def_.lines.capacity);
            return 0;
        }
    }
    if (!hold_shown()) return 0;
    run_entry(Entry::Edit);
    // The lock from hold_shown covers the whole entry and is given back whether the entry was
    // saved or dropped.
    ctx_.isam.isam_unlock_record(data_file());
    return 0;
}

bool Register::hold_shown() {
    Isam& isam = ctx_.isam;
    if (isam.isam_server() == nullptr) return true;  // the files are this program's alone
    // Locking acts on the file's current record, so the file is first moved to the one on screen.
    int rc = reposition_on_main();
    if (rc == kIsamOk) rc = isam.isam_lock_record(data_file());
    if (rc == kIsamInUse) {
        ctx_.screen.sm_message(kMsgHeldByOther);
        return false;
    }
    // What another seat saved since it was shown is what is edited.
    if (rc == kIsamOk) rc = isam.isam_reread(data_file(), scratch_);
    if (rc != kIsamOk) {
        // The failure may have come after the lock was gained, so it is released before leaving.
        isam.isam_unlock_record(data_file());
        show_code(def_.msg_save_error, rc);
        return false;
    }
    main_.copy_from(scratch_);
    show();
    return true;
}

// Loops over the keys until the entry is stored, fails or is dropped. Of save's results, 1 and -1
// end the loop, 0 moves the cursor to the first field, and 2 leaves it where the refusing check
// put it.
int Register::run_entry(Entry mode) {
    Screen& s = ctx_.screen;
    const int field = s.sm_field_current();
    if (mode == Entry::Add) {
        prepare_add();
    } else {
        // Keeps the header as stored: the old lines and the e-invoice data are found by it even
        // when the clerk changes the code or number.
        old_.copy_from(main_);
        prepare_edit();
    }
    s.load_keyset(keyset_entry());
    s.sm_field_goto_no(1);
    // Counted after the form is prepared, so values filled in by the program do not make the exit
    // key ask.
    const std::uint64_t edits = s.sm_edit_count();
    for (;;) {
        const int key = s.sm_form_input();
        if (key == key::XMIT) {
            const int r = save(mode);
            if (r == -1) {
                // Nothing was stored: the form shows the stored record again,
                // so that a later edit or delete acts on what is shown.
                after_cancel(mode);
                break;
            }
            if (r == 1) break;
            if (r == 0) s.sm_field_goto_no(1);
        } else if (key == key::EXIT) {
            // Lines typed are more than a moment's work: not thrown away
            // without asking.
            if (lines_ && s.sm_edit_count() != edits && s.sm_query(kAskDropEntry) != key::YES) continue;
            after_cancel(mode);
            break;
        } else {
            on_input_key(mode, key);
        }
    }
    if (field > 0) s.sm_field_goto_no(field);
    s.load_keyset(keyset_normal());
    return 0;
}

// Builds the record in work_, checks it and its lines, then writes all of it. Returns 1 when
// stored, 0 or 2 when the clerk should correct or retry, and -1 when the write failed for another
// reason.
int Register::save(Entry mode) {
    Screen& s = ctx_.screen;
    // An edit starts from the stored record, so that bytes the form does not
    // show keep their values.
    if (mode == Entry::Add)
        work_.clear();
    else
        work_.copy_from(main_);
    if (form_to_record(s, work_) == 0) {
        s.sm_message(def_.msg_wrecord);
        return 0;
    }
    if (!before_save(mode, work_)) return 2;
    // A header starting with 0xFF is refused before anything is written; collect_lines refuses
    // lines the same way.
    if (work_.size() > 0 && work_.data()[0] == 0xFF) {
        s.sm_message(kMsgFreeSlotByte);
        return 0;
    }
    std::vector<RecordBuffer> lines;
    // The lines are checked before the transaction opens, so a faulty row needs no rollback.
    if (lines_ && !collect_lines(mode, &lines)) return 2;

    bool duplicate = false;
    const int rc = write_all(mode, lines, &duplicate);
    if (rc != kIsamOk) {
        // The file's current record is the one shown again.
        if (has_record()) reposition_on_main();
        // On an add, a number taken in the meantime can be drawn anew. Each nested save raises
        // redraws_ by one, so at most kRedraws further tries follow.
        if (duplicate && mode == Entry::Add && redraws_ < kRedraws && redraw_number()) {
            ++redraws_;
            // The nested save clears work_ and reads the form again, so nothing left in work_
            // carries over to it.
            const int again = save(mode);
            redraws_ = 0;
            return again;
        }
        if (duplicate) {
            s.sm_message(mode == Entry::Add ? def_.msg_duplicate_add : def_.msg_duplicate_edit);
            return 0;
        }
        if (rc == kIsamInUse) {
            s.sm_message(kMsgSeatBusy);  // nothing was stored; the clerk may try again
            return 0;
        }
        show_code(def_.msg_save_error, rc);
        return -1;
    }
    // Done only after the commit: until here main_ still matches the stored record, which
    // reposition_on_main and a cancel depend on.
    main_.copy_from(work_);
    // After an edit old_ keeps the earlier values, so after_save can still compare the two.
    if (mode == Entry::Add) old_.copy_from(main_);
    after_save(mode);
    return 1;
}

bool Register::collect_lines(Entry mode, std::vector<RecordBuffer>* lines) {
    Screen& s = ctx_.screen;
    const LinesDef& ld = def_.lines;
    // 0 means good rows. With a capacity of 50, a result of 51 means too many lines, and 7 means a
    // gap at row 7.
    const int bad = lines_->rows_from_form(work_, lines);
    if (bad != 0) {
        if (bad > ld.capacity)
            show_code(def_.msg_line_capacity, ld.capacity);
        else
            show_code(def_.msg_line_gap, bad);
        s.sm_field_goto_occ(ld.filled_by, bad);
        return false;
    }
    for (std::size_t i = 0; i < lines->size(); ++i) {
        RecordBuffer& line = (*lines)[i];
        // The index counts from 0 and the form's rows from 1. No message is given here on a
        // refusal; that is left to check_line.
        if (!check_line(mode, static_cast<int>(i) + 1, line)) return false;
        if (line.size() > 0 && line.data()[0] == 0xFF) {
            s.sm_message(kMsgFreeSlotByte);
            s.sm_field_goto_occ(ld.filled_by, static_cast<int>(i) + 1);
            return false;
        }
    }
    return true;
}

int Register::write_all(Entry mode, const std::vector<RecordBuffer>& lines, bool* header_duplicate) {
    Isam& isam = ctx_.isam;
    // On a server a save another seat's lost race (a deadlock, a lock not
    // had in time) rolled back is made again whole, a few times.
    const int attempts = isam.isam_server() ? 3 : 1;
    int rc = kIsamOk;
    // Only kIsamInUse leads to another attempt. transaction_begun runs on each attempt but
    // transaction_ended once after the loop, so what the first sets up must bear being set up
    // again.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        rc = isam.isam_begin();
        if (rc != kIsamOk) return rc;
        transaction_begun();
        rc = write_in_transaction(mode, lines, header_duplicate);
        if (rc != kIsamOk) roll_back();
        if (rc != kIsamInUse) break;
    }
    transaction_ended();
    return rc;
}

// The order matters: the header goes first, so a duplicate shows before any line is touched; old
// lines are taken back before new ones are written, so their effects do not count twice; the
// commit comes last. A step that fails returns its code, and write_all rolls back.
int Register::write_in_transaction(Entry mode, const std::vector<RecordBuffer>& lines, bool* header_duplicate) {
    Isam& isam = ctx_.isam;
    int rc;
    if (mode == Entry::Add) {
        rc = isam.isam_add(data_file(), work_);
    } else {
        // The rewrite acts on the record on the screen, wherever the file
        // was positioned since.
        rc = reposition_on_main();
        if (rc == kIsamOk) rc = isam.isam_rewrite(data_file(), work_);
    }
    // The flag speaks of the header alone. A duplicate among the lines returns the same code
    // without it, and save reports that as a general save error.
    if (rc != kIsamOk) {
        *header_duplicate = rc == kIsamDuplicate;
        return rc;
    }
    // The record's e-invoice data follows a changed code or number.
    if (mode == Entry::Edit && (rc = follow_companion(isam, ctx_.file_defs, def_.file_pos, old_, &work_)) != kIsamOk)
        return rc;
    if (lines_) {
        const LineEffect effect = [this](const RecordBuffer& line, int sign) { return apply_line(line, sign); };
        // An edit takes back the lines stored under the header as it was.
        if (mode == Entry::Edit && (rc = lines_->take_back(old_, effect)) != kIsamOk) return rc;
        if ((rc = lines_->write(lines, effect)) != kIsamOk) return rc;
    }
    if ((rc = within_save(mode, work_)) != kIsamOk) return rc;
    // A failed commit is returned like any other failure.
    return isam.isam_commit();
}

void Register::roll_back() {
    Isam& isam = ctx_.isam;
    // A failed step may already have ended the transaction, and then there is nothing to undo.
    if (!isam.isam_in_transaction()) return;
    const int rc = isam.isam_rollback();
    if (rc != kIsamOk) show_code(kMsgRollback, rc);
}

// --- delete ----------------------------------------------------------------------------

void Register::position_after_delete() {
    Isam& isam = ctx_.isam;
    const int key = browse_key_ >= 0 ? browse_key_ : key_no(1);
    // Prefers the record before the deleted one; when the first was deleted, the one after it is
    // taken.
    int rc = isam.isam_prev(key, scratch_);
    if (rc != kIsamOk) rc = isam.isam_next(key, scratch_);
    if (rc == kIsamOk)
        main_.copy_from(scratch_);
    else
        main_.clear();  // the file is empty now
}

// Made in a single attempt, unlike write_all: a busy file is reported and the clerk may ask again.
int Register::delete_all() {
    int rc = ctx_.isam.isam_begin();
    if (rc != kIsamOk) return rc;
    transaction_begun();
    rc = delete_in_transaction();
    if (rc != kIsamOk) roll_back();
    transaction_ended();
    return rc;
}

int Register::delete_in_transaction() {
    Isam& isam = ctx_.isam;
    int rc;
    if (lines_) {
        // The lines go while main_ still identifies their header, and apply_line gets each one to
        // undo its effect.
        rc = lines_->take_back(main_, [this](const RecordBuffer& line, int sign) { return apply_line(line, sign); });
        if (rc != kIsamOk) return rc;
    }
    // The record's e-invoice data goes with it.
    rc = follow_companion(isam, ctx_.file_defs, def_.file_pos, main_, nullptr);
    // The steps before may have moved the file, and isam_delete removes whatever record is
    // current.
    if (rc == kIsamOk) rc = reposition_on_main();
    if (rc == kIsamOk) rc = isam.isam_delete(data_file());
    if (rc != kIsamOk) return rc;
    return isam.isam_commit();
}

int Register::remove() {
    Screen& s = ctx_.screen;
    if (!shows_stored_record()) return 0;  // nothing to delete
    const int field = s.sm_field_current();
    // Held before the question, so the clerk answers for the record as it is stored now.
    if (!hold_shown()) return 0;
    if (s.sm_query(delete_question()) != key::YES) {
        ctx_.isam.isam_unlock_record(data_file());
        return 0;
    }
    const int rc = delete_all();
    ctx_.isam.isam_unlock_record(data_file());
    if (rc != kIsamOk) {
        reposition_on_main();  // the record stays the file's current one
        show_code(def_.msg_delete_error, rc);
    } else {
        // old_ keeps the deleted record for after_delete, since position_after_delete then
        // overwrites main_ with a neighbour.
        old_.copy_from(main_);
        after_delete();
        position_after_delete();
    }
    show();
    validate_shown();
    s.sm_array_unmark();
    if (field > 0) s.sm_field_goto_no(field);
    return 0;
}

// --- find ------------------------------------------------------------------------------

void Register::build_search_record(RecordBuffer& search) {
    Screen& s = ctx_.screen;
    for (const SearchField& c : def_.criteria) {
        std::string value;
        s.sm_field_get(value, c.form_field);
        // With five digits, a typed 42 is searched as 00042 and shown so on the form; a value that
        // is not a code is searched as typed.
        if (c.digits > 0) {
            // A typed code means the stored code: digits with leading zeros.
            if (auto code = typed_digits(value, static_cast<std::size_t>(c.digits))) {
                value = *code;
                s.sm_field_put(c.form_field, value);
            }
        }
        search.set_text(c.record_field, value);
    }
}

void Register::fill_list_row(int row, const RecordBuffer& record) {
    Screen& s = ctx_.screen;
    for (const ListColumn& c : def_.columns) {
        const FieldDesc* f = record.desc().find(c.record_field);
        // Columns have to be Double, Text or Date fields, since text() gives an empty string for
        // the integer types.
        if (f != nullptr && f->type == FieldType::Double)
            s.sm_field_put_double(c.list_field, row, record.number(c.record_field));
        else
            s.sm_field_put_occ(c.list_field, row, record.text(c.record_field));
    }
}

// Criteria window, then list window: leaving the list returns to the criteria, and leaving the
// criteria ends the search. Returns 0 when a record was chosen and -1 otherwise.
int Register::find(std::string_view mode) {
    Screen& s = ctx_.screen;
    Isam& isam = ctx_.isam;
    const bool silent = is_no_output(mode);
    if (s.sm_window_open(def_.criteria_form, def_.criteria_line, def_.criteria_col) != 0) return -1;
    prepare_search();
    for (;;) {
        s.load_keyset(keyset_entry());
        const int key = s.sm_form_input();
        if (key == key::EXIT) break;
        if (key != key::XMIT) continue;

        work_.clear();
        build_search_record(work_);
        // Zeros from an earlier, longer search would be missing otherwise, and the prefix length
        // below is counted up to the first zero byte.
        std::memset(key_.data(), 0, key_.size());
        const int k = pick_search_key(isam, ctx_.file_defs, def_.file_pos, work_.data(), key_.data(), 0, 0,
                                      def_.search_minimum);
        if (k == kSearchKeyFailed) {
            s.sm_message(kMsgKeyBuild);
            continue;
        }
        // Set even if nothing is found afterwards, so prev and next follow the order last
        // searched.
        browse_key_ = k;
        if (k == data_file()) {  // nothing typed: physical order, nothing to find
            s.sm_beep();
            continue;
        }
        int rc;
        if (def_.prefix_search) {
            int n = 0;
            // A key holding ANA and then zeros gives a length of 3, and the read is held to keys
            // starting with those letters.
            const int klen = static_cast<int>(key_.size());
            while (n < klen && key_[static_cast<std::size_t>(n)] != 0) ++n;
            rc = isam.isam_get_ge_prefix(k, key_.data(), work_, n);
        } else {
            rc = isam.isam_get_ge(k, key_.data(), work_);
        }
        if (rc != kIsamOk) {
            s.sm_beep();
            continue;
        }
        if (s.sm_window_open(def_.list_form, def_.list_line, def_.list_col) != 0) continue;
        s.sm_clear_all();
        int rows = s.sm_max_occ(def_.choice_column);
        if (rows <= 0) rows = 50;
        for (int row = 1; row <= rows; ++row) {
            fill_list_row(row, work_);
            // Stops before reading a record the list has no row for.
            if (row == rows) break;
            // In a prefix search the list ends with the last record sharing the prefix; otherwise
            // it runs on in key order.
            rc = def_.prefix_search ? isam.isam_next_in_set(k, work_) : isam.isam_next(k, work_);
            if (rc != kIsamOk) break;
        }
        if (choose_from_list(silent) != 0) return 0;
    }
    // Left the search: the file's current record is the last one read.
    s.sm_window_close();
    reread();
    if (!silent) {
        show();
        // The record read last replaces the one shown before: its
        // calculated fields are computed again.
        validate_shown();
        s.sm_array_unmark();
        s.load_keyset(keyset_normal());
    }
    return -1;
}

int Register::read_list_choice(int row) {
    Screen& s = ctx_.screen;
    std::string chosen;
    s.sm_field_get_occ(chosen, def_.choice_column, row);
    // Rebuilds the key from the texts in the row. A key of several fields needs its other parts in
    // choice_more, or the exact read does not find the record.
    scratch_.clear();
    scratch_.set_text(def_.choice_field, chosen);
    for (const ListColumn& c : def_.choice_more) {
        std::string more;
        s.sm_field_get_occ(more, c.list_field, row);
        scratch_.set_text(c.record_field, more);
    }
    return read_equal(def_.choice_key, scratch_);
}

int Register::choose_from_list(bool silent) {
    Screen& s = ctx_.screen;
    Isam& isam = ctx_.isam;
    for (;;) {
        s.load_keyset(keyset_normal());
        const int key = s.sm_list_select();
        if (silent) s.load_keyset(keyset_entry());
        if (key == key::EXIT) {
            s.sm_window_close();
            return 0;
        }
        if (key != key::XMIT) continue;
        const int row = s.sm_occ_current();
        const int rc = read_list_choice(row > 0 ? row : 1);
        if (rc != kIsamOk) {
            show_code(def_.msg_not_found, rc);
            // The chosen record could not be read, so the first one in browsing order is shown in
            // its place.
            const int bk = browse_key_ >= 0 ? browse_key_ : key_no(1);
            if (isam.isam_first(bk, scratch_) == kIsamOk) main_.copy_from(scratch_);
        }
        // Both windows close before show, which writes to the form that is then current.
        s.sm_window_close();  // the list
        s.sm_window_close();  // the criteria
        // A silent search changes main_ but not the screen, and leaves showing it to the caller.
        if (!silent) {
            show();
            validate_shown();
            s.sm_array_unmark();
        }
        return 1;
    }
}

// --- commands --------------------------------------------------------------------------

long count_records(AppContext& ctx, int file_pos, std::string_view record_name,
                   const std::function<bool(const RecordBuffer&)>& counts) {
    if (file_pos < 0 || file_pos >= static_cast<int>(ctx.file_defs.size())) return 0;
    const FileDef& def = ctx.file_defs[static_cast<std::size_t>(file_pos)];
    const RecordDesc* desc = find_record(record_name);
    if (def.file_no < 0 || desc == nullptr) return 0;
    RecordBuffer r(desc);
    long n = 0;
    // Walks the file by its own number, not by a key, and so moves its current record; a caller
    // that needs the old position must restore it.
    for (int rc = ctx.isam.isam_first(def.file_no, r); rc == kIsamOk; rc = ctx.isam.isam_next(def.file_no, r))
        if (counts(r)) ++n;
    return n;
}

bool register_commands(FunctionRegistry& registry, Register& reg, const std::string& name) {
    // The commands keep this pointer, so the register must outlive the registry's use of them.
    Register* r = &reg;
    bool ok = registry.add_screen("init_" + name, [r](const std::string&, int) { return r->init(); });
    // ok stands on the right of && so that the remaining commands are still registered after one
    // has failed.
    ok = registry.add_control("prev_" + name, [r](const std::string&) { return r->prev(); }) && ok;
    ok = registry.add_control("next_" + name, [r](const std::string&) { return r->next(); }) && ok;
    ok = registry.add_control("find_" + name, [r](const std::string& control) { return r->find(control); }) && ok;
    ok = registry.add_control("add_" + name, [r](const std::string&) { return r->add(); }) && ok;
    ok = registry.add_control("edit_" + name, [r](const std::string&) { return r->edit(); }) && ok;
    ok = registry.add_control("delete_" + name, [r](const std::string&) { return r->remove(); }) && ok;
    return ok;
}

}  // namespace knjiga
