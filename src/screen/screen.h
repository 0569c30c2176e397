#pragma once
// The screen layer: the form manager every part of the program works
// through. One Screen object per application; a test makes a fresh one on a
// MemoryTerminal. Operations keep the names the program's code uses.
//
// Texts are code page 437. Texts read from fields lack their fill blanks.
// Array occurrences count from 1; occurrence 0 means "the current
// occurrence when the cursor is in that array, else the first".
//
// Field numbers count from 1 over every on-screen occurrence (element) of
// every field of the current form, in reading order of their positions
// (line, then column): the rows of a table are numbered row by row, so TAB
// crosses a row before it goes down.
//
// Forms and windows. The form stack holds full forms and windows. A window
// is drawn with its form's line 0, column 0 at the (line, col) it is opened
// at, and a single-line border one cell outside its area (a border beyond
// the screen is not drawn). Row 23 is the status line: it shows messages,
// questions and the status text of the current field over whatever form is
// below.
//
// The store of named values. Named fields not on the current form keep
// their values in the store: puts and gets of a name the current form lacks
// work on the store. When a form is covered (a form or
// window opens over it) or closed, its named fields are copied into the
// store; when a form opens or comes back on top, its named fields take the
// values the store keeps for them (a window shows the kept values, and what
// was typed in a window survives its closing).
//
// Drawing. Operations change the forms; the screen is brought up to date
// when the layer waits for a key (input, messages, questions), when a form
// or window opens or closes, and by sm_refresh. Only the cells that changed
// are written to the terminal.
//
// Calling registered functions:
//  - field functions (FieldFunc) as (field number, text, occurrence, flags):
//    on entry to a field with kFlagEntry; on validation with the reason in
//    the low bits plus kFlagValidated / kFlagModified. A non-zero result of a
//    validation call fails the validation (the cursor stays in the field);
//    the result of an entry call is ignored.
//  - control functions (ControlFunc) with the whole control string, caret
//    included ("^find_kupdob"); the result is ignored by the layer.
//  - screen functions (ScreenFunc) as (form name, kContextEntry) after a
//    form is displayed and (form name, kContextExit) when it closes.
//
// USE
//   Screen screen(terminal);                      // one per application
//   screen.register_control_func("find_kupdob", f);  // before the forms
//   screen.install_forms(forms, count, &error);   // every compiled-in form
//   screen.sm_jplcall("cdpmm");                   // the application loop
// A command with its own input on a window:
//   screen.sm_window_open("fkupdobs", 15, 5);     // entry function runs
//   screen.load_keyset(keyset_entry());
//   for (;;) {
//       int k = screen.sm_form_input();           // XMIT, EXIT, PF1..SPF10
//       if (k == key::XMIT) { ... break; }
//       if (k == key::EXIT) break;
//   }
//   screen.sm_window_close();                     // typed values stay by name
//   screen.load_keyset(keyset_normal());
//
// FORM CONVENTIONS THE ENGINE ADDS TO form.h
//  - Full forms leave line 23 free: the status line covers it.
//  - A window's drawing is its inside; the border is drawn around it.
//  - A menu item's control string is its ctrl=, else the initial text of a
//    hidden field that follows it in the field table.
//  - A field whose initial text is "@today" shows today's date in its date
//    picture ("ddmmyy" without one) when its form opens and whenever it is
//    cleared; a "DOW Zd. MMM yyyy" field always does.
//  - A number that does not fit its currency field: typed, it fails
//    validation with "Iznos polja prevelik."; put by code or a calculation,
//    the field shows "#" in every cell.
//  - The cursor starts on the first menu item of a form that has one, else
//    on the first field it may enter; TAB and NL go to next= or to the next
//    field number; arrows go to the nearest field above, below, before or
//    after and wrap at the screen edges; a field is validated before the
//    cursor leaves it.
//  - The first character typed into a field the cursor has just entered
//    replaces the whole value; after a move inside the field (Left, Right,
//    Backspace, Del) typing edits it in place. Ctrl-End (FERA) erases the
//    whole field wherever the cursor is.
//  - F1 (unless the form binds PF1) and the help key open the help window
//    (keys, menu rows, the field's status text); Alt-F1 shows the help
//    file's text on the status line.
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/embedded.h"
#include "screen/form.h"
#include "screen/keys.h"
#include "screen/terminal.h"

namespace knjiga {

class Keyset;  // keyset.h

// Flag bits passed to field functions.
enum : int {
    kFlagEntry = 0x80 | 4,  // call made when the cursor enters the field
    kReasonMask = 7,        // validation reason in the low three bits:
    kReasonForm = 3,        //   whole form (sm_form_validate or XMIT)
    kReasonField = 4,       //   this field alone (sm_field_validate)
    kReasonOther = 5,       //   any other validation (leaving the field)
    kFlagValidated = 0x20,  // the occurrence has already passed validation
    kFlagModified = 0x40,   // modified tag, cleared by sm_array_unmark
};

// True for a validation call of an occurrence that was changed (typed into
// or put) since it last passed validation or was unmarked: a field
// function tells by it a value just typed from one the cursor only passes.
inline bool changed_since_validated(int flags) {
    return (flags & kFlagModified) != 0 && (flags & kFlagValidated) == 0;
}

// Messages and questions are the program's own text: each sign shows as
// itself (a bracket as a bracket), never as a Croatian letter. Stored or
// typed text inside one is wrapped by stored_text: its letter codes show as
// the letters, as in the fields.
inline constexpr char kStoredBegin = '\x0E';
inline constexpr char kStoredEnd = '\x0F';
std::string stored_text(std::string_view text);
// The message with the first occurrence of `part` (stored text formatted
// into it, padded or cut as the message's format does) marked as stored.
std::string with_stored(std::string_view message, std::string_view part);
// The text without the two marks (what console output and lengths take).
std::string without_marks(std::string_view text);

// Context argument of screen functions.
enum : int {
    kContextEntry = 1,  // the form has just been displayed
    kContextExit = 2,   // the form is being closed
};

// Registered functions, by kind.
using FieldFunc = std::function<int(int field_no, const std::string& text, int occ, int flags)>;
using ControlFunc = std::function<int(const std::string& control)>;
using ScreenFunc = std::function<int(const std::string& form_name, int context)>;

// The store of named values: name -> occurrences (index 0 = occurrence 1).
class NamedValues {
public:
    bool has(const std::string& name) const { return values_.count(name) != 0; }
    // The text of an occurrence (0 and 1 both mean the first); "" if absent.
    std::string get(const std::string& name, int occ = 1) const;
    void put(const std::string& name, int occ, const std::string& text);
    // Occurrences held (0 when absent) / last non-empty occurrence.
    int held(const std::string& name) const;
    int last_filled(const std::string& name) const;
    const std::vector<std::string>* all(const std::string& name) const;
    void set_all(const std::string& name, std::vector<std::string> occs);
    void erase(const std::string& name) { values_.erase(name); }
    void clear() { values_.clear(); }

private:
    std::map<std::string, std::vector<std::string>> values_;
};

class Screen {
public:
    explicit Screen(Terminal& term);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // --- set-up -----------------------------------------------------------
    // A later registration under the same name replaces the earlier one.
    void register_field_func(const std::string& name, FieldFunc f);
    void register_control_func(const std::string& name, ControlFunc f);
    void register_screen_func(const std::string& name, ScreenFunc f);
    // Any of the three kinds, or a built-in control function (sm_exit, ...).
    bool has_function(const std::string& name) const;
    // Parses and installs compiled-in forms (a form of the same name is
    // replaced); false (and *error set to "NAME: line N: reason") when one
    // does not parse. The forms before the bad one stay installed.
    bool install_forms(const EmbeddedText* forms, std::size_t count, std::string* error);
    // Installs an already parsed form.
    void install_form(FormDef def);
    const FormDef* form_def(const std::string& name) const;  // null if absent
    std::vector<std::string> form_names() const;
    int load_keyset(const Keyset& keys);  // 0; the table is copied
    void set_colour(bool colour);         // colour or monochrome video table
    void set_query_attr(int attr);        // attribute code of status-line questions
    // Help text shown by HELP for forms naming that help file. Without one,
    // HELP shows "Nema ON LINE HELP-a.".
    void set_help_text(const std::string& help_file, const std::string& text);
    // The clock sm_date_today and today's-date fields read (tests fix it).
    void set_clock(std::function<std::time_t()> clock);

    // --- the application loop ---------------------------------------------
    // Displays the form and runs until the lowest form is left and the user
    // confirms "Da li zaista zelite zavrsiti (da/ne)? ". Returns 0, or -1
    // when the form does not exist ("Ne mogu pronaci formu." is shown).
    int sm_jplcall(const std::string& form_name);
    // Runs a control string: "^func words" calls the control function (or a
    // built-in: sm_gotop, sm_system, sm_goform, sm_exit, sm_keys, sm_mnutogl,
    // sm_call, sm_attach) with the whole string; "form" displays that form;
    // "&(line,col)form" opens it as a window. Returns the function's result,
    // 0 after opening a form, -1 when the function or form is unknown.
    int sm_control(const std::string& control);
    // Closes the current form. At the lowest form it asks the exit question;
    // yes ends sm_jplcall (the form stays on the screen), no changes nothing.
    int sm_exit();
    // True once the exit question was answered yes (sm_jplcall returns).
    bool exit_confirmed() const;

    // --- fields -----------------------------------------------------------
    // Gets return the text's length, or -1 (out empty) when the name is
    // neither on the current form nor in the store / the number is not a
    // field of the current form.
    int sm_field_get(std::string& out, const std::string& name);
    int sm_field_get_occ(std::string& out, const std::string& name, int occ);
    int sm_field_get_no(std::string& out, int field_no);
    // The text in one of ten rotating buffers (valid for ten more calls).
    const char* sm_field_text(const std::string& name);
    const char* sm_field_text_occ(const std::string& name, int occ);
    // Puts cut the text to the field's length; a currency field formats a
    // number; the occurrence gets its modified tag.
    void sm_field_put(const std::string& name, const std::string& text);
    void sm_field_put_occ(const std::string& name, int occ, const std::string& text);
    void sm_field_put_no(int field_no, const std::string& text);
    // Digits, a leading minus and the first point; empty = 0.
    double sm_field_double(const std::string& name, int occ = 0);
    // With the field's own decimals (its currency format, else 2). A
    // non-null `format` of the form "%.Nf" asks for N decimals instead.
    void sm_field_put_double(const std::string& name, int occ, double value, const char* format = nullptr);
    void sm_field_put_double(const std::string& name, double value) { sm_field_put_double(name, 0, value); }
    // Empties every occurrence, and those of the arrays scrolled with it
    // (scrolled back to the top). A name the current form lacks is emptied
    // in the store (with the arrays scrolled with it on the covered form
    // that has it), and so on that form when it comes back on top.
    void sm_field_clear(const std::string& name);
    // Empties every occurrence of this array alone.
    void sm_array_clear_one(const std::string& name);
    // Clearing empties a field; menu items and hidden fields go back to
    // their initial text, today's-date fields show today and tables scroll
    // back to their first row.
    void clear_screen();   // every field of the form but clear-protected ones
    void sm_clear_all();   // every field of the form

    // --- input ------------------------------------------------------------
    // Runs the keyboard on the current form until XMIT (after the form
    // validates), EXIT or a function key (PF1..PF10, SPF1..SPF10, returned
    // without validation; the form's bindings of function keys are not run
    // here, its other key bindings are). Returns the key.
    int sm_form_input();
    // Pick list on the current form (rows are menu items; the cursor moves
    // over the filled rows). Returns XMIT when a row is chosen (by Enter or
    // by typed letters; sm_occ_current gives it), EXIT, or a function key.
    int sm_list_select();
    // Counts what the user changed by keys, on any form or window: a
    // character typed or erased, a field erased, a table line inserted or
    // deleted, the form cleared, a row chosen from a list. A caller keeps
    // the count at a start and compares it later ("was anything typed?").
    std::uint64_t sm_edit_count() const;
    int sm_field_current();         // 0 = none
    int sm_occ_current();           // 0 = none
    void sm_field_goto_no(int field_no);
    void sm_field_goto(const std::string& name);
    void sm_field_goto_occ(const std::string& name, int occ);  // scrolls it into view
    int sm_field_no(const std::string& name);                // 0 = absent
    int sm_field_no_occ(const std::string& name, int element);
    int sm_field_first_elem(int field_no);
    // Validate every occurrence that holds data (the first at least) with
    // edits, calculations and field functions. 0 or -1 (-1 also when the
    // field is not on the current form).
    int sm_field_validate(const std::string& name);
    int sm_form_validate();                          // 0 or -1 (cursor put on the failing field)
    void sm_array_unmark();
    int sm_max_occ(const std::string& name);  // occurrences held, 0 = absent
    int sm_num_occ(const std::string& name);  // last filled occurrence, 0 = none
    // Scrolls the array (and its scroll group) so that occ is its first
    // visible row, as far as the held rows allow.
    void sm_array_scroll(const std::string& name, int occ);
    void sm_field_protect(const std::string& name);    // all four bits
    void sm_field_unprotect(const std::string& name);
    // Runs the calculations the field carries or is the target of.
    void sm_calc(const std::string& name);

    // --- forms and windows --------------------------------------------------
    // 0, or -1 with "Ne mogu pronaci formu." for an unknown form. Forms go by
    // their bare name; "kamate.frm" names the form "kamate" too.
    int sm_form_display(const std::string& form_name);  // push a full form
    int sm_window_open(const std::string& form_name, int line, int col);
    void sm_window_close();  // closes the top window (nothing if it is a full form)
    std::string current_form_name() const;  // "" when no form is open
    int form_depth() const;                 // forms and windows on the stack
    int sm_mnutogl(const std::string& control);  // menu <-> fields of the current form

    // --- messages -----------------------------------------------------------
    // Status line; keys typed ahead are discarded, then waits for the space
    // bar. The first other key opens a hint window ("Molim Vas da
    // pritisnete" / "razmaknicu nakon ove poruke."), later ones beep.
    // Between sm_suspend and sm_resume the text goes to the console,
    // followed by a line naming the key ("Stisnite razmaknicu za nastavak").
    void sm_message(const std::string& text);
    // Waits for d/D (key::YES) or n/N (key::NO); other keys are ignored.
    int sm_query(const std::string& text);
    void sm_beep();
    // A note on the status line that asks for nothing: drawn at once and
    // kept until the next key ("Zavrseno - prekinuto.").
    void sm_note(const std::string& text);
    // Says on the status line, at once, that a long run is under way
    // (kPleaseWait); the next drawing of the screen replaces it.
    void sm_working(const std::string& text);
    static constexpr const char* kPleaseWait = "Molim pricekajte...";
    void sm_refresh();  // redraws every cell
    std::string sm_date_today(const std::string& picture);  // "ddmmyy"
    void sm_suspend();  // hand the terminal over for console output
    void sm_resume();   // take it back and redraw
    Terminal& terminal();

    NamedValues& named_values();

    struct Impl;  // the layer's inside (screen_impl.h)

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace knjiga
