// The main menu, the work-area menus, the settings form and the report
// forms' menu toggle, driven through the keyboard.
#include <algorithm>

#include "app/frame_area.h"
#include "app_fixture.h"
#include "screen/form_parser.h"
#include "screen/keys.h"
#include "screen/keyset.h"

namespace knjiga::test {
namespace {

// 5 March 2024, a Tuesday, at noon UTC.
constexpr std::time_t kTuesday = 1709640000;

class MenuTest : public AppFixture {
protected:
    Application& make() {
        Application& a = make_app();
        a.screen().set_clock([] { return kTuesday; });
        return a;
    }
    void name_in_config(const std::string& name) {
        std::string rec(101, '\0');
        rec.replace(33, name.size(), name);
        dir_.write("CONFIG.ZUR", rec);
    }
    // Keys that move the main menu's bar to the blank seventh row and choose it.
    void open_settings() { term_.times(PKey::Down, 6).key(PKey::Enter); }
    void leave() { term_.key(PKey::Esc).type("d"); }
};

TEST_F(MenuTest, MainMenuShowsTitleDateRowsVersionAndUser) {
    name_in_config("Firma d.o.o.");  // 12 characters: 24 blanks before it
    leave();
    ASSERT_EQ(make().run(), 0);
    const std::string& first = term_.seen().at(0);
    auto row = [&](int r) { return first.substr(static_cast<std::size_t>(r) * 81, 80); };
    EXPECT_EQ(row(1).substr(1, std::string(FrameArea::kTitle).size()), FrameArea::kTitle);
    EXPECT_NE(row(1).find("Utorak 5. Ozujak 2024"), std::string::npos) << row(1);
    EXPECT_NE(row(3).find("ver: 06_97."), std::string::npos);
    const char* items[] = {"A) MATERIJALNO KNJIGOVODSTVO", "B) FINANCIJSKO KNJIGOVODSTVO",
                           "C) OSNOVNA SREDSTVA",          "D) POSLOVNI ADRESAR",
                           "E) ISPIS VIRMANA",             "S) KAMATNE STOPE",
                           "",                             "X) IZLAZ U DOS"};
    for (int i = 0; i < 8; ++i) {
        if (items[i][0] == '\0') continue;
        EXPECT_NE(row(7 + i).find(items[i]), std::string::npos) << i;
    }
    EXPECT_NE(row(19).find("KORISNIK:"), std::string::npos);
    EXPECT_EQ(row(20).substr(10, 24 + 12), std::string(24, ' ') + "Firma d.o.o.");
}

TEST_F(MenuTest, MenuRowsCarryTheirControlStrings) {
    make();
    ASSERT_EQ(app().start(), Application::kRunning);
    struct Menu {
        const char* form;
        std::vector<std::pair<std::string, std::string>> rows;
    } menus[] = {
        {"cdpmm",
         {{"A) MATERIJALNO KNJIGOVODSTVO", "mmenu"},
          {"B) FINANCIJSKO KNJIGOVODSTVO", "fdpmm"},
          {"C) OSNOVNA SREDSTVA", "osred"},
          {"D) POSLOVNI ADRESAR", "kupdobmm"},
          {"E) ISPIS VIRMANA  ", "vizvjest"},
          {"S) KAMATNE STOPE", "^set_kamtbl"},
          {"", "^set_config"},
          {"X) IZLAZ U DOS", "^sm_exit"}}},
        {"mmenu",
         {{"a) Skladiste", "sklad"},
          {"b) Racuni", "faktur"},
          {"c) Zatezne kamate", "kamate"},
          {"d) Izvjestaji", "&(6,10)izvjest"},
          {"", ""},
          {"x) Izlaz", "^sm_exit"}}},
        {"fdpmm",
         {{"a) Kontni plan", "fsklad"},
          {"b) Nalog za knjiz.", "nalog"},
          {"c) Izvjestaji", "&(6,10)fizvjest"},
          {"d) Kontrola", "^f_super_check"},
          {"e) Prelazak na euro", "^euro_run"},
          {"x) Izlaz", "^sm_exit"}}},
        {"kupdobmm",
         {{"a) Kartoteka", "kupdob"},
          {"b) Izvjestaji", "&(6,10)aizvjest"},
          {"c) Ziro racuni u IBAN", "^giro_iban"},
          {"x) Izlaz", "^sm_exit"}}},
    };
    for (const Menu& m : menus) {
        const FormDef* def = app().screen().form_def(m.form);
        ASSERT_NE(def, nullptr) << m.form;
        EXPECT_TRUE(def->is_menu()) << m.form;
        EXPECT_EQ(def->help_file, "hmmenu.hlp") << m.form;
        EXPECT_EQ(def->lines, 24);
        EXPECT_EQ(def->cols, 80);
        const FieldDef* pero = def->find("pero");
        ASSERT_NE(pero, nullptr) << m.form;
        EXPECT_EQ(pero->line, 1);
        EXPECT_EQ(pero->date_format, "DOW Zd. MMM yyyy");
        std::vector<std::pair<std::string, std::string>> rows;
        for (const FieldDef& f : def->fields)
            if (f.menu_item) rows.emplace_back(f.init, f.control);
        EXPECT_EQ(rows, m.rows) << m.form;
    }
    EXPECT_EQ(app().screen().form_def("cdpmm")->entry_func, "init_mm");
    app().shutdown();
}

// Every row of the four menus, run as the menu runs it: a form row opens
// that form (a window for "&(6,10)form"), a function row names a
// registered function. The settings row and the exit rows have their own tests.
TEST_F(MenuTest, EveryMenuRowDoesWhatItsControlStringSays) {
    struct Row {
        std::string menu, control;
    };
    std::vector<Row> rows;
    make();
    ASSERT_EQ(app().start(), Application::kRunning);
    for (const char* menu : {"cdpmm", "mmenu", "fdpmm", "kupdobmm"}) {
        const FormDef* def = app().screen().form_def(menu);
        ASSERT_NE(def, nullptr) << menu;
        for (const FieldDef& f : def->fields)
            if (f.menu_item) rows.push_back({menu, f.control});
    }
    app().shutdown();
    ASSERT_EQ(rows.size(), 8u + 6u + 6u + 4u);

    for (const Row& r : rows) {
        const std::string& c = r.control;
        if (c.empty() || c == "^sm_exit" || c == "^set_config") continue;
        SCOPED_TRACE(r.menu + ": " + c);
        make();
        ASSERT_EQ(app().start(), Application::kRunning);
        Screen& s = app().screen();
        ASSERT_EQ(s.sm_form_display(r.menu), 0);
        const std::size_t before = term_.seen().size();
        auto shown_since = [&](const std::string& text) {
            for (std::size_t i = before; i < term_.seen().size(); ++i)
                if (term_.seen()[i].find(text) != std::string::npos) return true;
            return false;
        };
        if (c[0] == '^') {
            const std::string fn = c.substr(1);
            ASSERT_TRUE(s.has_function(fn));
            if (fn == "euro_run") {
                // Asks the year first; Esc leaves the books.
                term_.key(PKey::Esc);
                s.sm_control(c);
                EXPECT_TRUE(shown_since("PRELAZAK S KUNA NA EURE"));
            }
            if (fn == "giro_iban") {
                // Asks before it changes anything; "n" leaves the books.
                term_.type("n");
                s.sm_control(c);
                EXPECT_TRUE(shown_since(FrameArea::kAskGiroIban));
            }
        } else {
            const bool window = c[0] == '&';
            const std::string target = window ? c.substr(c.find(')') + 1) : c;
            if (window) {
                EXPECT_EQ(c.substr(0, c.find(')') + 1), "&(6,10)");
            }
            ASSERT_NE(s.form_def(target), nullptr);
            const int depth = s.form_depth();
            EXPECT_EQ(s.sm_control(c), 0);
            EXPECT_EQ(s.current_form_name(), target);
            EXPECT_EQ(s.form_depth(), depth + 1);
        }
        EXPECT_EQ(term_.keys_left(), 0u);
        app().shutdown();
    }
}

TEST_F(MenuTest, BlankSeventhRowOpensTheSettingsAndEndSavesThem) {
    open_settings();
    term_.type("Moja firma").key(PKey::End);
    leave();
    ASSERT_EQ(make().run(), 0);
    EXPECT_TRUE(term_.ever_showed("Konfiguracija"));
    EXPECT_TRUE(term_.ever_showed("<End> - spremi, <Esc> - izlaz bez spremanja"));
    EXPECT_TRUE(term_.ever_showed("Naziv korisnika; osobe ili poduzeca."));
    ASSERT_EQ(dir_.size("CONFIG.ZUR"), 101);
    EXPECT_EQ(dir_.read("CONFIG.ZUR").substr(33, 11), std::string("Moja firma\0", 11));
    // The same display letter: no display-change message.
    EXPECT_FALSE(term_.ever_showed(FrameArea::kDisplayChanged));
    // Back on the main menu, the name shows centred at once.
    const std::string& last = term_.seen().back();
    EXPECT_NE(last.substr(20 * 81, 80).find(std::string(25, ' ') + "Moja firma"), std::string::npos);
}

TEST_F(MenuTest, EscLeavesTheSettingsUnchanged) {
    open_settings();
    term_.type("Zaboravi").key(PKey::Esc);
    leave();
    ASSERT_EQ(make().run(), 0);
    EXPECT_EQ(dir_.size("CONFIG.ZUR"), 0);
    EXPECT_EQ(app().config().c_naziv(), "");
}

TEST_F(MenuTest, FunctionKeysCloseTheSettingsWithoutSaving) {
    // F1 is the help (below); F4 and F5 open the e-invoice windows over it.
    const PKey keys[] = {PKey::F2, PKey::F10, PKey::ShiftF10};
    for (PKey k : keys) {  // one run of the program for each key
        open_settings();
        term_.type("Nova firma").key(k);
        leave();
    }
    for (PKey k : keys) {
        SCOPED_TRACE(pkey_name(k));
        ASSERT_EQ(make().run(), 0);
        EXPECT_EQ(dir_.size("CONFIG.ZUR"), 0);
        EXPECT_EQ(app().config().c_naziv(), "");
    }
    EXPECT_EQ(term_.keys_left(), 0u);
}

TEST_F(MenuTest, HelpOnTheMainMenuNamesTheSettingsRowAndF1InTheSettingsKeepsThem) {
    term_.key(PKey::F1).key(PKey::Esc);
    open_settings();
    term_.type("Nova").key(PKey::F1).type(" ").key(PKey::End);
    leave();
    ASSERT_EQ(make().run(), 0);
    EXPECT_TRUE(term_.ever_showed("na praznom sedmom retku: postavke programa"));
    EXPECT_TRUE(term_.ever_showed("Naziv korisnika; osobe ili poduzeca.")) << "the field's status text in the help";
    EXPECT_EQ(app().config().c_naziv(), "Nova") << "the settings went on after the help and were saved";
}

TEST_F(MenuTest, EscShowsTheSavedNameOnTheMainMenuAgain) {
    name_in_config("Stara");
    open_settings();
    term_.type("Zaboravi").key(PKey::Esc);
    leave();
    ASSERT_EQ(make().run(), 0);
    // The main menu, waiting for the Esc that leaves it: the saved name,
    // centred, and nothing of what was typed in the window.
    const std::string& menu = term_.seen()[term_.seen().size() - 2];
    const std::string row = menu.substr(20 * 81, 80);
    EXPECT_EQ(row.find("Zaboravi"), std::string::npos) << row;
    EXPECT_NE(row.find(std::string(27, ' ') + "Stara"), std::string::npos) << row;
}

TEST_F(MenuTest, ChangedDisplayLetterIsSavedWithAMessageAndFramesChangeAtOnce) {
    open_settings();
    term_.key(PKey::Enter);             // to c_graph (Enter moves on while typing)
    term_.type("Zc");                   // Z is refused, c becomes C
    term_.key(PKey::Enter).type("e");   // c_printer
    term_.key(PKey::Enter).type("8U");  // c_font
    term_.key(PKey::Enter).type("o");   // c_chars
    term_.key(PKey::End);
    term_.type(" ");                    // the message waits for the space bar
    leave();
    ASSERT_EQ(make().run(), 0);
    EXPECT_TRUE(term_.ever_showed(FrameArea::kDisplayChanged));
    const Config& c = app().config();
    EXPECT_EQ(c.c_graph(), "C");
    EXPECT_EQ(c.c_printer(), "E");
    EXPECT_EQ(c.c_font(), "8U");
    EXPECT_EQ(c.c_chars(), "O");
    EXPECT_EQ(c.frame_ascii, 1);
    const std::string bytes = dir_.read("CONFIG.ZUR");
    ASSERT_EQ(bytes.size(), 101u);
    EXPECT_EQ(bytes[84], 'C');
    EXPECT_EQ(bytes[86], 'E');
    EXPECT_EQ(bytes[88], 'O');
    EXPECT_EQ(bytes.substr(90, 3), std::string("8U\0", 3));
    // The display stays as it started until the next start.
    EXPECT_FALSE(term_.colour());
    leave();
    ASSERT_EQ(make().run(), 0);
    EXPECT_TRUE(term_.colour());
}

TEST_F(MenuTest, SettingsFormShowsTheStoredValues) {
    std::string rec(101, '\0');
    rec.replace(33, 5, "Stara");
    rec[84] = 'M';
    rec[86] = 'L';
    rec[88] = 'G';
    rec.replace(90, 3, "10U");
    dir_.write("CONFIG.ZUR", rec);
    open_settings();
    term_.key(PKey::Esc);
    leave();
    ASSERT_EQ(make().run(), 0);
    bool shown = false;
    for (const std::string& s : term_.seen())
        if (s.find("Konfiguracija") != std::string::npos)
            shown = s.find("Stara") != std::string::npos && s.find("10U") != std::string::npos;
    EXPECT_TRUE(shown);
}

TEST_F(MenuTest, SubMenuOpensAndEscReturnsToTheMainMenu) {
    term_.key(PKey::Enter);  // A) -> mmenu
    term_.key(PKey::Esc);    // back to the main menu, no question
    leave();
    ASSERT_EQ(make().run(), 0);
    const auto& seen = term_.seen();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_NE(seen[1].find("Materijalno"), std::string::npos);
    EXPECT_NE(seen[1].find("Knjigovodstvo"), std::string::npos);
    EXPECT_NE(seen[1].find("Danas je:"), std::string::npos);
    EXPECT_NE(seen[2].find("A) MATERIJALNO KNJIGOVODSTVO"), std::string::npos);
    EXPECT_EQ(seen[2].find("Da li zaista"), std::string::npos);
}

TEST_F(MenuTest, BlankRowOfTheStockMenuDoesNothing) {
    term_.key(PKey::Enter);                       // mmenu
    term_.times(PKey::Down, 4).key(PKey::Enter);  // the blank fifth row
    term_.key(PKey::Esc);
    leave();
    ASSERT_EQ(make().run(), 0);
    const auto& seen = term_.seen();
    // After Enter on the blank row the stock menu is still there.
    ASSERT_GE(seen.size(), 7u);
    EXPECT_NE(seen[6].find("Materijalno"), std::string::npos);
}

// Each work-area menu: chosen by its letter, drawn with its frame titles
// and today's date, and left by its "x) Izlaz" row without the exit
// question.
TEST_F(MenuTest, LettersChooseEachSubMenuAndItsExitRowReturns) {
    struct Case {
        const char* letter;
        std::vector<std::string> texts;
    } cases[] = {
        {"A", {"Materijalno", "Knjigovodstvo", "Danas je:", "a) Skladiste", "d) Izvjestaji"}},
        {"B", {"Financijsko", "Knjigovodstvo", "a) Kontni plan", "d) Kontrola"}},
        {"D", {"Poslovni", "Adresar", "a) Kartoteka", "b) Izvjestaji"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.letter);
        const std::size_t before = term_.seen().size();
        term_.type(k.letter);  // the sub-menu
        term_.type("x");       // x) Izlaz
        leave();
        ASSERT_EQ(make().run(), 0);
        const auto& seen = term_.seen();
        ASSERT_EQ(seen.size(), before + 4);  // main, sub-menu, main, question
        const std::string& sub = seen[before + 1];
        for (const std::string& t : k.texts) EXPECT_NE(sub.find(t), std::string::npos) << t << "\n" << sub;
        EXPECT_NE(sub.substr(81, 80).find("Utorak 5. Ozujak 2024"), std::string::npos) << sub;
        EXPECT_NE(seen[before + 2].find("A) MATERIJALNO KNJIGOVODSTVO"), std::string::npos);
        EXPECT_EQ(seen[before + 2].find("Da li zaista"), std::string::npos);
        EXPECT_EQ(term_.keys_left(), 0u);
    }
}

// A small report form: filters on the left, a menu of one report on the
// right, F5 between them.
constexpr const char* kReportForm = R"(form tizvjest 10 60
entry init_izvj
exit enter_key
key PF5 ^menu_tgg
screen
| FILTERI                       MENU
| Od:   ______                  ____________________
| U:    _
| I:    _
| Izlaz:__________
|
|
|
|
|_
fields
dateod
-       menu init="a) Izvjestaj" ctrl="^p_test"
u_tip
i_tip
file_name
sm_menu hidden protect
end
)";

constexpr const char* kOpener = R"(form topen 5 80
screen
|
| ____________________
| ____________________
|
|_
fields
- menu init="a) Izvjestaji" ctrl="&(6,10)tizvjest"
- menu init="x) Izlaz" ctrl="^sm_exit"
sm_menu hidden protect
end
)";

struct ReportRun {
    int state = -1;
    std::string dateod, u_tip, i_tip;
};

class ReportToggleTest : public MenuTest {
protected:
    void SetUp() override {
        make();
        ASSERT_EQ(app().start(), Application::kRunning);
        for (const char* src : {kReportForm, kOpener}) {
            FormDef def;
            std::string error;
            ASSERT_TRUE(parse_form(src, def, &error)) << error;
            app().screen().install_form(def);
        }
        app().screen().register_control_func("p_test", [this](const std::string&) {
            Screen& s = app().screen();
            ReportRun r;
            r.state = app().frame().menu_toggle_state();
            s.sm_field_get(r.dateod, "dateod");
            s.sm_field_get(r.u_tip, "u_tip");
            s.sm_field_get(r.i_tip, "i_tip");
            runs_.push_back(r);
            return 0;
        });
    }
    int loop() {
        const int rc = app().screen().sm_jplcall("topen");
        app().shutdown();
        return rc;
    }
    std::vector<ReportRun> runs_;
};

TEST_F(ReportToggleTest, F5SwitchesToTheFiltersAndBack) {
    term_.key(PKey::Enter);                  // open the report window
    term_.key(PKey::F5);                     // to the filters: keyset_entry
    term_.type("010124").key(PKey::Enter);   // Enter moves to the next field
    term_.type("S");                         // u_tip
    term_.key(PKey::F5);                     // back to the menu: keyset_normal
    term_.key(PKey::Enter);                  // Enter runs the report again
    term_.key(PKey::Esc);                    // leave the report form
    leave();
    ASSERT_EQ(loop(), 0);
    ASSERT_EQ(runs_.size(), 1u);
    EXPECT_EQ(runs_[0].state, 0);
    EXPECT_EQ(runs_[0].dateod, "010124");
    EXPECT_EQ(runs_[0].u_tip, "S");
    EXPECT_EQ(runs_[0].i_tip, "I");
    // The payment-order date travels by name.
    EXPECT_EQ(app().screen().named_values().get("v_dvo"), "050324");
}

TEST_F(ReportToggleTest, ReopenedFormStartsInItsMenuWithDefaultTypes) {
    term_.key(PKey::Enter).key(PKey::F5).type("311224");  // filters, a date typed
    term_.key(PKey::Esc);                                  // leave from the filters
    term_.key(PKey::Enter);                                // open it again
    term_.key(PKey::Enter);                                // Enter runs the report
    term_.key(PKey::Esc);
    leave();
    ASSERT_EQ(loop(), 0);
    ASSERT_EQ(runs_.size(), 1u);
    EXPECT_EQ(runs_[0].state, 0);
    EXPECT_EQ(runs_[0].dateod, "");
    EXPECT_EQ(runs_[0].u_tip, "U");
    EXPECT_EQ(runs_[0].i_tip, "I");
}

TEST_F(ReportToggleTest, EnterInTheFiltersDoesNotRunTheReport) {
    term_.key(PKey::Enter).key(PKey::F5);
    term_.key(PKey::Enter).key(PKey::Enter).key(PKey::Enter);  // field to field
    term_.key(PKey::Esc);
    leave();
    ASSERT_EQ(loop(), 0);
    EXPECT_TRUE(runs_.empty());
    EXPECT_EQ(app().frame().menu_toggle_state(), 1);  // left from the filters
}

}  // namespace
}  // namespace knjiga::test
