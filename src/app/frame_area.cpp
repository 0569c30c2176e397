/*
 * Connects the names used by menus and forms to the code behind the main menu, the settings
 * window, the report forms and two conversion runs. register_functions binds those names to this
 * object, and the screen layer calls back through them. The report forms depend on one toggle
 * value: init_izvj sets it to 0, and menu_tgg flips it together with the key set. Both conversion
 * runs ask the user first, then convert, then print the outcome and turn it into 0 or 1.
 */
#include "app/frame_area.h"

#include "app/account_fields.h"
#include "app/books_alone.h"
#include "app/config.h"
#include "app/euro_conversion.h"
#include "app/function_registry.h"
#include "app/giro_conversion.h"
#include "app/messages.h"
#include "text/text.h"
#include "report/report.h"
#include "app/screen_report_host.h"
#include "screen/keys.h"
#include "screen/keyset.h"
#include "screen/screen.h"

namespace knjiga {

// forms() hands these out as a span, which owns nothing, so the count has to match the array.
extern const EmbeddedText app_forms[];
extern const std::size_t app_forms_count;

namespace {
constexpr int kNameFieldWidth = 60;
// set_config reads these fields into v[0] to v[4] in this order and its setters rely on the same
// positions, so reordering one side needs the same change on the other.
constexpr const char* kConfigFields[] = {"c_naziv", "c_graph", "c_printer", "c_chars", "c_font"};

// The settings window opens at line 18, column 13; the screen layer moves
// a window that would run past the screen up until it fits.
constexpr int kSettingsLine = 18, kSettingsCol = 13;
}  // namespace

FrameArea::FrameArea(AppContext& ctx) : ctx_(ctx) {}

std::span<const EmbeddedText> FrameArea::forms() const { return {app_forms, app_forms_count}; }

// The lambdas keep `this`, and the command tables keep a reference to the object, so this area
// must outlive the registered entries. menu_tgg is added by hand because it needs the control
// string, which add_commands drops.
void FrameArea::register_functions(FunctionRegistry& registry) {
    registry.add_field("check_account", [this](int field_no, const std::string& text, int, int flags) {
        return check_account_field(ctx_.screen, field_no, text, flags);
    });
    registry.add_field("check_oib", [this](int, const std::string& text, int, int flags) {
        return check_oib_field(ctx_.screen, text, flags);
    });
    add_commands(registry, *this, {
        {"euro_run", &FrameArea::euro_run},
        {"giro_iban", &FrameArea::giro_iban},
        {"set_config", &FrameArea::set_config},
    });
    registry.add_control("menu_tgg", [this](const std::string& c) { return menu_tgg(c); });
    add_screen_commands(registry, *this, {
        {"init_mm", &FrameArea::init_mm},
        {"init_izvj", &FrameArea::init_izvj},
        {"enter_key", &FrameArea::enter_key},
    });
    registry.add_screen("clear_screen", [this](const std::string&, int) {
        ctx_.screen.clear_screen();
        return 0;
    });
}

// Returns a reference so that init_izvj and menu_tgg write to whichever toggle applies: the one
// the context supplies, or else this area's own.
int& FrameArea::toggle_state() {
    return ctx_.menu_toggle_state != nullptr ? *ctx_.menu_toggle_state : own_toggle_state_;
}

int FrameArea::menu_toggle_state() const {
    return ctx_.menu_toggle_state != nullptr ? *ctx_.menu_toggle_state : own_toggle_state_;
}

// Only the left padding is produced. For n = 11, (60 - 11) / 2 is 24, so width is 36 and 25 blanks
// precede the name. A name of 60 bytes or more is cut to 60 and gets no padding.
std::string FrameArea::centred_name(const std::string& name) {
    const int n = static_cast<int>(name.size() < kNameFieldWidth ? name.size() : kNameFieldWidth);
    const int width = kNameFieldWidth - (kNameFieldWidth - n) / 2;
    return std::string(static_cast<std::size_t>(width - n), ' ') + name.substr(0, static_cast<std::size_t>(n));
}

int FrameArea::giro_iban() {
    Screen& s = ctx_.screen;
    if (s.sm_query(kAskGiroIban) != key::YES) return 1;
    // The destination is asked before the run because the conversion is already committed or
    // rolled back when the report opens; leaving here still changes nothing.
    if (getdsc_n_input(s) != key::XMIT) return 1;
    const GiroConversion run = convert_giro_accounts(ctx_.isam, ctx_.file_defs);
    // A failed run is printed too: print_giro_conversion then writes the failure line in place of
    // the lists.
    if (open_report(ctx_.report, s)) {
        print_giro_conversion(run, ctx_.report);
        ctx_.report.report_close();
    }
    if (run.rc != 0) {
        s.sm_message(format_bounded(80, "Pretvorba nije provedena (greska %d): nista nije promijenjeno.", run.rc));
        return 1;
    }
    return 0;
}

int FrameArea::euro_run() {
    Screen& s = ctx_.screen;
    if (s.sm_window_open("euro_god", kEuroLine, kEuroCol) != 0) return 1;
    s.load_keyset(keyset_entry());
    const int key = s.sm_form_input();
    std::string year;
    // The field belongs to the window, so it is read before the window closes. The window and the
    // key set are dealt with before the key is tested, so every return below finds them restored.
    s.sm_field_get(year, "e_godina");
    s.sm_window_close();
    s.load_keyset(keyset_normal());
    if (key != key::XMIT) return 1;
    year = trimmed(year);
    std::string when;
    // Asked before the range test, so a recorded year is answered with the date of its conversion.
    if (euro_done(ctx_.isam, ctx_.file_defs, year, &when)) {
        s.sm_message(format_bounded(120, kMsgEuroDone, year.c_str(), when.c_str()));
        return 1;
    }
    // These are text comparisons, which follow the order of the years only at equal length, hence
    // the size test first: "2022" passes, while "2023", "1979" and "22" are refused.
    if (year.size() != 4 || year >= "2023" || year < "1980") {
        s.sm_message(kMsgEuroYear);
        return 1;
    }
    if (s.sm_query(format_bounded(120, kAskEuro, year.c_str())) != key::YES) return 1;
    if (getdsc_n_input(s) != key::XMIT) return 1;
    // A named local lives until the function returns, so it spans both the conversion and the
    // printing; an unnamed temporary would be gone before the next line.
    const BooksAlone alone(ctx_);  // on a server, no other seat saves meanwhile
    if (!alone.held()) return 1;
    const EuroRun run = convert_to_euro(ctx_.isam, ctx_.file_defs, year, s.sm_date_today("ddmmyy"));
    if (open_report(ctx_.report, s)) {
        print_euro_run(run, year, ctx_.report);
        ctx_.report.report_close();
    }
    // A refusal brings its own text for the user; a store failure has only a code, which is put
    // into the general message.
    if (!run.refusal.empty() || run.rc != 0) {
        s.sm_message(!run.refusal.empty()
                         ? run.refusal
                         : format_bounded(80, "Preracun nije proveden (greska %d): nista nije promijenjeno.", run.rc));
        return 1;
    }
    return 0;
}

int FrameArea::init_mm() {
    Screen& s = ctx_.screen;
    const std::string name = ctx_.config.c_naziv();
    // An empty name is handled apart because centred_name would turn it into 30 blanks.
    s.sm_field_put("c_naziv", name.empty() ? std::string() : centred_name(name));
    s.sm_field_put("c_name", kTitle);
    return 0;
}

int FrameArea::set_config() {
    Screen& s = ctx_.screen;
    Config& cfg = ctx_.config;
    if (s.sm_window_open("config", kSettingsLine, kSettingsCol) != 0) return 0;  // the screen layer said why
    s.sm_field_put("c_naziv", cfg.c_naziv());
    s.sm_field_put("c_graph", cfg.c_graph());
    s.sm_field_put("c_printer", cfg.c_printer());
    s.sm_field_put("c_chars", cfg.c_chars());
    s.sm_field_put("c_font", cfg.c_font());
    // Kept for the comparison after saving, since set_c_graph replaces the value in cfg; the
    // notice appears only when the display letter really changed.
    const std::string old_graph = cfg.c_graph();

    // End (XMIT) saves; any other end of input (Esc, a function key) closes
    // the window and leaves the settings as they were.
    // F4 and F5 open the firm's e-invoice data and the tariffs' tax
    // categories (the e-invoice area's windows) over it.
    s.load_keyset(keyset_entry());
    int key = s.sm_form_input();
    // F4 and F5 lead back to the same form, and what was typed is not saved until XMIT. The entry
    // keys are loaded again each time, so input does not depend on the key set the other window
    // left.
    while (key == key::PF4 || key == key::PF5) {
        s.sm_control(key == key::PF4 ? "^eracun_firma" : "^eracun_tarife");
        s.load_keyset(keyset_entry());
        key = s.sm_form_input();
    }
    s.load_keyset(keyset_normal());

    if (key == key::XMIT) {
        std::string v[5];
        for (int i = 0; i < 5; ++i) s.sm_field_get(v[i], kConfigFields[i]);
        cfg.set_c_naziv(v[0]);
        cfg.set_c_graph(v[1]);
        cfg.set_c_printer(v[2]);
        cfg.set_c_chars(v[3]);
        cfg.set_c_font(v[4]);
        write_config(cfg, s);
        cfg.update_frame_ascii();
        if (cfg.c_graph() != old_graph) s.sm_message(kDisplayChanged);
    }
    s.sm_window_close();
    // The window's c_naziv shares its name with the main menu's field: put
    // the saved name back there, centred, whether it was saved or not.
    if (s.current_form_name() == "cdpmm") init_mm();
    return 0;
}

// State 1 means the fields are active, and any other value counts as the menu. Going to the fields
// loads the entry keys and puts today's date in v_dvo; going back loads the normal keys. The state
// must change in step with sm_mnutogl, or the keys would no longer fit the active part.
int FrameArea::menu_tgg(const std::string& control) {
    Screen& s = ctx_.screen;
    int& state = toggle_state();
    if (state == 1) {
        s.load_keyset(keyset_normal());
    } else {
        s.load_keyset(keyset_entry());
        s.sm_field_put("v_dvo", s.sm_date_today("ddmmyy"));
    }
    state = state == 1 ? 0 : 1;
    s.sm_mnutogl(control);
    return 0;
}

int FrameArea::enter_key() { return ctx_.screen.load_keyset(keyset_normal()); }

int FrameArea::init_izvj() {
    Screen& s = ctx_.screen;
    s.clear_screen();
    s.sm_field_put("i_tip", "I");
    s.sm_field_put("u_tip", "U");
    // Starts in the menu part even if the previous form was left in its fields, so the next
    // menu_tgg goes to the fields.
    toggle_state() = 0;
    return 0;
}

}  // namespace knjiga
