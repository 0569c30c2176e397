#include "stock/articles.h"

#include <cmath>
#include <utility>

#include "app/context.h"
#include "text/rounding.h"
#include "screen/keys.h"
#include "screen/keyset.h"
#include "screen/screen.h"
#include "stock/movement_list.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/isam_codes.h"

namespace knjiga {

namespace {

constexpr std::size_t kFullNameShown = 40;  // characters of ss_full

// The stock values of the card: the value field, its price, times s_kol.
constexpr std::pair<const char*, const char*> kStockValues[] = {
    {"s_ukmx", "s_mcijena"}, {"s_uksr", "s_scijena"}, {"s_uk0", "s_0cijena"}, {"s_ukdc", "s_dcijena"}};
// The figures the card shows, with the decimals it shows them to.
constexpr std::pair<const char*, int> kShownFigures[] = {
    {"s_mcijena", 2}, {"s_scijena", 2}, {"s_0cijena", 2}, {"s_dcijena", 2},
    {"s_marza", 1},   {"s_min", 3},     {"s_promtg", 3},  {"s_kol", 3}};

RegisterDef sklad_def() {
    RegisterDef s;
    s.file_pos = kSklad;
    s.record_name = "sklad";
    s.criteria_form = "sklad_s";
    s.list_form = "sklad_c";
    // The first 40 characters of the typed name go into the search record.
    s.criteria = {
        {"s_artikll", "s_artikl", 0},
        {"s_artikl_cdll", "s_artikl_cdl", 0},
    };
    s.columns = {
        {"ss_artikl_a", "s_artikl"},
        {"ss_artikl_cdl", "s_artikl_cdl"},
    };
    s.choice_column = "ss_artikl_a";
    s.choice_field = "s_artikl";
    s.msg_duplicate_add = Articles::kMsgDuplicate;
    s.msg_duplicate_edit = Articles::kMsgDuplicate;
    s.msg_not_found = Articles::kMsgNotFound;
    // The other texts are the shared ones the pattern starts with.
    return s;
}

}  // namespace

Articles::Articles(AppContext& ctx, FakturTip& faktur_tip)
    : Register(ctx, sklad_def()), faktur_tip_(faktur_tip) {}

// --- the form ----------------------------------------------------------------------

int Articles::init() {
    Register::init();
    if (has_record())
        validate_shown();
    else
        clear_movement_list(ctx_);
    return 0;
}

bool Articles::choose_name_into(const std::string& into) {
    Screen& s = ctx_.screen;
    const bool chosen = find(kNoOutput) == 0;
    if (chosen)
        s.sm_field_put(into, main().text("s_artikl"));
    else
        main().set_text("s_artikl", "");
    s.load_keyset(keyset_normal());
    return chosen;
}

void Articles::show_s_trans() { fill_movement_list(ctx_, main().text("s_artikl"), faktur_tip_.value()); }

void Articles::validate_shown() {
    Register::validate_shown();
    if (!has_record()) return;
    const RecordBuffer& a = main();
    for (const auto& [value, price] : kStockValues)
        ctx_.screen.sm_field_put_double(value, 0, a.number(price) * a.number("s_kol"));
}

void Articles::after_show() {
    // The totals are worked out on the form, not stored: with no card shown
    // (the file is empty) they go as well.
    if (!has_record())
        for (const char* total : {"s_ukmx", "s_uksr", "s_uk0", "s_ukdc"}) ctx_.screen.sm_field_clear(total);
    show_s_trans();
}

int Articles::toggle_sklad() {
    Screen& s = ctx_.screen;
    // If the window cannot be opened, the document type and the list stay as they are.
    if (s.sm_window_open("get_ftip", 19, 51) != 0) return 0;
    s.sm_field_put("fff_tip", faktur_tip_.value());
    for (;;) {
        const int key = s.sm_form_input();
        if (key == key::EXIT) {
            s.sm_window_close();
            return 0;
        }
        // Keys other than Esc and Enter just start another round of input.
        if (key != key::XMIT) continue;
        std::string letter;
        s.sm_field_get(letter, "fff_tip");
        // The type must be set before the list is rebuilt, because show_s_trans reads it from
        // faktur_tip_; the other way round, the old type would be listed again.
        faktur_tip_.set(letter);
        s.sm_window_close();
        show_s_trans();
        validate_shown();
        return 0;
    }
}

void Articles::deviations() {
    ctx_.screen.sm_field_validate("s_odstmx");
    ctx_.screen.sm_field_validate("s_odstsr");
}

// Fills the fields of "sklad_o", so that window must be open already. show_F1 passes the displayed
// record's values, options_window the pending ones.
void Articles::put_previous_year(const PreviousYear& v) {
    Screen& s = ctx_.screen;
    s.sm_field_put_double("s_prompg", 0, v.prompg);
    s.sm_field_put_double("s_pcijenamx", 0, v.pcijenamx);
    s.sm_field_put_double("s_pcijenasr", 0, v.pcijenasr);
}

int Articles::show_F1() {
    Screen& s = ctx_.screen;
    if (s.sm_window_open("sklad_o", 12, 1) != 0) return 0;
    const RecordBuffer& a = main();
    put_previous_year({a.number("s_prompg"), a.number("s_pcijenamx"), a.number("s_pcijenasr")});
    deviations();
    // The empty message holds the window on the screen until the space bar is pressed; without it
    // the window would close at once.
    s.sm_message("");
    s.sm_window_close();
    return 0;
}

int Articles::init_F1() {
    ctx_.screen.sm_beep();
    deviations();
    return 0;
}

int Articles::copy_ss_full(const std::string& row_text) {
    std::string shown = row_text;
    // The end of the text is kept, not its start: of 45 characters the first 5 are dropped.
    if (shown.size() > kFullNameShown) shown = shown.substr(shown.size() - kFullNameShown);
    ctx_.screen.sm_field_put("ss_full", shown);
    return 0;
}

// --- add and edit ----------------------------------------------------------------------

void Articles::prepare_add() {
    Screen& s = ctx_.screen;
    // Without this reset, a new card would be saved with the previous year's values left from an
    // earlier add or edit.
    pending_ = {};
    s.clear_screen();
    clear_movement_list(ctx_);
    s.sm_field_put("s_date", s.sm_date_today("ddmmyy"));
}

void Articles::prepare_edit() {
    const RecordBuffer& a = main();
    // Starting from the stored values means that an edit which never opens the options window
    // writes the same figures back.
    pending_ = {a.number("s_prompg"), a.number("s_pcijenamx"), a.number("s_pcijenasr")};
}

// The mode does not matter: F1 opens the options window during add and edit alike.
void Articles::on_input_key(Entry, int key) {
    if (key == key::PF1) options_window();
}

void Articles::options_window() {
    Screen& s = ctx_.screen;
    if (s.sm_window_open("sklad_o", 12, 1) != 0) return;
    put_previous_year(pending_);
    deviations();
    while (s.sm_form_input() != key::XMIT) {
        // Only End leaves the window.
    }
    // The values are taken while the window's fields are still there and go only into pending_.
    // Nothing reaches the record until before_save, so a cancelled input leaves the stored card
    // unchanged.
    pending_.prompg = s.sm_field_double("s_prompg");
    pending_.pcijenamx = s.sm_field_double("s_pcijenamx");
    pending_.pcijenasr = s.sm_field_double("s_pcijenasr");
    deviations();
    s.sm_window_close();
}

bool Articles::before_save(Entry mode, RecordBuffer& record) {
    record.set_number("s_prompg", pending_.prompg);
    record.set_number("s_pcijenamx", pending_.pcijenamx);
    record.set_number("s_pcijenasr", pending_.pcijenasr);
    // The monthly averages are not on any form: a new card has none yet,
    // an edited one keeps its stored values to the last digit.
    if (mode == Entry::Add) {
        record.set_number("s_prosjek", 0);
        record.set_number("s_pprosjek", 0);
    } else {
        record.set_number("s_prosjek", old().number("s_prosjek"));
        record.set_number("s_pprosjek", old().number("s_pprosjek"));
        // A figure left as the card shows it keeps the digits it is stored
        // with beyond those shown.
        for (const auto& [figure, decimals] : kShownFigures) {
            const double stored = old().number(figure);
            if (std::fabs(record.number(figure) - round_n(stored, decimals)) < 1e-9) record.set_number(figure, stored);
        }
    }
    return true;
}

void Articles::after_save(Entry) {
    show_s_trans();
    validate_shown();
}

// prepare_add cleared the form and the list, so a cancelled add goes through init, which also
// copes with an empty register. A cancelled edit only needs the record in main() shown again.
void Articles::after_cancel(Entry mode) {
    if (mode == Entry::Add) {
        init();
    } else {
        show();
        validate_shown();
    }
}

// --- the look-up of other areas ------------------------------------------------------------

int Articles::article_by_name(std::string_view name, RecordBuffer* card) {
    // The key value gets a buffer of its own, with main()'s record layout, since read_equal
    // delivers the article into main().
    RecordBuffer value(&main().desc());
    value.set_text("s_artikl", name);
    const int rc = read_equal(1, value);
    // The caller's card is filled only on success; with any other code it keeps its contents.
    if (rc == kIsamOk && card != nullptr) card->copy_from(main());
    return rc;
}

int Articles::choose_article(RecordBuffer* card) {
    // When the user leaves the search, the caller's card is not touched. A null card is allowed,
    // and the choice is then found in main() alone.
    if (find(kNoOutput) != 0) return -1;
    if (card != nullptr) card->copy_from(main());
    return 0;
}

int Articles::card_by_name(std::string_view name, RecordBuffer* card) {
    const int key = key_no(1);
    if (key < 0) return kIsamBadNumber;
    RecordBuffer value(&main().desc());
    value.set_text("s_artikl", name);
    return ctx_.isam.isam_find_eq(key, value.data(), *card);
}

int Articles::pick_card(RecordBuffer* card) {
    // The search leaves its choice (or the card read last) in main: the
    // displayed article is put back afterwards.
    const RecordBuffer shown = main();
    const int rc = find(kNoOutput);
    if (rc == 0) card->copy_from(main());
    main().copy_from(shown);
    return rc == 0 ? 0 : -1;
}

}  // namespace knjiga
