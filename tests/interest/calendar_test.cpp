// The calendar of the interest calculations: day counts across month,
// year and century ends, leap years, and the order of dates.
#include <gtest/gtest.h>

#include "interest/calendar.h"

namespace knjiga {
namespace {

struct Between {
    const char* from;
    const char* to;
    long days;
};

TEST(CalendarTest, DaysBetweenCountsRealDaysAcrossYearAndCenturyEnds) {
    const Between cases[] = {
        {"311295", "010196", 1},    // a year end
        {"010196", "010197", 366},  // 1996 is a leap year
        {"010197", "010198", 365},
        {"201225", "100126", 21},   // a delay across a year end of this century
        {"201299", "100100", 21},   // across the turn of the century
        {"010200", "010300", 29},   // 2000 is a leap year
        {"010201", "010301", 28},
        {"010180", "010181", 366},  // 1980, the first year a date can name
        {"311279", "010180", -36524},  // 2079 is the last: it comes after 1980
        {"100397", "200397", 10},
        {"200397", "100397", -10},
        {"", "010197", 0},          // no date
        {"010197", "320197", 0},
    };
    for (const Between& c : cases) EXPECT_EQ(days_between(c.from, c.to), c.days) << c.from << " " << c.to;
}

TEST(CalendarTest, YearAndMonthLengthsReadTheCentury) {
    EXPECT_EQ(days_in_year("010196"), 366);
    EXPECT_EQ(days_in_year("010197"), 365);
    EXPECT_EQ(days_in_year("010100"), 366);
    EXPECT_EQ(days_in_year("010125"), 365);
    EXPECT_EQ(days_in_month("010296"), 29);
    EXPECT_EQ(days_in_month("010200"), 29);
    EXPECT_EQ(days_in_month("010226"), 28);
    EXPECT_EQ(days_in_month("010426"), 30);
    EXPECT_EQ(days_in_month("011226"), 31);
    EXPECT_EQ(days_in_month("999999"), 0);
    EXPECT_EQ(day_number("010180"), 1);
    EXPECT_EQ(day_number(""), 0);
}

TEST(CalendarTest, DatesOfThisCenturyComeAfterThoseOfTheLast) {
    EXPECT_LT(interest_date_cmp("311299", "010100"), 0);
    EXPECT_GT(interest_date_cmp("010126", "311225"), 0);
    EXPECT_EQ(interest_date_cmp("150397", "150397"), 0);
    EXPECT_LT(interest_date_cmp("", "010180"), 0);
}

}  // namespace
}  // namespace knjiga
