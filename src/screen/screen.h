#pragma once
// The screen layer: the form manager every part of the program works
// through. One Screen object per application; a test makes a fresh one on a
// MemoryTerminal. Operations keep the names the program's code uses.
//
// Texts are code page 437. Texts read from fields lack their fill blanks.
// Array occurrences count from 1. Field numbers count from 1 over every
// on-screen occurrence of every field, in form order.
#include <functional>
#include <map>
#include <memory>
#include <string>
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
    kReasonOther = 5,       //   any other validation
    kFlagValidated = 0x20,  // the occurrence has already passed validation
    kFlagModified = 0x40,   // modified tag, cleared by sm_array_unmark
};

// Registered functions, by kind.
using FieldFunc = std::function<int(int field_no, const std::string& text, int occ, int flags)>;
using ControlFunc = std::function<int(const std::string& control)>;
using ScreenFunc = std::function<int(const std::string& form_name, int context)>;

class Screen {
public:
    explicit Screen(Terminal& term);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // --- set-up -----------------------------------------------------------
    void register_field_func(const std::string& name, FieldFunc f);
    void register_control_func(const std::string& name, ControlFunc f);
    void register_screen_func(const std::string& name, ScreenFunc f);
    bool has_function(const std::string& name) const;  // any of the three kinds
    // Parses and installs compiled-in forms; false (and *error set) when one
    // does not parse.
    bool install_forms(const EmbeddedText* forms, std::size_t count, std::string* error);
    const FormDef* form_def(const std::string& name) const;
    std::vector<std::string> form_names() const;
    int load_keyset(const Keyset& keys);  // 0
    void set_colour(bool colour);         // colour or monochrome video table
    void set_query_attr(int attr);        // attribute of status-line questions

    // --- the application loop ---------------------------------------------
    // Displays the form and runs until the lowest form is left and the user
    // confirms "Da li zaista zelite zavrsiti (da/ne)? ". Returns 0.
    int sm_jplcall(const std::string& form_name);
    // Runs a control string: "^func words", "form", "&(line,col)form".
    int sm_control(const std::string& control);
    int sm_exit();  // closes the current form (at the lowest: asks to end)

    // --- fields -----------------------------------------------------------
    int sm_field_get(std::string& out, const std::string& name);
    int sm_field_get_occ(std::string& out, const std::string& name, int occ);
    int sm_field_get_no(std::string& out, int field_no);
    const char* sm_field_text(const std::string& name);  // ten rotating buffers
    void sm_field_put(const std::string& name, const std::string& text);
    void sm_field_put_occ(const std::string& name, int occ, const std::string& text);
    void sm_field_put_no(int field_no, const std::string& text);
    double sm_field_double(const std::string& name, int occ = 0);
    void sm_field_put_double(const std::string& name, int occ, double value, const char* null = nullptr);
    void sm_field_clear(const std::string& name);       // all occurrences
    void sm_array_clear_one(const std::string& name);   // + arrays scrolled with it
    void clear_screen();   // all fields but clear-protected ones
    void sm_clear_all();   // all fields

    // Record transfer by record name (records.h). *length is set to the
    // record length, or 0 when there is no such record.
    void sm_record_to_form(const void* record, const std::string& record_name, int* length, int zero = 0);
    void sm_wrecord(void* record, const std::string& record_name, int* length, int zero = 0);

    // --- input ------------------------------------------------------------
    int sm_form_input();            // until XMIT, EXIT or a function key
    int sm_list_select(int mode);   // pick list; XMIT = row chosen
    int sm_field_current();         // 0 = none
    int sm_occ_current();
    void sm_field_goto_no(int field_no);
    void sm_field_goto(const std::string& name);
    void sm_field_goto_occ(const std::string& name, int occ);
    int sm_field_no(const std::string& name);                // 0 = absent
    int sm_field_no_occ(const std::string& name, int element);
    int sm_field_first_elem(int field_no);
    int sm_field_validate(const std::string& name);  // 0 or -1
    int sm_form_validate();                          // 0 or -1
    void sm_array_unmark();
    int sm_max_occ(const std::string& name);
    int sm_num_occ(const std::string& name);
    void sm_array_scroll(const std::string& name, int occ);
    void sm_field_protect(const std::string& name);
    void sm_field_unprotect(const std::string& name);
    void sm_calc(const std::string& name);  // run the field's calculation again

    // --- forms and windows --------------------------------------------------
    int sm_form_display(const std::string& form_name);  // push a full form
    int sm_window_open(const std::string& form_name, int line, int col);
    void sm_window_close();
    std::string current_form_name() const;
    int sm_mnutogl(const std::string& control);  // menu <-> fields

    // --- messages -----------------------------------------------------------
    void sm_message(const std::string& text);  // status line; waits for space
    int sm_query(const std::string& text);     // key::YES or key::NO
    void sm_beep();
    void sm_refresh();
    std::string sm_date_today(const std::string& picture);  // "ddmmyy"
    void sm_suspend();
    void sm_resume();
    Terminal& terminal();

    // The store of named values: fields not on the current form.
    std::map<std::string, std::string>& named_values();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace knjiga
