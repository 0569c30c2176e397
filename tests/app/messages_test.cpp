// The shared message texts, bounded formatted messages and console lines.
#include <sstream>

#include "app/messages.h"
#include "app_fixture.h"
#include "screen/screen.h"

namespace knjiga::test {
namespace {

TEST(ErrorTexts, AreTheSixteenSharedTexts) {
    const char* want[] = {
        "GRESKA - sm_wrecord",
        "GRESKA - PONAVLJANJE PODATAKA.",
        "GRESKA - DODAVANJE GLAVNOM FILEU, (%d)",
        "GRESKA - POZICIONIRANJE, (%d)",
        "GRESKA - BRISANJE ZAPISA, (%d)",
        "TRAZENI PODACI NE POSTOJE.",
        "NE MOGU NACI ZAPIS.",
        "GRESKA (%d) PRI DODAVANJU STAVKE (%d).",
        "DOS greska: %d",
        "Ne mogu otvoriti datoteku %s !",
        "Nekorektan tip racuna!",
        "Ne mogu pronaci konto %s",
        "Ne mogu azurirati konto!",
        "Ne mogu knjiziti na konto %s",
        "Da li zaista zelite izbrisati prikazane podatke ? (Da/Ne)",
        "<End> - Spremi zapis",
    };
    // The array takes its length from its initialisers, so a text added to or dropped from the
    // program's table stops the build here, before the loop could read past the end of want.
    static_assert(sizeof want / sizeof want[0] == kErrorTextCount);
    for (std::size_t i = 0; i < kErrorTextCount; ++i) EXPECT_STREQ(error_texts[i], want[i]) << i;
    // The loop checks the texts but not the names of their positions. These two tie a name to a
    // middle row, index 3, and to the last row, index 15.
    EXPECT_STREQ(error_texts[kErrPosition], "GRESKA - POZICIONIRANJE, (%d)");
    EXPECT_STREQ(error_texts[kErrSaveHint], "<End> - Spremi zapis");
}

class ShowMsgfTest : public ::testing::Test {
protected:
    ShowMsgfTest() : screen_(term_) {}
    ScriptTerminal term_;
    Screen screen_;
};

TEST_F(ShowMsgfTest, FormatsAndShowsOnTheStatusLine) {
    term_.type(" ");
    // The result is the length of the finished text: both %d take one digit, which makes 36
    // characters.
    EXPECT_EQ(show_msgf(screen_, error_texts[kErrAddLine], 2, 7), 36);
    EXPECT_TRUE(term_.ever_showed("GRESKA (2) PRI DODAVANJU STAVKE (7)."));
}

TEST_F(ShowMsgfTest, ALongArgumentIsCutNotOverflowed) {
    term_.type(" ");
    const std::string konto(5000, '9');
    const int n = show_msgf(screen_, error_texts[kErrNoAccount], konto.c_str());
    // The length returned is that of the text after the cut. Uncut it would be 22 characters of
    // message plus 5000 digits, 5022.
    EXPECT_EQ(n, static_cast<int>(kMessageMax));
    EXPECT_TRUE(term_.ever_showed("Ne mogu pronaci konto 999"));
}

TEST_F(ShowMsgfTest, UserTextWithPercentSignsIsShownAsItIs) {
    term_.type(" ");
    // The percent signs arrive as an argument, so they must come through as plain text. Formatting
    // the finished message a second time would read %s and %n as conversions with no arguments
    // behind them.
    show_msgf(screen_, error_texts[kErrOpenFile], "%s%n%d.dat");
    EXPECT_TRUE(term_.ever_showed("Ne mogu otvoriti datoteku %s%n%d.dat !"));
}

TEST(FormatBounded, CutsAtTheLimit) {
    // The limit counts the characters kept, with no place lost to a closing NUL: 5 keeps five
    // digits of seven.
    EXPECT_EQ(format_bounded(5, "%d", 1234567), "12345");
    EXPECT_EQ(format_bounded(20, "Err: %d", 14), "Err: 14");
    EXPECT_EQ(format_bounded(0, "%s", "x"), "");
}

TEST(ConsoleTest, WritesLinesAsTheyAreAndWaitsForOneCharacter) {
    std::ostringstream out;
    std::istringstream in("ab");
    Console c(out, in);
    c.print("\nCREIFIL %d  %d", 19, 6);
    c.print("OPEN ERROR: %d\n", 43);
    EXPECT_EQ(out.str(), "\nCREIFIL 19  6OPEN ERROR: 43\n");
    c.wait_key();
    EXPECT_EQ(in.get(), 'b');
}

TEST(ConsoleTest, EndOfInputDoesNotWait) {
    std::ostringstream out;
    std::istringstream in("");
    Console c(out, in);
    c.wait_key();
    c.wait_key();
    SUCCEED();
}

}  // namespace
}  // namespace knjiga::test
