// The template virn.dsc: keywords replaced by the order's items, fixed
// widths, print attributes, and a template that is the user's own text
// (long words and lines, any bytes, unbounded or missing widths).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "payment/virman_template.h"
#include "report/fake_report_host.h"
#include "report/report.h"

namespace knjiga::test {
namespace {

// Each test writes its text to virn.dsc, runs it through print_virman into a report and compares
// the bytes of out.txt with what is expected.
class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        order.set("v_teret1", "ALFA d.o.o. Zagreb");
        order.set("v_teret2", "Ilica 1");
        order.set("v_korist2", "Riva 2");
        order.set("v_svrha3", "placanje racuna 12/97");
        order.set("v_dvo", "150397");
        order.set("v_razno", "05 1234");
        // The amount is stored as the form shows it, with comma groups and a decimal point. NOVAC
        // has to read that text and print it as 1.234.567,50.
        order.set("v_money", "1,234,567.50");
        host.dest = dir.file("out.txt");
    }
    // The template printed through a report on the Epson printer codes.
    std::string print(const std::string& text, int* rc = nullptr, std::string* message = nullptr) {
        dir.write("virn.dsc", text);
        std::FILE* in = std::fopen(dir.file("virn.dsc").c_str(), "r");
        EXPECT_NE(in, nullptr);
        // The ASSERT macros return without a value and cannot be used in a function returning a
        // string, hence the explicit check.
        if (in == nullptr) return {};
        EXPECT_EQ(report.report_open(), 0);
        const int r = print_virman(in, order, report, message);
        std::fclose(in);
        // The report is closed before its file is read back, so that the output is complete, and
        // without a form feed, which would otherwise end up in the compared text.
        report.report_close_nofeed();
        if (rc != nullptr) *rc = r;
        return dir.read("out.txt");
    }
    // What the same report writes for a printer switch alone.
    std::string codes(void (*f)(Report&)) {
        host.dest = dir.file("codes.txt");
        report.report_open();
        f(report);
        report.report_close_nofeed();
        // The destination is put back so that a later print goes to out.txt again.
        host.dest = dir.file("out.txt");
        return dir.read("codes.txt");
    }

    TempDir dir;
    FakeReportHost host;
    // Declared after host because members are constructed in the order of declaration and the
    // report is built on the host.
    Report report{host, ReportSettings{"E", "", 0}};
    Virman order;
};

struct Case {
    const char* name;
    std::string text;
    std::string want;
};

class KeywordTest : public TemplateTest, public ::testing::WithParamInterface<Case> {};

TEST_P(KeywordTest, PrintsAsExpected) {
    int rc = -1;
    EXPECT_EQ(print(GetParam().text, &rc), GetParam().want);
    EXPECT_EQ(rc, 0);
}

// A fixed-width keyword skips one separator and then reads a width word. TERET1 holds 18
// characters, so width 20 adds two blanks and width 5 leaves "ALFA ". The width is the word's
// leading digits: 4x counts as 4, abc prints nothing, and a comma is no part of the word and is
// copied. A keyword counts only as a whole word. The case with other bytes gives its length, 11,
// because it holds a NUL; that length takes in the literal's closing NUL too.
INSTANTIATE_TEST_SUITE_P(
    Template, KeywordTest,
    ::testing::Values(
        Case{"WidthPadsWithBlanks", "[TERET1 20]\n", "[ALFA d.o.o. Zagreb  ]\n"},
        Case{"WidthCuts", "[TERET1 5]\n", "[ALFA ]\n"},
        Case{"AnyOneSeparatorIsSkipped", "[SVRHA3:8]", "[placanje]"},
        Case{"KorIst2IsFixedToo", "KORIST2 3|", "Riv|"},
        Case{"AsTypedItems", "TERET2/DVO/RAZNO/TERET3.", "Ilica 1/150397/05 1234/."},
        Case{"NotExactlyAKeywordIsCopied", "TERET teret2 TERET22 XTERET2 Teret1", "TERET teret2 TERET22 XTERET2 Teret1"},
        Case{"AmountAsMoneyText", "Iznos: NOVAC kn", "Iznos: 1.234.567,50 kn"},
        Case{"WidthThatIsNotANumberPrintsNothing", "<TERET1 abc>", "<>"},
        Case{"WidthWithLettersAfterItsDigits", "<TERET1 4x>", "<ALFA>"},
        Case{"EmptyWidthWordPrintsNothing", "<TERET1 ,>", "<,>"},
        Case{"HugeWidthIsBounded", "<KORIST2 99999999999999999999>",
             "<Riva 2" + std::string(kMaxTemplateWidth - 6, ' ') + ">"},
        Case{"OtherBytesAreCopied", std::string("\xb3 \x80\xff\t\r\n=\0=", 11), std::string("\xb3 \x80\xff\t\r\n=\0=", 11)},
        Case{"LongWordEndingInAKeywordIsCopied", std::string(300, 'X') + "TERET2 " + std::string(7, 'Y') + "DVO",
             std::string(300, 'X') + "TERET2 " + std::string(7, 'Y') + "DVO"},
        Case{"LongLine", std::string(100000, '-') + "DVO\n", std::string(100000, '-') + "150397\n"},
        Case{"DollarAtTheEndStops", "DVO$", "150397"},
        Case{"UnknownAttributeLetterPrintsNothing", "a$Zb$", "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TemplateTest, DollarLettersSwitchPrintAttributesAndPrintNothing) {
    const std::string bold_on = codes([](Report& r) { r.prn_bold(1); });
    const std::string bold_off = codes([](Report& r) { r.prn_bold(0); });
    // Were the codes empty, the comparison below would pass even if $B and $b did nothing.
    ASSERT_FALSE(bold_on.empty());
    EXPECT_EQ(print("$BDVO$b"), bold_on + "150397" + bold_off);
    EXPECT_EQ(print("a$Fb"), "a\fb");
}

TEST_F(TemplateTest, FileEndingWhereAWidthIsDueStopsWithTheMessage) {
    // The file ends once right after the keyword and once after its separator. Both lack a width
    // word and must stop alike, with "150397 " already printed.
    for (const char* text : {"DVO TERET1", "DVO TERET1 "}) {
        int rc = 0;
        std::string message;
        EXPECT_EQ(print(text, &rc, &message), "150397 ") << text;
        EXPECT_EQ(rc, 1) << text;
        EXPECT_EQ(message, kMsgNoWidth) << text;
    }
}

TEST_F(TemplateTest, WidthWordAtTheVeryEndIsStillRead) {
    int rc = -1;
    // The end of the file closes the width word just as a separator would, so 4 is used and "ALFA"
    // printed.
    EXPECT_EQ(print("TERET1 4", &rc), "ALFA");
    EXPECT_EQ(rc, 0);
}

TEST_F(TemplateTest, ShippedExampleNamesEveryItem) {
    const std::string example(example_template());
    for (const char* k : {"TERET1", "TERET2", "TERET3", "ZIRO1", "SVRHA1", "SVRHA2", "SVRHA3", "KORIST1", "KORIST2",
                          "KORIST3", "ZIRO2", "DVO", "NOVAC", "RAZNO"})
        EXPECT_NE(example.find(k), std::string::npos) << k;
    int rc = -1;
    const std::string out = print(example, &rc);
    EXPECT_EQ(rc, 0);
    // The name is found whole only if the example gives TERET1 a width of at least its 18
    // characters.
    EXPECT_NE(out.find("ALFA d.o.o. Zagreb"), std::string::npos);
    EXPECT_NE(out.find("1.234.567,50 kn"), std::string::npos);
    EXPECT_EQ(out.find("TERET"), std::string::npos);
}

TEST(ExampleTemplate, IsWrittenOnlyWhereThereIsNone) {
    TempDir dir;
    EXPECT_EQ(install_example_template(dir.path()), 0);
    EXPECT_EQ(dir.read("virn.dsc"), std::string(example_template()));
    dir.write("virn.dsc", "MOJ PREDLOZAK DVO");
    EXPECT_EQ(install_example_template(dir.path()), 1);
    EXPECT_EQ(dir.read("virn.dsc"), "MOJ PREDLOZAK DVO");
    // Three results are told apart: 0 for written, 1 for a template already there, and -1 when the
    // directory does not exist.
    EXPECT_EQ(install_example_template(dir.file("no-such-dir")), -1);
}

}  // namespace
}  // namespace knjiga::test
