#pragma once
// The register pattern: one full-screen form showing one record of a data
// file, with a menu bar of previous, next, find, add, edit and delete. Every
// register of the program (articles, documents, accounts, vouchers,
// partners, fixed assets, interest calculations) works the same way; a
// register states only what differs:
//
//   - a RegisterDef: the data file, the record name of the form transfer,
//     a unique key, the search windows and the list columns, the messages;
//   - overrides of the hooks below (lines of a header-and-lines document,
//     checks before a save, extra keys during input, ...).
//
// The Register object holds the module's record buffers and its browse key:
//   main   the record on the screen; a selecting search leaves its choice here
//   old    the record as it was before the running change (add: the new
//          record; edit and delete: the record before) - header-and-lines
//          registers find the stored lines of the old header by it
//   work   edited record before the rewrite, search record, list rows
//   key    key values; scratch    reads that must not disturb the others
//
// The commands return what registered control functions return: 0, and for
// find -1 when the user leaves the search. Failures are shown as messages
// (texts of the register definition, "%d" receiving the ISAM code); nothing is written
// unless a save succeeded, and a failed save leaves the stored record as it
// was.
//
// Keyboard: every command that lets the user type installs keyset_entry
// before its input and keyset_normal after it (a selecting search keeps
// keyset_entry, because its caller is in input).
//
// A register in a few lines (the chart of accounts, say):
//
//   class Accounts : public Register {
//   public:
//       explicit Accounts(AppContext& ctx) : Register(ctx, accounts_def()) {}
//   protected:
//       void after_show() override { fill_rows_by_type(); }
//   private:
//       static RegisterDef accounts_def() {
//           RegisterDef s;
//           s.file_pos = kFsklad;  s.record_name = "fsklad";  s.unique_key = 1;
//           s.criteria_form = "fsklad_s";  s.list_form = "fsklad_c";
//           s.criteria = {{"ss_konto", "s_konto"}, {"ss_naziv", "s_naziv"}};
//           s.prefix_search = true;
//           s.columns = {{"sss_konto", "s_konto"}, {"sss_naziv", "s_naziv"}, ...};
//           s.choice_column = "sss_konto";  s.choice_field = "s_konto";
//           s.msg_duplicate_add = s.msg_duplicate_edit = "Konto vec postoji!";
//           return s;
//       }
//   };
//
// and its work area registers [&](const std::string& c) { return r.find(c); }
// as find_fsklad, r.add() as add_fsklad, r.init() as init_fsklad, ..., and
// calls set_browse_key() from on_files_opened (position_at_start).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/records.h"

namespace knjiga {

struct AppContext;

// One record buffer, addressed by field name through the record's
// descriptor table (store/records.h). Texts are written bounded to their
// field (cut to its characters, NUL-padded); reads stop at the NUL or the
// field's end. Unknown field names read as empty and write nothing.
class RecordBuffer {
public:
    explicit RecordBuffer(const RecordDesc* desc);

    // The record's descriptor (an empty one when the record name was unknown).
    const RecordDesc& desc() const;
    unsigned char* data() { return bytes_.data(); }
    const unsigned char* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }

    void clear();  // every byte zero
    void copy_from(const RecordBuffer& other);  // same record type

    // Occurrence from 1 for array fields (k_tel, k_napomena).
    std::string text(std::string_view field, int occ = 1) const;
    void set_text(std::string_view field, std::string_view value, int occ = 1);
    double number(std::string_view field) const;  // Double fields; 0 otherwise
    void set_number(std::string_view field, double value);

private:
    const FieldDesc* field(std::string_view name, int occ, std::size_t* at, std::size_t* len) const;
    const RecordDesc* desc_;
    std::vector<unsigned char> bytes_;
};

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
    std::string record_name;   // record name of sm_record_to_form / sm_wrecord
    int unique_key = 1;        // a key (1-based) without duplicates: the pattern
                               // finds a record again by it before a rewrite or
                               // delete and after an add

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

    // Messages. The ones marked "%d" get the ISAM code (one %d at most).
    std::string msg_wrecord = "GRESKA - sm_wrecord";
    std::string msg_duplicate_add;                   // duplicate key on add
    std::string msg_duplicate_edit;                  // duplicate key on edit
    std::string msg_save_error = "GRESKA - DODAVANJE GLAVNOM FILEU, (%d)";  // %d
    std::string msg_prev_error = "GRESKA - POZICIONIRANJE, (%d)";           // %d
    std::string msg_next_error = "GRESKA - POZICIONIRANJE, (%d)";           // %d
    std::string msg_delete_error = "GRESKA - BRISANJE ZAPISA, (%d)";        // %d
    std::string msg_delete_query = "Da li zaista zelite izbrisati prikazane podatke ? (Da/Ne)";
    std::string msg_not_found = "NE MOGU NACI ZAPIS.";  // chosen row unreadable; %d allowed
};

// Shown when a record to be saved begins with the byte 0xFF, which the data
// file reserves for free slots.
inline constexpr const char* kMsgFreeSlotByte = "Prvi znak zapisa ne smije biti znak 255.";
// Shown when pick_search_key cannot build a key.
inline constexpr const char* kMsgKeyBuild = "Greska pri formiranju kljuca";

class Register {
public:
    // The mode of a find call that only selects: no form output.
    static constexpr std::string_view kNoOutput = "NO_OUTPUT";

    enum class Entry { Add, Edit };

    Register(AppContext& ctx, RegisterDef def);
    virtual ~Register() = default;
    Register(const Register&) = delete;
    Register& operator=(const Register&) = delete;

    // --- the commands -------------------------------------------------------
    // Entry function of the form: re-reads the current record and shows it;
    // no current record clears the form. Returns 0.
    int init();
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
    // Add and edit: input until End saves (XMIT) or Esc leaves (EXIT). A
    // duplicate key shows its message and keeps the user in input at the
    // first field. Any other ISAM error shows msg_save_error and ends the
    // command as EXIT would (after_cancel): the form shows the stored
    // record again, never a record that is not on file. Returns 0.
    int add();
    int edit();
    // Asks msg_delete_query; on yes deletes the record on the screen and
    // shows the previous one along browse_key (or the next, or an empty
    // form). Nothing happens in an empty file or when no record is shown
    // (no question either). Returns 0.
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

    // Key number of key k (1-based) of the register's file; the data file
    // number for k = 0. -1 when the file is not open.
    int key_no(int k) const;
    int data_file() const { return key_no(0); }

    // --- helpers for registers and other modules ----------------------------
    // Copies main to the form and runs after_show().
    void show();
    // True when main holds a record (any byte set).
    bool has_record() const;
    // True when main holds a record and the file holds any: something the
    // edit and delete commands can act on.
    bool shows_stored_record();
    // Validates the form (calculations, field functions) when it shows a
    // record; an empty form is not validated, so that its required fields
    // give no messages.
    void validate_shown();
    // Reads the current record into main; returns the ISAM code (main is
    // unchanged on failure).
    int reread();
    // Reads the record whose key k (1-based) equals the key built from
    // `value` (a record holding the wanted field values) into main. Returns
    // the ISAM code; main is unchanged on failure.
    int read_equal(int k, const RecordBuffer& value);
    // The next free number for a numbered register: the last record along
    // key k (into work), its `field` read as a number + 1 (1 for an empty
    // file), written with `digits` digits and leading zeros into *out. The
    // file position is restored afterwards: the first record with key k >=
    // the key of main is read into main. Returns 0, or 1 when the number
    // would need more than `digits` digits (*out untouched).
    int next_number(int k, std::string_view field, int digits, std::string* out);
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

protected:
    // --- hooks ------------------------------------------------------------
    // After main was copied to the form (lines, movement lists, totals).
    virtual void after_show() {}
    // Before the input of add: by default the form is cleared.
    virtual void prepare_add();
    // Before the input of edit (after old = main).
    virtual void prepare_edit() {}
    // A key that ended input other than XMIT and EXIT (function keys).
    virtual void on_input_key(Entry, int /*key*/) {}
    // The form has been copied into `record`; return false to stay in input
    // (the hook shows why and may move the cursor). By default true.
    virtual bool before_save(Entry, RecordBuffer& /*record*/) { return true; }
    // After a successful add or rewrite: main holds the saved record, old the
    // record before (add: the saved record as well).
    virtual void after_save(Entry) {}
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
    // Fills the search record from the criteria window (RegisterDef::criteria).
    virtual void build_search_record(RecordBuffer& search);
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
    int reposition_on_main();
    int choose_from_list(bool silent);

    RegisterDef def_;
    RecordBuffer main_, old_, work_, scratch_;
    std::vector<unsigned char> key_;
    int browse_key_ = -1;
};

}  // namespace knjiga
