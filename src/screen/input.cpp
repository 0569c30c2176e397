// The input engine: what happens when a key arrives.
#include <algorithm>
#include <cctype>
#include <climits>
#include <optional>
#include <cstdlib>

#include "screen/field_format.h"
#include "screen/screen.h"
#include "screen/screen_impl.h"

namespace knjiga {

namespace {

// Reads keys for the form on top of the stack and turns them into cursor moves, text edits, table
// scrolling, menu choices and validation. run_input finds the top form afresh on every pass, runs
// the entry function of the field the cursor is on, reads one key and offers it first to
// common_key, then to the menu or the data handler. The handlers share the cursor state in FormRt:
// cur, pos, typed and the entered pair. Since functions of the program run in between, a form's
// serial is taken early and tested after such calls, before the form is touched again.
constexpr const char* kNoMoreData = "Nema vise podataka.";
constexpr const char* kNoHelp = "Nema ON LINE HELP-a.";

// A function key has 0x01 in its low byte and its number in the byte above, in one of two runs of
// ten. So 0x6101 is accepted (high byte 0x61), while 0x6b01 falls just past the first run.
bool is_function_key(int k) {
    if ((k & 0xff) != 0x01) return false;
    int hi = k >> 8;
    return (hi >= 0x61 && hi <= 0x6a) || (hi >= 0x41 && hi <= 0x4a);
}

// The longest text the field holds. A field 10 wide with max_length 30 takes 30 characters and
// scrolls sideways; with max_length 0 the width is the limit.
int max_len(const FieldDef& d) { return std::max(d.width, d.max_length); }

unsigned char lower(unsigned char c, bool croatian) { return fold_case(CaseFold::Lower, c, croatian); }

// Drops leading blanks so typed letters are compared with the first visible character. An
// all-blank value gives an empty label, which no typed letter can match.
std::string label_of(const std::string& v) {
    std::size_t b = v.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : v.substr(b);
}

}  // namespace

// --- where the cursor may go -----------------------------------------------------

bool Screen::Impl::is_menu_slot(FormRt& f, int no) {
    FieldRt* fr = f.field_of_no(no);
    return fr && fr->def->menu_item;
}

// Rows the cursor may visit in a pick list. Never less than 1, so an empty list still has a place
// for the cursor; rows preset in the definition count even when num_occ is smaller.
int Screen::Impl::menu_rows(const FieldRt& fr) const {
    return std::max({1, num_occ(fr), static_cast<int>(fr.def->occ_inits.size())});
}

// The test behind every search for a next, first or nearest field. The two sides never mix: a menu
// item is refused when looking for data and the other way round. The sm_field_goto calls do not
// ask it.
bool Screen::Impl::can_enter(FormRt& f, int no, bool menu_side) {
    FieldRt* fr = f.field_of_no(no);
    if (!fr || fr->def->hidden || (fr->prot & kProtTab)) return false;
    if (fr->def->menu_item != menu_side) return false;
    if (menu_side && fr->is_array()) {
        // The rows of a pick list: only rows that hold data (the first at least).
        int occ = slot_occ(f, no);
        if (occ > menu_rows(*fr)) return false;
    }
    return true;
}

// Moves the cursor without validating; callers that leave a data field go through leave_current
// first. The slot being left is remembered per side, and clearing typed makes the next character
// replace the value of the new field.
void Screen::Impl::go_to(FormRt& f, int no) {
    if (f.cur) {
        if (is_menu_slot(f, f.cur)) {
            f.last_menu = f.cur;
        } else {
            f.last_data = f.cur;
        }
    }
    f.cur = no;
    f.pos = 0;
    f.offset = 0;
    f.typed = false;
}

void Screen::Impl::run_entry(FormRt& f) {
    if (!f.cur) return;
    int occ = slot_occ(f, f.cur);
    // The entry function runs once per arrival, where the same slot showing another row counts as
    // a new arrival. Code that wants it run again on the same row sets entered to 0.
    if (f.entered == f.cur && f.entered_occ == occ) return;
    // Recorded before the call: if the function itself asks for a re-entry, as sm_field_goto_no
    // does by zeroing entered, that request must not be overwritten afterwards.
    f.entered = f.cur;
    f.entered_occ = occ;
    FieldRt* fr = f.field_of_no(f.cur);
    if (fr->def->entry_func.empty()) return;
    auto it = field_funcs.find(fr->def->entry_func);
    if (it == field_funcs.end()) return;
    // A copy, so the text passed in stays whole if the function changes the field or closes the
    // form.
    std::string text = fr->val[static_cast<std::size_t>(occ - 1)];
    FieldFunc fn = it->second;  // the function may register others
    fn(f.cur, text, occ, kFlagEntry);
}

std::string Screen::Impl::control_of(FormRt& f, int no) {
    FieldRt* fr = f.field_of_no(no);
    if (!fr) return "";
    // The item's own control string wins over the one in a hidden neighbour.
    if (!fr->def->control.empty()) return fr->def->control;
    // The hidden control field that follows the item carries its string.
    int fi = f.slots[static_cast<std::size_t>(no - 1)].field;
    if (fi + 1 < static_cast<int>(f.fields.size())) {
        FieldRt& next = f.fields[static_cast<std::size_t>(fi + 1)];
        if (next.def->hidden && !next.def->menu_item) {
            // A control array shorter than the list repeats its last string: row 5 of the item
            // with 3 control rows uses the third.
            int occ = next.is_array() ? std::min(slot_occ(f, no), static_cast<int>(next.val.size())) : 1;
            return next.val[static_cast<std::size_t>(occ - 1)];
        }
    }
    return "";
}

// --- validation -------------------------------------------------------------------

bool Screen::Impl::validate_occ(FormRt& f, int fi, int occ, int reason) {
    // The checks run in a fixed order: the text itself, the currency format, the calculations,
    // then the exit function, which therefore sees the value already formatted and calculated. The
    // first failure ends it with false. Fields that take no validation and occurrences out of
    // range count as valid.
    FieldRt& fr = f.fields[static_cast<std::size_t>(fi)];
    const FieldDef& d = *fr.def;
    if (d.hidden || d.menu_item || (fr.prot & kProtValidate)) return true;
    if (occ < 1 || occ > static_cast<int>(fr.val.size())) return true;
    std::size_t i = static_cast<std::size_t>(occ - 1);
    // Taken while the form surely exists. After a calculation or the exit function f and fr may be
    // gone, and only this number can tell.
    const std::uint64_t serial = f.serial;
    // During whole-form validation the cursor goes to the faulty field
    // before its message shows.
    auto focus = [&]() {
        // Tested before fr is read, because focus also runs after functions that may have closed
        // the form. For other reasons than whole-form validation the cursor is left alone.
        if (reason != kReasonForm || !is_top(serial)) return;
        // From a 1-based occurrence to the screen row: occurrence 7 with top 4 is element 2. A
        // result outside the shown rows means the table must scroll first.
        int elem = occ - 1 - fr.top;
        if (elem < 0 || elem >= static_cast<int>(fr.nos.size())) {
            scroll_group(f, fi, occ - 1);
            elem = occ - 1 - fr.top;
        }
        // top is read again after the scroll, and the clamp keeps the index within nos wherever
        // the scroll stopped.
        elem = std::clamp(elem, 0, static_cast<int>(fr.nos.size()) - 1);
        go_to(f, fr.nos[static_cast<std::size_t>(elem)]);
    };
    FieldCheck chk = check_field_text(d, fr.val[i], term.croatian_letters());
    if (chk != FieldCheck::Ok) {
        focus();
        owner->sm_message(field_check_message(chk));
        return false;
    }
    CurrencyFormat fmt;
    if (!d.currency.empty() && parse_currency_format(d.currency, &fmt)) {
        // Formatted into a separate string and measured before it is stored, so a value that grows
        // too long by formatting leaves the field as the user typed it.
        std::string shown = apply_currency(fmt, fr.val[i]);
        if (static_cast<int>(shown.size()) > max_len(d)) {
            // The number as the format writes it would not fit the field.
            focus();
            owner->sm_message(field_check_message(FieldCheck::TooLarge));
            return false;
        }
        if (shown != fr.val[i]) fr.val[i] = shown;
    }
    // Occurrence 0 stands for a field that is not an array.
    if (!run_calcs_for(f, fi, fr.is_array() ? occ : 0)) {
        focus();
        return false;
    }
    // Being open is enough here, not being on top: a function may have left another form above
    // this one, and validation of this one still goes on.
    if (!is_open(serial)) return false;
    if (!d.exit_func.empty()) {
        auto it = field_funcs.find(d.exit_func);
        if (it != field_funcs.end()) {
            // The state before this run is added to the reason, so the function can tell a value
            // it has already accepted from one changed since.
            int flags = reason;
            if (fr.flags[i] & kFlagValidated) flags |= kFlagValidated;
            if (fr.flags[i] & kFlagModified) flags |= kFlagModified;
            // An occurrence scrolled out of view has no slot of its own, so the function then gets
            // the number of the first one.
            int no = fr.nos[0];
            int elem = occ - 1 - fr.top;
            if (elem >= 0 && elem < static_cast<int>(fr.nos.size())) no = fr.nos[static_cast<std::size_t>(elem)];
            FieldFunc fn = it->second;
            // Any result but 0 refuses the value, and the occurrence keeps its flags as they were.
            int r = fn(no, fr.val[i], occ, flags);
            if (r != 0) {
                focus();
                return false;
            }
        }
    }
    // The function may have closed the form: then it is not validated.
    if (!is_open(serial)) return false;
    // Modified stays set; only an edit through changed() takes Validated away again.
    fr.flags[i] = static_cast<std::uint8_t>(fr.flags[i] | kFlagValidated);
    return true;
}

// Goes through the fields in their order in the form and stops at the first fault with -1; 0 means
// all passed. Table rows past num_occ are not checked, but the first row is, even in an empty
// table.
int Screen::Impl::validate_form(FormRt& f) {
    // A field function may close the form (and free it): stop there.
    for (std::size_t fi = 0; fi < f.fields.size(); ++fi) {
        FieldRt& fr = f.fields[fi];
        if (fr.def->hidden || fr.def->menu_item || (fr.prot & kProtValidate)) continue;
        int last = fr.is_array() ? std::max(1, num_occ(fr)) : 1;
        for (int occ = 1; occ <= last; ++occ) {
            // Returns at once, without another look at f: false may also mean that the form was
            // closed.
            if (!validate_occ(f, static_cast<int>(fi), occ, kReasonForm)) return -1;
        }
    }
    return 0;
}

// Menu slots and a form without a cursor have nothing to validate and may be left freely. True
// does not promise that the form is still on top, so callers test is_top as well before going on.
bool Screen::Impl::leave_current(FormRt& f) {
    if (!f.cur || is_menu_slot(f, f.cur)) return true;
    const Slot& s = f.slots[static_cast<std::size_t>(f.cur - 1)];
    return validate_occ(f, s.field, slot_occ(f, f.cur), kReasonOther);
}

// --- movement ---------------------------------------------------------------------

namespace {

struct Mover {
    Screen::Impl& m;
    FormRt& f;
    bool menu;
    InputMode mode;

    int count() const { return static_cast<int>(f.slots.size()); }
    bool ok(int no) { return m.can_enter(f, no, menu); }

    // Tries each slot once, wrapping at both ends: with 5 slots, going forward from 5 continues at
    // 1. The starting slot comes last, so it is returned when it is the only one that qualifies; 0
    // means there is none.
    int step(int from, int dir) {
        int n = count();
        if (n == 0) return 0;
        int no = from;
        for (int i = 0; i < n; ++i) {
            no += dir;
            if (no > n) no = 1;
            if (no < 1) no = n;
            if (ok(no)) return no;
        }
        return ok(from) ? from : 0;
    }
    // Starting at the last slot makes the wrap begin the search at slot 1.
    int first() { return step(count(), 1); }
    // One step back from the first usable slot wraps round to the highest usable one.
    int last() { return step(first(), -1); }

    // The field above or below, nearest in column; wraps at the screen edge.
    int vertical(int from, int dir) {
        const Slot& s = f.slots[static_cast<std::size_t>(from - 1)];
        int best = 0, best_line = 0, best_dist = INT_MAX;
        auto consider = [&](bool wrap) {
            for (int no = 1; no <= count(); ++no) {
                if (no == from || !ok(no)) continue;
                const Slot& t = f.slots[static_cast<std::size_t>(no - 1)];
                // Strictly beyond, so a neighbour on the same line is never taken in the first
                // pass. The wrapping pass drops this test.
                bool beyond = dir > 0 ? t.line > s.line : t.line < s.line;
                if (!wrap && !beyond) continue;
                int dist = std::abs(t.col - s.col);
                bool better;
                if (!best) {
                    better = true;
                } else if (t.line != best_line) {
                    // The nearest line beyond; after wrapping, the first line
                    // from the other edge.
                    better = dir > 0 ? t.line < best_line : t.line > best_line;
                } else {
                    // Strictly nearer, so of two equally distant fields the lower number stays.
                    better = dist < best_dist;
                }
                if (better) {
                    best = no;
                    best_line = t.line;
                    best_dist = dist;
                }
            }
        };
        consider(false);
        // Runs only when nothing lies beyond, so the best line of this pass is the one at the
        // opposite edge.
        if (!best) consider(true);
        return best;
    }
};

}  // namespace

// --- the loop ---------------------------------------------------------------------------
//
// run_input reads a key and hands it on by what it does: keys every form
// knows (bindings, function keys, Esc, help, insert mode), then the keys of
// the menu side (MenuKeys) or of the data side (DataKeys: editing, moving,
// scrolling, inserting and deleting table lines). A handler answers with the
// key input ends on, or nothing to read the next key. Any call that may run
// a function of the program may close the form: handlers then stop at once
// (is_top with the form's serial).

namespace {

using Outcome = std::optional<int>;  // a key: input ends on it; empty: go on
constexpr Outcome kGoOn = std::nullopt;

// --- the menu side: items, rows of a pick list ---
struct MenuKeys {
    Screen::Impl& m;
    FormRt& f;
    std::uint64_t serial;
    InputMode mode;
    Mover mv;

    // Needs a cursor: f.cur must not be 0, which run_input checks before it builds MenuKeys.
    FieldRt& item() { return *f.field_of_no(f.cur); }
    void move_to(int no) {
        if (no && no != f.cur) m.go_to(f, no);
    }

    // Runs the item's control string (in the application loop) or ends the
    // input with XMIT (a list or a form's own input).
    int choose() {
        // Cleared before the control runs, since the control may close the form and f must not be
        // touched after it. A result of 0 tells the callers to read on.
        f.menu_typed.clear();
        if (mode == InputMode::App) {
            std::string ctl = m.control_of(f, f.cur);
            if (!ctl.empty()) m.run_control(ctl);
            return 0;
        }
        if (mode == InputMode::List) ++m.edits;  // a row chosen fills fields
        return key::XMIT;
    }

    // Enter and Backspace are taken out before the character range is tested. Any other key that
    // is not a character drops the letters collected so far, so a new search starts after a move.
    Outcome handle(int k) {
        if (k == key::XMIT) {
            if (int r = choose()) return r;
            return kGoOn;
        }
        if (k == key::BKSP) {
            // Shortens only the collected letters; the cursor stays on the item it had found.
            if (!f.menu_typed.empty()) f.menu_typed.pop_back();
            else m.term.beep();
            return kGoOn;
        }
        if (k >= 1 && k <= 255) return letter(k);
        f.menu_typed.clear();
        if (scroll(k)) return kGoOn;
        move(k);
        return kGoOn;
    }

    // Typed leading letters: all items (every filled row of a list) whose
    // label starts with them; one alone is chosen.
    Outcome letter(int k) {
        const bool croatian = m.term.croatian_letters();
        // With the labels Unos, Upis and Izlaz, "u" finds two, puts the cursor on Unos and is
        // kept; "p" then makes "up", which finds Upis alone and chooses it without Enter. A letter
        // that finds nothing beeps and is not added.
        std::string typed = f.menu_typed + static_cast<char>(k);
        struct Hit { int fi, occ; };
        std::vector<Hit> hits;
        for (std::size_t fi = 0; fi < f.fields.size(); ++fi) {
            FieldRt& it = f.fields[fi];
            if (!it.def->menu_item || it.def->hidden || (it.prot & kProtTab)) continue;
            int last = it.is_array() ? m.menu_rows(it) : 1;
            for (int o = 1; o <= last; ++o) {
                std::string lab = label_of(it.val[static_cast<std::size_t>(o - 1)]);
                // A label shorter than the typed text cannot match, and the test keeps the
                // comparison below within the label.
                if (lab.size() < typed.size()) continue;
                bool match = true;
                for (std::size_t c = 0; c < typed.size() && match; ++c)
                    match = lower(static_cast<unsigned char>(lab[c]), croatian) ==
                            lower(static_cast<unsigned char>(typed[c]), croatian);
                if (match) hits.push_back({static_cast<int>(fi), o});
            }
        }
        if (hits.empty()) {
            m.term.beep();
            return kGoOn;
        }
        FieldRt& hf = f.fields[static_cast<std::size_t>(hits[0].fi)];
        // The first hit may be a row scrolled out of view, so it is brought onto the screen before
        // the cursor goes there.
        int elem = hits[0].occ - 1 - hf.top;
        if (elem < 0 || elem >= static_cast<int>(hf.nos.size())) {
            m.scroll_group(f, hits[0].fi, hits[0].occ - 1);
            elem = hits[0].occ - 1 - hf.top;
        }
        elem = std::clamp(elem, 0, static_cast<int>(hf.nos.size()) - 1);
        move_to(hf.nos[static_cast<std::size_t>(elem)]);
        if (hits.size() == 1) {
            // The loop would run the entry function only on its next pass, after the choice. It is
            // run here so that it comes before the item's control, and it may close the form,
            // hence the test that follows.
            m.run_entry(f);
            if (!m.is_top(serial)) return kGoOn;
            if (int r = choose()) return r;
        } else {
            f.menu_typed = typed;
        }
        return kGoOn;
    }

    // Up, down and the page keys through the rows of a pick list; true when
    // the key was one of them.
    bool scroll(int k) {
        FieldRt& fr = item();
        if (!((k == key::DARR || k == key::UARR || k == key::SPGD || k == key::SPGU) && fr.is_array())) return false;
        const Slot s = f.slots[static_cast<std::size_t>(f.cur - 1)];
        int page = (k == key::SPGD || k == key::SPGU) ? std::max(1, fr.def->occurs) : 1;
        int dir = (k == key::DARR || k == key::SPGD) ? 1 : -1;
        int occ = m.slot_occ(f, f.cur);
        int filled = m.menu_rows(fr);
        // Paging stops at the ends instead of refusing: from row 3 with pages of 5 and 6 filled
        // rows, page down wants 8 and gets 6.
        int want = std::clamp(occ + dir * page, 1, filled);
        // Already at the end. Down stays and says so, arrow up leaves the list for the item above,
        // and page up does nothing.
        if (want == occ) {
            if (dir > 0) {
                m.note = kNoMoreData;
                m.term.beep();
            } else if (k == key::UARR) {
                move_to(mv.vertical(f.cur, -1));
            }
            return true;
        }
        int elem = want - 1 - fr.top;
        if (elem < 0 || elem >= std::max(1, fr.def->occurs)) {
            // Going down, the wanted row becomes the last one shown: with 5 shown and row 8
            // wanted, top is 3 and rows 4 to 8 are visible. Going up, it becomes the first one.
            int nt = dir > 0 ? want - std::max(1, fr.def->occurs) : want - 1;
            m.scroll_group(f, s.field, nt);
            elem = want - 1 - fr.top;
        }
        move_to(fr.nos[static_cast<std::size_t>(std::clamp(elem, 0, static_cast<int>(fr.nos.size()) - 1))]);
        f.entered = 0;
        return true;
    }

    void move(int k) {
        switch (k) {
            // Only single items get here with the vertical arrows; scroll has already taken them
            // for arrays.
            case key::UARR: move_to(mv.vertical(f.cur, -1)); break;
            case key::DARR: move_to(mv.vertical(f.cur, 1)); break;
            case key::LARR: case key::BACK: move_to(mv.step(f.cur, -1)); break;
            case key::RARR: case key::TAB: case key::NL: move_to(mv.step(f.cur, 1)); break;
            case key::HOME: move_to(mv.first()); break;
            case key::EMOH: move_to(mv.last()); break;
            default: m.term.beep(); break;
        }
    }
};

// --- the data side: the current field and its table ---
struct DataKeys {
    Screen::Impl& m;
    FormRt& f;
    std::uint64_t serial;
    InputMode mode;
    Mover mv;
    // The members below are initialised in the order declared: the slot gives the field, and the
    // field gives the definition, the occurrence and the text. Reordering them would read members
    // not yet set.
    const Slot s;
    FieldRt& fr;
    const FieldDef& d;
    const int occ;
    // The stored value itself, so an edit takes effect at once. It belongs to the row under the
    // cursor when the key arrived; after a scroll it still names the old row, which is why
    // run_input builds a new DataKeys for each key.
    std::string& text;
    const int group_rows;
    const bool scrolling;  // a table that holds more rows than it shows

    DataKeys(Screen::Impl& m_, FormRt& f_, std::uint64_t serial_, InputMode mode_, const Mover& mv_)
        : m(m_), f(f_), serial(serial_), mode(mode_), mv(mv_),
          s(f.slots[static_cast<std::size_t>(f.cur - 1)]),
          fr(f.fields[static_cast<std::size_t>(s.field)]),
          d(*fr.def),
          occ(m.slot_occ(f, f.cur)),
          text(fr.val[static_cast<std::size_t>(occ - 1)]),
          group_rows(std::max(1, d.occurs)),
          scrolling(fr.is_array() && static_cast<int>(fr.val.size()) > group_rows) {}

    // Every edit of the text must end here: clearing Validated tells the exit function that its
    // earlier approval no longer holds.
    void changed() {
        ++m.edits;
        std::uint8_t& fl = fr.flags[static_cast<std::size_t>(occ - 1)];
        fl = static_cast<std::uint8_t>((fl | kFlagModified) & ~kFlagValidated);
    }
    // Leaves the field for another one, validating it first.
    void leave_to(int no) {
        if (!no || no == f.cur) return;
        if (!m.leave_current(f)) return;
        // The exit function may accept the value and still open or close a form, so passing
        // validation alone does not allow the move.
        if (!m.is_top(serial)) return;
        m.go_to(f, no);
    }
    // Scrolls the current array (and its group) one row or one page,
    // keeping the cursor on its screen row.
    bool scroll_by(int delta) {
        // Call it only when scrolling is set; otherwise the limit could be negative and the clamp
        // would have no valid range. With 20 rows and 5 shown, top runs from 0 to 15, so a page
        // down from 13 ends at 15.
        int limit = static_cast<int>(fr.val.size()) - group_rows;
        int nt = std::clamp(fr.top + delta, 0, limit);
        if (nt == fr.top) return false;
        // True although nothing moved: false is kept for a table already at its end, where callers
        // beep or leave the field, and a refused value must cause neither.
        if (!m.leave_current(f) || !m.is_top(serial)) return true;
        m.scroll_group(f, s.field, nt);
        f.pos = 0;
        f.offset = 0;
        f.typed = false;
        return true;
    }

    void handle(int k) {
        if (k >= 1 && k <= 255) {
            type(static_cast<unsigned char>(k));
            return;
        }
        // The groups are asked in turn and the first that knows the key ends the search, even if
        // it only beeped.
        if (edit(k) || move(k) || scroll(k) || lines(k)) return;
        m.term.beep();
    }

    // --- editing ---
    void type(unsigned char typed) {
        const bool croatian = m.term.croatian_letters();
        unsigned char c = fold_case(d.case_fold, typed, croatian);
        // A comma typed into a number is its decimal point: Croatian users
        // write 12,50, and so does the keypad of a Croatian keyboard.
        if (d.edit == CharEdit::Numeric && c == ',') c = '.';
        if (fr.prot & kProtEntry) {
            m.term.beep();
            return;
        }
        // Worked out on a copy, so a refused character leaves the stored value whole, even where
        // the old value was about to be replaced.
        std::string t = text;
        int pos = f.pos;
        // The first character typed into a field just entered replaces its
        // value: typed over, an old value would leave its tail behind (25.00
        // with 5 typed over it gave 55.00). Moving inside the field first
        // (arrows, Backspace, Delete) edits the value in place.
        if (!f.typed) {
            t.clear();
            pos = 0;
        }
        // The cursor may stand beyond the end of the text; the character is then appended.
        pos = std::min<int>(pos, static_cast<int>(t.size()));
        bool replacing = !m.insert_mode && pos < static_cast<int>(t.size());
        if (!edit_allows(d, t, static_cast<std::size_t>(pos), c, replacing, croatian)) {
            m.term.beep();
            return;
        }
        if (replacing) {
            t[static_cast<std::size_t>(pos)] = static_cast<char>(c);
        } else {
            // Only an insertion makes the text longer, so replacing still works in a full field.
            if (static_cast<int>(t.size()) >= max_len(d)) {
                m.term.beep();
                return;
            }
            t.insert(t.begin() + pos, static_cast<char>(c));
        }
        text = t;
        f.pos = std::min(pos + 1, max_len(d));
        f.typed = true;
        changed();
    }

    bool edit(int k) {
        switch (k) {
            case key::BKSP:
                if (fr.prot & kProtEntry) { m.term.beep(); break; }
                if (f.pos > 0 && f.pos <= static_cast<int>(text.size())) {
                    text.erase(static_cast<std::size_t>(f.pos - 1), 1);
                    --f.pos;
                    changed();
                } else if (f.pos > 0) {
                    // The cursor stands past the end of the text: it only steps back, and nothing
                    // is erased.
                    --f.pos;
                } else {
                    m.term.beep();
                }
                // Set even when nothing was erased, so the next character edits the value in place
                // instead of replacing it.
                f.typed = true;
                break;
            case key::DELE:
                if (fr.prot & kProtEntry) { m.term.beep(); break; }
                if (f.pos < static_cast<int>(text.size())) {
                    text.erase(static_cast<std::size_t>(f.pos), 1);
                    changed();
                }
                f.typed = true;
                break;
            case key::FERA:
                // Erases the whole field wherever the cursor is: in a
                // right-justified amount it rests at the right edge.
                if (fr.prot & kProtEntry) { m.term.beep(); break; }
                if (!text.empty()) {
                    text.clear();
                    changed();
                }
                f.pos = 0;
                f.offset = 0;
                f.typed = true;
                break;
            case key::CLR:
                ++m.edits;
                for (std::size_t gi = 0; gi < f.fields.size(); ++gi) {
                    FieldRt& g = f.fields[gi];
                    if (!(g.prot & (kProtClear | kProtEntry)) && !g.def->menu_item && !g.def->hidden) {
                        m.reset_field(g, false);
                        // Assigned, not added, so every row of the field also loses Validated.
                        for (auto& fl : g.flags) fl = kFlagModified;
                        if (g.top != 0) m.scroll_group(f, static_cast<int>(gi), 0);
                    }
                }
                // Goes straight to the first field without leave_current: the values just cleared
                // are not validated on the way. Without a field to go to, the cursor stays.
                m.go_to(f, mv.first() ? mv.first() : f.cur);
                break;
            default:
                return false;
        }
        return true;
    }

    // --- moving between fields ---
    bool move(int k) {
        switch (k) {
            case key::LARR:
                if (f.pos > 0) {
                    --f.pos;
                    f.typed = true;
                } else {
                    leave_to(mv.step(f.cur, -1));
                }
                break;
            case key::RARR:
                // The cursor moves up to the end of the text, but no further than the last
                // position: in a full field of 5 it stops at 4, and the next press leaves the
                // field.
                if (f.pos < static_cast<int>(text.size()) && f.pos < max_len(d) - 1) {
                    ++f.pos;
                    f.typed = true;
                } else {
                    leave_to(mv.step(f.cur, 1));
                }
                break;
            case key::TAB:
            case key::NL:
            case key::BACK:
                next_field(k == key::BACK ? -1 : 1);
                break;
            case key::HOME:
                leave_to(mv.first());
                break;
            case key::EMOH:
                leave_to(mv.last());
                break;
            default:
                return false;
        }
        return true;
    }

    void next_field(int dir) {
        // A named next field counts only going forward. If the name is not found or its first slot
        // cannot be entered, slot order decides as usual.
        if (dir > 0 && !d.next.empty()) {
            int nfi = f.find(d.next);
            if (nfi >= 0) {
                int no = f.fields[static_cast<std::size_t>(nfi)].nos[0];
                if (m.can_enter(f, no, false)) {
                    leave_to(no);
                    return;
                }
            }
        }
        int no = mv.step(f.cur, dir);
        // Asked before leaving, because the next slot in order may lie outside the table while the
        // table still has rows to show.
        if (scrolling && scroll_past_row(no, dir)) return;
        leave_to(no);
    }

    // Past the last field of the last row of a scrolling table: the table
    // scrolls and the cursor starts the row. True when it did.
    bool scroll_past_row(int no, int dir) {
        const std::string& grp = d.scroll_group;
        auto in_row = [&](int n, int elem) {
            if (!n) return false;
            const Slot& t = f.slots[static_cast<std::size_t>(n - 1)];
            const FieldRt& tf = f.fields[static_cast<std::size_t>(t.field)];
            // Columns in the same scroll group form one row; without a group, only the field
            // itself does.
            bool same = grp.empty() ? t.field == s.field : tf.def->scroll_group == grp;
            return same && t.elem == elem;
        };
        int edge_elem = dir > 0 ? group_rows - 1 : 0;
        // All three must hold: the cursor is on the edge row, the next slot is not in that row,
        // and hidden rows remain in that direction. With 5 of 20 rows shown from top 0, Tab in the
        // last column of element 4 scrolls to top 1.
        if (!(s.elem == edge_elem && !in_row(no, edge_elem) &&
              (dir > 0 ? fr.top + group_rows < static_cast<int>(fr.val.size()) : fr.top > 0)))
            return false;
        // True on a refused value too, or next_field would go on to leave the field.
        if (!m.leave_current(f) || !m.is_top(serial)) return true;
        m.scroll_group(f, s.field, fr.top + dir);
        int target = 0;
        for (int n = 1; n <= static_cast<int>(f.slots.size()); ++n)
            if (in_row(n, edge_elem) && m.can_enter(f, n, false)) {
                // Forward takes the first column that can be entered, backward the last, so moving
                // back continues from the end of the row above.
                if (dir > 0 && !target) target = n;
                if (dir < 0) target = n;
            }
        m.go_to(f, target ? target : f.cur);
        f.entered = 0;
        return true;
    }

    // --- scrolling: up and down (a table scrolls at its edge), the pages ---
    bool scroll(int k) {
        switch (k) {
            case key::UARR:
            case key::DARR:
                vertical(k == key::DARR ? 1 : -1);
                break;
            case key::SPGD:
            case key::SPGU:
                // Both the page that cannot move and the table that does not scroll beep, but only
                // the end of a scrolling table gets the message.
                if (!scrolling || !scroll_by(k == key::SPGD ? group_rows : -group_rows)) {
                    if (k == key::SPGD && scrolling) m.note = kNoMoreData;
                    m.term.beep();
                }
                break;
            default:
                return false;
        }
        return true;
    }

    void vertical(int dir) {
        if (fr.is_array()) {
            bool edge = dir > 0 ? s.elem == group_rows - 1 : s.elem == 0;
            // At the edge the rows move under a cursor that stays on its screen row. When no rows
            // are left, Down beeps and stays, while Up leaves for the field above the table.
            if (edge && scrolling) {
                if (!scroll_by(dir)) {
                    if (dir > 0) {
                        m.note = kNoMoreData;
                        m.term.beep();
                    } else {
                        leave_to(mv.vertical(f.cur, dir));
                    }
                }
                return;
            }
            if (dir > 0 && edge && occ >= static_cast<int>(fr.val.size()) && !scrolling) {
                leave_to(mv.vertical(f.cur, dir));
                return;
            }
        }
        leave_to(mv.vertical(f.cur, dir));
    }

    // --- inserting and deleting a line of a table ---
    bool lines(int k) {
        if (k != key::INSL && k != key::DELL) return false;
        if (!fr.is_array() || (fr.prot & kProtEntry)) {
            m.term.beep();
            return true;
        }
        ++m.edits;
        // The columns of a group are shifted together, or their values would no longer line up in
        // rows.
        std::vector<int> grp = m.group_of(f, s.field);
        std::size_t at = static_cast<std::size_t>(occ - 1);
        if (k == key::INSL) {
            // An insertion pushes the last row out, so it must be empty in every column. All are
            // checked before any is changed, so a refusal leaves no column shifted.
            for (int g : grp) {
                const auto& v = f.fields[static_cast<std::size_t>(g)].val;
                if (!v.back().empty()) {
                    m.owner->sm_message("Nedovoljno memorije za scrolling.");
                    grp.clear();
                    break;
                }
            }
            for (int g : grp) {
                FieldRt& gf = f.fields[static_cast<std::size_t>(g)];
                // A column too short to have this row stays as it is.
                if (at >= gf.val.size()) continue;
                // The size of the table never changes: inserting at the second row turns A, B, C,
                // blank into A, blank, B, C. The flags shift the same way, to stay with their
                // values.
                gf.val.pop_back();
                gf.val.insert(gf.val.begin() + static_cast<std::ptrdiff_t>(at), std::string());
                gf.flags.pop_back();
                gf.flags.insert(gf.flags.begin() + static_cast<std::ptrdiff_t>(at), kFlagModified);
            }
        } else {
            for (int g : grp) {
                FieldRt& gf = f.fields[static_cast<std::size_t>(g)];
                if (at >= gf.val.size()) continue;
                gf.val.erase(gf.val.begin() + static_cast<std::ptrdiff_t>(at));
                // A blank row at the end makes up for the one removed: deleting the second row of
                // A, B, C gives A, C, blank.
                gf.val.emplace_back();
                gf.flags.erase(gf.flags.begin() + static_cast<std::ptrdiff_t>(at));
                gf.flags.push_back(0);
                // The row that moved up into this place now differs from what stood there, so it
                // counts as modified.
                if (at < gf.flags.size()) gf.flags[at] |= kFlagModified;
            }
        }
        f.pos = 0;
        f.offset = 0;
        // The slot and occurrence are unchanged but hold another row, so without this run_entry
        // would see no new arrival.
        f.entered = 0;
        return true;
    }
};

}  // namespace

// Keys every form knows, on either side: the form's key bindings, function
// keys, Esc, help, print and zoom, insert mode. Empty when the key is none
// of them; kHandled when it was and input goes on; a key input ends on.
std::optional<int> Screen::Impl::common_key(FormRt& f, InputMode mode, int k) {
    const KeyBinding* bound = nullptr;
    // The search does not stop at a hit, so with duplicate bindings the last one counts.
    for (const auto& b : f.def->keys)
        if (b.logical_key == k) bound = &b;
    bool fkey = is_function_key(k);
    // F1 and the help key open the help, unless the form gives the key a
    // function of its own.
    if ((k == key::HELP || k == key::PF1) && !bound) {
        show_help(f);
        return kHandled;
    }
    // Outside the application loop a function key ends the input even if it is bound, and the
    // caller gets the key; other bound keys run their control in every mode.
    if (bound && (mode == InputMode::App || !fkey)) {
        // A copy, because the control may close the form while it runs.
        std::string ctl = bound->control;
        run_control(ctl);
        return kHandled;
    }
    if (fkey) {
        if (mode != InputMode::App) return k;
        term.beep();
        return kHandled;
    }
    if (k == key::EXIT) {
        if (mode != InputMode::App) return k;
        owner->sm_exit();
        return kHandled;
    }
    if (k == key::FHLP) {
        auto it = help_texts.find(f.def->help_file);
        // A form without a help file, or with a name that has no text, gets the fixed message.
        owner->sm_message(it != help_texts.end() && !f.def->help_file.empty() ? it->second : kNoHelp);
        return kHandled;
    }
    if (k == key::LP || k == key::ZOOM) {
        term.beep();
        return kHandled;
    }
    if (k == key::INS) {
        // Belongs to the engine and not to the form, so the setting stays when another form comes
        // on top.
        insert_mode = !insert_mode;
        return kHandled;
    }
    return std::nullopt;
}

int Screen::Impl::run_input(InputMode mode) {
    for (;;) {
        // Each continue comes back here, and nothing about the form is carried over from the last
        // pass, as it may have been closed or covered meanwhile.
        if (mode == InputMode::App && (quit || stack.empty())) return 0;
        FormRt* fp = top();
        if (!fp) return key::EXIT;
        FormRt& f = *fp;
        const std::uint64_t serial = f.serial;
        // Without a cursor, form input starts on the data side, the other modes on the menu side.
        bool menu_side = f.cur ? is_menu_slot(f, f.cur) : (mode != InputMode::Form);
        // The cursor is missing or its field has been hidden since. The same side is searched
        // first, then the other; if neither has a slot, cur stays as it is.
        if (!f.cur || f.field_of_no(f.cur)->def->hidden) {
            Mover mv{*this, f, menu_side, mode};
            int n = f.cur ? mv.step(f.cur, 1) : mv.first();
            if (!n) {
                Mover other{*this, f, !menu_side, mode};
                n = other.first();
            }
            if (n && n != f.cur) go_to(f, n);
            menu_side = f.cur ? is_menu_slot(f, f.cur) : menu_side;
        }
        run_entry(f);
        // The entry function may have opened or closed a form; the next key then belongs to the
        // new top form.
        if (!is_top(serial)) continue;
        if (mode == InputMode::App && quit) return 0;

        int k = read_logical();
        // Cleared only after a key has come, so a note set while handling one key stays up until
        // the next.
        note.clear();
        if (k == key::RESIZE || k == key::REFR) {
            owner->sm_refresh();
            continue;
        }
        if (!is_top(serial)) continue;

        if (std::optional<int> r = common_key(f, mode, k)) {
            // Three answers: a key to end on, kHandled to read on, or nothing, which passes the
            // key to the side the cursor is on.
            if (*r != kHandled) return *r;
            continue;
        }
        Mover mv{*this, f, menu_side, mode};
        if (menu_side && f.cur) {
            if (Outcome r = MenuKeys{*this, f, serial, mode, mv}.handle(k)) return *r;
            continue;
        }
        // On the data side Enter validates the whole form. A fault keeps the input going with the
        // cursor on the faulty field, and in the application loop even a valid form does not end
        // it.
        if (k == key::XMIT) {
            int r = validate_form(f);
            if (!is_top(serial)) continue;
            if (r == 0 && mode != InputMode::App) return key::XMIT;
            continue;
        }
        if (!f.cur) {
            term.beep();
            continue;
        }
        DataKeys(*this, f, serial, mode, mv).handle(k);
    }
}

// --- the operations -------------------------------------------------------------------

int Screen::sm_form_input() {
    int k = impl_->run_input(InputMode::Form);
    impl_->draw();
    return k;
}

// Compare two readings to learn whether anything was edited in between; typing, erasing, clearing,
// table line keys and a row chosen from a list all raise it.
std::uint64_t Screen::sm_edit_count() const { return impl_->edits; }

int Screen::sm_list_select() {
    FormRt* f = impl_->top();
    if (f) {
        // Start on a row of the list.
        if (!f->cur || !impl_->is_menu_slot(*f, f->cur) || !impl_->can_enter(*f, f->cur, true)) {
            for (int n = 1; n <= static_cast<int>(f->slots.size()); ++n)
                if (impl_->can_enter(*f, n, true)) {
                    impl_->go_to(*f, n);
                    break;
                }
        }
    }
    int k = impl_->run_input(InputMode::List);
    impl_->draw();
    return k;
}

// Ignores numbers outside the form. The field being left is not validated and the target is not
// tested with can_enter; zeroing entered makes its entry function run even if the cursor was
// already there.
void Screen::sm_field_goto_no(int field_no) {
    FormRt* f = impl_->top();
    if (!f || field_no < 1 || field_no > static_cast<int>(f->slots.size())) return;
    impl_->go_to(*f, field_no);
    f->entered = 0;
}

// Occurrence 0 is out of range on purpose: the cursor goes to the first row shown and nothing
// scrolls.
void Screen::sm_field_goto(const std::string& name) { sm_field_goto_occ(name, 0); }

void Screen::sm_field_goto_occ(const std::string& name, int occ) {
    FormRt* f = impl_->top();
    int fi = f ? f->find(name) : -1;
    if (fi < 0) return;
    FieldRt& fr = f->fields[static_cast<std::size_t>(fi)];
    int elem = 0;
    if (occ >= 1 && occ <= static_cast<int>(fr.val.size())) {
        elem = occ - 1 - fr.top;
        if (elem < 0 || elem >= static_cast<int>(fr.nos.size())) {
            // Scrolls no more than needed: a row above the window becomes the first shown, one
            // below it the last. With 5 rows shown, occurrence 8 gives top 3 and element 4.
            impl_->scroll_group(*f, fi, elem < 0 ? occ - 1 : occ - static_cast<int>(fr.nos.size()));
            elem = occ - 1 - fr.top;
        }
        elem = std::clamp(elem, 0, static_cast<int>(fr.nos.size()) - 1);
    }
    impl_->go_to(*f, fr.nos[static_cast<std::size_t>(elem)]);
    f->entered = 0;
}

// Returns -1 for an unknown name as well as for a refused value. The reason passed on keeps the
// cursor where it is, unlike whole-form validation.
int Screen::sm_field_validate(const std::string& name) {
    FormRt* f = impl_->top();
    int fi = f ? f->find(name) : -1;
    if (fi < 0) return -1;
    FieldRt& fr = f->fields[static_cast<std::size_t>(fi)];
    int last = fr.is_array() ? std::max(1, impl_->num_occ(fr)) : 1;
    for (int occ = 1; occ <= last; ++occ)
        if (!impl_->validate_occ(*f, fi, occ, kReasonField)) return -1;
    return 0;
}

int Screen::sm_form_validate() {
    FormRt* f = impl_->top();
    // With no form open there is nothing to refuse, so the answer is 0.
    return f ? impl_->validate_form(*f) : 0;
}

}  // namespace knjiga
