// The application's report engine reads the destination from the screen
// and the printer and frame settings from the configuration of the moment.
#include "app_fixture.h"
#include "report/report.h"

namespace knjiga::test {
namespace {

using ReportWiringTest = AppFixture;

TEST_F(ReportWiringTest, DiskDestinationAndSettingsComeFromTheRunningProgram) {
    make_app();
    ASSERT_EQ(app().start(), Application::kRunning);
    const std::string target = dir_.file("izvj.txt");
    app().screen().named_values().put("file_name", 1, "  " + target + " ");

    Report& r = app().report();
    app().config().set_c_printer("E");
    app().config().frame_ascii = 1;
    ASSERT_EQ(r.report_open(), 0);
    EXPECT_EQ(r.frame_bar(), '|');
    r.report_out("%s%c", "Stanje", r.frame_bar());
    r.prn_bold(1);  // Epson: ESC E
    r.report_close_nofeed();
    EXPECT_EQ(dir_.read("izvj.txt"), "Stanje|\x1b" "E");

    // A change in the settings takes effect with the next report.
    app().config().set_c_printer("");
    app().config().frame_ascii = 0;
    ASSERT_EQ(r.report_open(), 0);
    r.report_out("%c", r.frame_bar());
    r.prn_bold(1);
    r.report_close_nofeed();
    EXPECT_EQ(dir_.read("izvj.txt"), "\xb3");
    app().shutdown();
}

}  // namespace
}  // namespace knjiga::test
