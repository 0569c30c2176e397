#pragma once
// The window "kamtbl" ("Razdoblja kt.stopa"), where the user keeps the
// interest-rate table: row k shows entry k (app/config.h, rate_table.h).
//
// set_kamtbl reads the table again from CONFIG.ZUR, shows it and runs
// input with keyset_entry. End saves: each row goes back into its entry, a
// row with a date and no type letter gets "G", and all 24 entries are
// written behind the settings. A rate the user did not touch keeps every
// decimal it was stored with (the window shows two). A row without a date
// is stored as a free entry (all zero). Esc leaves file and memory as the
// file had them. Function keys do nothing here.
namespace knjiga {

struct AppContext;

class RateTableForm {
public:
    static constexpr const char* kForm = "kamtbl";
    static constexpr int kLine = 4, kCol = 33;

    explicit RateTableForm(AppContext& ctx);

    // The control function of "S) KAMATNE STOPE". Returns 0.
    int set_kamtbl();

private:
    AppContext& ctx_;
};

}  // namespace knjiga
