/*
 * Lets the user edit the rate table in a window and stores the result on confirmation. The table
 * is read from file into the configuration, copied to the form rows, and rebuilt from those rows
 * after input. The old table stays in memory until the new one is complete, because untouched
 * rates are taken from it.
 */
#include "interest/rate_table_form.h"

#include <array>
#include <string>

#include "app/config.h"
#include "app/context.h"
#include "interest/rate_table.h"
#include "screen/keys.h"
#include "screen/keyset.h"
#include "screen/screen.h"

namespace knjiga {

namespace {
constexpr int kRows = static_cast<int>(Config::kRateEntries);
}

RateTableForm::RateTableForm(AppContext& ctx) : ctx_(ctx) {}

int RateTableForm::set_kamtbl() {
    Screen& s = ctx_.screen;
    Config& cfg = ctx_.config;
    if (s.sm_window_open(kForm, kLine, kCol) != 0) return 0;  // the screen layer said why

    read_rate_table(cfg, s, kRows, cfg.rate_table.data());
    std::array<std::string, Config::kRateEntries> shown_rate;
    for (int k = 1; k <= kRows; ++k) {
        const RateEntry e = rate_entry(cfg.rate_table, k - 1);
        s.sm_field_put_occ("kt_date", k, e.kt_date);
        s.sm_field_put_occ("kt_yearly", k, e.kt_yearly);
        s.sm_field_put_double("kt_stopa", k, e.kt_stopa);
        // Reads back the text as the form formatted it, which is what the save step compares with
        // to tell whether a rate was edited.
        s.sm_field_get_occ(shown_rate[k - 1], "kt_stopa", k);
    }

    s.load_keyset(keyset_entry());
    int key = s.sm_form_input();
    while (key != key::XMIT && key != key::EXIT) {
        s.sm_beep();
        key = s.sm_form_input();
    }
    s.load_keyset(keyset_normal());

    if (key == key::XMIT) {
        RateTableBytes table{};
        for (int k = 1; k <= kRows; ++k) {
            RateEntry e;
            s.sm_field_get_occ(e.kt_date, "kt_date", k);
            if (e.kt_date.empty()) continue;  // a free entry: all zero
            s.sm_field_get_occ(e.kt_yearly, "kt_yearly", k);
            if (e.kt_yearly.empty()) e.kt_yearly = "G";
            std::string rate;
            s.sm_field_get_occ(rate, "kt_stopa", k);
            // A rate stored as 7.1234 shows as 7.12. If the row still reads 7.12 the stored 7.1234
            // is kept, otherwise the typed value counts.
            e.kt_stopa = rate == shown_rate[k - 1] ? rate_entry(cfg.rate_table, k - 1).kt_stopa
                                                   : s.sm_field_double("kt_stopa", k);
            set_rate_entry(table, k - 1, e);
        }
        cfg.rate_table = table;
        write_rate_table(cfg, s, kRows, cfg.rate_table.data());
    }
    s.sm_window_close();
    return 0;
}

}  // namespace knjiga
