// Where a report goes: a disk file (replaced), the screen, interruption
// with "*", and the frame characters.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "common/comma_locale.h"
#include "fake_report_host.h"
#include "report/report.h"

namespace knjiga {
namespace {

using test::esc;
using test::FakeReportHost;
using test::read_file;
using test::TempDir;
using test::write_file;

// Report keeps working with the host given to it, so a test may change host.dest between two opens
// and read what the host recorded after a close.
class ReportFileTest : public ::testing::Test {
protected:
    TempDir dir;
    FakeReportHost host;
};

TEST_F(ReportFileTest, ExistingFileIsReplacedNotAppended) {
    const std::string path = dir / "izvj.txt";
    write_file(path, "OLD CONTENT THAT IS LONGER THAN THE NEW REPORT\n");
    // The blanks around the path are not part of the file name: destination_text() must give the
    // bare path, and the file is read back from there.
    host.dest = "  " + path + "  ";
    Report r(host, ReportSettings{"E", "", 0});
    ASSERT_EQ(r.report_open(), 0);
    EXPECT_EQ(r.destination(), ReportDestination::File);
    EXPECT_EQ(r.destination_text(), path);
    r.prn_bold(1);
    // Padding and precision follow printf: "Roba" is filled to six characters, 12.5 becomes
    // "12.50", and 179 goes out as the single byte B3.
    r.report_out("%-6s|%5.2f|%c\n", "Roba", 12.5, 179);
    r.report_close();
    // The ESC E comes from prn_bold, not from opening the file, and the last form feed comes from
    // report_close. Nothing of the longer old content may remain after it.
    EXPECT_EQ(read_file(path), esc("E") + "Roba  |12.50|\xb3\n\f");
    EXPECT_TRUE(host.events.empty()) << "a disk file shows nothing";
}

// The data holds a zero byte, a carriage return and bytes above 127, so report_write has to go by
// the length of the string and translate neither line ends nor letters.
TEST_F(ReportFileTest, BytesAreWrittenUnchanged) {
    const std::string path = dir / "raw";
    host.dest = path;
    Report r(host, ReportSettings{"", "", 0});
    ASSERT_EQ(r.report_open(), 0);
    std::string bytes;
    for (int c = 0; c < 256; ++c) bytes.push_back(static_cast<char>(c));
    bytes += "\r\n\n";
    r.report_write(bytes);
    // Closes without the form feed that report_close adds, so the file must equal the input byte
    // for byte.
    r.report_close_nofeed();
    EXPECT_EQ(read_file(path), bytes);
}

TEST_F(ReportFileTest, UserTextWithPercentSignsIsWrittenAsText) {
    const std::string path = dir / "pct";
    host.dest = path;
    Report r(host, ReportSettings{"", "", 0});
    ASSERT_EQ(r.report_open(), 0);
    // report_write does not treat its argument as a format. With report_out, text from outside has
    // to be passed through "%s", as on the next line, where "%d%%" arrives as an argument and is
    // not expanded a second time.
    r.report_write("100% %s %n");
    r.report_out("%s", "%d%%");
    r.report_close_nofeed();
    EXPECT_EQ(read_file(path), "100% %s %n%d%%");
}

TEST_F(ReportFileTest, LongLinesAreNotCut) {
    const std::string path = dir / "long";
    host.dest = path;
    Report r(host, ReportSettings{"", "", 0});
    ASSERT_EQ(r.report_open(), 0);
    const std::string line(5000, 'x');
    // The return value counts the bytes of the formatted text, 5000 letters and the line feed, so
    // a fixed buffer shorter than that would show both here and in the file.
    EXPECT_EQ(r.report_out("%s\n", line.c_str()), 5001);
    r.report_close_nofeed();
    EXPECT_EQ(read_file(path), line + "\n");
}

// A link of that name is replaced by the report; what it pointed at is
// left alone.
TEST_F(ReportFileTest, LinkIsReplacedAndItsTargetKept) {
    const std::string target = dir / "target";
    const std::string link = dir / "link";
    write_file(target, "precious");
    // The link exists before the open and points at a file with content, so writing through it
    // would destroy "precious".
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    host.dest = link;
    Report r(host, ReportSettings{"", "", 0});
    ASSERT_EQ(r.report_open(), 0);
    r.report_out("novo");
    r.report_close_nofeed();
    EXPECT_EQ(read_file(target), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(read_file(link), "novo");
}

// Opening reports failure by its return value and leaves the engine closed, without a message to
// the host. The same Report can be opened again later, which the second half does with a directory
// as destination.
TEST_F(ReportFileTest, FileThatCannotBeCreatedReturnsOne) {
    host.dest = dir / "no-such-dir/izvj.txt";
    Report r(host, ReportSettings{"E", "", 0});
    EXPECT_EQ(r.report_open(), 1);
    EXPECT_FALSE(r.is_open());
    r.report_out("lost");  // goes nowhere, no crash
    r.report_close();
    EXPECT_TRUE(host.events.empty());

    host.dest = dir.path();  // a directory
    EXPECT_EQ(r.report_open(), 1);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
}

// Protected names are known by their ending or as a whole, in upper or lower case and in any
// directory. Unlike a path that cannot be created, a refusal does produce a host event.
TEST_F(ReportFileTest, DataFilesOfTheProgramAreNeverReplaced) {
    for (const char* name : {"faktur.dat", "FKUPDOB.IDX", "config.zur", "sub/sklad.Dat"}) {
        SCOPED_TRACE(name);
        const std::string path = dir / name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        write_file(path, "BOOKS");
        host.dest = path;
        // The fixture's host is shared by all rounds of the loop, so events from the previous name
        // would otherwise satisfy the check below.
        host.events.clear();
        Report r(host, ReportSettings{"E", "", 0});
        EXPECT_EQ(r.report_open(), 1);
        EXPECT_FALSE(r.is_open());
        EXPECT_EQ(read_file(path), "BOOKS");
        EXPECT_FALSE(host.events.empty()) << "the user is told why";
    }
    EXPECT_FALSE(is_data_file_name("lista.txt"));
    // An ending with nothing before it does not count as a data file.
    EXPECT_FALSE(is_data_file_name(".dat"));
}

// Blank text means the printer, and a first letter E in either case, after leading blanks, means
// the screen. That rule also catches file names: "Europa.pdf" goes to the screen, and "./" in
// front is what makes it a file.
TEST(ReportDestination, TheTextClassifiesTheDestination) {
    const struct {
        const char* text;
        ReportDestination want;
    } cases[] = {
        {"", ReportDestination::Printer},      {"   ", ReportDestination::Printer},
        {"E", ReportDestination::Screen},      {" ekran", ReportDestination::Screen},
        {"Europa.pdf", ReportDestination::Screen},
        {"./Europa.pdf", ReportDestination::File}, {"lista.txt", ReportDestination::File},
    };
    for (const auto& c : cases) EXPECT_EQ(classify_destination(c.text), c.want) << '"' << c.text << '"';
}

TEST_F(ReportFileTest, AFileThatCannotBeMadeIsNamedAndNothingElse) {
    Report r(host, ReportSettings{"E", "", 0});
    host.dest = " " + (dir / "no/such/dir/x.txt") + " ";
    EXPECT_EQ(r.report_open(), 1);
    // The name is kept without its surrounding blanks, so the caller can put it in a message as it
    // is. A later successful open empties it again.
    EXPECT_EQ(r.unopened_file(), dir / "no/such/dir/x.txt");
    EXPECT_TRUE(host.events.empty()) << "the caller says what it shows";
    host.dest = dir / "ok.txt";
    ASSERT_EQ(r.report_open(), 0);
    EXPECT_EQ(r.unopened_file(), "");
    r.report_close_nofeed();
}

TEST_F(ReportFileTest, OpeningAgainClosesTheFirstReport) {
    const std::string first = dir / "a", second = dir / "b";
    host.dest = first;
    Report r(host, ReportSettings{"E", "", 0});
    ASSERT_EQ(r.report_open(), 0);
    r.report_out("prvi");
    // The destination is read when report_open runs, so this change leaves the first report alone.
    // The second open then closes that file, and "prvi" is there without a form feed.
    host.dest = second;
    ASSERT_EQ(r.report_open(), 0);
    r.report_out("drugi");
    r.report_close_nofeed();
    EXPECT_EQ(read_file(first), "prvi");
    EXPECT_EQ(read_file(second), "drugi");
}

TEST_F(ReportFileTest, ReportStillOpenIsClosedWithTheEngine) {
    const std::string path = dir / "left-open";
    host.dest = path;
    {
        // The inner block ends the life of the Report before the file is read; its destructor has
        // to finish the file, and adds no form feed.
        Report r(host, ReportSettings{"", "", 0});
        ASSERT_EQ(r.report_open(), 0);
        r.report_out("kraj");
    }
    EXPECT_EQ(read_file(path), "kraj");
}

// --- the screen --------------------------------------------------------------

TEST(ReportScreen, EkranClearsTheScreenAndShowsTheContinueMessage) {
    FakeReportHost host;
    host.dest = "Ekran";
    Report r(host, ReportSettings{"L", "", 0});
    ASSERT_EQ(r.report_open(), 0);
    EXPECT_EQ(r.destination(), ReportDestination::Screen);
    // Clearing is done with 25 line feeds, written after the host was suspended.
    EXPECT_EQ(host.console, std::string(25, '\n')) << "no LaserJet start codes on the screen";
    EXPECT_EQ(host.events, (std::vector<std::string>{"suspend"}));
    r.prn_bold(1);
    r.report_out("Red %d\n", 1);
    r.report_close();
    // The printer setting still decides the attribute codes: with "L", bold is sent to the console
    // as ESC (s3B. The closing form feed goes to the screen as well.
    EXPECT_EQ(host.console, std::string(25, '\n') + esc("(s3B") + "Red 1\n\f");
    // The order matters: the message comes while the host is still suspended, so the report stays
    // readable until the user answers, and only then does the host resume and redraw.
    EXPECT_EQ(host.events, (std::vector<std::string>{
                               "suspend", "message:PRITISNITE RAZMAKNICU ZA NASTAVAK RADA.", "resume",
                               "redraw"}));
    EXPECT_FALSE(r.is_open());
}

TEST(ReportScreen, LowerCaseEIsTheScreenToo) {
    FakeReportHost host;
    host.dest = "ekran";
    Report r(host, ReportSettings{"E", "", 0});
    ASSERT_EQ(r.report_open(), 0);
    EXPECT_EQ(r.destination(), ReportDestination::Screen);
    r.report_close_nofeed();
    EXPECT_EQ(host.console, std::string(25, '\n'));
}

// --- interruption --------------------------------------------------------------

class ReportAbortTest : public ::testing::Test {
protected:
    FakeReportHost host;
    // Built from host, so host has to be declared above it: members are initialised in the order
    // of their declaration. The destination is still empty at that moment, which does no harm
    // because it is only asked for in report_open.
    Report report{host, ReportSettings{"E", "", 0}};
    void SetUp() override {
        host.dest = "Ekran";
        ASSERT_EQ(report.report_open(), 0);
        // Drops the 25 line feeds of the opening, so the tests see only what the abort check and
        // the close write.
        host.console.clear();
    }
};

// The check must ask key_waiting first. The fake's read_key fails the test when its queue is
// empty, and a real wait for a key would stop the printing.
TEST_F(ReportAbortTest, NoKeyWaitingGoesOn) {
    EXPECT_EQ(report.report_abort_check(0), 0);
    EXPECT_EQ(host.keys_read, 0);
    EXPECT_TRUE(report.is_open());
}

// Each call takes at most one key: the first three calls use up 'x', the blank and 300 and return
// 0, and the fourth finds the star, closes the report and returns -1. The note comes last, after
// the host has resumed and redrawn.
TEST_F(ReportAbortTest, OtherKeysAreSwallowedThenStarEnds) {
    host.keys = {'x', ' ', 300, '*'};
    EXPECT_EQ(report.report_abort_check(0), 0);
    EXPECT_EQ(report.report_abort_check(0), 0);
    EXPECT_EQ(report.report_abort_check(0), 0);
    EXPECT_TRUE(report.is_open());
    EXPECT_EQ(host.keys_read, 3);
    EXPECT_EQ(report.report_abort_check(0), -1);
    EXPECT_FALSE(report.is_open());
    EXPECT_EQ(host.console, "\f") << "report_close feeds the page";
    EXPECT_EQ(host.events, (std::vector<std::string>{
                               "suspend", "message:PRITISNITE RAZMAKNICU ZA NASTAVAK RADA.", "resume",
                               "redraw", "note:Zavrseno - prekinuto."}));
    // A caller may go on printing after the -1; such output is dropped, and the console keeps only
    // the form feed.
    report.report_out("after");
    EXPECT_EQ(host.console, "\f");
}

// The argument picks the way of closing: 1 leaves out the form feed, but the screen is still given
// back with the same message.
TEST_F(ReportAbortTest, StarWithNofeedEndsWithoutFormFeed) {
    host.keys = {'*'};
    EXPECT_EQ(report.report_abort_check(1), -1);
    EXPECT_FALSE(report.is_open());
    EXPECT_EQ(host.console, "");
    EXPECT_EQ(host.messages, (std::vector<std::string>{"PRITISNITE RAZMAKNICU ZA NASTAVAK RADA."}));
}

// --- frames -------------------------------------------------------------------

TEST(ReportFrames, FrameLines) {
    // The width includes the line feed, so the fill is the width less three: 80 gives 77 and 10
    // gives 7. Widths under three, such as 0, give no fill rather than a negative count. A
    // position other than "UPPER" is drawn as "MID".
    const struct {
        const char* position;
        int ascii, width;
        std::string expected;
    } cases[] = {
        {"UPPER", 1, 80, "|" + std::string(77, '=') + "|\n"},
        {"MID", 1, 80, "|" + std::string(77, '=') + "|\n"},
        {"UPPER", 0, 80, "\xd5" + std::string(77, '\xcd') + "\xb8\n"},
        {"MID", 0, 80, "\xc6" + std::string(77, '\xcd') + "\xb5\n"},
        {"other", 0, 10, "\xc6" + std::string(7, '\xcd') + "\xb5\n"},
        {"UPPER", 0, 3, "\xd5\xb8\n"},
        {"MID", 1, 3, "||\n"},
        {"MID", 1, 4, "|=|\n"},
        {"MID", 1, 0, "||\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.position) + " ascii " + std::to_string(c.ascii) + " width " +
                     std::to_string(c.width));
        FakeReportHost host;
        host.dest = "E";
        Report r(host, ReportSettings{"E", "", c.ascii});
        ASSERT_EQ(r.report_open(), 0);
        host.console.clear();
        r.print_frame_line(c.position, c.ascii, c.width);
        EXPECT_EQ(host.console, c.expected);
        if (c.width == 80) {
            EXPECT_EQ(host.console.size(), 80u) << "79 characters and a line feed";
        }
        r.report_close_nofeed();
    }
}

// The bars in the given lines are placeholders, replaced by B3 when the frames are not ASCII. The
// percent sign must come out as text, so the lines may not be used as a format. Width 8 leaves
// five fill characters.
TEST(ReportFrames, ATableHeadingIsFramedWithTheSettingsBars) {
    for (int ascii : {1, 0}) {
        SCOPED_TRACE(ascii);
        FakeReportHost host;
        host.dest = "E";
        Report r(host, ReportSettings{"E", "", ascii});
        ASSERT_EQ(r.report_open(), 0);
        host.console.clear();
        r.print_table_heading(8, {"| A | B|", "|(%)|  |"});
        const std::string bar = ascii ? "|" : "\xb3";
        const std::string top = ascii ? "|=====|\n" : "\xd5\xcd\xcd\xcd\xcd\xcd\xb8\n";
        const std::string mid = ascii ? "|=====|\n" : "\xc6\xcd\xcd\xcd\xcd\xcd\xb5\n";
        EXPECT_EQ(host.console, top + bar + " A " + bar + " B" + bar + "\n" + bar + "(%)" + bar + "  " + bar + "\n" + mid);
        r.report_close_nofeed();
    }
}

TEST(ReportFrames, VerticalBarFollowsTheSetting) {
    FakeReportHost host;
    ReportSettings settings{"E", "", 1};
    // The settings are given as a function, asked again at each use, in place of a fixed copy. It
    // captures the local by reference, so settings has to outlive the Report.
    Report r(host, [&] { return settings; });
    EXPECT_EQ(r.frame_bar(), '|');
    settings.frame_ascii = 0;  // changed in the settings form: takes effect at once
    // The bar comes back as an int, so B3 is 179 and not a negative char.
    EXPECT_EQ(r.frame_bar(), 179);
}

TEST(ReportFrames, RulerIs102EqualSigns) {
    EXPECT_EQ(std::string(report_ruler), std::string(102, '='));
}

}  // namespace
}  // namespace knjiga

namespace knjiga {
namespace {

// Joins the locale fixture with a directory and a host, because a test can have only one fixture
// class.
class ReportUnderCommaLocale : public testing::CommaLocale {
protected:
    test::TempDir dir;
    test::FakeReportHost host;
};

TEST_F(ReportUnderCommaLocale, AmountsKeepTheirPoint) {
    const std::string path = dir / "izvj.txt";
    host.dest = path;
    Report r(host, ReportSettings{"", "", 0});
    ASSERT_EQ(r.report_open(), 0);
    // 1234.50 is seven characters, filled to twelve with five blanks. 7.25 is an exact half and
    // rounds to the even 7.2; the 0 after the format is plain text, which makes it "7.20".
    r.report_out("%12.2lf|%.1lf0\n", 1234.5, 7.25);
    r.report_close_nofeed();
    EXPECT_EQ(test::read_file(path), "     1234.50|7.20\n");
}

}  // namespace
}  // namespace knjiga
