// The average run and the year change: every article changed once, the
// questions, and the shown article afterwards.
#include "stock/article_runs.h"
#include "stock_fixture.h"

namespace knjiga::test {
namespace {

using ArticleRunsTest = StockFixture;

// Physical order ALFA, GAMA, BETA: ALFA is shown first (by name), BETA is
// the last article a run reads.
const std::vector<Article> kCards = {
    {"ALFA", "A1", 7, 10, 8, 60, 5, 1, 1, 1},
    {"GAMA", "G1", 2, 3, 2, 24, 0, 0, 0, 0},
    {"BETA", "B1", 0, 0, 0, 0, 0, 0, 0, 0},
};

// G1 is the card that proves the division: its stored average is 0 and 24 / 12 gives 2. For A1, 60
// / 12 = 5 equals the seeded value, and B1 has no turnover, so both would look the same without a
// run.
TEST_F(ArticleRunsTest, TheAverageDividesTheTurnoverByTheMonthsOfTheCallingForm) {
    seed(kCards);
    open_sklad();
    screen.named_values().put("prosjek_mj", 1, "12");
    term.type("d");
    EXPECT_EQ(area->runs().calc_prmj(), 0);
    EXPECT_TRUE(term.ever_showed(ArticleRuns::kAskAverage));
    EXPECT_EQ(article("A1").number("s_prosjek"), 5);
    EXPECT_EQ(article("G1").number("s_prosjek"), 2);
    EXPECT_EQ(article("B1").number("s_prosjek"), 0);
    // The turnover is only read, and although the run ends at BETA the form has to show ALFA
    // again.
    EXPECT_EQ(article("A1").number("s_promtg"), 60);
    EXPECT_EQ(field("s_artikl"), "ALFA");
}

struct NoChange {
    const char* months;
    const char* answers;
};

class AverageUnchangedTest : public StockFixture, public ::testing::WithParamInterface<NoChange> {};

// With 12 months and a yes, G1 would become 24 / 12 = 2, so its 0 shows that nothing was written;
// A1 would stay at 5 either way.
TEST_P(AverageUnchangedTest, ChangesNothing) {
    seed(kCards);
    open_sklad();
    screen.named_values().put("prosjek_mj", 1, GetParam().months);
    term.type(GetParam().answers);
    area->runs().calc_prmj();
    EXPECT_EQ(article("A1").number("s_prosjek"), 5);
    EXPECT_EQ(article("G1").number("s_prosjek"), 0);
}

// Zero and empty months leave the averages alone even after a yes; the last case has usable months
// and is stopped by the n.
INSTANTIATE_TEST_SUITE_P(Cases, AverageUnchangedTest,
                         ::testing::Values(NoChange{"0", "d"}, NoChange{"", "d"}, NoChange{"12", "n"}));

TEST_F(ArticleRunsTest, TheYearChangeMovesTheYearIntoThePreviousYear) {
    seed(kCards);
    open_sklad();
    arts.next();
    arts.next();  // GAMA is shown
    term.type("dd");
    EXPECT_EQ(area->runs().sklad_new_year(), 0);
    EXPECT_TRUE(term.ever_showed(ArticleRuns::kAskNewYear));
    EXPECT_TRUE(term.ever_showed(ArticleRuns::kAskNewYearAgain));
    // The card shown before the run is shown again, and browsing goes on
    // from it.
    EXPECT_EQ(field("s_artikl"), "GAMA");
    // GAMA was seeded with 24, so the form shows the card as the run left it, not the values from
    // before.
    EXPECT_EQ(field("s_promtg"), "0.000");
    // Browsing goes by name, where BETA stands before GAMA; in physical order the card before GAMA
    // would be ALFA.
    arts.prev();
    EXPECT_EQ(field("s_artikl"), "BETA");
    // A1 was seeded with 1 in its previous turnover and prices, so 60, 10 and 8 show that old
    // values are replaced, not added to.
    const RecordBuffer a = article("A1");
    EXPECT_EQ(a.number("s_prompg"), 60);
    EXPECT_EQ(a.number("s_pprosjek"), 5);
    EXPECT_EQ(a.number("s_pcijenamx"), 10);
    EXPECT_EQ(a.number("s_pcijenasr"), 8);
    EXPECT_EQ(a.number("s_promtg"), 0);
    EXPECT_EQ(a.number("s_prosjek"), 0);
    // The quantity and the current prices carry over; only the turnover and the average start
    // again from 0.
    EXPECT_EQ(a.number("s_kol"), 7);
    EXPECT_EQ(a.number("s_mcijena"), 10);
    EXPECT_EQ(a.number("s_scijena"), 8);
    EXPECT_EQ(article("G1").number("s_prompg"), 24);
    EXPECT_EQ(article("G1").number("s_pcijenamx"), 3);
    EXPECT_EQ(articles().size(), 3u);
}

class NewYearRefusedTest : public StockFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(NewYearRefusedTest, ChangesNothing) {
    seed(kCards);
    open_sklad();
    term.type(GetParam());
    area->runs().sklad_new_year();
    EXPECT_EQ(article("A1").number("s_promtg"), 60);
    EXPECT_EQ(article("A1").number("s_prompg"), 1);
}

// The run needs a yes to both questions: "n" stops at the first, "dn" at the second, and "xyN"
// ends in a capital N after two letters that are neither d nor n.
INSTANTIATE_TEST_SUITE_P(Answers, NewYearRefusedTest, ::testing::Values("n", "dn", "xyN"));

TEST_F(ArticleRunsTest, RunsOnAnEmptyFileChangeNothing) {
    start();
    open_sklad();
    screen.named_values().put("prosjek_mj", 1, "12");
    term.type("ddd");
    EXPECT_EQ(area->runs().calc_prmj(), 0);
    EXPECT_EQ(area->runs().sklad_new_year(), 0);
    EXPECT_EQ(field("s_artikl"), "");
}

}  // namespace
}  // namespace knjiga::test
