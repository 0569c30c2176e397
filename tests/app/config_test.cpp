// The configuration record, CONFIG.ZUR and the rate table.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iterator>

#include "app/config.h"
#include "app/frame_area.h"
#include "app_fixture.h"
#include "screen/screen.h"

namespace knjiga::test {
namespace {

// Each test gets its own directory and a Config whose path points into it. No CONFIG.ZUR exists
// there until a test or a call makes one, so a test that does not write it first starts from the
// missing file.
class ConfigFileTest : public ::testing::Test {
protected:
    ConfigFileTest() : screen_(term_) { cfg_.path = dir_.file("CONFIG.ZUR"); }
    TempDir dir_;
    ScriptTerminal term_;
    // Members are built in the order they are declared, so term_ has to stand before the screen
    // that is constructed on it.
    Screen screen_;
    Config cfg_;
};

// The texts lie end to end, each with room for a terminator: the name takes bytes 33 to 83 (50
// characters and a zero), the one-letter settings two bytes each from 84, 86 and 88, the font 90
// to 100. That makes a record of 101 bytes.
TEST(ConfigRecord, FieldsSitAtTheirOffsets) {
    Config c;
    c.set_c_naziv("Firma d.o.o.");
    c.set_c_graph("C");
    c.set_c_printer("L");
    c.set_c_chars("O");
    c.set_c_font("8U");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&c.record[33])), "Firma d.o.o.");
    EXPECT_EQ(c.record[84], 'C');
    EXPECT_EQ(c.record[85], 0);
    EXPECT_EQ(c.record[86], 'L');
    EXPECT_EQ(c.record[88], 'O');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&c.record[90])), "8U");
    EXPECT_EQ(c.c_naziv(), "Firma d.o.o.");
    EXPECT_TRUE(c.colour());
}

// The setters cut instead of running into the next field: 80 letters become 50 at bytes 33 to 82
// with the zero at 83, and 20 become 10 at 90 to 99 with the zero in the last byte of the record.
TEST(ConfigRecord, LongTextsAreCutAndKeepTheirTerminator) {
    Config c;
    c.set_c_naziv(std::string(80, 'N'));
    c.set_c_font(std::string(20, 'F'));
    c.set_c_graph("CM");
    EXPECT_EQ(c.c_naziv(), std::string(50, 'N'));
    EXPECT_EQ(c.record[33 + 50], 0);
    EXPECT_EQ(c.c_font(), std::string(10, 'F'));
    EXPECT_EQ(c.record[100], 0);
    EXPECT_EQ(c.c_graph(), "C");
    // A shorter name leaves no tail of the longer one behind.
    c.set_c_naziv("AB");
    for (std::size_t i = 33 + 2; i < 84; ++i) ASSERT_EQ(c.record[i], 0);
}

// The flag is worked out by update_frame_ascii from the letter already in the record, so the call
// has to follow the setter. Of the three letters tried only O gives 1; an empty one counts like G.
TEST(ConfigRecord, FrameAsciiFollowsTheFrameLetter) {
    struct Case {
        const char* chars;
        int ascii;
    } cases[] = {{"O", 1}, {"G", 0}, {"", 0}};
    for (const Case& k : cases) {
        Config c;
        c.set_c_chars(k.chars);
        c.update_frame_ascii();
        EXPECT_EQ(c.frame_ascii, k.ascii) << k.chars;
    }
}

// An unknown letter such as X falls back to monochrome in the same way as an empty one.
TEST(ConfigRecord, EmptyDisplayLetterMeansMonochrome) {
    Config c;
    EXPECT_FALSE(c.colour());
    c.set_c_graph("M");
    EXPECT_FALSE(c.colour());
    c.set_c_graph("X");
    EXPECT_FALSE(c.colour());
}

TEST_F(ConfigFileTest, ReadingAMissingFileCreatesItEmpty) {
    // A pattern other than zero makes a byte that the read cleared as visible as one it filled.
    cfg_.record.fill(0x55);
    EXPECT_EQ(read_config(cfg_, screen_), 0);
    EXPECT_EQ(dir_.size("CONFIG.ZUR"), 0);
    for (unsigned char b : cfg_.record) ASSERT_EQ(b, 0x55);  // a short read changes nothing
}

TEST_F(ConfigFileTest, SavingTheSettingsWrites101BytesAndTheRateTable533) {
    cfg_.set_c_naziv("Test");
    ASSERT_EQ(write_config(cfg_, screen_), 0);
    EXPECT_EQ(dir_.size("CONFIG.ZUR"), 101);
    EXPECT_EQ(dir_.read("CONFIG.ZUR").substr(33, 5), std::string("Test\0", 5));

    // The table is 24 rows of 18 bytes, 432 in all, stored straight after the 101 bytes of
    // settings: 101 + 432 = 533.
    std::array<unsigned char, 24 * 18> table{};
    std::memcpy(table.data(), "010197", 7);
    table[7] = 'G';
    const double rate = 29.5;
    // The rate is copied byte by byte because offset 10 of a row is not aligned for a double.
    std::memcpy(table.data() + 10, &rate, 8);
    // A mark in the last row shows that the table is written and read to its end.
    table[23 * 18] = '3';
    ASSERT_EQ(write_rate_table(cfg_, screen_, 24, table.data()), 0);
    EXPECT_EQ(dir_.size("CONFIG.ZUR"), 533);
    EXPECT_EQ(dir_.read("CONFIG.ZUR").substr(33, 5), std::string("Test\0", 5));

    std::array<unsigned char, 24 * 18> back{};
    ASSERT_EQ(read_rate_table(cfg_, screen_, 24, back.data()), 0);
    EXPECT_EQ(back, table);
    // A second Config, filled from the file alone, proves that writing the table left the stored
    // settings as they were.
    Config again;
    again.path = cfg_.path;
    ASSERT_EQ(read_config(again, screen_), 0);
    EXPECT_EQ(again.record, cfg_.record);
}

// The table keeps its place at byte 101 even when no settings were saved before it, and the gap is
// filled with zeros.
TEST_F(ConfigFileTest, RateTableOnAnEmptyFileLeavesZerosBeforeIt) {
    std::array<unsigned char, 24 * 18> table;
    table.fill(7);
    ASSERT_EQ(write_rate_table(cfg_, screen_, 24, table.data()), 0);
    const std::string bytes = dir_.read("CONFIG.ZUR");
    ASSERT_EQ(bytes.size(), 533u);
    EXPECT_EQ(bytes.substr(0, 101), std::string(101, '\0'));
    // Saving the settings afterwards keeps the table.
    cfg_.set_c_naziv("X");
    ASSERT_EQ(write_config(cfg_, screen_), 0);
    EXPECT_EQ(dir_.size("CONFIG.ZUR"), 533);
    EXPECT_EQ(dir_.read("CONFIG.ZUR").substr(101), std::string(24 * 18, '\7'));
}

// The 33 bytes before the name pass unchanged through a read, a change of name and a save.
TEST_F(ConfigFileTest, UninterpretedLeadingBytesSurviveASave) {
    std::string old(101, '\0');
    for (int i = 0; i < 33; ++i) old[static_cast<std::size_t>(i)] = static_cast<char>('A' + i % 26);
    dir_.write("CONFIG.ZUR", old);
    ASSERT_EQ(read_config(cfg_, screen_), 0);
    cfg_.set_c_naziv("Novi");
    ASSERT_EQ(write_config(cfg_, screen_), 0);
    EXPECT_EQ(dir_.read("CONFIG.ZUR").substr(0, 33), old.substr(0, 33));
}

// Only the 40 bytes present are taken over, 0 to 39. The display letter at byte 84 lies beyond
// them and keeps the zero set before the read.
TEST_F(ConfigFileTest, ShortFileLeavesTheRestOfTheRecord) {
    dir_.write("CONFIG.ZUR", std::string(40, 'z'));
    cfg_.record.fill(0);
    ASSERT_EQ(read_config(cfg_, screen_), 0);
    EXPECT_EQ(cfg_.record[39], 'z');
    EXPECT_EQ(cfg_.record[40], 0);
    EXPECT_EQ(cfg_.c_graph(), "");
}

TEST_F(ConfigFileTest, FileThatCannotBeMadeShowsTheSystemError) {
    cfg_.path = dir_.file("no-such-dir/CONFIG.ZUR");
    term_.type(" ");  // the message waits for the space bar
    EXPECT_EQ(read_config(cfg_, screen_), -1);
    // 2 is ENOENT, since the directory in the path does not exist.
    EXPECT_TRUE(term_.ever_showed("DOS Greska: 2"));
    term_.type(" ");
    EXPECT_EQ(write_config(cfg_, screen_), -1);
    term_.type(" ");
    unsigned char t[18] = {};
    EXPECT_EQ(read_rate_table(cfg_, screen_, 1, t), -1);
    term_.type(" ");
    EXPECT_EQ(write_rate_table(cfg_, screen_, 1, t), -1);
    // Four failing calls use up four spaces, so each showed a message and waited exactly once. A
    // further wait would have thrown ScriptEnded.
    EXPECT_EQ(term_.keys_left(), 0u);
}

// A save replaces the whole file: a second name kept for the old file
// still holds the old bytes, the new name the new ones, and no temporary
// file is left. A save that fails half way (here: the file-size limit)
// leaves the old file whole, where a write in place would tear it.
TEST_F(ConfigFileTest, SaveReplacesTheFileWholeAndAFailedOneLeavesTheOld) {
    std::array<unsigned char, 24 * 18> table;
    table.fill(7);
    ASSERT_EQ(write_rate_table(cfg_, screen_, 24, table.data()), 0);
    // A replacement file would normally get default permissions; this unusual mode shows that the
    // old ones are carried over.
    ASSERT_EQ(::chmod(cfg_.path.c_str(), 0640), 0);
    const std::string old = dir_.read("CONFIG.ZUR");
    ASSERT_EQ(::link(cfg_.path.c_str(), dir_.file("old.ZUR").c_str()), 0);
    cfg_.set_c_naziv("Nova firma");
    ASSERT_EQ(write_config(cfg_, screen_), 0);
    EXPECT_EQ(dir_.read("old.ZUR"), old) << "written in place";
    const std::string now = dir_.read("CONFIG.ZUR");
    EXPECT_EQ(now.substr(33, 11), std::string("Nova firma\0", 11));
    EXPECT_EQ(now.substr(101), old.substr(101)) << "the rate table is kept";
    struct stat st {};
    ASSERT_EQ(::stat(cfg_.path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The two entries are CONFIG.ZUR and the link old.ZUR.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 2) << "a temporary file left";

    // The next save cannot write more than 50 bytes of any file.
    const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again afterwards without
    // privileges.
    small.rlim_cur = 50;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    cfg_.set_c_naziv("Treca firma");
    term_.type(" ");  // the message waits for the space bar
    // The result is kept and checked only after the limit and the signal handler are restored, so
    // a failed check cannot leave later tests under the limit.
    const int rc = write_config(cfg_, screen_);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(rc, -1);
    // 27 is EFBIG. With SIGXFSZ ignored, a write over the limit returns this error instead of
    // ending the process.
    EXPECT_TRUE(term_.ever_showed("DOS Greska: 27"));
    EXPECT_EQ(dir_.read("CONFIG.ZUR"), now);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 2) << "a temporary file left";
}

// The blanks come to 30 less half the length in whole division, so an odd length leans to the
// right: 11 letters give 30 - 5 = 25, the same as 10.
TEST(MainMenuName, IsCentredOnTheSixtyColumnField) {
    struct Case {
        std::size_t length;
        std::size_t blanks;
    } cases[] = {{10, 25}, {50, 5}, {1, 30}, {11, 25}, {0, 30}};
    for (const Case& k : cases) {
        const std::string name(k.length, 'n');
        const std::string shown = FrameArea::centred_name(name);
        EXPECT_EQ(shown, std::string(k.blanks, ' ') + name) << k.length;
    }
}

}  // namespace
}  // namespace knjiga::test
