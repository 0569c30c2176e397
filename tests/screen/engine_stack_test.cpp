// What a form below a window sees of the operations made while the window
// is on top, and the fields that show today's date.
#include "engine_fixture.h"

namespace knjiga::test {

TEST_F(EngineTest, ClearingANameOfTheFormBelowReachesItWhenTheWindowCloses) {
    ASSERT_EQ(screen.sm_form_display("engine_data"), 0);
    screen.sm_field_put("d_naziv", "ALFA");
    screen.sm_field_put_occ("t_artikl", 2, "VIJAK");
    screen.sm_field_put_occ("t_kol", 2, "3");
    ASSERT_EQ(screen.sm_window_open("engine_win", 5, 10), 0);
    screen.sm_field_clear("t_artikl");  // the whole table of the form below
    screen.sm_array_clear_one("d_naziv");
    screen.sm_window_close();
    EXPECT_EQ(field("d_naziv"), "");
    EXPECT_EQ(field("t_artikl", 2), "");
    EXPECT_EQ(screen.sm_num_occ("t_artikl"), 0);
    EXPECT_FALSE(term.shows("VIJAK"));
}

TEST_F(EngineTest, NumberPutForTheFormBelowShowsWithItsDecimals) {
    ASSERT_EQ(screen.sm_form_display("engine_data"), 0);
    ASSERT_EQ(screen.sm_window_open("engine_win", 5, 10), 0);
    screen.sm_field_put_double("d_kol", 0, 2.5);  // "n rn3ny": three decimals
    screen.sm_window_close();
    EXPECT_EQ(field("d_kol"), "2.500");
}

TEST_F(EngineTest, FormNamesMayCarryTheirExtension) {
    EXPECT_EQ(screen.sm_form_display("engine_data.frm"), 0);
    EXPECT_EQ(screen.current_form_name(), "engine_data");
    EXPECT_EQ(screen.sm_control("&(5,10)engine_win.frm"), 0);
    EXPECT_EQ(screen.current_form_name(), "engine_win");
}

TEST_F(EngineTest, TodaysDateFieldsShowTodayAfterClearing) {
    ASSERT_EQ(screen.sm_form_display("engine_report"), 0);
    EXPECT_EQ(field("p_datum"), "221226");
    screen.sm_field_put("p_od", "010126");
    screen.clear_screen();
    EXPECT_EQ(field("p_od"), "");
    EXPECT_EQ(field("p_datum"), "221226");
    screen.sm_field_put("p_datum", "010126");
    screen.sm_clear_all();
    EXPECT_EQ(field("p_datum"), "221226");
}

TEST_F(EngineTest, ClearScreenScrollsTablesBackToTheTop) {
    ASSERT_EQ(screen.sm_form_display("engine_data"), 0);
    screen.sm_field_put_occ("t_artikl", 7, "ZADNJI");
    screen.sm_array_scroll("t_artikl", 5);
    screen.clear_screen();
    screen.sm_field_put_occ("t_artikl", 1, "PRVI");
    screen.sm_field_put_occ("t_kol", 1, "4");
    screen.sm_refresh();
    EXPECT_TRUE(term.shows("PRVI")) << term.screen_utf8();
    EXPECT_TRUE(term.shows("4.00")) << term.screen_utf8();  // the whole table came back
}

}  // namespace knjiga::test

namespace knjiga::test {

TEST_F(EngineTest, LongDateShowsTheNewDayWhenItsMenuComesBack) {
    std::time_t now = fixed_day();
    screen.set_clock([&now] { return now; });
    ASSERT_EQ(screen.sm_form_display("engine_menu"), 0);
    ASSERT_EQ(screen.sm_form_display("engine_data"), 0);
    now += 24 * 60 * 60;  // midnight passed while the menu was covered
    screen.sm_exit();
    ASSERT_EQ(screen.current_form_name(), "engine_menu");
    EXPECT_TRUE(term.shows("Danas je: Srijeda 23. Prosinac 2026")) << term.screen_utf8();
}

}  // namespace knjiga::test

namespace knjiga::test {

// A field function that closes its window and opens another: the input loop
// goes on with the new window as a form of its own, never with what it kept
// of the closed one (whose memory the new window may well reuse).
TEST_F(EngineTest, AFunctionThatReplacesItsWindowEndsTheOldWindowsInput) {
    ASSERT_EQ(screen.sm_form_display("engine_menu"), 0);
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(screen.sm_window_open("engine_data", 0, 0), 0);
        screen.load_keyset(keyset_entry());
        screen.sm_field_put("d_naziv", "ALFA");
        screen.sm_field_put("d_tip", "S");
        screen.sm_field_goto("d_naziv");
        screen.register_field_func("tip_exit", [this](int, const std::string&, int, int) {
            screen.sm_window_close();
            EXPECT_EQ(screen.sm_window_open("engine_win", 5, 10), 0);
            return 0;
        });
        term.type("<End><Esc>");
        EXPECT_EQ(screen.sm_form_input(), key::EXIT) << "round " << round;
        EXPECT_EQ(screen.current_form_name(), "engine_win");
        screen.sm_window_close();
    }
}

}  // namespace knjiga::test
