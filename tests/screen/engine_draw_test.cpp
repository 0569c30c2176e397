// What the screen shows: the parts told apart, and only changed cells written.
#include "engine_fixture.h"

namespace knjiga::test {

namespace {

// One sampled attribute for each part of the screen. Tests compare the samples with each other, so
// they do not depend on the actual colours chosen.
struct Looks {
    Attr title, label, field, menu_item, current_item, status;
};

// The cells fit the layout of engine_data only. On menu row 22 "Prethodni" fills columns 0 to 8,
// so column 10 is the start of the next item.
Looks looks_of(const MemoryTerminal& t) {
    return Looks{t.attr_at(0, 30), t.attr_at(1, 0), t.attr_at(1, 7), t.attr_at(22, 10), t.attr_at(22, 0), t.attr_at(23, 0)};
}

}  // namespace

TEST_F(EngineTest, TitlesFieldsMenuItemsAndStatusLineLookDifferent) {
    for (bool colour : {false, true}) {
        SCOPED_TRACE(colour ? "colour" : "monochrome");
        screen.set_colour(colour);
        ASSERT_EQ(screen.sm_form_display("engine_data"), 0);  // the cursor starts on "Prethodni"
        screen.sm_refresh();
        // Makes sure the sampled cell really belongs to the item the cursor is on before its look
        // is judged.
        ASSERT_EQ(term.row_text(22).substr(0, 9), "Prethodni");
        Looks l = looks_of(term);
        EXPECT_NE(l.title, l.label);
        EXPECT_NE(l.field, l.label);
        EXPECT_NE(l.current_item, l.menu_item);
        EXPECT_NE(l.current_item, l.label);
        EXPECT_NE(l.status, l.label);
        EXPECT_NE(l.field, l.current_item);
    }
}

TEST_F(EngineTest, ColourAndMonochromeTablesDiffer) {
    ASSERT_EQ(screen.sm_form_display("engine_data"), 0);
    screen.set_colour(false);
    Looks mono = looks_of(term);
    // The attributes are read with no sm_refresh in between, so set_colour has to repaint the
    // screen itself.
    screen.set_colour(true);
    Looks colour = looks_of(term);
    EXPECT_TRUE(mono.field != colour.field || mono.status != colour.status || mono.current_item != colour.current_item);
}

TEST_F(EngineTest, OnlyChangedCellsAreWritten) {
    open_for_entry("engine_data", "d_napomena");
    term.type("a");
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    // Resetting here leaves the first painting of the form, and the cell for "a", out of the
    // count.
    term.reset_counters();
    term.type("b");
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    EXPECT_EQ(term.cells_written(), 1u);  // the one cell typed into
    term.reset_counters();
    term.type("<Left>");
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    EXPECT_EQ(term.cells_written(), 0u);  // the cursor moved, no cell changed
}

TEST_F(EngineTest, ClosingAWindowRestoresTheFormBelow) {
    ASSERT_EQ(screen.sm_form_display("engine_data"), 0);
    screen.sm_refresh();
    std::string before = term.screen_utf8();
    ASSERT_EQ(screen.sm_window_open("engine_win", 5, 10), 0);
    // Opening and closing a window both show on the terminal at once, without a call to
    // sm_refresh.
    EXPECT_NE(term.screen_utf8(), before);
    screen.sm_window_close();
    EXPECT_EQ(term.screen_utf8(), before);
}

TEST_F(EngineTest, WindowsStack) {
    ASSERT_EQ(screen.sm_form_display("engine_data"), 0);
    ASSERT_EQ(screen.sm_window_open("engine_win", 5, 10), 0);
    ASSERT_EQ(screen.sm_window_open("engine_kupdob", 12, 5), 0);
    // The full form counts as one level, below the two windows.
    EXPECT_EQ(screen.form_depth(), 3);
    EXPECT_TRUE(term.shows("Filter za ispis"));
    EXPECT_TRUE(term.shows("Naziv: "));
    screen.sm_window_close();
    EXPECT_EQ(screen.current_form_name(), "engine_win");
    screen.sm_window_close();
    screen.sm_window_close();  // a full form is not closed as a window
    EXPECT_EQ(screen.current_form_name(), "engine_data");
    // The key has to be queued before the call, because sm_window_open waits on its message; with
    // no key left it would throw instead of returning -1. The keys_left check shows that the key
    // was used.
    term.type(" ");  // acknowledges "Ne mogu pronaci formu."
    EXPECT_EQ(screen.sm_window_open("nema", 1, 1), -1);
    EXPECT_EQ(term.keys_left(), 0u);
}

TEST_F(EngineTest, WindowThatWouldRunPastTheScreenIsMovedToFit) {
    ASSERT_EQ(screen.sm_form_display("engine_data"), 0);
    // 4 lines by 30 columns asked for at (21, 60): the bottom border must end
    // above the status line and the right border on the last column.
    ASSERT_EQ(screen.sm_window_open("engine_win", 21, 60), 0);
    int col = -1;
    // With its border the window takes 6 lines by 32 columns. A bottom border on row 22 puts the
    // top one on row 17 and the first text line on 18; a right border on column 79 puts the left
    // one on column 48 and the text at 49.
    EXPECT_EQ(term.find("Filter za ispis", &col), 18);
    EXPECT_EQ(col, 49);
    EXPECT_EQ(term.char_at(22, 79), 0xD9) << "bottom right corner";
    screen.sm_window_close();
}

TEST_F(EngineTest, InstallRefusesAMalformedForm) {
    static const char bad[] = "form losa 3 10\nscreen\n|__\nfields\nend\n";
    // The length leaves out the terminating null that sizeof counts.
    const EmbeddedText forms[] = {{"losa", bad, sizeof bad - 1}};
    std::string error;
    EXPECT_FALSE(screen.install_forms(forms, 1, &error));
    EXPECT_TRUE(error.starts_with("losa: ")) << error;
    // The refused form leaves no trace, and the forms installed by the fixture stay usable.
    EXPECT_EQ(screen.form_def("losa"), nullptr);
    EXPECT_NE(screen.form_def("engine_data"), nullptr);
    EXPECT_EQ(screen.form_names().size(), engine_test_forms_count);
}

}  // namespace knjiga::test
