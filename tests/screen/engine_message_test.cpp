// Status-line messages and questions; console output between suspend and resume.
#include "engine_fixture.h"
#include "screen/form_parser.h"

namespace knjiga::test {

namespace {

class MessageTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(screen.sm_form_display("engine_data"), 0);
    }
    bool hint_shown() const {
        return term.shows("Molim Vas da pritisnete") && term.shows("razmaknicu nakon ove poruke.");
    }
};

}  // namespace

TEST_F(MessageTest, SpaceBarEndsTheMessage) {
    term.type(" ");
    screen.sm_message("GRESKA - BRISANJE ZAPISA, (12)");
    EXPECT_EQ(term.keys_left(), 0u);
    EXPECT_FALSE(status_line().starts_with("GRESKA"));
    EXPECT_EQ(term.bell_count(), 0);
}

TEST_F(MessageTest, NotesAskForNothing) {
    // A note stays until the next key; nothing is waited for.
    screen.sm_note("Zavrseno - prekinuto.");
    EXPECT_TRUE(status_line().starts_with("Zavrseno - prekinuto."));
    screen.sm_refresh();
    EXPECT_TRUE(status_line().starts_with("Zavrseno - prekinuto.")) << "a redraw keeps it";
    term.type("<Esc>");
    screen.sm_form_input();
    EXPECT_FALSE(status_line().starts_with("Zavrseno")) << "the next key takes it away";

    // A long run's word is shown at once and gone with the next drawing.
    screen.sm_working(Screen::kPleaseWait);
    EXPECT_TRUE(status_line().starts_with("Molim pricekajte..."));
    screen.sm_refresh();
    EXPECT_FALSE(status_line().starts_with("Molim pricekajte..."));
    EXPECT_EQ(term.keys_left(), 0u);
}

TEST_F(MessageTest, MessageWaitsOnTheStatusLine) {
    EXPECT_THROW(screen.sm_message("Ne mogu naci kupca/dobavljaca 7"), ScriptEnded);
    EXPECT_TRUE(status_line().starts_with("Ne mogu naci kupca/dobavljaca 7"));
    EXPECT_FALSE(hint_shown());
}

TEST_F(MessageTest, FirstWrongKeyOpensTheHintLaterOnesBeep) {
    term.type("<Enter>");
    EXPECT_THROW(screen.sm_message("Poruka"), ScriptEnded);
    EXPECT_TRUE(hint_shown()) << term.screen_utf8();
    EXPECT_EQ(term.bell_count(), 0);
    term.type("<Enter>x<Esc> ");
    screen.sm_message("Poruka");
    // A fresh message: the first wrong key opens the hint again, the next beep.
    EXPECT_EQ(term.bell_count(), 2);
    EXPECT_FALSE(hint_shown());
    EXPECT_FALSE(status_line().starts_with("Poruka"));
}

TEST_F(MessageTest, KeysTypedAheadAreDiscarded) {
    term.type_ahead("abc ");  // typed before the message showed, space included
    term.type("x ");
    screen.sm_message("Poruka");
    EXPECT_EQ(term.keys_left(), 0u);
    EXPECT_EQ(term.bell_count(), 0);  // "x" opened the hint
}

namespace {

struct QueryCase {
    const char* keys;
    int answer;
    int keys_ignored;
};

const QueryCase kQueries[] = {
    {"d", key::YES, 0},
    {"D", key::YES, 0},      // either case
    {"n", key::NO, 0},
    {"N", key::NO, 0},
    {"yD", key::YES, 1},     // "y" is not an answer
    {"x<Enter><Esc>n", key::NO, 3},
};

}  // namespace

TEST_F(MessageTest, QuestionsTakeDOrNInEitherCase) {
    for (const QueryCase& c : kQueries) {
        SCOPED_TRACE(c.keys);
        term.type(c.keys);
        EXPECT_EQ(screen.sm_query("Da li zaista zelite izbrisati prikazane podatke ? (Da/Ne)"), c.answer);
        EXPECT_EQ(term.keys_left(), 0u);
    }
    EXPECT_EQ(term.bell_count(), 0);
}

TEST_F(MessageTest, QuestionShowsInTheQueryAttribute) {
    screen.set_colour(true);
    screen.set_query_attr(147);
    EXPECT_THROW(screen.sm_query("Da li zelite proknjiziti racun u glavnu knjigu (da/ne)?"), ScriptEnded);
    EXPECT_TRUE(status_line().starts_with("Da li zelite proknjiziti racun u glavnu knjigu (da/ne)?"));
    Attr question = term.attr_at(23, 0);
    term.type(" ");
    screen.sm_message("Poruka");
    EXPECT_THROW(screen.sm_message("Poruka"), ScriptEnded);
    EXPECT_NE(term.attr_at(23, 0), question);
}

TEST_F(MessageTest, SuspendHandsTheTerminalOverAndResumeRedraws) {
    screen.sm_suspend();
    EXPECT_TRUE(term.suspended());
    screen.terminal().console_write("Izvjestaj\n");
    screen.sm_resume();
    EXPECT_FALSE(term.suspended());
    EXPECT_EQ(term.last_console_output(), "Izvjestaj\n");
    EXPECT_TRUE(term.shows("KARTICA TEST"));
}

TEST_F(MessageTest, RefreshRewritesEveryCell) {
    term.reset_counters();
    screen.sm_refresh();
    EXPECT_EQ(term.cells_last_flush(), static_cast<std::size_t>(Terminal::kRows * Terminal::kCols));
}

}  // namespace knjiga::test

namespace knjiga::test {

// The status line's own words: "Spreman" while nothing else is to be said,
// "Cekanje" while a function of the program works.
TEST_F(EngineTest, StatusLineSaysReadyAndWaiting) {
    open_for_entry("engine_data", "t_artikl");  // a field without a status text
    screen.sm_refresh();
    EXPECT_EQ(status_line().substr(0, 8), "Spreman ");
    screen.sm_field_goto("d_naziv");
    screen.sm_refresh();
    EXPECT_TRUE(status_line().starts_with("Naziv")) << status_line();

    std::string seen;
    screen.register_control_func("busy", [&](const std::string&) {
        seen = status_line();
        return 0;
    });
    EXPECT_EQ(screen.sm_control("^busy"), 0);
    EXPECT_EQ(seen.substr(0, 8), "Cekanje ") << seen;
}

// The program's own texts (labels, status texts, messages) show "[" as a
// bracket; stored and typed text (fields, and the stored parts of a
// message) shows the same code as the letter.
TEST_F(MessageTest, TheProgramsOwnTextsShowSignsAndStoredTextItsLetters) {
    ASSERT_TRUE(term.croatian_letters());
    EXPECT_THROW(screen.sm_message("target = [" + stored_text("[ARAF") + "] {x}"), ScriptEnded);
    EXPECT_EQ(term.row_utf8(23), "target = [\u0160ARAF] {x}");
    EXPECT_EQ(term.cursor_col(), 20);  // just after the text: the marks take no cell

    FormDef def;
    std::string error;
    ASSERT_TRUE(parse_form("form signs 1 80\n"
                           "screen\n"
                           "|Oznake [O]: ______\n"
                           "fields\n"
                           "f_naziv upper status=\"O - {|,=,-}\"\n"
                           "end\n",
                           def, &error))
        << error;
    screen.install_form(std::move(def));
    ASSERT_EQ(screen.sm_form_display("signs"), 0);
    screen.sm_field_put("f_naziv", "[ARAF");
    screen.sm_refresh();
    EXPECT_EQ(term.row_utf8(0), "Oznake [O]: \u0160ARAF");
    EXPECT_EQ(term.row_utf8(23).substr(0, 13), "O - {|,=,-}");
}

}  // namespace knjiga::test
