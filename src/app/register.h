#pragma once
// The register pattern: one full-screen form showing one record of a data
// file, with a menu bar of previous, next, find, add, edit and delete. Every
// register of the program (articles, documents, accounts, vouchers,
// partners, fixed assets, interest calculations) works the same way; a
// register states only what differs:
//
//   - a RegisterDef: the data file, the record, a unique key, the search
//     windows and the list columns, the messages, and for a header with
//     lines its LinesDef (app/lines.h);
//   - overrides of the hooks below (checks before a save, a line's effect
//     on other files, extra keys during input, ...).
//
// The Register object holds the module's record buffers and its browse key:
//   main   the record on the screen; a selecting search leaves its choice here
//   old    the record as it was before the running change (add: the new
//          record; edit and delete: the record before) - the stored lines
//          of an edited header are found by it
//   work   edited record before the rewrite, search record, list rows
//   key    key values; scratch    reads that must not disturb the others
//
// The commands return what registered control functions return: 0, and for
// find -1 when the user leaves the search. Failures are shown as messages
// (texts of the register definition, "%d" receiving the ISAM code).
//
// SAVES. Add, edit and delete are each one store transaction
// (Isam::isam_begin ... isam_commit): the header, every line taken back and
// written, and whatever apply_line moves in other files. Before the
// transaction begins, the whole form is checked: before_save for the
// header, the rows of the table (below), check_line for every line; a
// refusal keeps the user in input and writes nothing. Inside it, the first
// failure (an ISAM code of the header, of a line, of apply_line, or of the
// commit) rolls the whole transaction back. Nothing waits for a key while
// it is open: what the line hooks have to tell is shown once it has ended
// (transaction_ended). What a failure leaves behind:
//   - the files as they were before the command (the store's roll back;
//     when that fails too, its code is shown and the store's log
//     brings the files to their last committed state at their next open);
//   - a duplicate header key: its message, the user stays in input with
//     what was typed;
//   - any other code: msg_save_error (msg_delete_error) with the code, the
//     command ends and the form shows the stored record again with its
//     stored lines (add: the record shown before the add, or an empty form).
//
// ROWS OF THE TABLE. A row is a line when its `filled_by` field holds
// anything but blanks; line numbers are the row numbers 1, 2, ... An empty
// row before a filled one is refused, never dropped and never closed up
// silently: msg_line_gap is shown with the row's number and the cursor goes
// to that row's `filled_by` field (delete the row or fill it). A filled row
// past the capacity is refused the same way (msg_line_capacity). An edit
// of a header whose stored lines do not all fit the table is refused
// (msg_line_capacity) before any input, so that no stored line is lost.
//
// Keyboard: every command that lets the user type installs keyset_entry
// before its input and keyset_normal after it (a selecting search keeps
// keyset_entry, because its caller is in input).
//
// A register in a few lines (the interest calculations, say):
//
//   class Interest : public Register {
//   public:
//       explicit Interest(AppContext& ctx) : Register(ctx, kamate_def()) {}
//   protected:
//       // A line's side effect: +1 written, -1 taken back; an ISAM code
//       // other than 0 rolls the whole save back.
//       int apply_line(const RecordBuffer& line, int sign) override {
//           return add_to_totals(line.number("t_iznos") * sign);
//       }
//       bool check_line(Entry, int row, RecordBuffer& line) override {
//           if (line.text("t_dvo").empty()) { ctx_.screen.sm_message("Datum?");
//               ctx_.screen.sm_field_goto_occ("t_dvo", row); return false; }
//           return true;
//       }
//   private:
//       static RegisterDef kamate_def() {
//           RegisterDef s;
//           s.file_pos = kKamate;  s.record_name = "kamate";  s.unique_key = 2;
//           s.start = {.last = true};                   // the last along key 1
//           s.criteria_form = "kamate_s";  s.list_form = "kamate_c";
//           s.criteria = {{"kk_firma", "ka_firma"}};
//           s.columns = {{"kk_firma_a", "ka_firma"}, {"kk_br_a", "ka_br"}};
//           s.choice_column = "kk_br_a";  s.choice_field = "ka_br";  s.choice_key = 2;
//           s.lines.file_pos = kKtrans;  s.lines.record_name = "ktrans";
//           s.lines.link = {{"ka_br", "ka_br"}};        // header -> line key prefix
//           s.lines.copied = {{"ka_tip", "ka_tip"}};    // repeated in every line
//           s.lines.number_field = "t_rbr";  s.lines.capacity = 24;
//           s.lines.filled_by = "t_fbr";
//           return s;
//       }
//   };
//
// Its work area registers the seven commands with one call and positions
// the register at start-up where its definition says:
//
//   void register_functions(FunctionRegistry& r) override {
//       register_commands(r, interest_, "kamate");  // init_kamate prev_kamate ...
//   }
//   void on_files_opened() override { interest_.position_at_start(); }
//
// The form's table: arrays named as the line record's fields (t_fbr,
// t_dvo, ... occ=N maxocc=24); the header's fields are single fields of the
// same form. show() fills both; the transfer of one row is
// row_to_form / form_row_to_record (app/record_form.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/lines.h"
#include "app/messages.h"
#include "app/record_buffer.h"
#include "app/start_position.h"
#include "store/records.h"

namespace knjiga {

struct AppContext;
class FunctionRegistry;  // app/function_registry.h

// A search criterion: a field of the criteria window copied into a field of
// the search record. digits > 0: a non-empty value is rewritten as that many
// digits with leading zeros ("%06ld"), in the window and in the record.
struct SearchField {
    std::string form_field;
    std::string record_field;
    int digits = 0;
};

// A column of the pick list: its array field and the record field shown.
struct ListColumn {
    std::string list_field;
    std::string record_field;
};

struct RegisterDef {
    int file_pos = 0;          // position in the file definitions (FilePos)
    std::string record_name;   // the file's record (store/records.h); its
                               // length must be the file's record length
    int unique_key = 1;        // a key (1-based) without duplicates: the pattern
                               // finds a record again by it before a rewrite or
                               // delete and after an add
    StartPosition start;       // the record shown at start-up and the browse
                               // key (app/start_position.h): by default the
                               // first along key 1

    // Find: criteria window ("NAME_s") and pick list ("NAME_c").
    std::string criteria_form;
    int criteria_line = 15, criteria_col = 5;
    std::string list_form;
    int list_line = 2, list_col = 10;
    std::vector<SearchField> criteria;
    int search_minimum = 0;    // pick_search_key's minimum (1: keys begin with a type)
    bool prefix_search = false;  // list the records whose key begins with the
                                 // typed value (isam_get_ge_prefix and
                                 // isam_next_in_set) instead of every record
                                 // from the first key >= the value on
    std::vector<ListColumn> columns;
    std::string choice_column;   // list column naming the chosen record; its
                                 // capacity is the number of rows filled
    std::string choice_field;    // record field that text goes into
    int choice_key = 1;          // key (1-based) the chosen record is read by
    std::vector<ListColumn> choice_more;  // further columns of the chosen row
                                          // that key needs (a voucher's type
                                          // beside its number)

    // Messages. The ones marked "%d" get the ISAM code (one %d at most).
    // By default the shared texts (app/messages.h).
    std::string msg_wrecord = error_texts[kErrWrecord];  // the form could not be read
    std::string msg_duplicate_add;                       // duplicate key on add
    std::string msg_duplicate_edit;                      // duplicate key on edit
    std::string msg_save_error = error_texts[kErrAddMain];     // %d
    std::string msg_prev_error = error_texts[kErrPosition];    // %d
    std::string msg_next_error = error_texts[kErrPosition];    // %d
    std::string msg_delete_error = error_texts[kErrDelete];    // %d
    std::string msg_delete_query = error_texts[kErrDeleteQuery];
    std::string msg_not_found = error_texts[kErrNotFound];     // chosen row unreadable; %d allowed
    std::string msg_line_gap = "Prazan redak %d izmedju stavki: popunite ga ili ga izbrisite.";  // %d row
    std::string msg_line_capacity = "Previse stavki: najvise %d.";  // %d the capacity

    // The lines of a header-and-lines register (app/lines.h); none by default.
    LinesDef lines;
};

// Shown when a record to be saved begins with the byte 0xFF, which the data
// file reserves for free slots.
inline constexpr const char* kMsgFreeSlotByte = "Prvi znak zapisa ne smije biti znak 255.";
// With the store on a server: the shown record is being edited (or
// deleted) at another seat, so it cannot be edited or deleted here now.
inline constexpr const char* kMsgHeldByOther = "Zapis upravo mijenja drugi korisnik.";
// A save another seat kept from going through (it holds the books for a
// run, or a lock was not had in time): nothing was stored.
inline constexpr const char* kMsgSeatBusy = "Drugi korisnik upravo radi s knjigama; spremanje nije uspjelo, pokusajte ponovo.";
// Shown when the store cannot roll a failed save back (%d: its code).
inline constexpr const char* kMsgRollback = "GRESKA - PONISTAVANJE PROMJENA, (%d)";
// Asked when Esc would drop what was typed into a header with lines (a new
// one or one being corrected); with nothing typed Esc leaves at once.
inline constexpr const char* kAskDropEntry = "Unos nije spremljen. Odustati (da/ne)?";
// Shown when pick_search_key cannot build a key.
inline constexpr const char* kMsgKeyBuild = "Greska pri formiranju kljuca";

class Register {
public:
    // The mode of a find call that only selects: no form output.
    static constexpr std::string_view kNoOutput = "NO_OUTPUT";

    enum class Entry { Add, Edit };

    // Throws std::invalid_argument when the record is unknown or its buffer
    // is shorter than the file's records, or the lines are declared wrongly
    // (LineSet). Touches neither the screen nor the files.
    Register(AppContext& ctx, RegisterDef def);
    virtual ~Register();
    Register(const Register&) = delete;
    Register& operator=(const Register&) = delete;

    // --- the commands -------------------------------------------------------
    // Entry function of the form: re-reads the current record and shows it;
    // no current record clears the form. Returns 0. A register that shows
    // more on entry overrides it and calls Register::init() first.
    virtual int init();
    // One step along browse_key. The end of the file (101) is silent and
    // keeps the record; no current record (100) starts at the last / first
    // record; other codes show msg_prev_error / msg_next_error. The form is
    // shown and validated, the cursor goes back. Returns 0.
    int prev();
    int next();
    // The search. mode "NO_OUTPUT" (or a control string whose first word
    // after the function name is NO_OUTPUT) only selects into main. Returns
    // 0 when a record was chosen (it is then in main), -1 when the user left.
    // Interactive, the record then in main is shown and the form validated
    // (validate_shown) on both paths: chosen, and left (the file's current
    // record, the one read last for the list).
    int find(std::string_view mode);
    // Add and edit: input until End saves (XMIT) or Esc leaves (EXIT); the
    // save is one transaction (SAVES above). A duplicate header key shows
    // its message and keeps the user in input at the first field. Any other
    // failure shows msg_save_error and ends the command as EXIT would
    // (after_cancel): the form shows the stored record again, never a
    // record that is not on file. Returns 0. With the store on a server
    // the record is held for this seat while it is edited or deleted
    // (hold_shown): held elsewhere, kMsgHeldByOther and nothing more; a
    // save another seat kept from going through shows kMsgSeatBusy and
    // leaves the user in input.
    int add();
    int edit();
    // Asks delete_question(); on yes deletes the record on the screen with
    // its lines (each taken back by apply_line(line, -1)) in one
    // transaction and shows the previous one along browse_key (or the next,
    // or an empty form). A failure rolls back, shows msg_delete_error and
    // the record stays shown. Nothing happens in an empty file or when no
    // record is shown (no question either). Returns 0.
    int remove();

    // True when the control string or mode text asks for a selecting search.
    static bool is_no_output(std::string_view mode_or_control);

    // --- state ----------------------------------------------------------------
    RecordBuffer& main() { return main_; }
    RecordBuffer& old() { return old_; }
    RecordBuffer& work() { return work_; }
    const RecordBuffer& main() const { return main_; }
    int browse_key() const { return browse_key_; }
    void set_browse_key(int key) { browse_key_ = key; }
    const RegisterDef& def() const { return def_; }
    // The lines of a header-and-lines register; null without lines.
    LineSet* lines() { return lines_.get(); }

    // Start-up: reads the file's start record (RegisterDef::start) into
    // main and makes its key the browse key. An empty file leaves main
    // empty. Returns the ISAM code.
    int position_at_start();

    // Key number of key k (1-based) of the register's file; the data file
    // number for k = 0. -1 when the file is not open.
    int key_no(int k) const;
    int data_file() const { return key_no(0); }

    // --- helpers for registers and other modules ----------------------------
    // Copies main to the form, fills the table with its stored lines, and
    // runs after_show().
    void show();
    // True when main holds a record (any byte set).
    bool has_record() const;
    // True when main holds a record and the file holds any: something the
    // edit and delete commands can act on.
    bool shows_stored_record();
    // Validates the form (calculations, field functions) when it shows a
    // record; an empty form is not validated, so that its required fields
    // give no messages. A register may put figures of its own after it.
    virtual void validate_shown();
    // Reads the current record into main; returns the ISAM code (main is
    // unchanged on failure).
    int reread();
    // Reads the record whose key k (1-based) equals the key built from
    // `value` (a record holding the wanted field values) into main. Returns
    // the ISAM code; main is unchanged on failure.
    int read_equal(int k, const RecordBuffer& value);
    // The next free number for a numbered register: the last record along
    // key k (into work; of the records whose key begins as *prefix's, see
    // last_record), its `field` read as a number + 1 (1 for none), written
    // with `digits` digits into *out: leading zeros, or blanks for fill
    // ' '. The file position is restored afterwards: the first record with
    // key k >= the key of main is read into main. Returns 0, or 1 when the
    // number would need more than `digits` digits (*out untouched).
    int next_number(int k, std::string_view field, int digits, std::string* out, char fill = '0',
                    const RecordBuffer* prefix = nullptr, int prefix_len = 0);
    // The last record along key k into work: of the whole file
    // (prefix_len 0), or of the records whose key k begins with the first
    // prefix_len bytes of the key built from *prefix (which may be work
    // itself), as the numbering of a document or voucher type needs.
    // Returns the ISAM code (101: no such record; work is then cleared).
    int last_record(int k, const RecordBuffer* prefix = nullptr, int prefix_len = 0);
    // Makes the record in main the file's current record again after reads
    // elsewhere: the first record with key k >= the key of main is read into
    // main (unchanged when there is none). Returns the ISAM code.
    int restore_position(int k);
    // Shows a message with the ISAM code (the text may hold one %d).
    void show_code(const std::string& text, int code);
    // For a before_save hook: true when a row of the table holds figures
    // without its key field (LinesDef::figures); its message is then shown
    // and the cursor is on that row's `filled_by` field.
    bool unkeyed_row_refused();

protected:
    // --- hooks ------------------------------------------------------------
    // After main was copied to the form (lines, movement lists, totals).
    virtual void after_show() {}
    // The question before the record shown is deleted: msg_delete_query.
    virtual std::string delete_question() { return def_.msg_delete_query; }
    // Before the input of add: by default the form is cleared.
    virtual void prepare_add();
    // Before the input of edit (after old = main).
    virtual void prepare_edit() {}
    // A key that ended input other than XMIT and EXIT (function keys).
    virtual void on_input_key(Entry, int /*key*/) {}
    // The form has been copied into `record`; return false to stay in input
    // (the hook shows why and may move the cursor). By default true.
    virtual bool before_save(Entry, RecordBuffer& /*record*/) { return true; }
    // Each filled row of the table as its line record (link, copied fields
    // and line number filled in), in row order, before anything is written;
    // return false to stay in input (the hook shows why and may move the
    // cursor, e.g. sm_field_goto_occ(field, row)). By default true.
    virtual bool check_line(Entry, int /*row*/, RecordBuffer& /*line*/) { return true; }
    // A line's side effect on other files inside the save's transaction:
    // sign +1 after the line was written, -1 before a stored line is
    // deleted (an edit takes every old line back, then writes the new ones;
    // a delete takes them back). Returns 0, or an ISAM code (any non-zero
    // value) to roll the whole save back. It must not move in the line
    // file, nor show anything (transaction_ended). By default 0.
    virtual int apply_line(const RecordBuffer& /*line*/, int /*sign*/) { return 0; }
    // A save's or delete's transaction has begun (again, when a race lost
    // on a server makes it again): what the line hooks keep to tell the
    // user starts afresh. By default nothing.
    virtual void transaction_begun() {}
    // That transaction has ended, committed or rolled back, before the
    // register shows anything of its own (its failure message, after_save):
    // the place to show what the line hooks kept, as nothing waits for a
    // key while the transaction is open. By default nothing.
    virtual void transaction_ended() {}
    // Further writes of a save inside its transaction, after the header and
    // its lines (`record` is the header written). Returns 0, or an ISAM
    // code to roll the whole save back. By default 0.
    virtual int within_save(Entry, const RecordBuffer& /*record*/) { return 0; }
    // After a successful add or rewrite: main holds the saved record, old the
    // record before (add: the saved record as well).
    virtual void after_save(Entry) {}
    // An add refused for a duplicate header key: when the key's number was
    // the one the register proposed, and another seat (the store on a
    // server) took it meanwhile, the hook puts the next free number on the
    // form and returns true, and the save is made again with it (at most
    // kRedraws times). By default false: the duplicate message.
    virtual bool redraw_number() { return false; }
    static constexpr int kRedraws = 20;
    // EXIT during input, and a save that failed with an ISAM error (after
    // its message). Add: the current record is read again and shown;
    // edit: main is shown again.
    virtual void after_cancel(Entry mode);
    // After a successful delete, before the next record is read (old holds
    // the deleted record).
    virtual void after_delete() {}
    // Positions main after a delete: previous along browse_key, else next;
    // none left: main cleared.
    virtual void position_after_delete();
    // The criteria window has just opened, before its first input.
    virtual void prepare_search() {}
    // Fills the search record from the criteria window (RegisterDef::criteria).
    virtual void build_search_record(RecordBuffer& search);
    // Reads the record that row `row` of the pick list names into main
    // (RegisterDef::choice_column, choice_more, choice_key); the ISAM code.
    virtual int read_list_choice(int row);
    // One row of the pick list from `record` (RegisterDef::columns; doubles with
    // the field's own decimals).
    virtual void fill_list_row(int row, const RecordBuffer& record);

    AppContext& ctx_;

private:
    int step(bool forward);
    int run_entry(Entry mode);
    // 1 saved; 0 input again at the first field; 2 input again where the
    // cursor is (a hook refused); -1 leave (failed).
    int save(Entry mode);
    // The rows of the table as lines of work (false: refused, cursor placed).
    bool collect_lines(Entry mode, std::vector<RecordBuffer>* lines);
    // The header and its lines, in one transaction: the first failure's code.
    // A failure inside rolls the transaction back.
    int write_all(Entry mode, const std::vector<RecordBuffer>& lines, bool* header_duplicate);
    int write_in_transaction(Entry mode, const std::vector<RecordBuffer>& lines, bool* header_duplicate);
    int delete_all();
    int delete_in_transaction();
    // Rolls an open transaction back; a failing roll back shows its code.
    void roll_back();
    int reposition_on_main();
    // On a server: holds the shown record for this seat (isam_lock_record)
    // and shows it as stored now; false, after the message, when another
    // seat holds it or it cannot be read. On the files: true.
    bool hold_shown();
    int redraws_ = 0;  // saves made again with a fresh number (redraw_number)
    int choose_from_list(bool silent);

    RegisterDef def_;
    std::unique_ptr<LineSet> lines_;
    RecordBuffer main_, old_, work_, scratch_;
    std::vector<unsigned char> key_;  // the search's key value
    int browse_key_ = -1;
};

// Registers the seven commands of `reg` under the register's name:
//   screen   init_NAME                  reg.init()
//   control  prev_NAME next_NAME        reg.prev() / reg.next()
//            find_NAME                  reg.find(control string): "^find_NAME
//                                       NO_OUTPUT" only selects
//            add_NAME edit_NAME delete_NAME   reg.add() / edit() / remove()
// Returns false when a name was already registered (FunctionRegistry keeps
// the first and lists the duplicate).
bool register_commands(FunctionRegistry& registry, Register& reg, const std::string& name);

// The stored records (of `record_name`) of the data file at `file_pos`
// (store/file_defs.h), in physical order, for which `counts` is true; 0
// when the file is not open.
// The file's current record is the last one read: a register of that file
// restores its position afterwards (restore_position).
long count_records(AppContext& ctx, int file_pos, std::string_view record_name,
                   const std::function<bool(const RecordBuffer&)>& counts);

}  // namespace knjiga
