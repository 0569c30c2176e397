#pragma once
// The application frame's own work area: the main menu and the three
// work-area menus, the settings form, and the helpers of the report forms.
//
// Registered functions:
//   control  set_config  the settings window "config" (End saves, Esc leaves)
//            menu_tgg    a report form's menu <-> parameter fields (F5)
//            euro_run    the ledger menu's "e) Prelazak na euro": the window
//                        euro_god asks the year, a question, the destination
//                        window; the year's kuna amounts become euros
//                        (app/euro_conversion.h) and what changed is printed
//            giro_iban   the address book menu's "c) Ziro racuni u IBAN":
//                        after a question and the destination window, the
//                        old giro numbers become IBANs (app/giro_conversion.h)
//                        and the list of what changed and what did not is
//                        printed
//   screen   init_mm     main menu header: title line and centred user name
//            init_izvj   report form opens: fields cleared, i_tip "I",
//                        u_tip "U", menu part
//            enter_key   report form closes: keyset_normal back
//            clear_screen  the screen layer's clear of unprotected fields
//   field    check_account check_oib  the account and OIB fields
//                        (app/account_fields.h)
#include <span>
#include <string>

#include "app/context.h"
#include "app/work_area.h"

namespace knjiga {

class FrameArea : public WorkArea {
public:
    // The main menu's title line (field c_name).
    static constexpr const char* kTitle = "KNJIGA - POSLOVNO KNJIGOVODSTVO MALOG PODUZECA";
    // Shown after the settings were saved with another display letter.
    static constexpr const char* kDisplayChanged =
        "Promjena graf. kartice postaje aktivna tek prilikom slijedeceg ulaska u program";

    explicit FrameArea(AppContext& ctx);

    std::string name() const override { return "app"; }
    void register_functions(FunctionRegistry& registry) override;
    std::span<const EmbeddedText> forms() const override;

    static constexpr const char* kAskGiroIban =
        "Pretvoriti stare ziro racune u IBAN u svim datotekama (da/ne)?";

    static constexpr const char* kAskEuro =
        "Preracunati sve iznose godine %s iz kuna u eure po tecaju 7,53450 (da/ne)?";
    static constexpr int kEuroLine = 8, kEuroCol = 12;

    // The changeover run. 0 when it ran, 1 when the user gave up, the
    // year was refused or converted before, or the run failed.
    int euro_run();
    // The conversion run of the old giro numbers. 0 when it ran, 1 when
    // the user gave up or it failed (nothing changed).
    int giro_iban();
    // The settings form at (18, 13). Returns 0.
    int set_config();
    // Fills c_name and c_naziv of the main menu. Returns 0.
    int init_mm();
    // Switches the current form between its menu and its fields. Returns 0.
    int menu_tgg(const std::string& control);
    // Installs keyset_normal; returns that operation's status.
    int enter_key();
    // Clears the report form and puts the default types. Returns 0.
    int init_izvj();

    int menu_toggle_state() const;

    // The user's name right-aligned in 60 - (60 - n) / 2 characters, which
    // centres it on the main menu's 60-column field (n = its length).
    static std::string centred_name(const std::string& name);

private:
    int& toggle_state();
    AppContext& ctx_;
    int own_toggle_state_ = 0;
};

}  // namespace knjiga
