/*
 * Plugs the invoice-like documents into the register pattern: a definition names files, keys,
 * forms and line links, and the overrides supply numbering, saving, searching and the line-detail
 * window. On a save, before_save fixes type and number in the header, each line goes through
 * check_line and apply_line, and after_save shows the stored result and may hand it to the ledger.
 * The current document type lives in the shared faktur_tip_, which is set again whenever f_tip is
 * shown, typed or saved. Look-ups that must leave the displayed document alone read into probe_ or
 * a local buffer instead of main().
 */
#include "stock/documents.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/context.h"
#include "text/text.h"
#include "screen/keys.h"
#include "screen/keyset.h"
#include "screen/screen.h"
#include "stock/doc_types.h"
#include "stock/faktur_tip.h"
#include "stock/posting.h"
#include "stock/pricing.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/key_value.h"
#include "store/records.h"

namespace knjiga {

namespace {

constexpr int kNumberKey = 3;     // type + number (unique)
constexpr int kTypePrefix = 1;    // the set of one document type on key 3
constexpr int kSearchMinimum = 1; // the type letter alone does not count
constexpr int kNumberDigits = 7;  // the seven characters of f_br, right-aligned

// Line figures in the form's columns, and the line details kept by name.
constexpr const char* kFormNumbers[] = {"t_kol", "t_cijena", "t_marza", "t_porez"};
// Unlike kDetailFields, this list holds the line date t_date and leaves out t_artikl, so clearing
// the details never empties the article names; callers clear those themselves.
constexpr const char* kDetails[] = {"t_malcij", "t_tbr", "t_rabat", "t_zt", "t_pp", "t_date", "t_jm"};
// The fields of the detail window.
constexpr const char* kDetailFields[] = {"t_artikl", "t_jm", "t_rabat", "t_zt", "t_tbr", "t_pp", "t_malcij"};

RegisterDef faktur_def() {
    RegisterDef s;
    s.file_pos = kFaktur;
    s.record_name = "faktur";
    s.unique_key = kNumberKey;
    s.start = {.last = true, .key = 0};  // the last entered, in physical order
    s.criteria_form = "faktur_s";
    s.list_form = "faktur_c";
    s.search_minimum = kSearchMinimum;
    s.columns = {{"sf_firma", "f_firma"}, {"sf_date", "f_date"}, {"sf_dokum_cd", "f_dokum_cd"},
                 {"sf_tip", "f_tip"},     {"sf_br", "f_br"}};
    s.choice_column = "sf_br";
    s.msg_duplicate_add = Documents::kMsgDuplicateAdd;
    s.msg_duplicate_edit = Documents::kMsgDuplicateEdit;
    s.lines.file_pos = kTrans;
    s.lines.record_name = "trans";
    // A line finds its header through type and number alone; valuta and partner name below are
    // copied into the line and play no part in the link.
    s.lines.link = {{"f_tip", "t_tip"}, {"f_br", "t_br"}};
    s.lines.copied = {{"f_valuta", "t_valuta"}, {"f_firma", "t_firma"}};
    s.lines.capacity = Documents::kLines;
    s.lines.filled_by = "t_artikl";
    s.lines.figures = {std::begin(kFormNumbers), std::end(kFormNumbers)};  // stored only with an article
    s.lines.msg_unkeyed_row = Documents::kMsgUnnamedRow;
    return s;
}

// "%7s": a number right-aligned in the seven characters of f_br.
std::string right7(const std::string& text) {
    // Blanks are stripped from both ends first, so "12", "12 " and an already padded number all
    // give five blanks and "12".
    std::string t = text;
    while (!t.empty() && t.front() == ' ') t.erase(t.begin());
    while (!t.empty() && t.back() == ' ') t.pop_back();
    // Text of seven or more characters comes back uncut; only shorter text is padded.
    if (t.size() >= 7) return t;
    return std::string(7 - t.size(), ' ') + t;
}

}  // namespace

Documents::Documents(AppContext& ctx, FakturTip& faktur_tip, LinePricing& pricing, StockPosting& posting)
    : Register(ctx, faktur_def()),
      faktur_tip_(faktur_tip),
      pricing_(pricing),
      posting_(posting),
      probe_(find_record("faktur")) {}

// --- showing ----------------------------------------------------------------------

void Documents::clear_f_trans() {
    for (const char* f : kDetails) ctx_.screen.sm_field_clear(f);
}

void Documents::after_show() {
    // The type is set from the record first, so that whatever reads faktur_tip_ afterwards sees
    // the type of the document now shown.
    faktur_tip_.set(main().text("f_tip"));
    pricing_.calc_faktur();
    // The lines as stored: none of them counts as typed.
    ctx_.screen.sm_array_unmark();
}

int Documents::init() {
    Screen& s = ctx_.screen;
    clear_f_trans();
    Register::init();
    if (!has_record()) {
        s.sm_field_clear("t_artikl");
        // With no header there is nothing to show, so the figures are recalculated here over the
        // emptied lines.
        pricing_.calc_faktur();
    }
    set_faktur_tip();
    return 0;
}

int Documents::set_faktur_tip() {
    std::string t;
    // A negative result means f_tip could not be read; the current type then stays as it is.
    if (ctx_.screen.sm_field_get(t, "f_tip") >= 0) faktur_tip_.set(t);
    return 0;
}

int Documents::copy_sf_full(int occ) {
    std::string name;
    // An occurrence below 1 is taken as the first row.
    ctx_.screen.sm_field_get_occ(name, "sf_firma", occ < 1 ? 1 : occ);
    ctx_.screen.sm_field_put("sf_full", name);
    return 0;
}

// --- numbering --------------------------------------------------------------------

int Documents::update_fak_num(const std::string& text, bool forced) {
    Screen& s = ctx_.screen;
    // Unforced, a number already in the field wins; F5 and redraw_number pass true to replace it.
    if (!forced && !blank(text)) return 0;
    std::string type;
    s.sm_field_get(type, "f_tip");
    faktur_tip_.set(type);
    // work() carries the type as the search prefix for next_number, so its earlier contents are
    // lost here.
    work().clear();
    work().set_text("f_tip", type);
    std::string number;
    if (next_number(kNumberKey, "f_br", kNumberDigits, &number, ' ', &work(), kTypePrefix) != 0) {
        // Eight digits would be cut to seven: a number of another document.
        s.sm_message(kMsgNoNumber);
        // Neither f_br nor proposed_ has changed at this point, which redraw_number relies on to
        // see that no new number was drawn.
        return 0;
    }
    s.sm_field_put("f_br", number);
    // Kept in padded form, because redraw_number compares it with the padded field text to tell a
    // proposed number from a typed one.
    proposed_ = right7(number);
    return 0;
}

bool Documents::redraw_number() {
    if (ctx_.isam.isam_server() == nullptr) return false;  // one seat: the user's own number
    std::string shown;
    ctx_.screen.sm_field_get(shown, "f_br");
    if (proposed_.empty() || right7(shown) != proposed_) return false;  // a number typed by hand
    const std::string before = proposed_;
    update_fak_num("", true);
    // True only if a different number was drawn; an unchanged proposal would collide again.
    return proposed_ != before;
}

// --- add, edit, copy, delete --------------------------------------------------------

void Documents::prepare_add() {
    Screen& s = ctx_.screen;
    s.sm_field_put("f_tip", "");
    s.sm_field_put("f_br", "");
    if (!copy_mode_) {
        // A new document starts empty, with today's date: only a copy
        // starts from the document shown.
        s.clear_screen();
        clear_f_trans();
        s.sm_field_clear("t_artikl");
        s.sm_field_clear("f_ukupno");
        s.sm_field_put("f_date", s.sm_date_today("ddmmyy"));
    }
    // The flag serves one document: if prepare_add runs again, it starts from an empty form.
    copy_mode_ = false;
}

int Documents::copy_faktur() {
    copy_mode_ = true;
    add();
    // Cleared here as well, in case add() returned without reaching prepare_add; otherwise the
    // next plain add would start as a copy.
    copy_mode_ = false;
    return 0;
}

void Documents::on_input_key(Entry, int key) {
    if (key == key::PF2) {
        details_window(false);
    } else if (key == key::PF5) {
        update_fak_num("", true);
    }
}

bool Documents::before_save(Entry, RecordBuffer& record) {
    Screen& s = ctx_.screen;
    std::string type;
    s.sm_field_get(type, "f_tip");
    faktur_tip_.set(type);
    record.set_text("f_tip", faktur_tip_.value());
    // Key 3 compares the number as text, so it is stored padded; "12" at the left and "12" at the
    // right would be two different keys.
    record.set_text("f_br", right7(record.text("f_br")));
    return !unkeyed_row_refused();
}

bool Documents::check_line(Entry, int, RecordBuffer& line) {
    // A line without a date of its own takes the document's date.
    if (line.text("t_date").empty()) line.set_text("t_date", work().text("f_date"));
    return true;
}

int Documents::apply_line(const RecordBuffer& line, int sign) { return posting_.post_f_trans(line, sign); }

// Notes left from an earlier transaction are dropped, so transaction_ended shows only those of
// this one.
void Documents::transaction_begun() { posting_.drop_notes(); }

void Documents::transaction_ended() { posting_.show_notes(); }

void Documents::after_save(Entry mode) {
    // The form shows the document as stored.
    show();
    validate_shown();
    // A new input or output document may go on to the general ledger.
    const std::string tip = main().text("f_tip");
    LedgerPosting* ledger = ctx_.lookups.ledger;
    if (mode != Entry::Add || ledger == nullptr) return;
    if (tip_in_class(tip, kClassInput) != 0 && tip_in_class(tip, kClassOutput) != 0) return;
    if (ctx_.screen.sm_query(kAskPost) == key::YES) ledger->post_document(main());
}

void Documents::position_after_delete() {
    // The physically last header, as at start-up.
    if (ctx_.isam.isam_last(data_file(), probe_) == kIsamOk)
        main().copy_from(probe_);
    else
        main().clear();
}

// --- line details -------------------------------------------------------------------

int Documents::first_shown_line() {
    // The top row's occurrence is learnt by moving the cursor there and back: with the list
    // scrolled down six lines, the first row on screen reports occurrence 7. Without the field, or
    // without a usable occurrence, the answer is 1.
    Screen& s = ctx_.screen;
    const int cur = s.sm_field_current();
    const int first = s.sm_field_no_occ("t_artikl", 1);
    if (first <= 0) return 1;
    s.sm_field_goto_no(first);
    const int occ = s.sm_occ_current();
    if (cur > 0) s.sm_field_goto_no(cur);
    return occ > 0 ? occ : 1;
}

void Documents::details_window(bool view) {
    Screen& s = ctx_.screen;
    const int field = s.sm_field_current();
    const bool in_lines = field > 0 && s.sm_field_no("t_artikl") > 0 &&
                          field >= s.sm_field_no_occ("t_artikl", 1);
    // Read before first_shown_line, which moves the cursor.
    int occ = s.sm_occ_current();
    const int top = first_shown_line();
    // From a header field there is no current line, so the window opens on the top line shown.
    if (!in_lines || occ < 1) occ = top;
    if (s.sm_window_open("faktur_t", 10, 1) != 0) return;
    // The window is scrolled like the form, then the cursor goes to the same line, so both show
    // the same article.
    s.sm_array_scroll("t_artikl", top);
    s.sm_field_goto_occ("t_artikl", occ);
    if (view) {
        for (const char* f : kDetailFields) s.sm_field_protect(f);
        s.load_keyset(keyset_entry());
        while (s.sm_form_input() != key::EXIT) {
        }
        // The protection must be undone before leaving, or the same fields would refuse input when
        // the window is next opened for editing.
        for (const char* f : kDetailFields) s.sm_field_unprotect(f);
        s.load_keyset(keyset_normal());
    } else {
        for (;;) {
            const int key = s.sm_form_input();
            if (key == key::XMIT || key == key::EXIT) break;
        }
    }
    s.sm_window_close();
    // Typed details can change the line values, so the figures are recalculated; a read-only view
    // changes nothing.
    if (!view) pricing_.calc_faktur();
    if (field > 0) s.sm_field_goto_no(field);
}

int Documents::show_f_trans() {
    details_window(true);
    return 0;
}

// --- find ---------------------------------------------------------------------------

int Documents::read_list_choice(int row) {
    Screen& s = ctx_.screen;
    std::string type, number;
    s.sm_field_get_occ(type, "sf_tip", row);
    s.sm_field_get_occ(number, "sf_br", row);
    probe_.clear();
    probe_.set_text("f_tip", type);
    // Padded as before_save stores it, so that the exact match on key 3 succeeds.
    probe_.set_text("f_br", right7(number));
    return read_equal(kNumberKey, probe_);
}

void Documents::prepare_search() {
    std::string type;
    ctx_.screen.sm_field_get(type, "f_tip");
    if (type.empty()) ctx_.screen.sm_field_put("f_tip", "R");  // the search's default type
}

void Documents::build_search_record(RecordBuffer& search) {
    Screen& s = ctx_.screen;
    std::string value;
    for (const char* f : {"f_firma", "f_date", "f_tip"}) {
        s.sm_field_get(value, f);
        search.set_text(f, value);
    }
    s.sm_field_get(value, "f_br");
    // A blank number is left out of the search record; a filled one is padded and also put back on
    // the form, so the criteria show what is searched.
    if (!blank(value)) {
        value = right7(value);
        search.set_text("f_br", value);
        s.sm_field_put("f_br", value);
    }
}

// --- the document look-up -------------------------------------------------------------

int Documents::choose_invoice(RecordBuffer* header) {
    const int rc = find(kNoOutput);
    // The header is copied only after a choice, and a caller may pass null to have it in main()
    // alone.
    if (rc == 0 && header != nullptr) header->copy_from(main());
    return rc;
}

int Documents::invoice_by_number(std::string_view type, std::string_view number, RecordBuffer* header) {
    const int key = key_no(kNumberKey);
    if (key < 0) return kIsamBadNumber;
    probe_.clear();
    probe_.set_text("f_tip", type);
    // The number is used as passed, without right7, so the caller must give it in its stored,
    // right-aligned form.
    probe_.set_text("f_br", number);
    const int rc = ctx_.isam.isam_find_eq(key, probe_.data(), probe_);
    if (rc == kIsamOk && header != nullptr) header->copy_from(probe_);
    return rc;
}

long Documents::partner_uses(const RecordBuffer& card) {
    const std::string name = card.text("k_kupdob");
    const long n = count_records(ctx_, kFaktur, "faktur",
                                 [&](const RecordBuffer& h) { return names_partner(h.text("f_firma"), name); });
    // Counting reads through the header file, so the position of the displayed document is set
    // again afterwards, if there is one.
    if (has_record()) restore_position(kNumberKey);
    return n;
}

double Documents::doc_total(std::string_view type, std::string_view number) {
    return pricing_.doc_total(type, number);
}

int Documents::doc_lines(std::string_view type, std::string_view number, std::vector<RecordBuffer>* out) {
    RecordBuffer header(&main().desc());
    header.set_text("f_tip", type);
    header.set_text("f_br", number);
    out->clear();
    const int rc = lines()->read(header, out);
    // A successful read without lines is reported as kIsamEnd, so kIsamOk promises at least one
    // line; other codes pass through. The caller must supply a vector, which is emptied first.
    return rc == kIsamOk && out->empty() ? kIsamEnd : rc;
}

}  // namespace knjiga
