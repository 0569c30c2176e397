/*
 * Sets up the general register for fixed-asset cards and ties each card to its movement lines. The
 * definition names the files, the search forms and the linking field; the hooks act around showing
 * and saving. Before a save the form's rows are checked first, then turned into records, and the
 * card's date and totals are taken from those records.
 */
#include "assets/asset_cards.h"

#include "app/context.h"
#include "app/messages.h"
#include "text/text.h"
#include "screen/screen.h"
#include "store/file_defs.h"

namespace knjiga {

namespace {

RegisterDef osred_def() {
    RegisterDef s;
    s.file_pos = kOsred;
    s.record_name = "osred";
    s.unique_key = 2;
    s.start = {.last = true};
    s.criteria_form = "osred_s";
    s.list_form = "osred_c";
    s.criteria = {{"oss_osred", "os_osred", 0}, {"oss_osred_cd", "os_osred_cd", 0}};
    s.columns = {{"osss_osred", "os_osred"}, {"osss_osred_cd", "os_osred_cd"}};
    // The row picked in the list gives its code, and key 2 is the code key, so a search by name
    // still leads to one card.
    s.choice_column = "osss_osred_cd";
    s.choice_field = "os_osred_cd";
    s.choice_key = 2;
    s.msg_duplicate_add = s.msg_duplicate_edit = error_texts[kErrDuplicate];
    s.lines.file_pos = kOtrans;
    s.lines.record_name = "otrans";
    s.lines.link = {{"os_osred_cd", "os_osred_cd"}};
    s.lines.capacity = AssetCards::kLines;
    s.lines.filled_by = "t_date";
    return s;
}

// True when the row holds a description or a nonzero quantity or amount.
bool holds_movement(Screen& s, int row) {
    std::string opis;
    s.sm_field_get_occ(opis, "t_opis", row);
    if (!blank(opis)) return true;
    for (const char* f : {"t_ulaz", "t_izlaz", "t_dug", "t_pot"})
        if (s.sm_field_double(f, row) != 0) return true;
    return false;
}

}  // namespace

AssetCards::AssetCards(AppContext& ctx) : Register(ctx, osred_def()), columns_(ctx.screen) {}

void AssetCards::after_show() {
    // Recomputing writes the sums into the total fields, so without a dated row it would put zeros
    // over the stored totals.
    if (ctx_.screen.sm_num_occ("t_date") > 0) columns_.recompute();
}

void AssetCards::after_save(Entry) { show(); }

bool AssetCards::before_save(Entry, RecordBuffer& card) {
    Screen& s = ctx_.screen;
    // A movement without a date would not be stored: refuse it.
    const int rows = s.sm_max_occ("t_date");
    // The scan runs to the array's full size, because an undated row below the last date must be
    // caught too.
    for (int row = 1; row <= rows; ++row) {
        std::string date;
        s.sm_field_get_occ(date, "t_date", row);
        if (!blank(date) || !holds_movement(s, row)) continue;
        show_code(kMsgNoDate, row);
        s.sm_field_goto_occ("t_date", row);
        return false;
    }

    std::vector<RecordBuffer> rows_saved;
    if (lines()->rows_from_form(card, &rows_saved) != 0) return true;  // the pattern says why
    card.set_text("os_date", rows_saved.empty() ? std::string() : rows_saved.front().text("t_date"));
    // Each amount is rounded before it is added, as in the running columns on the form, so both
    // give the same sums.
    const AssetTotals t = totals_of(rows_saved);
    card.set_number("os_kol", t.quantity);
    card.set_number("os_uk_dug", t.debit);
    card.set_number("os_uk_pot", t.credit);
    card.set_number("os_uk_saldo", t.balance());
    return true;
}

}  // namespace knjiga
