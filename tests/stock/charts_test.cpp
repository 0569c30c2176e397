// The stock charts: sales and purchases against the year before and the
// stock value by month, against figures worked out by hand; and the two
// reports on the stock fixture (text and PDF).
#include <sys/wait.h>

#include "reports_fixture.h"
#include "stock/stock_charts.h"

namespace knjiga::test {
namespace {

const std::vector<ChartLine> kLines = {
    {"A", "I", "120326", 3, 6},      // sales 03/2026: 18.00
    {"A", "I", "200326", 2, 1.25},   // 2.50
    {"A", "J", "310326", 1, 7},      // 7.00 (an output type, not "I")
    {"A", "I", "150125", 10, 2},     // sales 01/2025: 20.00
    {"A", "U", "050326", 10, 4},     // purchases 03/2026: 40.00
    {"A", "U", "010224", 10, 4},     // 2024: in neither year
    {"A", "C", "050326", 2, 4},      // a calculation moves nothing
    {"A", "U", "", 5, 5},            // no date: left out
};

TEST(StockCharts, SalesAndPurchasesByMonthAgainstTheYearBefore) {
    const std::array<BarChart, 2> c = turnover_charts(kLines, 2026, "", "");
    ASSERT_EQ(c[0].series.size(), 2u);
    EXPECT_EQ(c[0].series[0].name, "2026");
    EXPECT_EQ(c[0].series[1].name, "2025");
    EXPECT_DOUBLE_EQ(c[0].series[0].values[2], 27.50);
    EXPECT_DOUBLE_EQ(c[0].series[1].values[0], 20.00);
    EXPECT_DOUBLE_EQ(c[1].series[0].values[2], 40.00);
    double others = 0;
    for (const BarChart& chart : c)
        for (const BarSeries& s : chart.series)
            for (double v : s.values) others += v;
    EXPECT_DOUBLE_EQ(others, 27.50 + 20.00 + 40.00);
    // One output type only.
    EXPECT_DOUBLE_EQ(turnover_charts(kLines, 2026, "", "I")[0].series[0].values[2], 20.50);
    // Years without lines: empty charts.
    EXPECT_EQ(turnover_charts(kLines, 2030, "", "")[0].top(), 0);
}

// Article A has 12 now at 4.00, B 80 at 1.25. A: +1 on 01.02., +10 and -3
// in March, +4 in January 2027; B: +100 and -20 in March. End of March:
// A 12 - 4 = 8, B 80: 32.00 + 100.00 = 132.00. End of February: A 8 - 7 =
// 1, B 0: 4.00. End of January: A 0: 0.00. Later months: no value yet.
TEST(StockCharts, TheStockValueAtEachMonthsEnd) {
    const std::vector<ChartCard> cards = {{"A", 12, 4}, {"B", 80, 1.25}};
    const std::vector<ChartLine> lines = {{"A", "U", "010226", 1, 3},  {"A", "U", "050326", 10, 4},
                                          {"A", "I", "120326", 3, 6},  {"A", "U", "150127", 4, 4},
                                          {"B", "U", "050326", 100, 1}, {"B", "I", "120326", 20, 2},
                                          {"X", "U", "050326", 9, 9}};  // no card
    const BarChart c = stock_value_chart(cards, lines, 2026, 3);
    ASSERT_EQ(c.series.size(), 1u);
    const std::vector<double> want = {0, 4.00, 132.00, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(c.series[0].values, want);
    // A past year has every month: December is the stock less 2027's lines.
    EXPECT_DOUBLE_EQ(stock_value_chart(cards, lines, 2026, 12).series[0].values[11], 132.00);
    EXPECT_EQ(stock_value_chart({}, {}, 2026, 12).top(), 0);
}

class StockChartsReport : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        seed();
        open_izvjest();
        screen.sm_field_put("s_date", "150326");
    }
};

// The fixture's purchases in 2026: March 40.00 + 125.00 + 166.50 + 20.00 +
// 22.50 = 374.00, February 3.00. Its stock at the end of March is the cards'
// (no later line): 48.00 + 100.00 + 175.00 - 150.00 = 173.00; at the end of
// February ALFA had 0.5 (2.00), the others nothing.
TEST_F(StockChartsReport, TurnoverAndStockValueOnTheFixture) {
    screen.sm_field_put("file_name", "promet.utf");
    EXPECT_EQ(stock().charts().graf_prometa(), 0);
    const std::string promet = dir.read("promet.utf");
    EXPECT_NE(promet.find(" Nabava po mjesecima"), std::string::npos) << promet;
    EXPECT_NE(promet.find("Ozu        374.00         0.00"), std::string::npos) << promet;
    EXPECT_NE(promet.find("Velj         3.00         0.00"), std::string::npos) << promet;
    screen.sm_field_put("file_name", "zalihe.utf");
    EXPECT_EQ(stock().charts().graf_zaliha(), 0);
    const std::string zalihe = dir.read("zalihe.utf");
    EXPECT_NE(zalihe.find("Ozu        173.00"), std::string::npos) << zalihe;
    EXPECT_NE(zalihe.find("Velj         2.00"), std::string::npos) << zalihe;
    EXPECT_NE(zalihe.find("Tra          0.00"), std::string::npos) << zalihe;
}

TEST_F(StockChartsReport, ThePdfOfAnEmptyYearSaysSo) {
    screen.sm_field_put("s_date", "150320");
    screen.sm_field_put("file_name", "prazno.pdf");
    EXPECT_EQ(stock().charts().graf_prometa(), 0);
    const int rc = std::system(("pdftotext -layout -enc UTF-8 '" + dir.file("prazno.pdf") + "' '" +
                                dir.file("prazno.txt") + "'").c_str());
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << "pdftotext (poppler-utils) failed";
    const std::string text = dir.read("prazno.txt");
    EXPECT_NE(text.find("Prodaja po mjesecima"), std::string::npos) << text;
    EXPECT_NE(text.find("Nema prometa u te dvije godine."), std::string::npos) << text;
}

}  // namespace
}  // namespace knjiga::test
