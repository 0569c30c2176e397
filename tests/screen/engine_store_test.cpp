// The store of named values: names of covered forms and of no form.
#include "engine_fixture.h"

namespace knjiga::test {

TEST_F(EngineTest, NamedValuesOfFormsBelowAWindow) {
    ASSERT_EQ(screen.sm_form_display("engine_data"), 0);
    screen.sm_field_put("d_naziv", "PRVI");
    ASSERT_EQ(screen.sm_window_open("engine_win", 5, 10), 0);
    // The form below is not the current form: its names live in the store.
    EXPECT_EQ(field("d_naziv"), "PRVI");
    screen.sm_field_put("d_naziv", "DRUGI");
    screen.sm_field_put("nigdje", "samo ime");
    EXPECT_EQ(screen.sm_num_occ("nigdje"), 1);
    EXPECT_EQ(screen.sm_max_occ("nigdje"), 1);
    EXPECT_EQ(screen.sm_max_occ("nema_ga"), 0);
    std::string out;
    EXPECT_EQ(screen.sm_field_get(out, "nema_ga"), -1);
    screen.sm_window_close();
    EXPECT_EQ(screen.current_form_name(), "engine_data");
    EXPECT_EQ(field("d_naziv"), "DRUGI");  // put while covered: shown when uncovered
    EXPECT_TRUE(term.shows("DRUGI"));
    EXPECT_EQ(field("nigdje"), "samo ime");
}

TEST_F(EngineTest, ArraysKeptByNameForAWindow) {
    // Line details kept by name for the rows of a form: written while the
    // window is closed, shown by it when it opens, kept when it closes.
    ASSERT_EQ(screen.sm_form_display("engine_data"), 0);
    for (int i = 1; i <= 6; ++i) screen.sm_field_put_occ("ll_full", i, "red " + std::to_string(i));
    EXPECT_EQ(screen.sm_num_occ("ll_full"), 6);
    EXPECT_EQ(field("ll_full", 4), "red 4");
    ASSERT_EQ(screen.sm_window_open("engine_list", 2, 10), 0);
    EXPECT_EQ(field("ll_full"), "red 1");
    screen.sm_field_put("ll_full", "promijenjen");
    screen.sm_window_close();
    EXPECT_EQ(field("ll_full", 1), "promijenjen");
}

}  // namespace knjiga::test
