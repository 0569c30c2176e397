// The help window of F1 and the help key: the keys of the current form,
// its menu rows with their status texts, the current field's status text.
#include "engine_fixture.h"

namespace knjiga::test {

namespace {

// Checks what the help window lists and how it closes and scrolls. The tests read the terminal
// after the queued keys run out: ScriptEnded leaves the input call while the window is still
// drawn. Since that exception ends the call which had opened the window, a further look at the
// help presses F1 again.
class HelpTest : public EngineTest {
protected:
    // Opens engine_data for input on a field and presses `keys`; the script
    // ends while the help shows.
    void help_on(const char* field, const char* keys) {
        open_for_entry("engine_data", field);
        term.type(keys);
        EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    }
};

}  // namespace

TEST_F(HelpTest, F1AndTheHelpKeyListTheKeysTheMenuRowsAndTheFieldsStatus) {
    for (const char* key : {"<F1>", "<C-Home>", "<C-F1>"}) {
        SCOPED_TRACE(key);
        Screen fresh(term);
        // The assertions inside start_entry return only from that helper, so this wrapper is
        // needed to stop the test when setup fails.
        ASSERT_NO_FATAL_FAILURE(start_entry(fresh, "engine_data"));
        fresh.sm_field_goto("d_iznos");
        term.type(key);
        EXPECT_THROW(fresh.sm_form_input(), ScriptEnded);
        const std::string shown = term.screen_utf8();
        EXPECT_TRUE(term.shows(" POMOC ")) << shown;
        EXPECT_TRUE(term.shows("F1, Ctrl-Home, Ctrl-F1")) << shown;
        EXPECT_TRUE(term.shows("Ctrl-End")) << shown;
        EXPECT_TRUE(term.shows("brise cijelo polje"));
        EXPECT_TRUE(term.shows("Alt-I, Alt-D")) << "the form has a table";
        // The form's own keys: its key help, a bound key without one.
        EXPECT_TRUE(term.shows("F4"));
        EXPECT_TRUE(term.shows("prijenos kartice"));
        EXPECT_TRUE(term.shows("Shift-F10       forma engine_menu"));
        EXPECT_TRUE(term.shows("prazan naziv otvara trazenje"));
        // The menu rows with their status texts, and the field's.
        EXPECT_TRUE(term.shows("Dodaj"));
        EXPECT_TRUE(term.shows("Dodavanje kartice, <End> - spremi"));
        EXPECT_TRUE(term.shows("Xizlaz"));
        EXPECT_TRUE(term.shows("Polje:"));
        EXPECT_TRUE(term.shows("Iznos"));
        EXPECT_TRUE(status_line().starts_with("Esc ili razmaknica - povratak")) << status_line();
    }
}

TEST_F(HelpTest, TheSaveKeyIsTheOneOfTheKeyboardTableInForce) {
    open_for_entry("engine_data", "d_naziv");
    term.type("<F1>");
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    // The save line is located by its description, then searched for the key name, because the
    // name is the part that changes with the keyset: End under entry, Enter under normal.
    EXPECT_NE(term.row_text(term.find("spremanje, izvrsenje")).find("End "), std::string::npos) << term.screen_utf8();
    screen.load_keyset(keyset_normal());
    term.type("<F1>");
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    EXPECT_NE(term.row_text(term.find("spremanje, izvrsenje")).find("Enter "), std::string::npos) << term.screen_utf8();
}

TEST_F(HelpTest, EscOrTheSpaceBarClosesItAndInputGoesOn) {
    for (const char* close : {"<Esc>", " "}) {
        SCOPED_TRACE(close);
        Screen fresh(term);
        ASSERT_NO_FATAL_FAILURE(start_entry(fresh, "engine_data"));
        fresh.sm_field_goto("d_naziv");
        // The x is typed while the window is open and must vanish, as must the closing key. Had
        // the x reached the form, d_naziv would hold "XAB"; the "AB" is upper case because the
        // field converts what is typed.
        term.type(std::string("<F1>x") + close + "ab");
        EXPECT_THROW(fresh.sm_form_input(), ScriptEnded);
        EXPECT_FALSE(term.shows(" POMOC "));
        std::string out;
        fresh.sm_field_get(out, "d_naziv");
        EXPECT_EQ(out, "AB") << "keys in the help window are not typed; the form takes the next ones";
        EXPECT_EQ(fresh.current_form_name(), "engine_data");
    }
}

TEST_F(HelpTest, MenuSideShowsTheChoiceKeyAndNoFieldStatus) {
    record_screen_func("init_menu");
    // The key is queued beforehand because sm_jplcall opens the menu and reads keys itself before
    // it returns.
    term.type("<F1>");
    EXPECT_THROW(screen.sm_jplcall("engine_menu"), ScriptEnded);
    EXPECT_TRUE(term.shows("izbor retka")) << term.screen_utf8();
    EXPECT_TRUE(term.shows("Konfiguracija")) << "a row without a name is listed with its status";
    EXPECT_TRUE(term.shows("(prazan redak)"));
    EXPECT_FALSE(term.shows("Polje:"));
    EXPECT_FALSE(term.shows("brise cijelo polje")) << "no field editing keys on the menu side";
}

TEST_F(HelpTest, ALongHelpScrollsAndSaysWhichLinesShow) {
    open_for_entry("engine_data", "d_naziv");
    std::string text;
    // Thirty lines exceed the 21 the window shows, so scrolling is needed whatever else is listed.
    for (int i = 1; i <= 30; ++i) text += "Redak pomoci " + std::to_string(i) + "\n";
    screen.set_help_text("hmmenu.hlp", text);
    term.type("<F1>");
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    EXPECT_TRUE(term.shows("Redak pomoci 1 "));
    EXPECT_FALSE(term.shows("Redak pomoci 25"));
    EXPECT_NE(status_line().find("Red 1-21 od "), std::string::npos) << status_line();
    term.type("<F1><PgDn>");
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    EXPECT_TRUE(term.shows("Redak pomoci 25"));
    EXPECT_FALSE(term.shows("Redak pomoci 1 "));
}

}  // namespace knjiga::test
