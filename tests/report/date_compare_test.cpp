/*
 * Checks the ordering of dates written as ddmmyy text, where a plain string comparison would put
 * the day first. Tables of pairs go through date_cmp and date_cmp_fill, and sign reduces each
 * result so that its size does not matter. The second function also fills an empty bound with the
 * date it is given, so its tests look at the bound after the call as well.
 */
#include <gtest/gtest.h>

#include "report/date_compare.h"

namespace knjiga {
namespace {

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

TEST(DateCmp, YearThenMonthThenDay) {
    const struct {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"150399", "150399", 0},
        {"010100", "311299", -1},  // year 00 sorts before 99
        {"311299", "010100", 1},
        {"310198", "010298", -1},  // month decides before day
        {"020298", "010298", 1},
        {"010298", "020298", -1},
        {"311297", "010198", -1},
        {"", "010198", -1},
        {"", "", 0},
        {"0101", "010100", -1},  // short text: no year sorts first
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sign(date_cmp(c.a, c.b)), c.expected) << c.a << " " << c.b;
    }
}

TEST(DateCmpFill, EmptyBoundTakesTheDate) {
    std::string bound;
    EXPECT_EQ(date_cmp_fill(bound, "150399"), 0);
    EXPECT_EQ(bound, "150399");
}

TEST(DateCmpFill, BoundsAgainstDates) {
    const struct {
        const char* bound;
        const char* date;
        int expected;
    } cases[] = {
        {"000000", "150399", -1},
        {"999999", "150399", 1},
        {"000000", "010100", -1},
        {"010100", "311299", -1},  // 00 before 99
        {"150399", "150399", 0},
        {"310198", "010298", -1},
        {"010299", "310199", 1},
    };
    for (const auto& c : cases) {
        // A fresh copy for each row, since the function may write to its bound.
        std::string bound = c.bound;
        EXPECT_EQ(sign(date_cmp_fill(bound, c.date)), c.expected) << c.bound << " " << c.date;
        EXPECT_EQ(bound, c.bound) << "a filled bound is not changed";
    }
}

}  // namespace
}  // namespace knjiga
