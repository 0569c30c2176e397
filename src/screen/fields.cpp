// Field operations: gets and puts, numbers, clearing, occurrences, scrolling
// and calculations.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "screen/calc.h"
#include "screen/field_format.h"
#include "screen/screen.h"
#include "screen/screen_impl.h"

namespace knjiga {

namespace {

// The most characters a field's text may hold. A shifting field can hold more than it shows, so
// the larger of the two numbers counts; check_field_text measures must_fill against the same
// limit.
std::size_t max_len(const FieldDef& d) { return static_cast<std::size_t>(std::max(d.width, d.max_length)); }

// A field's text without its fill blanks: trailing ones of a left-justified
// field, leading ones of a right-justified field.
std::string without_fill(const FieldDef& d, const std::string& t) {
    // Goes by the field's own justification, not the one in its currency format, and strips one
    // end only: a right-justified field keeps trailing blanks. All blanks give an empty text.
    if (d.justify == Justify::Right) {
        std::size_t b = t.find_first_not_of(' ');
        return b == std::string::npos ? std::string() : t.substr(b);
    }
    std::size_t e = t.find_last_not_of(' ');
    return e == std::string::npos ? std::string() : t.substr(0, e + 1);
}

}  // namespace

// --- Impl helpers -------------------------------------------------------------

int Screen::Impl::slot_occ(FormRt& f, int no) {
    // Field numbers start at 1; 0 as a result means there is no such slot, which callers must rule
    // out before using it as an occurrence.
    if (no < 1 || no > static_cast<int>(f.slots.size())) return 0;
    const Slot& s = f.slots[static_cast<std::size_t>(no - 1)];
    // top is the 0-based occurrence shown in the first element. Scrolled to top 4, element 2 (the
    // third on screen) shows occurrence 7.
    return f.fields[static_cast<std::size_t>(s.field)].top + s.elem + 1;
}

// Turns a caller's occurrence into a 1-based one inside val. Zero or less means the occurrence
// under the cursor when the cursor is in this field, otherwise the first; a number past the end
// gives -1.
int Screen::Impl::occ_of(FormRt& f, int fi, int occ) const {
    const FieldRt& fr = f.fields[static_cast<std::size_t>(fi)];
    if (occ <= 0) {
        if (f.cur) {
            const Slot& s = f.slots[static_cast<std::size_t>(f.cur - 1)];
            if (s.field == fi) return fr.top + s.elem + 1;
        }
        return 1;
    }
    return occ <= static_cast<int>(fr.val.size()) ? occ : -1;
}

// The top form comes first and the store answers only for names the form lacks, so a form field
// hides a stored value of the same name.
std::string Screen::Impl::get_text(const std::string& name, int occ, bool* found) {
    FormRt* f = top();
    int fi = f ? f->find(name) : -1;
    if (fi >= 0) {
        int o = occ_of(*f, fi, occ);
        if (found) *found = o > 0;
        if (o < 1) return std::string();
        const FieldRt& fr = f->fields[static_cast<std::size_t>(fi)];
        return without_fill(*fr.def, fr.val[static_cast<std::size_t>(o - 1)]);
    }
    // For a stored name, found says whether the name exists, whatever occurrence was asked for.
    if (found) *found = store.has(name);
    return store.get(name, occ);
}

// The common path for putting text into a form field. occ must already be resolved, as by occ_of;
// one outside the array is ignored.
void Screen::Impl::put_value(FormRt& f, int fi, int occ, const std::string& text) {
    FieldRt& fr = f.fields[static_cast<std::size_t>(fi)];
    if (occ < 1 || occ > static_cast<int>(fr.val.size())) return;
    // The text of a menu item keeps its blanks; other fields lose their fill first, so that it
    // doesn't use up the length limit.
    std::string t = fr.def->menu_item ? text : without_fill(*fr.def, text);
    // The cut comes before formatting, so separators and decimals can still lengthen the text.
    // field_cells shows "#" when a currency text outgrows the width.
    if (t.size() > max_len(*fr.def)) t.resize(max_len(*fr.def));
    CurrencyFormat fmt;
    if (!fr.def->currency.empty() && parse_currency_format(fr.def->currency, &fmt)) t = apply_currency(fmt, t);
    std::size_t i = static_cast<std::size_t>(occ - 1);
    fr.val[i] = std::move(t);
    // New text has not been checked yet, so the validated mark has to go along with setting the
    // modified one.
    fr.flags[i] = static_cast<std::uint8_t>((fr.flags[i] | kFlagModified) & ~kFlagValidated);
    // Shorter text could leave the cursor position beyond its end.
    if (f.cur && f.slots[static_cast<std::size_t>(f.cur - 1)].field == fi) {
        f.pos = std::min<int>(f.pos, static_cast<int>(fr.val[i].size()));
    }
}

void Screen::Impl::put_text(const std::string& name, int occ, const std::string& text) {
    FormRt* f = top();
    int fi = f ? f->find(name) : -1;
    if (fi >= 0) {
        int o = occ_of(*f, fi, occ);
        // An occurrence past the end of a form field is dropped, not passed on to the store.
        if (o > 0) put_value(*f, fi, o, text);
        return;
    }
    store.put(name, occ, text);
}

// Gives the last filled occurrence, not a count of filled ones: "a", "", "c", "" yields 3.
int Screen::Impl::num_occ(const FieldRt& fr) const {
    for (std::size_t i = fr.val.size(); i > 0; --i)
        if (!fr.val[i - 1].empty()) return static_cast<int>(i);
    return 0;
}

std::vector<int> Screen::Impl::group_of(FormRt& f, int fi) {
    std::vector<int> out;
    const std::string& g = f.fields[static_cast<std::size_t>(fi)].def->scroll_group;
    // A field without a scroll group forms a group of its own, so callers can loop over the result
    // without a special case.
    if (g.empty()) {
        out.push_back(fi);
        return out;
    }
    for (std::size_t i = 0; i < f.fields.size(); ++i)
        if (f.fields[i].def->scroll_group == g) out.push_back(static_cast<int>(i));
    return out;
}

void Screen::Impl::scroll_group(FormRt& f, int fi, int new_top) {
    for (int g : group_of(f, fi)) {
        FieldRt& fr = f.fields[static_cast<std::size_t>(g)];
        // With 10 occurrences and 4 on screen, top may run from 0 to 6. Each member has its own
        // limit, so a shorter array of the group stops earlier. The outer max keeps clamp's upper
        // bound from falling below 0.
        int limit = std::max(0, static_cast<int>(fr.val.size()) - std::max(1, fr.def->occurs));
        fr.top = std::clamp(new_top, 0, limit);
    }
}

double Screen::Impl::lookup_double(FormRt& f, const std::string& name, int occ) {
    return lookup_double(f, f.find(name), name, occ);
}

double Screen::Impl::lookup_double(FormRt& f, int fi, const std::string& name, int occ) {
    if (fi < 0) return read_field_double(store.get(name, occ));
    const FieldRt& fr = f.fields[static_cast<std::size_t>(fi)];
    // A field that isn't an array yields its single value for any occurrence, so one rate can
    // serve every row of an array calculation.
    int o = fr.is_array() ? std::max(1, occ) : 1;
    if (o > static_cast<int>(fr.val.size())) return 0;
    return fr.number(static_cast<std::size_t>(o - 1));
}

// Evaluates the carrier's calculation and writes the result to its target, in the form or else in
// the store. Returns false only when an evaluation fails; a carrier without a calculation counts
// as success.
bool Screen::Impl::run_calc(FormRt& f, const FieldDef& carrier, int occ) {
    const Calculation* c = carrier.calculation.get();
    if (!c) return true;
    int tfi = f.find(c->target());
    bool target_array = tfi >= 0 && f.fields[static_cast<std::size_t>(tfi)].is_array();
    // The names a calculation reads are its own strings: each is found in
    // the form once per run, not once per occurrence an @sum adds.
    const std::string* last_name = nullptr;
    int last_fi = -1;
    auto lookup = [&](const std::string& n, int o) {
        // Compares addresses, not contents. This holds only while the calculation passes
        // references to its own lasting strings; a temporary could reuse an address and get the
        // wrong field.
        if (&n != last_name) {
            last_name = &n;
            last_fi = f.find(n);
        }
        return lookup_double(f, last_fi, n, o);
    };
    auto count = [&](const std::string& n) {
        int fi = f.find(n);
        return fi >= 0 ? static_cast<int>(f.fields[static_cast<std::size_t>(fi)].val.size()) : store.held(n);
    };
    std::vector<int> occs;
    // A given occurrence limits the work to that row of the target array.
    if (target_array && occ >= 1) {
        occs.push_back(occ);
    } else if (target_array) {
        // Without an occurrence, rows run up to the longest filled input in the form, at least
        // one: inputs filled to 3 and 5 give rows 1 to 5. Inputs in the store don't extend the
        // range.
        int n = 1;
        for (const std::string& in : c->inputs()) {
            int fi = f.find(in);
            if (fi >= 0) n = std::max(n, num_occ(f.fields[static_cast<std::size_t>(fi)]));
        }
        for (int o = 1; o <= n; ++o) occs.push_back(o);
    } else {
        // A single target needs one evaluation; the occurrence matters only if the calculation has
        // plain inputs, otherwise 0 is passed.
        occs.push_back(c->has_plain_inputs() ? std::max(occ, 0) : 0);
    }
    for (int o : occs) {
        Calculation::Result r = c->evaluate(o, lookup, count);
        // The first error ends the run with a message. Rows written before it keep their new
        // results.
        if (r.error != CalcError::None) {
            owner->sm_message(calc_error_text(r.error));
            return false;
        }
        if (tfi >= 0) {
            FieldRt& tr = f.fields[static_cast<std::size_t>(tfi)];
            int to = target_array ? std::max(1, o) : 1;
            // A result for a row beyond the target's last occurrence is dropped.
            if (to <= static_cast<int>(tr.val.size())) {
                std::size_t i = static_cast<std::size_t>(to - 1);
                // Written directly, not through put_value: field_double_text has already applied
                // the currency format, and the cursor position and validated flag stay as they
                // are.
                tr.val[i] = field_double_text(*tr.def, r.value);
                tr.flags[i] = static_cast<std::uint8_t>(tr.flags[i] | kFlagModified);
            }
        } else {
            store.put(c->target(), target_array ? o : 1, fixed_text(r.value, 2));
        }
    }
    return true;
}

// Runs the calculations a change of field fi (occurrence occ) touches: those
// the field carries, those reading it and those targeting it; then, once a
// calculation has set its target, those reading the target.
bool Screen::Impl::run_calcs_for(FormRt& f, int fi, int occ) {
    // A first-in, first-out work list of field and occurrence pairs. Changing a price in row 3
    // recalculates the amount in row 3, which queues (amount, 3); a total that reads the amount is
    // then recalculated and queued as (total, 0).
    std::vector<std::pair<int, int>> todo{{fi, occ}};
    std::vector<std::pair<int, int>> done;
    bool first = true;
    // The cap of 16 processed pairs bounds a long chain; pairs still waiting after that are not
    // followed.
    while (!todo.empty() && done.size() < 16) {
        auto [cfi, cocc] = todo.front();
        todo.erase(todo.begin());
        done.emplace_back(cfi, cocc);
        const std::string& name = f.fields[static_cast<std::size_t>(cfi)].def->name;
        bool carr_array = f.fields[static_cast<std::size_t>(cfi)].is_array();
        for (std::size_t g = 0; g < f.fields.size(); ++g) {
            const Calculation* c = f.fields[g].def->calculation.get();
            if (!c) continue;
            // Only the changed field itself triggers the calculation it carries and those
            // targeting it; later rounds follow readers alone. A field without a name can carry a
            // calculation but can't be matched as an input.
            bool hit = (first && static_cast<int>(g) == cfi) ||
                       (!name.empty() && (c->reads(name) || (first && c->target() == name)));
            if (!hit) continue;
            int tfi = f.find(c->target());
            bool tarr = tfi >= 0 && f.fields[static_cast<std::size_t>(tfi)].is_array();
            // The row carries over only between two arrays. In other cases 0 makes run_calc work
            // out a whole target array or the single target.
            int o = (tarr && carr_array) ? cocc : 0;
            if (!run_calc(f, *f.fields[g].def, o)) return false;
            if (tfi >= 0 && tfi != cfi) {
                std::pair<int, int> next{tfi, tarr ? o : 0};
                // A pair already done or waiting isn't queued again, so a circle of calculations
                // comes to an end.
                if (std::find(done.begin(), done.end(), next) == done.end() &&
                    std::find(todo.begin(), todo.end(), next) == todo.end())
                    todo.push_back(next);
            }
        }
        first = false;
    }
    return true;
}

// --- gets and puts ---------------------------------------------------------------

int Screen::sm_field_get(std::string& out, const std::string& name) { return sm_field_get_occ(out, name, 0); }

// Returns the text's length, so 0 means found but empty and -1 means not found.
int Screen::sm_field_get_occ(std::string& out, const std::string& name, int occ) {
    bool found = false;
    out = impl_->get_text(name, occ, &found);
    return found ? static_cast<int>(out.size()) : -1;
}

int Screen::sm_field_get_no(std::string& out, int field_no) {
    out.clear();
    FormRt* f = impl_->top();
    // This check also protects the lines below, which use the field pointer untested and subtract
    // 1 from the occurrence.
    if (!f || field_no < 1 || field_no > static_cast<int>(f->slots.size())) return -1;
    FieldRt* fr = f->field_of_no(field_no);
    out = without_fill(*fr->def, fr->val[static_cast<std::size_t>(impl_->slot_occ(*f, field_no) - 1)]);
    return static_cast<int>(out.size());
}

const char* Screen::sm_field_text(const std::string& name) { return sm_field_text_occ(name, 0); }

const char* Screen::sm_field_text_occ(const std::string& name, int occ) {
    // The pointer handed out refers to one of a ring of buffers. It stays good until
    // text_ring.size() further calls have come round to the same buffer, so several results can be
    // used in one expression but none should be kept.
    std::string& buf = impl_->text_ring[impl_->ring_next];
    impl_->ring_next = (impl_->ring_next + 1) % impl_->text_ring.size();
    buf = impl_->get_text(name, occ, nullptr);
    return buf.c_str();
}

void Screen::sm_field_put(const std::string& name, const std::string& text) { sm_field_put_occ(name, 0, text); }

void Screen::sm_field_put_occ(const std::string& name, int occ, const std::string& text) {
    impl_->put_text(name, occ, text);
}

void Screen::sm_field_put_no(int field_no, const std::string& text) {
    FormRt* f = impl_->top();
    if (!f || field_no < 1 || field_no > static_cast<int>(f->slots.size())) return;
    // slot_occ takes scrolling into account, so the text goes to the occurrence now shown at that
    // number.
    impl_->put_value(*f, f->slots[static_cast<std::size_t>(field_no - 1)].field, impl_->slot_occ(*f, field_no), text);
}

double Screen::sm_field_double(const std::string& name, int occ) {
    return read_field_double(impl_->get_text(name, occ, nullptr));
}

void Screen::sm_field_put_double(const std::string& name, int occ, double value, const char* format) {
    int decimals = -1;
    if (format) {
        int n = -1;
        char tail = 0;
        // Only the number of decimals is taken from the format, and only from the plain shape:
        // "%.3f" gives 3, while "%8.2f" and "%.2lf" don't match and fall back to the default.
        if (std::sscanf(format, "%%.%d%c", &n, &tail) == 2 && tail == 'f' && n >= 0 && n <= 9) decimals = n;
    }
    FormRt* f = impl_->top();
    int fi = f ? f->find(name) : -1;
    if (fi < 0) {
        impl_->store.put(name, occ, fixed_text(value, decimals >= 0 ? decimals : 2));
        return;
    }
    int o = impl_->occ_of(*f, fi, occ);
    if (o < 1) return;
    const FieldDef& d = *f->fields[static_cast<std::size_t>(fi)].def;
    // put_value applies a currency format once more, so in such a field the format's own decimals
    // win over those asked for here.
    impl_->put_value(*f, fi, o, decimals >= 0 ? fixed_text(value, decimals) : field_double_text(d, value));
}

// --- clearing -----------------------------------------------------------------------

void Screen::sm_field_clear(const std::string& name) {
    FormRt* f = impl_->top();
    int fi = f ? f->find(name) : -1;
    if (fi < 0) {
        impl_->clear_stored(name, true);
        return;
    }
    // The whole scroll group is cleared and returned to its first occurrence, which keeps the rows
    // of parallel arrays in step.
    for (int g : impl_->group_of(*f, fi)) {
        FieldRt& fr = f->fields[static_cast<std::size_t>(g)];
        impl_->reset_field(fr, false);
        fr.top = 0;
    }
    f->pos = 0;
    f->offset = 0;
}

void Screen::sm_array_clear_one(const std::string& name) {
    FormRt* f = impl_->top();
    int fi = f ? f->find(name) : -1;
    if (fi < 0) {
        impl_->clear_stored(name, false);
        return;
    }
    // Unlike sm_field_clear, this resets the named array alone and leaves its scroll position and
    // the rest of its group untouched.
    impl_->reset_field(f->fields[static_cast<std::size_t>(fi)], false);
    f->pos = 0;
    f->offset = 0;
}

void Screen::clear_screen() {
    // Differs from sm_clear_all only in the flag given to clear_fields; without a form neither
    // does anything.
    if (FormRt* f = impl_->top()) impl_->clear_fields(*f, true);
}

void Screen::sm_clear_all() {
    if (FormRt* f = impl_->top()) impl_->clear_fields(*f, false);
}

// --- numbers and occurrences -----------------------------------------------------------

int Screen::sm_field_current() {
    FormRt* f = impl_->top();
    return f ? f->cur : 0;
}

int Screen::sm_occ_current() {
    FormRt* f = impl_->top();
    // Gives 0 both without a form and when no field is current.
    return f && f->cur ? impl_->slot_occ(*f, f->cur) : 0;
}

int Screen::sm_field_no(const std::string& name) { return sm_field_no_occ(name, 1); }

int Screen::sm_field_no_occ(const std::string& name, int element) {
    FormRt* f = impl_->top();
    int fi = f ? f->find(name) : -1;
    if (fi < 0) return 0;
    const FieldRt& fr = f->fields[static_cast<std::size_t>(fi)];
    // element counts positions on screen, not occurrences, so scrolling doesn't change the number
    // returned. Anything below 1 means the first; one past the last gives 0.
    if (element < 1) element = 1;
    if (element > static_cast<int>(fr.nos.size())) return 0;
    return fr.nos[static_cast<std::size_t>(element - 1)];
}

int Screen::sm_field_first_elem(int field_no) {
    FormRt* f = impl_->top();
    FieldRt* fr = f ? f->field_of_no(field_no) : nullptr;
    return fr ? fr->nos[0] : 0;
}

int Screen::sm_max_occ(const std::string& name) {
    FormRt* f = impl_->top();
    int fi = f ? f->find(name) : -1;
    // A name missing from the form is answered from the store, as in the gets.
    if (fi < 0) return impl_->store.held(name);
    return static_cast<int>(f->fields[static_cast<std::size_t>(fi)].val.size());
}

int Screen::sm_num_occ(const std::string& name) {
    FormRt* f = impl_->top();
    int fi = f ? f->find(name) : -1;
    if (fi < 0) return impl_->store.last_filled(name);
    return impl_->num_occ(f->fields[static_cast<std::size_t>(fi)]);
}

void Screen::sm_array_scroll(const std::string& name, int occ) {
    FormRt* f = impl_->top();
    int fi = f ? f->find(name) : -1;
    if (fi < 0) return;
    // Callers count occurrences from 1 while top counts from 0: occurrence 5 becomes top 4.
    // scroll_group then limits it for each array of the group.
    impl_->scroll_group(*f, fi, std::max(0, occ - 1));
}

void Screen::sm_array_unmark() {
    FormRt* f = impl_->top();
    if (!f) return;
    for (auto& fr : f->fields)
        for (auto& fl : fr.flags) fl = static_cast<std::uint8_t>(fl & ~kFlagModified);
}

void Screen::sm_field_protect(const std::string& name) {
    FormRt* f = impl_->top();
    int fi = f ? f->find(name) : -1;
    if (fi >= 0) f->fields[static_cast<std::size_t>(fi)].prot = kProtEntry | kProtTab | kProtClear | kProtValidate;
}

void Screen::sm_field_unprotect(const std::string& name) {
    FormRt* f = impl_->top();
    int fi = f ? f->find(name) : -1;
    // Drops every protection bit, and doesn't bring back whatever stood before sm_field_protect.
    if (fi >= 0) f->fields[static_cast<std::size_t>(fi)].prot = 0;
}

void Screen::sm_calc(const std::string& name) {
    FormRt* f = impl_->top();
    int fi = f ? f->find(name) : -1;
    if (fi < 0) return;
    bool ran = false;
    if (f->fields[static_cast<std::size_t>(fi)].def->calculation) {
        // Occurrence 0 makes an array target run over all its filled rows. The result is ignored,
        // so after a failure, already reported by run_calc, the calculations below still run.
        impl_->run_calc(*f, *f->fields[static_cast<std::size_t>(fi)].def, 0);
        ran = true;
    }
    for (auto& fr : f->fields) {
        const Calculation* c = fr.def->calculation.get();
        // Comparing def skips the field's own calculation, which has just run. Fields that read
        // the result are not followed further, as they would be in run_calcs_for.
        if (c && c->target() == name && fr.def != f->fields[static_cast<std::size_t>(fi)].def) {
            impl_->run_calc(*f, *fr.def, 0);
            ran = true;
        }
    }
    (void)ran;
}

}  // namespace knjiga
