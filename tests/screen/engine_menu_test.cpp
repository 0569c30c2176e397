// Menus, menu bars, control strings, the form stack and the application loop.
#include "engine_fixture.h"

namespace knjiga::test {

namespace {

// Feeds scripted keys to a test terminal and runs the screen engine, either through the
// application loop with sm_jplcall or by calling it directly. The recorders registered during
// set-up append to one shared list, calls, so its order shows which functions ran and when. A
// script that runs out of keys surfaces as ScriptEnded, which leaves the forms, status line and
// recorded calls in place to be checked. The list tests build on the same set-up with a filled
// pick list, while the price-list tests start from the plain engine fixture.
class MenuTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (const char* n : {"set_config", "show_list", "params", "kamate", "prev_data", "next_data", "add_data", "on_pf4"})
            record_control_func(n);
        for (const char* n : {"init_menu", "init_data", "done_data", "init_report", "leave_report"}) record_screen_func(n);
    }
    // Runs the application loop on the main test menu until the script ends.
    void run_until_script_ends(const std::string& keys) {
        // The keys must not end the loop themselves: a confirmed exit returns normally and fails
        // this check. Repeated calls in one test start the loop again but keep adding to the same
        // recorded calls.
        term.type(keys);
        EXPECT_THROW(screen.sm_jplcall("engine_menu"), ScriptEnded);
    }
};

}  // namespace

TEST_F(MenuTest, ApplicationLoopRunsUntilTheExitIsConfirmed) {
    // "a" opens the data form, "p" runs prev_data, and the first Esc goes back to the menu. The
    // second Esc asks the exit question: "y" is no answer and "n" declines. "x" then asks again
    // and "D" confirms.
    term.type("ap<Esc><Esc>yn" "xD");
    EXPECT_EQ(screen.sm_jplcall("engine_menu"), 0);
    EXPECT_TRUE(screen.exit_confirmed());
    // init_menu stands here once, because uncovering the menu when the data form closes does not
    // run its entry function again.
    EXPECT_EQ(call_names(), (std::vector<std::string>{"init_menu", "init_data", "prev_data", "done_data"}));
    EXPECT_EQ(calls[0].text, "engine_menu");
    EXPECT_EQ(calls[0].flags, kContextEntry);
    EXPECT_EQ(calls[2].text, "^prev_data");  // the whole control string
    EXPECT_EQ(calls[3].flags, kContextExit);
    EXPECT_EQ(term.keys_left(), 0u);
}

TEST_F(MenuTest, ExitQuestionAtTheLowestForm) {
    run_until_script_ends("<Esc>");
    EXPECT_TRUE(status_line().starts_with("Da li zaista zelite zavrsiti (da/ne)? ")) << status_line();
}

TEST_F(MenuTest, BlankSeventhItemIsSelectableAndRunsItsControlString) {
    // The cursor starts on the first item, so six Downs reach the seventh.
    run_until_script_ends("<Down><Down><Down><Down><Down><Down>");
    EXPECT_TRUE(status_line().starts_with("Konfiguracija"));  // its status text
    EXPECT_TRUE(calls.size() == 1u);                           // nothing chosen yet
    // The same six Downs work again because a new sm_jplcall starts at the first item, not where
    // the last run left the cursor.
    run_until_script_ends("<Down><Down><Down><Down><Down><Down><Enter>");
    EXPECT_EQ(call_names().back(), "set_config");
    EXPECT_EQ(calls.back().text, "^set_config");
}

TEST_F(MenuTest, ArrowsWrapAroundTheMenu) {
    run_until_script_ends("<Up>");
    EXPECT_TRUE(status_line().starts_with("Izlaz iz programa"));
    // Up goes from the first item to the last, Down wraps back to the first, and Enter opens that
    // item's form.
    term.type("<Up><Down><Enter>");
    EXPECT_THROW(screen.sm_jplcall("engine_menu"), ScriptEnded);
    EXPECT_EQ(screen.current_form_name(), "engine_data");
}

TEST_F(MenuTest, UnknownFormIsReported) {
    // The failed open must leave the stack as it was, with the menu still current.
    run_until_script_ends("d");
    EXPECT_TRUE(status_line().starts_with("Ne mogu pronaci formu."));
    EXPECT_EQ(screen.current_form_name(), "engine_menu");
}

TEST_F(MenuTest, TodaysDateInTheLongPicture) {
    // With no keys the loop stops at its first read, after the menu has been drawn.
    run_until_script_ends("");
    EXPECT_TRUE(term.shows("Danas je: Utorak 22. Prosinac 2026")) << term.screen_utf8();
    EXPECT_EQ(screen.sm_date_today("ddmmyy"), "221226");
}

TEST_F(MenuTest, WindowOpensAtItsPositionAndKeepsTypedValues) {
    // "b" opens the window, the first six digits fill dateod, and Tab moves on to datedo.
    run_until_script_ends("b010126<Tab>311226");
    EXPECT_EQ(screen.current_form_name(), "engine_win");
    int col = 0;
    EXPECT_EQ(term.find("Filter za ispis", &col), 5);
    EXPECT_EQ(col, 10);
    // The text starts at row 5, column 10, so the border's left edge is in column 9. Its ends at
    // rows 4 and 9 enclose four rows, 5 to 8.
    EXPECT_EQ(term.char_at(4, 9), 0xDA);  // the border, one cell outside
    EXPECT_EQ(term.char_at(9, 9), 0xC0);
    EXPECT_TRUE(term.shows("GLAVNI IZBORNIK"));  // the menu stays below
    // Leaving the window: the typed values stay in the store of named values.
    screen.sm_exit();
    EXPECT_EQ(screen.current_form_name(), "engine_menu");
    EXPECT_EQ(screen.named_values().get("dateod"), "010126");
    EXPECT_EQ(screen.named_values().get("datedo"), "311226");
    std::string out;
    // The window is closed, so the value comes from the named values; the result is its length, 6
    // for "311226".
    EXPECT_EQ(screen.sm_field_get(out, "datedo"), 6);
    EXPECT_EQ(out, "311226");
    // A value put while the window is closed shows when it opens again.
    screen.sm_field_put("file_name", "izvj.txt");
    ASSERT_EQ(screen.sm_window_open("engine_win", 5, 10), 0);
    EXPECT_EQ(field("dateod"), "010126");
    EXPECT_EQ(field("file_name"), "izvj.txt");
    EXPECT_TRUE(term.shows("izvj.txt"));
}

TEST_F(MenuTest, MenuBarOnADataForm) {
    term.type("<Right><Right><End>");  // keyset_normal: End moves on, it does not choose
    EXPECT_THROW(screen.sm_jplcall("engine_data"), ScriptEnded);
    EXPECT_TRUE(status_line().starts_with("Povratak u menu")) << status_line();
    // Only the form's entry function ran, which shows that none of the three keys chose an item.
    EXPECT_EQ(call_names(), (std::vector<std::string>{"init_data"}));
    // The cursor moves over the items only: the data fields are skipped.
    std::string out;
    screen.sm_field_get_no(out, screen.sm_field_current());
    EXPECT_EQ(out, "Xizlaz");
}

TEST_F(MenuTest, MenuBarEnterChoosesTheItem) {
    term.type("<Right><Enter>");
    EXPECT_THROW(screen.sm_jplcall("engine_data"), ScriptEnded);
    EXPECT_EQ(call_names().back(), "next_data");
}

TEST_F(MenuTest, KeyBindingsInTheLoop) {
    term.type("a<F4><S-F10>");
    EXPECT_THROW(screen.sm_jplcall("engine_menu"), ScriptEnded);
    EXPECT_EQ(call_names().back(), "init_menu");
    // The entry before the last: F4 ran its function first, then S-F10 brought up the menu and its
    // init_menu.
    EXPECT_EQ(calls[calls.size() - 2].name, "on_pf4");
    // S-F10 puts a new menu on top of the stack instead of going back to the lowest one, which is
    // why init_menu runs a second time.
    EXPECT_EQ(screen.form_depth(), 3);  // menu, data form, menu again
    EXPECT_EQ(screen.current_form_name(), "engine_menu");
}

TEST_F(MenuTest, UnboundFunctionKeyBeepsInTheLoop) {
    term.type("<F9>");
    EXPECT_THROW(screen.sm_jplcall("engine_menu"), ScriptEnded);
    EXPECT_EQ(term.bell_count(), 1);
}

TEST_F(MenuTest, ControlStrings) {
    ASSERT_EQ(screen.sm_form_display("engine_menu"), 0);
    // Replaces the recorder from the set-up with one that returns 7, so the tests below can see
    // the function's result come back through sm_control. It adds to calls by hand to keep the
    // record going.
    screen.register_control_func("params", [this](const std::string& s) {
        calls.push_back({"params", 0, s, 0, 0});
        return 7;
    });
    // The function gets the control string unaltered, with its caret and both spaces.
    EXPECT_EQ(screen.sm_control("^params  NO_OUTPUT x"), 7);
    EXPECT_EQ(calls.back().text, "^params  NO_OUTPUT x");
    // sm_call drops its own name and passes the rest on as a control string of its own, "^params
    // a".
    EXPECT_EQ(screen.sm_control("^sm_call params a"), 7);
    EXPECT_EQ(calls.back().text, "^params a");
    EXPECT_EQ(screen.sm_control("^nepoznata"), -1);
    // Commands are never run from a control string.
    int bells = term.bell_count();
    EXPECT_EQ(screen.sm_control("^sm_system rm -rf /tmp/x"), -1);
    EXPECT_EQ(term.bell_count(), bells + 1);
    EXPECT_EQ(screen.sm_control("^sm_attach"), 0);
    // The numbers in brackets are row and column, so the window's first text is found on row 3.
    EXPECT_EQ(screen.sm_control("&(3,4)engine_win"), 0);
    EXPECT_EQ(screen.current_form_name(), "engine_win");
    EXPECT_EQ(term.find("Filter za ispis"), 3);
    EXPECT_EQ(screen.sm_control("^sm_goform engine_data"), 0);
    // The menu is 1, the window 2 and the data form 3; sm_gotop then removes all but the lowest.
    EXPECT_EQ(screen.form_depth(), 3);
    EXPECT_EQ(screen.sm_control("^sm_gotop"), 0);
    EXPECT_EQ(screen.form_depth(), 1);
    EXPECT_EQ(screen.sm_control("engine_data"), 0);
    EXPECT_EQ(screen.current_form_name(), "engine_data");
    EXPECT_EQ(screen.sm_control("^sm_exit"), 0);
    EXPECT_EQ(screen.current_form_name(), "engine_menu");
    for (const char* b : {"sm_gotop", "sm_system", "sm_goform", "sm_exit", "sm_keys", "sm_mnutogl", "sm_call", "sm_attach"})
        EXPECT_TRUE(screen.has_function(b)) << b;
}

TEST_F(MenuTest, SmKeysQueuesKeys) {
    ASSERT_EQ(screen.sm_form_display("engine_win"), 0);
    screen.load_keyset(keyset_entry());
    screen.sm_field_goto("file_name");
    // The spaces only separate the key names and are not typed. Nothing is scripted on the
    // terminal, so the input below can end only through the queued XMIT.
    EXPECT_EQ(screen.sm_control("^sm_keys a b XMIT"), 0);
    EXPECT_EQ(screen.sm_form_input(), key::XMIT);
    EXPECT_EQ(field("file_name"), "ab");
}

TEST_F(MenuTest, ExitFromAWindowReturnsToTheFormBelow) {
    run_until_script_ends("b<Esc>");
    EXPECT_EQ(screen.current_form_name(), "engine_menu");
    EXPECT_FALSE(term.shows("Filter za ispis"));
}

namespace {

class ListTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        record_field_func("show_full");
        ASSERT_EQ(screen.sm_form_display("engine_menu"), 0);
        ASSERT_EQ(screen.sm_window_open("engine_list", 2, 10), 0);
        const char* names[] = {"ANA", "ANTE", "BOZO", "CVITA", "DARKO", "EMA"};
        for (int i = 0; i < 6; ++i) {
            // Occurrences count from 1, so i = 2 puts "BOZO" and "000003" in row 3. Both columns
            // use the same number, which lets a chosen row be looked up in either.
            screen.sm_field_put_occ("ll_naziv", i + 1, names[i]);
            screen.sm_field_put_occ("ll_sifra", i + 1, "00000" + std::to_string(i + 1));
        }
        screen.load_keyset(keyset_normal());
    }
};

}  // namespace

TEST_F(ListTest, EnterChoosesTheRow) {
    term.type("<Down><Down><Enter>");
    EXPECT_EQ(screen.sm_list_select(), key::XMIT);
    EXPECT_EQ(screen.sm_occ_current(), 3);
    std::string out;
    screen.sm_field_get_occ(out, "ll_sifra", screen.sm_occ_current());
    EXPECT_EQ(out, "000003");
    // The entry function ran for every row entered.
    std::vector<Call> entries;
    // The menu's own functions are recorded in the same list, so the field entries are picked out
    // by name.
    for (const auto& c : calls)
        if (c.name == "show_full") entries.push_back(c);
    // Rows 1, 2 and 3: the row the cursor starts on counts as entered too.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].text, "BOZO");
    EXPECT_EQ(entries[2].occ, 3);
    EXPECT_EQ(entries[2].flags, kFlagEntry);
}

TEST_F(ListTest, RowsScrollAndStopAtTheLastFilledRow) {
    term.type("<Down><Down><Down><Down><Down>");
    EXPECT_THROW(screen.sm_list_select(), ScriptEnded);
    EXPECT_EQ(screen.sm_occ_current(), 6);
    EXPECT_TRUE(term.shows("CVITA"));
    EXPECT_FALSE(term.shows("ANTE "));
    // A new sm_list_select goes on from the current row; starting over would have put the cursor
    // on row 2.
    term.type("<Down>");
    EXPECT_THROW(screen.sm_list_select(), ScriptEnded);
    EXPECT_EQ(screen.sm_occ_current(), 6);
    EXPECT_TRUE(status_line().starts_with("Nema vise podataka."));
    term.type("<Esc>");
    EXPECT_EQ(screen.sm_list_select(), key::EXIT);
}

TEST_F(ListTest, TypedLettersChooseWhenTheyMatchOneRow) {
    term.type("an");  // two rows begin so: the cursor goes to the first
    EXPECT_THROW(screen.sm_list_select(), ScriptEnded);
    EXPECT_EQ(screen.sm_occ_current(), 1);
    // The letters typed before the script ended still count, making "ant", which fits only ANTE. A
    // single match chooses the row without Enter.
    term.type("t");
    EXPECT_EQ(screen.sm_list_select(), key::XMIT);
    EXPECT_EQ(screen.sm_occ_current(), 2);
}

TEST_F(ListTest, BackspaceErasesTheLastTypedLetter) {
    // The letter that matched nothing is not kept. Otherwise BSpace would leave "a", and "ae"
    // would ring a second bell instead of choosing EMA.
    term.type("ab<BSpace>e");  // "ab" matches nothing: bell
    EXPECT_EQ(screen.sm_list_select(), key::XMIT);
    EXPECT_EQ(screen.sm_occ_current(), 6);  // "e": EMA, scrolled into view
    EXPECT_EQ(term.bell_count(), 1);
    EXPECT_TRUE(term.shows("EMA"));
}

TEST_F(MenuTest, ReportFormTogglesBetweenMenuAndFilters) {
    bool in_filters = false;
    screen.register_control_func("menu_tgg", [this, &in_filters](const std::string& s) {
        calls.push_back({"menu_tgg", 0, s, 0, 0});
        // The keyset changes together with the side the cursor moves to: entry keys for the
        // filters, normal keys for the menu. The flag is captured by reference so that it carries
        // over from one F5 to the next.
        screen.load_keyset(in_filters ? keyset_normal() : keyset_entry());
        in_filters = !in_filters;
        return screen.sm_mnutogl(s);
    });
    screen.register_control_func("report_b", [this](const std::string&) {
        // Reads the filters at the moment the item runs, which shows that the typed dates survive
        // the toggle back to the menu.
        calls.push_back({"report_b", 0, field("p_od") + "-" + field("p_do"), 0, 0});
        return 0;
    });
    // "e" opens the report form, the first F5 goes to the filters for the two dates, and the
    // second returns to the menu, where Enter runs report_b.
    run_until_script_ends("e<Down><F5>010126<Enter>311226<F5><Enter>");
    EXPECT_EQ(call_names(), (std::vector<std::string>{"init_menu", "init_report", "menu_tgg", "menu_tgg", "report_b"}));
    EXPECT_EQ(calls[2].text, "^menu_tgg");
    EXPECT_EQ(calls.back().text, "010126-311226");
    EXPECT_EQ(screen.current_form_name(), "engine_report");
    // Leaving the form runs its exit function.
    screen.sm_exit();
    EXPECT_EQ(call_names().back(), "leave_report");
    EXPECT_EQ(calls.back().flags, kContextExit);
}

}  // namespace knjiga::test

namespace knjiga::test {

// A menu column whose rows the form itself lists.
class PriceListTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(screen.sm_form_display("engine_data"), 0);
        ASSERT_EQ(screen.sm_window_open("engine_price", 8, 30), 0);
        // Row i gets the price 10 * i, so row 3 holds 30.0. There are four prices but three listed
        // labels, and filling the prices does not lengthen the menu column.
        for (int i = 1; i <= 4; ++i) screen.sm_field_put_double("s_xcijena", i, 10.0 * i);
        screen.load_keyset(keyset_normal());
    }
};

TEST_F(PriceListTest, RowsShowTheirOwnLabels) {
    EXPECT_TRUE(term.shows("Maximalna")) << term.screen_utf8();
    EXPECT_TRUE(term.shows("Korisnicka"));
    EXPECT_EQ(field("sm_menu", 2), "Prosjecna");
    EXPECT_EQ(screen.sm_num_occ("sm_menu"), 3);
}

TEST_F(PriceListTest, ChosenRowIsTheCurrentOccurrence) {
    term.type("<Down><Down><Enter>");
    EXPECT_EQ(screen.sm_list_select(), key::XMIT);
    EXPECT_EQ(screen.sm_occ_current(), 3);
    EXPECT_EQ(screen.sm_field_double("s_xcijena", screen.sm_occ_current()), 30.0);
    // "p" fits only "Prosjecna" in row 2, so the list returns at once without Enter.
    term.type("p");  // typed letters choose the one row they match
    EXPECT_EQ(screen.sm_list_select(), key::XMIT);
    EXPECT_EQ(screen.sm_occ_current(), 2);
}

TEST_F(PriceListTest, BlankListedRowCanBeChosen) {
    // Putting even an empty text makes row 4 part of the list, so the third Down can move from row
    // 3 to row 4.
    screen.sm_field_put_occ("sm_menu", 4, "");
    term.type("<Down><Down><Down><Enter>");
    EXPECT_EQ(screen.sm_list_select(), key::XMIT);
    EXPECT_EQ(screen.sm_occ_current(), 4);
}

}  // namespace knjiga::test
