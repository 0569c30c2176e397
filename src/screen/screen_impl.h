#pragma once
// Inside of the screen layer: the run-time state of open forms and the
// engine's working parts. Only the screen layer's own files include this.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "screen/field_format.h"
#include "screen/form.h"
#include "screen/keyset.h"
#include "screen/screen.h"

namespace knjiga {

// One field of an open form: every occurrence it holds.
struct FieldRt {
    const FieldDef* def = nullptr;
    std::vector<std::string> val;      // max_occurs texts
    std::vector<std::uint8_t> flags;   // per occurrence: kFlagValidated | kFlagModified
    std::uint8_t prot = 0;             // kProt* bits now in force
    int top = 0;                       // occurrences scrolled off above the first row
    std::vector<int> nos;              // field number of each on-screen element
    bool is_array() const { return def->max_occurs > 1 || def->occurs > 1; }
    // The number occurrence i holds (read_field_double), read once per text:
    // an @sum over a long array adds the same texts again and again.
    double number(std::size_t i) const {
        if (numbers.size() < val.size()) numbers.resize(val.size());
        Parsed& p = numbers[i];
        if (!p.valid || p.text != val[i]) {
            p.text = val[i];
            p.value = read_field_double(val[i]);
            p.valid = true;
        }
        return p.value;
    }
    struct Parsed {
        std::string text;
        double value = 0;
        bool valid = false;
    };
    mutable std::vector<Parsed> numbers;  // per occurrence, see number()
};

// One on-screen element: field number n is slots[n - 1].
struct Slot {
    int field = 0;  // index into FormRt::fields
    int elem = 0;   // 0-based on-screen element
    int line = 0, col = 0;  // relative to the form
};

// An open form or window.
struct FormRt {
    // Identity of this opening: a form closed and another opened may get the
    // same address, never the same serial.
    std::uint64_t serial = 0;
    const FormDef* def = nullptr;
    std::vector<FieldRt> fields;
    std::vector<Slot> slots;
    std::unordered_map<std::string, int> by_name;  // field index
    bool window = false;
    int line = 0, col = 0;      // screen position of the form's (0, 0)
    int cur = 0;                // current field number, 0 = none
    int pos = 0;                // cursor position in the current text
    int offset = 0;             // first character shown of a shifting field
    bool typed = false;         // the field was typed in or moved in since it was entered
    int entered = 0;            // field number whose entry function has run
    int entered_occ = 0;        // ... and the occurrence it showed
    int last_menu = 0, last_data = 0;  // where sm_mnutogl returns
    std::string menu_typed;     // leading letters typed in a menu

    int find(const std::string& name) const {
        auto it = by_name.find(name);
        return it == by_name.end() ? -1 : it->second;
    }
    FieldRt* field_of_no(int no) {
        if (no < 1 || no > static_cast<int>(slots.size())) return nullptr;
        return &fields[static_cast<std::size_t>(slots[static_cast<std::size_t>(no - 1)].field)];
    }
};

struct Cell {
    unsigned char ch = ' ';
    Attr attr = 0x07;
    bool sign = false;  // the program's own text (Terminal::put_sign)
    bool operator==(const Cell& o) const { return ch == o.ch && attr == o.attr && sign == o.sign; }
};

enum class InputMode { Form, List, App };

// The status line's own words: the layer waits for a key ("Spreman"), a
// function of the program runs ("Cekanje").
inline constexpr const char* kStatusReady = "Spreman";
inline constexpr const char* kStatusBusy = "Cekanje";

struct Screen::Impl {
    Impl(Terminal& t, Screen& s) : term(t), owner(&s) {}

    Terminal& term;
    Screen* owner;
    std::map<std::string, FormDef> defs;
    std::unordered_map<std::string, FieldFunc> field_funcs;
    std::unordered_map<std::string, ControlFunc> control_funcs;
    std::unordered_map<std::string, ScreenFunc> screen_funcs;
    std::vector<std::unique_ptr<FormRt>> stack;
    NamedValues store;
    Keyset keyset = keyset_normal();
    bool colour = false;
    int query_attr = 147;
    bool insert_mode = false;
    bool quit = false;
    bool suspended = false;
    std::map<std::string, std::string> help_texts;
    std::function<std::time_t()> clock;
    std::array<std::string, 10> text_ring;
    std::size_t ring_next = 0;
    std::deque<int> pushed_keys;  // keys queued by sm_keys

    // Status line state.
    std::string message;     // message or question shown; empty = none
    bool message_is_query = false;
    bool hint = false;       // the "press the space bar" window
    // The help window (help.cpp): its lines while it is open, the first shown.
    static constexpr int kHelpWidth = 76, kHelpRows = 21;
    std::vector<std::string> help_lines;
    int help_top = 0;
    std::string note;        // one-key note ("Nema vise podataka.")

    // What the terminal was last given.
    std::array<Cell, Terminal::kRows * Terminal::kCols> shown{};
    std::array<Cell, Terminal::kRows * Terminal::kCols> frame{};
    bool shown_valid = false;

    std::uint64_t next_serial = 1;
    std::uint64_t edits = 0;  // changes made by keys (Screen::sm_edit_count)

    FormRt* top() { return stack.empty() ? nullptr : stack.back().get(); }
    // True while the form opened as `serial` is on top / still open. Code
    // that called a function which may close forms asks this before it
    // touches the form again.
    bool is_top(std::uint64_t serial) { return top() && top()->serial == serial; }
    bool is_open(std::uint64_t serial) const;

    // --- forms (screen.cpp) ---
    std::unique_ptr<FormRt> make_form(const FormDef& def, bool window, int line, int col);
    static void fit_window(const FormDef& def, int& line, int& col);
    int open_form(const std::string& name, bool window, int line, int col);
    void close_top(bool run_exit);
    void save_to_store(FormRt& f);
    void load_from_store(FormRt& f);
    void reset_field(FieldRt& fr, bool to_init);
    // Empties the form's fields (but the clear-protected ones when asked):
    // menu items and hidden fields go back to their initial text, today's
    // date fields show today, tables scroll back to their first row.
    void clear_fields(FormRt& f, bool keep_clear_protected);
    // Empties a name kept in the store (and the names of the arrays that
    // scroll with it on the covered form that has it).
    void clear_stored(const std::string& name, bool with_group);
    std::string today(const std::string& picture);
    int run_control(const std::string& control);
    int call_screen_func(const std::string& name, const std::string& form, int context);

    // --- fields (fields.cpp) ---
    int occ_of(FormRt& f, int fi, int occ) const;  // resolves occurrence 0
    std::string get_text(const std::string& name, int occ, bool* found);
    void put_text(const std::string& name, int occ, const std::string& text);
    void put_value(FormRt& f, int fi, int occ, const std::string& text);
    int num_occ(const FieldRt& fr) const;
    // Rows of a menu column the cursor may go to: the filled ones and those
    // the form lists (occinit), at least one.
    int menu_rows(const FieldRt& fr) const;
    void scroll_group(FormRt& f, int fi, int new_top);
    std::vector<int> group_of(FormRt& f, int fi);
    double lookup_double(FormRt& f, const std::string& name, int occ);
    double lookup_double(FormRt& f, int fi, const std::string& name, int occ);  // fi: f.find(name)
    bool run_calc(FormRt& f, const FieldDef& carrier, int occ);
    bool run_calcs_for(FormRt& f, int fi, int occ);

    // --- input (input.cpp) ---
    int run_input(InputMode mode);
    // What common_key answers for a key it took that does not end input.
    static constexpr int kHandled = -1;
    std::optional<int> common_key(FormRt& f, InputMode mode, int k);
    int read_logical();
    bool validate_occ(FormRt& f, int fi, int occ, int reason);
    int validate_form(FormRt& f);
    bool leave_current(FormRt& f);
    void go_to(FormRt& f, int no);
    bool is_menu_slot(FormRt& f, int no);
    bool can_enter(FormRt& f, int no, bool menu_side);
    int slot_occ(FormRt& f, int no);
    void run_entry(FormRt& f);
    std::string control_of(FormRt& f, int no);

    // --- help (help.cpp) ---
    // Opens the help window of the form and waits for Esc or the space bar.
    void show_help(FormRt& f);
    std::vector<std::string> help_lines_for(FormRt& f);
    std::string help_key_label(int logical_key) const;  // "End", "F1", "Ctrl-Home, Ctrl-F1"

    // --- drawing (draw.cpp) ---
    void draw();
    void compose();
    // Stored or typed text; put_signs: the program's own text; put_message:
    // the program's text with the stored parts marked (kStoredBegin/End).
    void put_text(int row, int col, const std::string& s, Attr a);
    void put_signs(int row, int col, const std::string& s, Attr a);
    void put_message(int row, int col, const std::string& s, Attr a);
    Attr video(Attr code) const;
};

}  // namespace knjiga
