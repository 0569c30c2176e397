// The text viewer: lines of console output, paging and scrolling keys,
// wide lines, the position shown on the status line.
#include <gtest/gtest.h>

#include "common/recording_terminal.h"
#include "screen/viewer.h"

namespace knjiga {
namespace {

TEST(ViewerLines, SplitsConsoleOutput) {
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a\nb\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"\n\na", {"", "", "a"}},
        {"a\r\nb\fc\n\f", {"a", "b", "c"}},
        {"a\n\f\fb\n", {"a", "b"}},
        {"ab\tc\t\td", {"ab      c               d"}},
        {"\x1b" "E\xb3\n", {"\x1b" "E\xb3"}},
    };
    for (const auto& c : cases) EXPECT_EQ(viewer_lines(c.text), c.lines) << c.text;
}

TEST(ViewerPosition, FirstLastAndCount) {
    EXPECT_EQ(viewer_position(0, 23, 140), "Red 1-23 od 140");
    EXPECT_EQ(viewer_position(117, 23, 140), "Red 118-140 od 140");
    EXPECT_EQ(viewer_position(0, 23, 5), "Red 1-5 od 5");
    EXPECT_EQ(viewer_position(0, 23, 0), "");
}

class ViewerTest : public ::testing::Test {
protected:
    test::RecordingTerminal term;
    std::vector<std::string> lines;

    void SetUp() override {
        for (int i = 1; i <= 60; ++i) lines.push_back("Red " + std::to_string(100 + i).substr(1) + " \xb3");
    }
    // The first row of the screen at the n-th key read.
    std::string top_row(std::size_t n) const {
        const std::string& s = term.seen.at(n);
        return s.substr(0, s.find('\n'));
    }
};

TEST_F(ViewerTest, PagesAndScrollsUntilTheSpaceBar) {
    term.type("<PgDn><Down><End><Down><PgUp><Up><Home><Up>x ");
    view_text(term, lines, "PRITISNITE RAZMAKNICU ZA NASTAVAK RADA.");
    const struct {
        std::size_t read;
        const char* top;
    } steps[] = {
        {0, "Red 01 │"},  // the first screenful
        {1, "Red 24 │"},  // PgDn: 23 lines on
        {2, "Red 25 │"},  // Down
        {3, "Red 38 │"},  // End: the last 23 lines
        {4, "Red 38 │"},  // Down stops at the end
        {5, "Red 15 │"},  // PgUp
        {6, "Red 14 │"},  // Up
        {7, "Red 01 │"},  // Home
        {8, "Red 01 │"},  // Up stops at the top
        {9, "Red 01 │"},  // x beeps
    };
    ASSERT_EQ(term.seen.size(), 10u);
    for (const auto& s : steps) EXPECT_EQ(top_row(s.read), s.top) << "key " << s.read;
    EXPECT_EQ(term.mem.bell_count(), 1);
    EXPECT_EQ(term.mem.keys_left(), 0u);
    EXPECT_NE(term.seen[3].find("Red 60 │\nPRITISNITE RAZMAKNICU ZA NASTAVAK RADA."), std::string::npos)
        << "the last line stands above the status line:\n" << term.seen[3];
    EXPECT_NE(term.seen[3].find("Red 38-60 od 60"), std::string::npos);
}

TEST_F(ViewerTest, WideLinesScrollSideways) {
    std::string wide(130, '-');
    wide.replace(100, 5, "KRAJ.");
    term.type("<Right><Right><Right><Right><Right><Right><Left> ");
    view_text(term, {wide}, "x");
    ASSERT_EQ(term.seen.size(), 8u);
    EXPECT_EQ(term.seen[0].find("KRAJ."), std::string::npos);
    EXPECT_EQ(term.seen[3].find("KRAJ."), 70u) << "30 columns to the right";
    EXPECT_EQ(term.seen[5].find("KRAJ."), 50u);
    EXPECT_EQ(term.seen[6], term.seen[5]) << "stops where the widest line ends";
    EXPECT_EQ(term.seen[7].find("KRAJ."), 60u);
}

TEST_F(ViewerTest, PicksALineWithEnterWhenAskedTo) {
    // At the start the first line is picked.
    term.type("<Enter>");
    int chosen = -2;
    view_text(term, lines, "x", ViewerStyle{}, &chosen);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(term.mem.attr_at(0, 0), 0x70);
    EXPECT_EQ(term.mem.attr_at(1, 0), 0x07);
    // Down twice, PgDn (23 on: line 25 from 0, the view following it to
    // start at line 3), Up, Enter.
    term.seen.clear();
    term.type("<Down><Down><PgDn><Up><Enter>");
    view_text(term, lines, "x", ViewerStyle{}, &chosen);
    EXPECT_EQ(chosen, 24);
    ASSERT_EQ(term.seen.size(), 5u);
    EXPECT_EQ(top_row(2), "Red 01 │");
    EXPECT_EQ(top_row(3), "Red 04 │") << "the view follows the line picked";
    EXPECT_EQ(term.mem.attr_at(21, 0), 0x70);  // line 24, the 22nd of the view
    EXPECT_EQ(term.mem.attr_at(0, 0), 0x07);
    // The space bar picks nothing; without `chosen`, Enter beeps.
    term.type("<Down> ");
    view_text(term, lines, "x", ViewerStyle{}, &chosen);
    EXPECT_EQ(chosen, -1);
    term.type("<Enter> ");
    view_text(term, lines, "x");
    EXPECT_EQ(term.mem.bell_count(), 1);
    EXPECT_EQ(term.mem.attr_at(0, 0), 0x07);
}

}  // namespace
}  // namespace knjiga
