// The movement list of the article form: the lines of the shown article
// and the current type, newest record position first, at most 100, none
// for type "X"; and the unit retail price of a line.
#include <cmath>
#include <cstdio>
#include <string>

#include "stock/movement_list.h"
#include "stock_fixture.h"

namespace knjiga::test {
namespace {

using MovementListTest = StockFixture;

// The members stand in the order in which the test puts them into t_kol, t_cijena, t_rabat, t_zt,
// t_marza, t_porez and t_pp; `want` is the price of one unit.
struct PriceCase {
    double q, c, r, z, m, p, f;
    double want;
};

class UnitPriceTest : public ::testing::TestWithParam<PriceCase> {};

// Quantities 4, -3 and 0 with the same other figures must all give 143.5, since cost and fixed tax
// are per unit and the quantity cancels out.
TEST_P(UnitPriceTest, FollowsDiscountCostMarginAndTax) {
    const PriceCase& t = GetParam();
    RecordBuffer line(find_record("trans"));
    line.set_number("t_kol", t.q);
    line.set_number("t_cijena", t.c);
    line.set_number("t_rabat", t.r);
    line.set_number("t_zt", t.z);
    line.set_number("t_marza", t.m);
    line.set_number("t_porez", t.p);
    line.set_number("t_pp", t.f);
    const double got = unit_retail_price(line);
    EXPECT_TRUE(std::isfinite(got));
    EXPECT_NEAR(got, t.want, 1e-9);
}

std::string price_case_name(const ::testing::TestParamInfo<PriceCase>& info) {
    // Names are matched to the cases by position, so a case inserted in the middle needs its name
    // at the same place. A case beyond the list gets its index as its name, which keeps test names
    // unique.
    static const char* const kNames[] = {"PriceOnly", "EveryPart", "Return", "QuantityZero", "Empty"};
    return info.index < sizeof kNames / sizeof kNames[0] ? kNames[info.index] : std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, UnitPriceTest,
    ::testing::Values(PriceCase{2, 10, 0, 0, 0, 0, 0, 10},
                      // 100 less 10 % = 90, + 5 cost = 95, + 20 % = 114, + 25 % = 142.5, + 1
                      PriceCase{4, 100, 10, 5, 20, 25, 1, 143.5},
                      PriceCase{-3, 100, 10, 5, 20, 25, 1, 143.5},
                      // Quantity 0: the price of one unit, never a division by zero.
                      PriceCase{0, 100, 10, 5, 20, 25, 1, 143.5}, PriceCase{0, 0, 0, 0, 0, 0, 0, 0}),
    price_case_name);

TEST_F(MovementListTest, ShowsTheLinesOfTheArticleAndTypeNewestFirst) {
    seed({{"VIJAK", "V1", 5, 1, 1}, {"VIJAK 2", "V2"}});
    // The order here is the order of the record positions, so the list must come out reversed. Two
    // lines must stay out: "VIJAK 2", which only begins like the shown article, and the one of
    // type I.
    add_lines({
        {"VIJAK", "U", "      1", "PRVI", 2, 10},
        {"VIJAK 2", "U", "      9", "DRUGI ARTIKL", 1, 1},
        {"VIJAK", "I", "      5", "IZLAZ", 1, 1},
        {"vijak", "U", "      2", "MALA SLOVA", 3, 4},
        {"VIJAK", "U", "      3", "TRECI", 0, 7},
    });
    open_sklad();
    // The checks below hold only for this article, so the test stops if another one is shown
    // first.
    ASSERT_EQ(field("s_artikl"), "VIJAK");
    EXPECT_EQ(screen.sm_num_occ("t_firma"), 3);
    EXPECT_EQ(field("t_firma", 1), "TRECI");
    EXPECT_EQ(field("t_firma", 2), "MALA SLOVA");  // the key folds the case
    EXPECT_EQ(field("t_firma", 3), "PRVI");
    EXPECT_EQ(field("t_br", 3), "1");
    EXPECT_EQ(field("t_tip", 3), "U");
    EXPECT_EQ(field("t_date", 3), "010326");
    EXPECT_EQ(field("t_kol", 3), "2.000");
    EXPECT_EQ(field("t_cijena", 3), "10.00");
    EXPECT_EQ(field("t_ukupno", 3), "20.00");
    // The line with quantity 0 shows its unit price and no value.
    EXPECT_EQ(field("t_cijena", 1), "7.00");
    EXPECT_EQ(field("t_ukupno", 1), "");
    EXPECT_EQ(field("t_ukupno", 4), "");  // rows past the list stay empty
    EXPECT_TRUE(term.mem.shows("TRECI"));
}

TEST_F(MovementListTest, HoldsAtMostOneHundredLines) {
    seed({{"VIJAK", "V1"}});
    std::vector<Line> lines;
    // The numbers follow the record positions, so the newest hundred of 120 are 120 down to 21; a
    // list filled from the oldest end would show 100 down to 1.
    for (int i = 1; i <= 120; ++i) {
        char br[16];
        std::snprintf(br, sizeof br, "%7d", i);
        lines.push_back({"VIJAK", "U", br, "DOB", 1, 1});
    }
    add_lines(lines);
    open_sklad();
    EXPECT_EQ(screen.sm_num_occ("t_firma"), 100);
    EXPECT_EQ(field("t_br", 1), "120");
    EXPECT_EQ(field("t_br", 100), "21");
}

TEST_F(MovementListTest, TypeXListsNothingAndBrowsingRebuildsTheList) {
    seed({{"ALFA", "A1"}, {"BETA", "B1"}});
    // ALFA has a stored line of type X, so the empty list at the end comes from the rule for X and
    // not from a lack of lines.
    add_lines({{"ALFA", "X", "      1", "X-DOK"}, {"ALFA", "U", "      2", "U-DOK"}, {"BETA", "U", "      3", "B-DOK"}});
    open_sklad();
    EXPECT_EQ(field("t_firma", 1), "U-DOK");
    arts.next();
    EXPECT_EQ(screen.sm_num_occ("t_firma"), 1);
    EXPECT_EQ(field("t_firma", 1), "B-DOK");
    arts.prev();
    area->faktur_tip().set("X");
    // The type was changed outside the form, so the list is asked for again explicitly.
    arts.show_s_trans();
    EXPECT_EQ(screen.sm_num_occ("t_firma"), 0);
    EXPECT_FALSE(term.mem.shows("X-DOK"));
}

TEST_F(MovementListTest, ANewCardStartsWithAnEmptyList) {
    seed({{"ALFA", "A1"}});
    add_lines({{"ALFA", "U", "      1", "U-DOK"}});
    open_sklad();
    // The list has to hold a line first, or the 0 after add() would prove nothing.
    ASSERT_EQ(screen.sm_num_occ("t_firma"), 1);
    term.type("NOVI<Enter>N1<End>");
    arts.add();
    EXPECT_EQ(field("s_artikl"), "NOVI");
    EXPECT_EQ(screen.sm_num_occ("t_firma"), 0);
    EXPECT_EQ(field("t_ukupno", 1), "");
    // Looks at the whole run and not just the final screen: the old article's line must not be
    // visible while the new card is typed.
    EXPECT_FALSE(term.ever_showed("U-DOK"));
}

}  // namespace
}  // namespace knjiga::test
