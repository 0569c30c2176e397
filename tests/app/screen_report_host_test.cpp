// The engine wired to the screen layer: the destination window, the
// destination read back after it closed, and a screen report on the
// in-memory terminal.
#include <gtest/gtest.h>

#include <algorithm>

#include "report/report.h"
#include "app/screen_report_host.h"
#include "screen/keys.h"
#include "screen/memory_terminal.h"
#include "screen/screen.h"
#include "common/recording_terminal.h"

namespace knjiga {
extern const EmbeddedText app_forms[];
extern const std::size_t app_forms_count;

namespace {

class ScreenReportHostTest : public ::testing::Test {
protected:
    MemoryTerminal term;
    Screen screen{term};
    ScreenReportHost host{screen};

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(screen.install_forms(app_forms, app_forms_count, &error)) << error;
    }
};

TEST_F(ScreenReportHostTest, WindowTakesTheDestinationAndEndAccepts) {
    term.type("  izvj.txt<End>");
    EXPECT_EQ(getdsc_n_input(screen, 21, 1), key::XMIT);
    EXPECT_EQ(host.destination(), "izvj.txt") << "still found under file_name after the window closed";
}

TEST_F(ScreenReportHostTest, TypingReplacesTheLastDestination) {
    screen.named_values().put("file_name", 1, "lista.pdf");
    term.type("kam.utf<End>");
    EXPECT_EQ(getdsc_n_input(screen, 21, 1), key::XMIT);
    EXPECT_EQ(host.destination(), "kam.utf") << "not kam.utfdf";
    term.type("<End>");
    EXPECT_EQ(getdsc_n_input(screen, 21, 1), key::XMIT);
    EXPECT_EQ(host.destination(), "kam.utf") << "End alone keeps it";
}

TEST_F(ScreenReportHostTest, WindowHasOneFrame) {
    term.type("<End>");
    screen.sm_window_open("getdsc_n", 21, 1);
    int col = 0;
    const int row = term.find("Izlaz na:", &col);
    ASSERT_GE(row, 0);
    const std::string line = term.row_text(row).substr(0, static_cast<std::size_t>(col));
    EXPECT_EQ(std::count(line.begin(), line.end(), '\xB3'), 1) << term.screen_utf8();
    screen.sm_window_close();
}

TEST_F(ScreenReportHostTest, EscLeavesTheWindow) {
    term.type("abc<Esc>");
    EXPECT_EQ(getdsc_n_input(screen, 21, 1), key::EXIT);
}

TEST_F(ScreenReportHostTest, ScreenReportIsShownInTheViewerUntilSpace) {
    term.type("Ekran<End>");
    ASSERT_EQ(getdsc_n_input(screen, 21, 1), key::XMIT);
    Report report(host, ReportSettings{"E", "", 0});
    ASSERT_EQ(report.report_open(), 0);
    EXPECT_FALSE(term.suspended()) << "the viewer stays on the screen";
    report.prn_bold(1);  // "Ekran" gets the printer's switches: the viewer leaves them out
    for (int i = 1; i <= 30; ++i) report.report_out("%c ^EVAP^I]I %02d %c\n", 179, i, 179);
    report.prn_bold(0);
    term.type("<PgDn> ");  // a page on, then the space bar answers the continue message
    report.report_close();
    EXPECT_EQ(term.keys_left(), 0u);
    EXPECT_EQ(term.last_console_output(), "") << "nothing scrolls past on the console";
    EXPECT_FALSE(term.shows("^EVAP^I]I")) << "the form is back";
}

TEST_F(ScreenReportHostTest, ViewerShowsTheReportAsOnTheScreen) {
    test::RecordingTerminal rec;
    Screen s{rec};
    ScreenReportHost h{s};
    s.named_values().put("file_name", 1, "E");
    Report report(h, ReportSettings{"E", "", 0});
    ASSERT_EQ(report.report_open(), 0);
    for (int i = 1; i <= 30; ++i) report.report_out("%c ^EVAP^I]I %02d %c\n", 179, i, 179);
    rec.type("<End> ");
    report.report_close();
    ASSERT_EQ(rec.seen.size(), 2u);
    // The first screenful from the first line (no blank lines before it),
    // the frame bar, and the 7-bit letter codes drawn as Croatian letters.
    EXPECT_EQ(rec.seen[0].substr(0, rec.seen[0].find('\n')), "│ ČEVAPČIĆI 01 │");
    EXPECT_NE(rec.seen[0].find("PRITISNITE RAZMAKNICU ZA NASTAVAK RADA."), std::string::npos);
    EXPECT_NE(rec.seen[0].find("Red 1-23 od 30"), std::string::npos) << "\"E\" gets no form feed";
    EXPECT_EQ(rec.seen[1].substr(0, rec.seen[1].find('\n')), "│ ČEVAPČIĆI 08 │");
}

TEST_F(ScreenReportHostTest, ViewerDrawsTableBarsAsBarsAndTheLetterInNames) {
    // "|" is the bar of tables and plain frames, and the letter đ of a name
    // where it stands between two letters; either frame setting.
    struct Case {
        int frame_ascii;
        const char* text;
        const char* line;
    } const cases[] = {
        {1, "| Ne mogu | ^EVAP^I]I |\n", "│ Ne mogu │ ČEVAPČIĆI │"},
        {0, "| Ne mogu | ^EVAP^I]I |\n", "│ Ne mogu │ ČEVAPČIĆI │"},
        {0, "|\\ur|evac|=====|\n", "│Đurđevac│=====│"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::RecordingTerminal rec;
        Screen s{rec};
        ScreenReportHost h{s};
        s.named_values().put("file_name", 1, "E");
        Report report(h, ReportSettings{"E", "", c.frame_ascii});
        ASSERT_EQ(report.report_open(), 0);
        report.report_out("%s", c.text);
        rec.type(" ");
        report.report_close();
        ASSERT_EQ(rec.seen.size(), 1u);
        EXPECT_EQ(rec.seen[0].substr(0, rec.seen[0].find('\n')), c.line);
    }
}

TEST_F(ScreenReportHostTest, StarFromTheKeyboardEndsTheReport) {
    term.type("E<End>");
    ASSERT_EQ(getdsc_n_input(screen, 21, 1), key::XMIT);
    Report report(host, ReportSettings{"E", "", 0});
    ASSERT_EQ(report.report_open(), 0);
    term.type("x<F1>* ");  // two swallowed keys, the star, the space for the message
    EXPECT_EQ(report.report_abort_check(0), 0);
    EXPECT_EQ(report.report_abort_check(0), 0);
    EXPECT_EQ(report.report_abort_check(0), -1);
    EXPECT_FALSE(report.is_open());
    EXPECT_EQ(term.keys_left(), 0u);
    EXPECT_TRUE(term.shows("Zavrseno - prekinuto.")) << "the status line says the report was cut short";
}

}  // namespace
}  // namespace knjiga
