// Set-up, the form stack, control strings and the application loop.
#include "screen/screen.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "text/date_text.h"
#include "screen/field_format.h"
#include "screen/form_parser.h"
#include "screen/keyset.h"
#include "screen/screen_impl.h"

namespace knjiga {

namespace {

// Runs a stack of forms in which the top one is current, and carries values between forms through
// a store of named values. Opening a form saves the one below to the store and fills the new one
// from it; closing saves the top form, removes it and reloads the one uncovered, so equal names
// share their values. Control strings drive this: '^' calls a function, '&' opens a window, and
// other text names a form to display. sm_jplcall starts with an empty stack and enters the input
// loop, and a confirmed sm_exit on the last form sets the quit flag. Open forms point into the
// installed definitions, so a definition must stay unchanged while its form is open.
constexpr const char* kNoForm = "Ne mogu pronaci formu.";
constexpr const char* kExitQuestion = "Da li zaista zelite zavrsiti (da/ne)? ";
constexpr const char* kInitToday = "@today";
constexpr std::string_view kFormExtension = ".frm";

// Strips spaces only, not tabs; a string of nothing but spaces gives "".
std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    std::size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// Words after the first one of a control string.
std::vector<std::string> words_of(const std::string& s) {
    // A run of spaces counts as one separator. The first word is returned too: run_control passes
    // the text after '^' and takes the function name from element 0.
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        std::size_t b = i;
        while (i < s.size() && s[i] != ' ') ++i;
        // Trailing spaces leave i equal to b, and then no empty word is added.
        if (i > b) out.push_back(s.substr(b, i - b));
    }
    return out;
}

// True for a field with a date picture other than the short one. Such a field shows today's date
// on every reset and takes nothing from the store.
bool is_long_date(const FieldDef& d) {
    return !d.date_format.empty() && d.date_format != kDatePictureShort;
}

}  // namespace

// --- the store of named values ----------------------------------------------

std::string NamedValues::get(const std::string& name, int occ) const {
    // Uses find, so reading an unknown name does not create it. Occurrences count from 1, with 0
    // and below meaning the first; one past the end reads as "".
    auto it = values_.find(name);
    if (it == values_.end()) return "";
    std::size_t i = occ <= 1 ? 0 : static_cast<std::size_t>(occ - 1);
    return i < it->second.size() ? it->second[i] : std::string();
}

void NamedValues::put(const std::string& name, int occ, const std::string& text) {
    std::size_t i = occ <= 1 ? 0 : static_cast<std::size_t>(occ - 1);
    auto& v = values_[name];
    // The gap is filled with empty texts: putting "a" as occurrence 3 of a new name stores "", "",
    // "a".
    if (v.size() <= i) v.resize(i + 1);
    v[i] = text;
}

// Gives 0 both for an unknown name and for one that clear_stored has emptied; all() tells the two
// apart.
int NamedValues::held(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? 0 : static_cast<int>(it->second.size());
}

int NamedValues::last_filled(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return 0;
    // Searches from the end and returns a number counted from 1: "a", "", "b", "" gives 3.
    for (std::size_t i = it->second.size(); i > 0; --i)
        if (!it->second[i - 1].empty()) return static_cast<int>(i);
    return 0;
}

// The pointer leads into the store itself, so a later put or set_all on the name changes what it
// shows. Null means the name is not held; an emptied name gives an empty vector.
const std::vector<std::string>* NamedValues::all(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? nullptr : &it->second;
}

void NamedValues::set_all(const std::string& name, std::vector<std::string> occs) {
    values_[name] = std::move(occs);
}

// --- Impl: forms ------------------------------------------------------------

std::string Screen::Impl::today(const std::string& picture) {
    // A clock installed with set_clock replaces the system time here, which fixes the date that
    // today's-date fields show.
    std::time_t t = clock ? clock() : std::time(nullptr);
    return date_text(picture, civil_date_of(t));
}

// Empties the values and flags first, then refills them where needed. With to_init false a field
// stays empty unless it shows today's date.
void Screen::Impl::reset_field(FieldRt& fr, bool to_init) {
    const FieldDef& d = *fr.def;
    std::fill(fr.val.begin(), fr.val.end(), std::string());
    std::fill(fr.flags.begin(), fr.flags.end(), 0);
    // A today's-date field shows today however it is cleared.
    const bool today_field = is_long_date(d) || d.init == kInitToday;
    if (!to_init && !today_field) return;
    if (to_init && !d.occ_inits.empty()) {
        // Initial texts given per occurrence take precedence over the single one, and occurrences
        // beyond the list stay empty. Texts are cut to the larger of width and max_length, except
        // in menu items.
        for (std::size_t i = 0; i < d.occ_inits.size() && i < fr.val.size(); ++i) {
            fr.val[i] = d.occ_inits[i];
            if (fr.val[i].size() > static_cast<std::size_t>(std::max(d.width, d.max_length)) && !d.menu_item)
                fr.val[i].resize(static_cast<std::size_t>(std::max(d.width, d.max_length)));
        }
        return;
    }
    std::string init = d.init;
    if (today_field) init = today(d.date_format.empty() ? kDatePictureShort : d.date_format);
    if (init.empty()) return;
    // In an array the single initial text goes to the elements on screen, not to the scrolled-out
    // ones: with occurs 5 and 20 values held, the first 5 get it.
    std::size_t n = fr.is_array() ? static_cast<std::size_t>(std::max(1, d.occurs)) : 1;
    for (std::size_t i = 0; i < n && i < fr.val.size(); ++i) fr.val[i] = init;
}

void Screen::Impl::clear_fields(FormRt& f, bool keep_clear_protected) {
    for (std::size_t fi = 0; fi < f.fields.size(); ++fi) {
        FieldRt& fr = f.fields[fi];
        if (keep_clear_protected && (fr.prot & kProtClear)) continue;
        // Menu items and hidden fields go back to their initial texts, since emptying a menu item
        // would take away its label; other fields are emptied.
        reset_field(fr, fr.def->menu_item || fr.def->hidden);
        // A scrolled array returns to its first occurrence, together with its group, so the view
        // does not stay at an offset over cleared data.
        if (fr.top != 0) scroll_group(f, static_cast<int>(fi), 0);
    }
    f.pos = 0;
    f.offset = 0;
}

// Empties the stored values of a name and, with with_group, of the arrays that scroll with it.
// Names the store does not hold are not created.
void Screen::Impl::clear_stored(const std::string& name, bool with_group) {
    std::vector<std::string> names{name};
    if (with_group) {
        // The arrays scrolled with it on the nearest covered form that has it.
        for (std::size_t i = stack.size(); i > 0; --i) {
            const FieldDef* d = stack[i - 1]->def->find(name);
            if (!d) continue;
            if (!d->scroll_group.empty())
                for (const FieldDef& g : stack[i - 1]->def->fields)
                    if (g.scroll_group == d->scroll_group && g.name != name && !g.name.empty()) names.push_back(g.name);
            break;
        }
    }
    // An emptied name stays in the store, so the covered form that shows it
    // is emptied too when it comes back on top.
    for (const std::string& n : names)
        if (store.has(n)) store.set_all(n, {});
}

std::unique_ptr<FormRt> Screen::Impl::make_form(const FormDef& def, bool window, int line, int col) {
    auto f = std::make_unique<FormRt>();
    f->serial = next_serial++;
    // The form keeps a pointer to the definition, not a copy, so the definition must outlive the
    // form.
    f->def = &def;
    f->window = window;
    f->line = line;
    f->col = col;
    f->fields.resize(def.fields.size());
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
        FieldRt& fr = f->fields[i];
        fr.def = &def.fields[i];
        // Room for all occurrences, at least one: occurs 5 and max_occurs 20 give 20 values, while
        // only 5 slots are made for the screen.
        std::size_t held = static_cast<std::size_t>(std::max({1, fr.def->occurs, fr.def->max_occurs}));
        fr.val.resize(held);
        fr.flags.resize(held);
        fr.prot = fr.def->protect;
        fr.nos.resize(static_cast<std::size_t>(std::max(1, fr.def->occurs)));
        reset_field(fr, true);
        if (!fr.def->name.empty()) f->by_name.emplace(fr.def->name, static_cast<int>(i));
        for (int e = 0; e < std::max(1, fr.def->occurs); ++e)
            f->slots.push_back(Slot{static_cast<int>(i), e, fr.def->line + e, fr.def->col});
    }
    // Slots run by line, then by column, whatever the order in the definition. The stable sort
    // keeps definition order for slots at the same place.
    std::stable_sort(f->slots.begin(), f->slots.end(), [](const Slot& a, const Slot& b) {
        return a.line != b.line ? a.line < b.line : a.col < b.col;
    });
    for (std::size_t n = 0; n < f->slots.size(); ++n) {
        const Slot& s = f->slots[n];
        f->fields[static_cast<std::size_t>(s.field)].nos[static_cast<std::size_t>(s.elem)] = static_cast<int>(n + 1);
    }
    // The cursor starts on the first menu item, else on the first field
    // that takes it.
    int first_menu = 0, first_data = 0;
    for (std::size_t n = 1; n <= f->slots.size(); ++n) {
        FieldRt* fr = f->field_of_no(static_cast<int>(n));
        if (fr->def->hidden || (fr->prot & kProtTab)) continue;
        if (fr->def->menu_item) {
            if (!first_menu) first_menu = static_cast<int>(n);
        } else if (!first_data) {
            first_data = static_cast<int>(n);
        }
    }
    // Stays 0 when no slot can take the cursor, so users of cur must test for that.
    f->cur = first_menu ? first_menu : first_data;
    return f;
}

void Screen::Impl::save_to_store(FormRt& f) {
    for (auto& fr : f.fields) {
        if (fr.def->name.empty()) continue;
        // Occurrences beyond those the field holds stay as the store has them.
        std::vector<std::string> v;
        if (const std::vector<std::string>* kept = store.all(fr.def->name)) v = *kept;
        // The list may only grow before the copy, which keeps the copy in bounds. If the store has
        // 5 occurrences and the field holds 3, occurrences 4 and 5 survive.
        if (v.size() < fr.val.size()) v.resize(fr.val.size());
        std::copy(fr.val.begin(), fr.val.end(), v.begin());
        while (v.size() > 1 && v.back().empty()) v.pop_back();
        // Trailing empty occurrences have been dropped down to one, so a named field that is blank
        // still has an entry and blanks the same name on other forms.
        store.set_all(fr.def->name, std::move(v));
    }
}

void Screen::Impl::load_from_store(FormRt& f) {
    for (auto& fr : f.fields) {
        if (fr.def->name.empty()) continue;
        if (is_long_date(*fr.def)) {
            // Today's date in the long picture is always today's.
            reset_field(fr, true);
            continue;
        }
        const std::vector<std::string>* v = store.all(fr.def->name);
        // A name the store lacks leaves the field with what it has, such as its initial text on a
        // new form.
        if (!v) continue;
        std::size_t maxlen = static_cast<std::size_t>(std::max(fr.def->width, fr.def->max_length));
        CurrencyFormat fmt;
        const bool has_currency = !fr.def->currency.empty() && parse_currency_format(fr.def->currency, &fmt);
        for (std::size_t i = 0; i < fr.val.size(); ++i) {
            // Occurrences the store does not have become empty. This is how a name emptied by
            // clear_stored blanks the field on a covered form.
            std::string t = i < v->size() ? (*v)[i] : std::string();
            if (t.size() > maxlen) t.resize(maxlen);
            // Compared both before and after formatting, so a value that has not really changed
            // keeps its flags; a changed one has them reset.
            if (fr.val[i] == t) continue;
            // A number put by name shows as the field's own format shows it.
            if (has_currency && !t.empty()) t = apply_currency(fmt, t);
            if (fr.val[i] != t) {
                fr.val[i] = std::move(t);
                fr.flags[i] = 0;
            }
        }
    }
}

int Screen::Impl::call_screen_func(const std::string& name, const std::string& form, int context) {
    if (name.empty()) return 0;
    auto it = screen_funcs.find(name);
    // A function that is not registered gives 0, so a result of 0 does not prove that anything
    // ran.
    if (it != screen_funcs.end()) return it->second(form, context);
    return 0;
}

// A window asked for where it would run past the screen is moved up and
// left until it and its border fit above the status line.
void Screen::Impl::fit_window(const FormDef& def, int& line, int& col) {
    const int last_line = Terminal::kRows - 2;  // bottom border above the status line
    const int last_col = Terminal::kCols - 1;
    if (line + def.lines > last_line) line = last_line - def.lines;
    if (col + def.cols > last_col) col = last_col - def.cols;
    // Applied after the shift, so a form too large for the screen starts at 1 and runs over at the
    // bottom or right instead of getting a negative position.
    if (line < 1) line = 1;
    if (col < 1) col = 1;
}

// Puts a form on top of the stack and returns 0, or returns -1 for an unknown name before anything
// has changed. The caller shows the error message and draws again after the entry function.
int Screen::Impl::open_form(const std::string& name, bool window, int line, int col) {
    auto it = defs.find(name);
    // Forms are known by their bare name; "kamate.frm" names the same form.
    if (it == defs.end() && name.size() > kFormExtension.size() && name.ends_with(kFormExtension))
        it = defs.find(name.substr(0, name.size() - kFormExtension.size()));
    if (it == defs.end()) {
        return -1;
    }
    // Must come before the new form is loaded, so that values just typed below reach fields of the
    // same name on it.
    if (FormRt* below = top()) save_to_store(*below);
    if (window) fit_window(it->second, line, col);
    stack.push_back(make_form(it->second, window, line, col));
    FormRt& f = *stack.back();
    load_from_store(f);
    // Drawn before the entry function runs, so that function works with its form already on the
    // screen.
    draw();
    const FormDef& def = it->second;
    if (!def.entry_func.empty()) {
        // A function registered by the program wins, even under the name clear_screen; the
        // built-in clearing is the fallback and spares fields protected against clearing.
        if (screen_funcs.count(def.entry_func)) {
            call_screen_func(def.entry_func, def.name, kContextEntry);
        } else if (def.entry_func == "clear_screen") {
            // The layer's own clearing operation serves as an entry function
            // even when the program did not register it.
            clear_fields(f, true);
        }
    }
    return 0;
}

// Asks by serial number and not by pointer, because the form in question may already have been
// destroyed.
bool Screen::Impl::is_open(std::uint64_t serial) const {
    for (const auto& p : stack)
        if (p->serial == serial) return true;
    return false;
}

void Screen::Impl::close_top(bool run_exit) {
    if (stack.empty()) return;
    FormRt* f = top();
    // Taken before the exit function runs: that function may close the form, and f would then
    // point to freed memory. After the check by serial f can be used again.
    const std::uint64_t serial = f->serial;
    if (run_exit && !f->def->exit_func.empty())
        call_screen_func(f->def->exit_func, f->def->name, kContextExit);
    // The exit function may have closed forms itself.
    if (!is_top(serial)) return;
    // Saved before the pop destroys the values; the form below then reloads from the store and
    // shows what was entered above it.
    save_to_store(*f);
    stack.pop_back();
    if (FormRt* t = top()) load_from_store(*t);
}

// --- Screen: set-up -----------------------------------------------------------

Screen::Screen(Terminal& term) : impl_(std::make_unique<Impl>(term, *this)) {}
Screen::~Screen() = default;

// Registering a name again replaces the earlier function. The three kinds have separate tables, so
// one name may stand in each.
void Screen::register_field_func(const std::string& name, FieldFunc f) { impl_->field_funcs[name] = std::move(f); }
void Screen::register_control_func(const std::string& name, ControlFunc f) { impl_->control_funcs[name] = std::move(f); }
void Screen::register_screen_func(const std::string& name, ScreenFunc f) { impl_->screen_funcs[name] = std::move(f); }

namespace {
// These names are handled in run_control itself, and has_function reports them as present without
// registration. A new built-in has to be added in both places.
constexpr const char* kBuiltins[] = {"sm_gotop", "sm_system", "sm_goform", "sm_exit",
                                     "sm_keys",  "sm_mnutogl", "sm_call",  "sm_attach"};
bool is_builtin(const std::string& name) {
    for (const char* b : kBuiltins)
        if (name == b) return true;
    return false;
}
}  // namespace

bool Screen::has_function(const std::string& name) const {
    return impl_->field_funcs.count(name) || impl_->control_funcs.count(name) ||
           impl_->screen_funcs.count(name) || is_builtin(name);
}

// Adds a definition or replaces one of the same name. While a form of that name is open the call
// changes nothing, and the caller is not told.
void Screen::install_form(FormDef def) {
    std::string name = def.name;
    // A form that is open keeps pointing at its definition: replace only
    // forms that are not open.
    for (auto& f : impl_->stack)
        if (f->def->name == name) return;
    impl_->defs[name] = std::move(def);
}

const FormDef* Screen::form_def(const std::string& name) const {
    auto it = impl_->defs.find(name);
    return it == impl_->defs.end() ? nullptr : &it->second;
}

std::vector<std::string> Screen::form_names() const {
    std::vector<std::string> out;
    for (const auto& [n, d] : impl_->defs) out.push_back(n);
    return out;
}

int Screen::load_keyset(const Keyset& keys) {
    impl_->keyset = keys;
    return 0;
}

void Screen::set_colour(bool colour) {
    impl_->colour = colour;
    impl_->term.set_colour(colour);
    impl_->shown_valid = false;
    impl_->draw();
}

void Screen::set_query_attr(int attr) { impl_->query_attr = attr; }
void Screen::set_help_text(const std::string& help_file, const std::string& text) { impl_->help_texts[help_file] = text; }
void Screen::set_clock(std::function<std::time_t()> clock) { impl_->clock = std::move(clock); }

// --- control strings and the loop -----------------------------------------------

int Screen::Impl::run_control(const std::string& raw) {
    // Blank control strings succeed without doing anything; otherwise the first character after
    // trimming chooses the kind.
    std::string s = trim(raw);
    if (s.empty()) return 0;
    Screen& self = *owner;
    if (s[0] == '^') {
        std::vector<std::string> w = words_of(s.substr(1));
        if (w.empty()) return -1;
        const std::string& name = w[0];
        // Registered functions are looked up first, so the program can override a built-in by
        // registering its name.
        auto it = control_funcs.find(name);
        if (it != control_funcs.end()) {
            // The status line says so while the function works; what it
            // draws itself replaces the word.
            if (message.empty() && note.empty()) {
                // The note is cleared right after drawing, without another draw: the word stays
                // visible until the next draw and then does not come back. An existing message or
                // note is left alone.
                note = kStatusBusy;
                draw();
                note.clear();
            }
            ControlFunc fn = it->second;  // the function may register others
            // The function gets the whole control string, with '^' and its arguments, and takes
            // the arguments apart itself.
            return fn(s);
        }
        if (name == "sm_exit") return self.sm_exit();
        // Forms are closed one at a time through close_top, so exit functions run and values pass
        // down through each form on the way.
        if (name == "sm_gotop") {
            while (stack.size() > 1) close_top(true);
            return 0;
        }
        if (name == "sm_system") {
            // Running commands from a control string is refused.
            term.beep();
            return -1;
        }
        if (name == "sm_goform") {
            if (w.size() < 2) {
                term.beep();
                return -1;
            }
            return self.sm_form_display(w[1]);
        }
        if (name == "sm_keys") {
            // A word that names a logical key pushes that one key; any other word is pushed
            // character by character. Reading them as unsigned char keeps codes above 127
            // positive.
            for (std::size_t i = 1; i < w.size(); ++i) {
                int k = logical_key_by_name(w[i]);
                if (k) {
                    pushed_keys.push_back(k);
                } else {
                    for (unsigned char c : w[i]) pushed_keys.push_back(c);
                }
            }
            return 0;
        }
        if (name == "sm_mnutogl") return self.sm_mnutogl(s);
        if (name == "sm_call") {
            if (w.size() < 2) return -1;
            // Builds the control string again without the leading sm_call: "^sm_call sm_goform
            // kamate" runs as "^sm_goform kamate".
            std::string rest = "^" + w[1];
            for (std::size_t i = 2; i < w.size(); ++i) rest += " " + w[i];
            // An sm_call that names itself is refused, so the call back into run_control goes one
            // level deep at most.
            if (w[1] == "sm_call") return -1;
            return run_control(rest);
        }
        // Accepted and reported as success without doing anything.
        if (name == "sm_attach") return 0;
        term.beep();
        return -1;
    }
    if (s[0] == '&') {
        int line = 0, col = 0;
        std::string name;
        if (s.size() > 1 && s[1] == '(') {
            std::size_t close = s.find(')');
            if (close == std::string::npos ||
                std::sscanf(s.c_str() + 2, "%d , %d", &line, &col) != 2) {
                self.sm_message(kNoForm);
                return -1;
            }
            name = trim(s.substr(close + 1));
        } else {
            name = trim(s.substr(1));
            line = col = 1;
        }
        return self.sm_window_open(name, line, col);
    }
    return self.sm_form_display(s);
}

int Screen::sm_control(const std::string& control) { return impl_->run_control(control); }

// Above the bottom form it goes back one form; on the bottom form it asks, and only a yes sets
// quit. The result is 0 either way, so exit_confirmed tells whether the program should end.
int Screen::sm_exit() {
    Impl& m = *impl_;
    if (m.stack.empty()) return 0;
    if (m.stack.size() > 1) {
        m.close_top(true);
        m.draw();
        return 0;
    }
    if (sm_query(kExitQuestion) == key::YES) m.quit = true;
    return 0;
}

bool Screen::exit_confirmed() const { return impl_->quit; }

int Screen::sm_jplcall(const std::string& form_name) {
    Impl& m = *impl_;
    m.quit = false;
    // Forms left from before are dropped without running their exit functions or saving their
    // fields; the store of named values stays.
    m.stack.clear();
    if (sm_form_display(form_name) != 0) return -1;
    m.run_input(InputMode::App);
    return 0;
}

// --- forms and windows ------------------------------------------------------------

int Screen::sm_form_display(const std::string& form_name) {
    int r = impl_->open_form(form_name, false, 0, 0);
    if (r != 0) {
        sm_message(kNoForm);
        return -1;
    }
    // open_form drew before the entry function ran; this second draw shows what that function
    // changed.
    impl_->draw();
    return 0;
}

int Screen::sm_window_open(const std::string& form_name, int line, int col) {
    int r = impl_->open_form(form_name, true, line, col);
    if (r != 0) {
        sm_message(kNoForm);
        return -1;
    }
    impl_->draw();
    return 0;
}

void Screen::sm_window_close() {
    FormRt* f = impl_->top();
    // Does nothing when the top form was not opened as a window, so a full form is not closed by
    // mistake.
    if (!f || !f->window) return;
    impl_->close_top(true);
    impl_->draw();
}

std::string Screen::current_form_name() const {
    const FormRt* f = impl_->stack.empty() ? nullptr : impl_->stack.back().get();
    return f ? f->def->name : std::string();
}

int Screen::form_depth() const { return static_cast<int>(impl_->stack.size()); }

int Screen::sm_mnutogl(const std::string&) {
    FormRt* f = impl_->top();
    if (!f) return -1;
    bool in_menu = f->cur && impl_->is_menu_slot(*f, f->cur);
    int target = in_menu ? f->last_data : f->last_menu;
    if (!target || !impl_->can_enter(*f, target, !in_menu)) {
        target = 0;
        for (int n = 1; n <= static_cast<int>(f->slots.size()); ++n)
            if (impl_->can_enter(*f, n, !in_menu)) {
                target = n;
                break;
            }
    }
    if (!target) {
        sm_beep();
        return -1;
    }
    impl_->go_to(*f, target);
    impl_->draw();
    return 0;
}

// --- misc ---------------------------------------------------------------------------

void Screen::sm_beep() { impl_->term.beep(); }

void Screen::sm_note(const std::string& text) {
    Impl& m = *impl_;
    m.note = text;
    m.draw();
}

void Screen::sm_working(const std::string& text) {
    Impl& m = *impl_;
    // A pending message keeps its place on the status line and the text is then not shown.
    if (!m.message.empty()) return;
    const std::string kept = m.note;
    m.note = text;
    m.draw();
    // The old note is put back without drawing, so the text stays visible during the work and the
    // next draw restores the note.
    m.note = kept;
}

void Screen::sm_refresh() {
    // Both records of what is on the screen are dropped, the terminal's and this layer's, so that
    // the draw does not skip cells believed to be right already.
    impl_->term.invalidate();
    impl_->shown_valid = false;
    impl_->draw();
}

std::string Screen::sm_date_today(const std::string& picture) { return impl_->today(picture); }

void Screen::sm_suspend() {
    // Calls do not nest: a second suspend is ignored, and a single resume ends the suspension.
    if (impl_->suspended) return;
    impl_->suspended = true;
    impl_->term.suspend();
}

void Screen::sm_resume() {
    if (!impl_->suspended) return;
    impl_->suspended = false;
    // The terminal must be back before anything is drawn. The full refresh follows because other
    // output may have replaced the screen meanwhile.
    impl_->term.resume();
    sm_refresh();
}

Terminal& Screen::terminal() { return impl_->term; }
// Gives the live store, not a copy. A value changed here reaches an open form when load_from_store
// next runs for it.
NamedValues& Screen::named_values() { return impl_->store; }

}  // namespace knjiga
