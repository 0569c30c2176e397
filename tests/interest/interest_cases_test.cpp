// Default interest worked out by hand from the rules: the days of delay run
// from the day after the due date to the payment day; each day bears the
// rate in force on it (a change date belongs to the new rate); a segment of
// n days at rate r over basis b adds round2(base x ((1 + r/100)^(n/b) - 1))
// and the next segment is charged on round2(principal + interest so far).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "interest/interest_period.h"
#include "rates.h"

namespace knjiga::test {
namespace {

struct Segment {
    const char* from;
    const char* to;
    long days;
    double base;
    double interest;
};

struct InterestCase {
    const char* name;
    std::vector<Rate> table;
    const char* due;
    const char* paid;
    double principal;
    long days;
    double interest;
    std::vector<Segment> segments;
};

// Twenty-four monthly periods from January 2024, 1 % a month; entry 22 is
// October 2025.
std::vector<Rate> monthly_2024_2025() {
    static const char* dates[] = {"010124", "010224", "010324", "010424", "010524", "010624", "010724", "010824",
                                  "010924", "011024", "011124", "011224", "010125", "010225", "010325", "010425",
                                  "010525", "010625", "010725", "010825", "010925", "011025", "011125", "011225"};
    std::vector<Rate> t;
    for (const char* d : dates) t.push_back({d, 1.0, "M"});
    t[21].stopa = 3.0;  // October 2025
    return t;
}

const InterestCase kCases[] = {
    // 1000 x (1.24^(10/365) - 1) = 5.9108
    {"OnePeriod", {{"010197", 24}}, "100397", "200397", 1000, 10, 5.91, {{"100397", "200397", 10, 1000, 5.91}}},
    // 11-14 March at 24 %: 1000 x (1.24^(4/365) - 1) = 2.36; 15-20 March at
    // 30 % on 1002.36: 1002.36 x (1.30^(6/365) - 1) = 4.33
    {"RateChangeInsideTheDelay", {{"010197", 24}, {"150397", 30}}, "100397", "200397", 1000, 10, 6.69,
     {{"100397", "150397", 4, 1000, 2.36}, {"150397", "200397", 6, 1002.36, 4.33}}},
    // 11-19 March at 24 %: 5.32; the payment day 20 March at the new 30 % on
    // 1005.32: 1005.32 x (1.30^(1/365) - 1) = 0.72
    {"RateChangeOnThePaymentDay", {{"010197", 24}, {"200397", 30}}, "100397", "200397", 1000, 10, 6.04,
     {{"100397", "200397", 9, 1000, 5.32}, {"200397", "200397", 1, 1005.32, 0.72}}},
    // Due the day before the change: every day of the delay at 30 %:
    // 1000 x (1.30^(6/365) - 1) = 4.32
    {"DueTheDayBeforeAChange", {{"010197", 24}, {"150397", 30}}, "140397", "200397", 1000, 6, 4.32,
     {{"150397", "200397", 6, 1000, 4.32}}},
    // A monthly 2 % over February 1996 (29 days, its basis): exactly 2 %.
    {"MonthlyRateOverItsMonth", {{"010296", 2, "M"}}, "010296", "010396", 1000, 29, 20.00,
     {{"010296", "010396", 29, 1000, 20.00}}},
    // A yearly 24 % over a whole year of 365 days: exactly 24 %.
    {"YearlyRateOverItsYear", {{"010197", 24}}, "010197", "010198", 1000, 365, 240.00,
     {{"010197", "010198", 365, 1000, 240.00}}},
    // 1996 is a leap year: its 366 days give exactly 24 %.
    {"LeapYear", {{"010196", 24}}, "010196", "010197", 1000, 366, 240.00,
     {{"010196", "010197", 366, 1000, 240.00}}},
    // 2000 is a leap year: February has 29 days, the monthly basis too.
    {"LeapYear2000", {{"010200", 2, "M"}}, "010200", "010300", 1000, 29, 20.00,
     {{"010200", "010300", 29, 1000, 20.00}}},
    // 21 December 2025 - 10 January 2026: 21 days at 12 %:
    // 1000 x (1.12^(21/365) - 1) = 6.54
    {"DelayAcrossAYearEnd", {{"010725", 12}}, "201225", "100126", 1000, 21, 6.54,
     {{"201225", "100126", 21, 1000, 6.54}}},
    {"DelayAcrossTheCentury", {{"010799", 12}}, "201299", "100100", 1000, 21, 6.54,
     {{"201299", "100100", 21, 1000, 6.54}}},
    // The periods in any order, and free entries between them, mean the same.
    {"TableOutOfDateOrder", {{"150397", 30}, {"", 0}, {"010197", 24}}, "100397", "200397", 1000, 10, 6.69,
     {{"100397", "150397", 4, 1000, 2.36}, {"150397", "200397", 6, 1002.36, 4.33}}},
    // Due before the first period: the days before it bear no interest;
    // 1-10 January at 24 %: 5.91.
    {"DueBeforeTheFirstPeriod", {{"010197", 24}}, "011296", "100197", 1000, 10, 5.91,
     {{"010197", "100197", 10, 1000, 5.91}}},
    {"WholeDelayBeforeTheFirstPeriod", {{"010197", 24}}, "011296", "201296", 1000, -1, 0, {}},
    {"PaidOnTheDueDate", {{"010197", 24}}, "100397", "100397", 1000, 0, 0, {}},
    {"PaidBeforeTheDueDate", {{"010197", 24}}, "100397", "050397", 1000, 0, 0, {}},
    {"NotPaidYet", {{"010197", 24}}, "100397", "", 1000, 0, 0, {}},
    {"NoDueDate", {{"010197", 24}}, "", "200397", 1000, -1, 0, {}},
    {"EmptyTable", {}, "100397", "200397", 1000, -1, 0, {}},
    {"RateZero", {{"010197", 0}}, "100397", "200397", 1000, 10, 0, {{"100397", "200397", 10, 1000, 0}}},
    // Two periods of one date: the later entry applies.
    {"SameDateTwice", {{"010197", 10}, {"010197", 24}}, "100397", "200397", 1000, 10, 5.91,
     {{"100397", "200397", 10, 1000, 5.91}}},
    // Due after the 21st change: the 22nd and 23rd entries are consulted.
    // 16-31 October at 3 % a month over 31: 1000 x (1.03^(16/31) - 1) = 15.37;
    // 1-10 November at 1 % over 30 on 1015.37: 3.37
    {"EntriesBeyondTheTwentieth", monthly_2024_2025(), "151025", "101125", 1000, 26, 18.74,
     {{"151025", "011125", 16, 1000, 15.37}, {"011125", "101125", 10, 1015.37, 3.37}}},
};

class InterestCaseTest : public ::testing::TestWithParam<InterestCase> {};

TEST_P(InterestCaseTest, DaysSegmentsAndInterestAsWorkedOutByHand) {
    const InterestCase& c = GetParam();
    const RateTableBytes table = table_of(c.table);
    const InterestResult r = interest_for_period(table, c.due, c.paid, c.principal);
    EXPECT_EQ(r.days, c.days);
    EXPECT_NEAR(r.interest, c.interest, 1e-9);
    ASSERT_EQ(r.segments.size(), c.segments.size());
    for (std::size_t i = 0; i < c.segments.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.segments[i].from, c.segments[i].from);
        EXPECT_EQ(r.segments[i].to, c.segments[i].to);
        EXPECT_EQ(r.segments[i].days, c.segments[i].days);
        EXPECT_NEAR(r.segments[i].base, c.segments[i].base, 1e-9);
        EXPECT_NEAR(r.segments[i].interest, c.segments[i].interest, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, InterestCaseTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RatePeriodTest, TheLatestPeriodOnOrBeforeTheDate) {
    const RateTableBytes t = table_of({{"010197", 24}, {"150397", 30}, {"", 0}, {"010100", 12}});
    EXPECT_EQ(rate_period(t, "311296"), -1);
    EXPECT_EQ(rate_period(t, "010197"), 0);
    EXPECT_EQ(rate_period(t, "140397"), 0);
    EXPECT_EQ(rate_period(t, "150397"), 1);  // the last period's own date
    EXPECT_EQ(rate_period(t, "311299"), 1);
    EXPECT_EQ(rate_period(t, "010100"), 3);  // 2000 comes after 1999
    EXPECT_EQ(rate_period(t, "101026"), 3);
    EXPECT_EQ(rate_period(t, ""), -1);
}

TEST(RatePeriodTest, EveryOneOfTheTwentyFourEntriesIsConsulted) {
    const RateTableBytes t = table_of(monthly_2024_2025());
    EXPECT_EQ(rate_period(t, "150825"), 19);
    EXPECT_EQ(rate_period(t, "150925"), 20);
    EXPECT_EQ(rate_period(t, "151225"), 23);
    EXPECT_EQ(rate_period(t, "150626"), 23);
}

TEST(RateFactorTest, ConformalFactorOfYearlyAndMonthlyRates) {
    const RateTableBytes t = table_of({{"010197", 24}, {"010296", 2, "M"}, {"010396", 2, "X"}, {"010198", -100}});
    EXPECT_NEAR(rate_factor(t, 0, 365), 0.24, 1e-12);
    EXPECT_NEAR(rate_factor(t, 0, 30), std::pow(1.24, 30.0 / 365) - 1, 1e-15);
    EXPECT_NEAR(rate_factor(t, 1, 29), 0.02, 1e-12);
    EXPECT_NEAR(rate_factor(t, 2, 31), 0.02, 1e-12);  // a letter other than G is monthly
    EXPECT_EQ(rate_factor(t, 0, 0), 0.0);
    EXPECT_EQ(rate_factor(t, 3, 10), 0.0);   // no power of a non-positive number
    EXPECT_EQ(rate_factor(t, 4, 10), 0.0);   // a free entry
    EXPECT_EQ(rate_factor(t, -1, 10), 0.0);
    EXPECT_EQ(rate_factor(t, 24, 10), 0.0);
}

TEST(RateEntryTest, EighteenBytesAnEntryWithTheGapZero) {
    RateTableBytes t{};
    t.fill(0xAA);
    set_rate_entry(t, 1, {"150397", "M", 12.345});
    const unsigned char* e = t.data() + 18;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e), 7), std::string("150397\0", 7));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e + 7), 2), std::string("M\0", 2));
    EXPECT_EQ(e[9], 0);
    double v = 0;
    std::memcpy(&v, e + 10, 8);
    EXPECT_EQ(v, 12.345);
    EXPECT_EQ(t[17], 0xAA);  // entry 0 untouched
    EXPECT_EQ(t[36], 0xAA);  // entry 2 untouched
    const RateEntry back = rate_entry(t, 1);
    EXPECT_EQ(back.kt_date, "150397");
    EXPECT_EQ(back.kt_yearly, "M");
    EXPECT_EQ(back.kt_stopa, 12.345);
}

}  // namespace
}  // namespace knjiga::test
