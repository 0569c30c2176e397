// The engine wired to the screen layer: the destination window, the
// destination read back after it closed, and a screen report on the
// in-memory terminal.
#include <gtest/gtest.h>

#include "report/report.h"
#include "report/screen_report_host.h"
#include "screen/keys.h"
#include "screen/memory_terminal.h"
#include "screen/screen.h"

namespace knjiga {
extern const EmbeddedText report_forms[];
extern const std::size_t report_forms_count;

namespace {

class ScreenReportHostTest : public ::testing::Test {
protected:
    MemoryTerminal term;
    Screen screen{term};
    ScreenReportHost host{screen};

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(screen.install_forms(report_forms, report_forms_count, &error)) << error;
    }
};

TEST_F(ScreenReportHostTest, WindowTakesTheDestinationAndEndAccepts) {
    term.type("  izvj.txt<End>");
    EXPECT_EQ(getdsc_n_input(screen, 21, 1), key::XMIT);
    EXPECT_EQ(host.destination(), "izvj.txt") << "still found under file_name after the window closed";
}

TEST_F(ScreenReportHostTest, EscLeavesTheWindow) {
    term.type("abc<Esc>");
    EXPECT_EQ(getdsc_n_input(screen, 21, 1), key::EXIT);
}

TEST_F(ScreenReportHostTest, ScreenReportGoesToTheConsoleAndWaitsForSpace) {
    term.type("Ekran<End>");
    ASSERT_EQ(getdsc_n_input(screen, 21, 1), key::XMIT);
    Report report(host, ReportSettings{"E", "", 0});
    ASSERT_EQ(report.report_open(), 0);
    EXPECT_TRUE(term.suspended());
    report.report_out("%s%c\n", "Red", 179);
    term.type(" ");  // answers the continue message
    report.report_close_nofeed();
    EXPECT_FALSE(term.suspended());
    // The continue message stands under the report, which stays in view
    // until the space bar.
    EXPECT_EQ(term.last_console_output(),
              std::string(25, '\n') + "Red\xb3\nPRITISNITE RAZMAKNICU ZA NASTAVAK RADA.\n");
    EXPECT_EQ(term.keys_left(), 0u);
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
}

}  // namespace
}  // namespace knjiga
