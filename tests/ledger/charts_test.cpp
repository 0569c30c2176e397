// The ledger's charts: the screen chart's text at 80 x 24 on the fixture,
// the PDF read back with pdftotext, and an empty year; the text chart's
// cells and a chart without categories.
#include <sys/wait.h>

#include <cstdlib>

#include "ledger/ledger_charts.h"
#include "report/bar_chart.h"
#include "reports_fixture.h"

namespace knjiga::test {
namespace {

class LedgerChartsTest : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        seed_all();
        open_window();
    }
    // pdftotext's reading of a PDF of the working directory, the layout kept.
    std::string pdf_text(const std::string& pdf) {
        const int rc = std::system(("pdftotext -layout -enc UTF-8 '" + pdf + "' '" + pdf + ".txt'").c_str());
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << "pdftotext (poppler-utils) failed on " << pdf;
        return dir.read(pdf + ".txt");
    }
};

// Revenue accounts "400" (credit less debit: January 500.00, February
// -300.00) against expense accounts "100" (debit less credit: January
// 1000.00, March -250.50) in 2026: the scale tops at 1000.00, ten lines of
// 100.00; January's revenue is five lines high, its expense ten; negative
// months draw no bar.
TEST_F(LedgerChartsTest, TheScreenChartOfRevenueAndExpenseFitsTheScreen) {
    filters("E", "400", "100", "", "", "310326");
    EXPECT_THROW(area->charts().graf_prih_rash(), ScriptEnded);
    const char* const want[] = {
        "",
        "                                             KNJIGOVODSTVO TEST d.o.o.",
        "",
        "",
        "       PRIHODI I RASHODI",
        "",
        "   Konta prihoda: 400   Konta rashoda: 100   Godina: 26",
        "",
        " Prihodi i rashodi po mjesecima, godina 26",
        " Stupci: lijevo Prihodi 400, desno Rashodi 100",
        "   1000.00│ █                                          Prihodi 400  Rashodi 100",
        "          │ █                                    Sij        500.00      1000.00",
        "          │ █                                    Velj      -300.00         0.00",
        "          │ █                                    Ozu          0.00      -250.50",
        "          │ █                                    Tra          0.00         0.00",
        "    500.00│██                                    Svi          0.00         0.00",
        "          │██                                    Lip          0.00         0.00",
        "          │██                                    Srp          0.00         0.00",
        "          │██                                    Kol          0.00         0.00",
        "          │██                                    Ruj          0.00         0.00",
        "      0.00└────────────────────────────────────  Lis          0.00         0.00",
        "           01 02 03 04 05 06 07 08 09 10 11 12   Stu          0.00         0.00",
        "                                                 Pro          0.00         0.00",
    };
    for (int row = 0; row < 23; ++row) EXPECT_EQ(term.mem.row_utf8(row), want[row]) << row;
    EXPECT_NE(term.mem.row_utf8(23).find("PRITISNITE RAZMAKNICU ZA NASTAVAK RADA."), std::string::npos);
}

// Account 120 on 31.03.26 (see the open items report): 40.00 in 1-30 and
// -249.50 in 61-90; the only bar above zero is the top of the scale.
TEST_F(LedgerChartsTest, TheAgeBandsChartShowsTheOpenItemsByBand) {
    filters("E", "120", "", "", "", "310326");
    EXPECT_THROW(area->charts().graf_starosti(), ScriptEnded);
    EXPECT_EQ(term.mem.row_utf8(8), " Otvorene stavke po starosti");
    EXPECT_EQ(term.mem.row_utf8(10), "     40.00│     ████                                 Otvoreno");
    EXPECT_EQ(term.mem.row_utf8(12), "          │     ████                  1-30              40.00");
    EXPECT_EQ(term.mem.row_utf8(14), "          │     ████                  61-90           -249.50");
    EXPECT_EQ(term.mem.row_utf8(20), "      0.00└─────────────────────────");
    EXPECT_EQ(term.mem.row_utf8(21), "           ned  -30  -60  -90  90+");
}

TEST_F(LedgerChartsTest, ThePdfDrawsTheChartAndItsFigures) {
    filters("graf.pdf", "400", "100", "", "", "310326");
    EXPECT_EQ(area->charts().graf_prih_rash(), 0);
    ASSERT_EQ(dir.read("graf.pdf").rfind("%PDF", 0), 0u);
    const std::string text = pdf_text("graf.pdf");
    EXPECT_NE(text.find("Prihodi i rashodi po mjesecima, godina 26"), std::string::npos) << text;
    // The scale, the month labels under the axis, the figures table.
    for (const char* s : {"1000.00", "750.00", "250.00", "01", "12"}) EXPECT_NE(text.find(s), std::string::npos) << s;
    EXPECT_NE(text.find("Sij           500.00"), std::string::npos) << text;
    EXPECT_NE(text.find("-250.50"), std::string::npos);
    // A block is no character of the drawn chart.
    EXPECT_EQ(text.find("█"), std::string::npos);
}

TEST_F(LedgerChartsTest, AnEmptyYearDrawsAnEmptyChartWithAMessage) {
    filters("E", "", "", "", "", "310325");
    EXPECT_THROW(area->charts().graf_prih_rash(), ScriptEnded);
    EXPECT_EQ(term.mem.row_utf8(15), "          │ Nema knjizenja u toj godini.         Svi          0.00         0.00");
    EXPECT_EQ(term.mem.row_utf8(20), "      0.00└────────────────────────────────────  Lis          0.00         0.00");
    filters("prazno.pdf", "", "", "", "", "310325");
    EXPECT_EQ(area->charts().graf_prih_rash(), 0);
    const std::string text = pdf_text("prazno.pdf");
    EXPECT_GE(count(text, "Nema knjizenja u toj godini."), 2) << text;  // drawn, and under the figures
    // An account without open items on the key date.
    filters("stare.pdf", "120", "", "", "", "010125");
    EXPECT_EQ(area->charts().graf_starosti(), 0);
    EXPECT_NE(pdf_text("stare.pdf").find("Nema otvorenih stavaka."), std::string::npos);
}

TEST(BarChartText, BlocksTheScreenCannotHoldAreHashes) {
    // Code page 437 has the lower half (220) and the full block (219).
    EXPECT_EQ(bar_cell(8), 219);
    EXPECT_EQ(bar_cell(4), 220);
    for (int e : {1, 2, 3, 5, 6, 7}) EXPECT_EQ(bar_cell(e), '#') << e;
    // 100 of 800 is one line and two eighths of ten lines: "#" caps the bar.
    BarChart c;
    c.labels = {"A", "B"};
    c.series = {{"X", {100, 800}}};
    const std::string text = chart_text(c);
    // Bars four wide, one blank between.
    EXPECT_NE(text.find("\xB3     \xDB\xDB\xDB\xDB\n"), std::string::npos) << text;  // B at the top
    EXPECT_NE(text.find("\xB3#### \xDB\xDB\xDB\xDB\n"), std::string::npos);  // A's cap over its full line
    EXPECT_NE(text.find("\xB3\xDB\xDB\xDB\xDB \xDB\xDB\xDB\xDB\n"), std::string::npos);
}

TEST(BarChartText, NoCategoriesNoSeriesAndOddFiguresDrawWithoutFailing) {
    BarChart none;
    EXPECT_NE(chart_text(none).find("Nema podataka za grafikon."), std::string::npos);
    EXPECT_NE(chart_figures(none).find("Nema podataka za grafikon."), std::string::npos);
    BarChart odd;
    odd.labels = {"A", "B", "C"};
    odd.series = {{"X", {-5, 0}}};  // C has no figure; nothing above zero
    EXPECT_EQ(odd.top(), 0);
    EXPECT_NE(chart_text(odd).find("Nema podataka za grafikon."), std::string::npos);
    odd.series[0].values = {1e300, 1, 0};
    const std::string wide = chart_text(odd);
    for (std::size_t at = 0, end; (end = wide.find('\n', at)) != std::string::npos; at = end + 1)
        EXPECT_LE(end - at, 80u);
}

}  // namespace
}  // namespace knjiga::test
