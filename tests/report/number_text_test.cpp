/*
 * Checks how amounts become text and how they are rounded. Tables of values go through money_text,
 * which groups with points and has a decimal comma, and through amount_text2 and amount_text0,
 * which group nothing and keep a decimal point. The rounding tests pin halves and decimals that
 * binary cannot hold exactly, and the last test repeats some calls under the CommaLocale fixture.
 */
#include <gtest/gtest.h>

#include "common/comma_locale.h"
#include "report/number_text.h"
#include "text/rounding.h"

namespace knjiga {
namespace {

TEST(MoneyText, GroupsThousandsWithDecimalComma) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1234567.891, "1.234.567,89"},
        {999.5, "999,50"},
        {-123456.78, "-123.456,78"},
        {0.0, "0,00"},
        {-0.004, "-0,00"},
        {0.5, "0,50"},
        {1000.0, "1.000,00"},
        {-1000.0, "-1.000,00"},
        {-100.0, "-100,00"},
        {123456.0, "123.456,00"},
        {-999999.999, "-1.000.000,00"},
        {1e12, "1.000.000.000.000,00"},
    };
    for (const auto& c : cases) EXPECT_EQ(money_text(c.value), c.text) << c.value;
}

// 1e300 has 301 digits before the decimal comma, so one digit stands before the first point. Only
// the two ends are checked, because the double is not exactly a power of ten and its lower digits
// are not zeros.
TEST(MoneyText, HugeValueDoesNotOverflow) {
    const std::string t = money_text(1e300);
    EXPECT_EQ(t.substr(0, 2), "1.");
    EXPECT_EQ(t.substr(t.size() - 3), ",00");
}

// Only an exact zero, of either sign, becomes empty: 0.001 still prints as "0.00" with show_zero
// off. Whole amounts round halves to even, 12.5 to "12" and 3.5 to "4".
TEST(AmountText, ZeroIsEmptyUnlessAsked) {
    const struct {
        double value;
        int show_zero;
        const char* two;
        const char* none;
    } cases[] = {
        {0.0, 0, "", ""},
        {0.0, 1, "0.00", "0"},
        {-0.0, 0, "", ""},
        {12.5, 0, "12.50", "12"},
        {-3.126, 0, "-3.13", "-3"},
        {1234.6, 1, "1234.60", "1235"},
        {3.5, 0, "3.50", "4"},
        {0.001, 0, "0.00", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(amount_text2(c.value, c.show_zero), c.two) << c.value;
        EXPECT_EQ(amount_text0(c.value, c.show_zero), c.none) << c.value;
    }
}

TEST(Rounding, AsPrintfRounds) {
    EXPECT_DOUBLE_EQ(round2(1.005), 1.0);  // 1.00499999... in binary
    EXPECT_DOUBLE_EQ(round2(2.675), 2.67);
    EXPECT_DOUBLE_EQ(round2(-1.236), -1.24);
    EXPECT_DOUBLE_EQ(round2(0.125), 0.12);  // exact half: to even
    EXPECT_DOUBLE_EQ(round3(1.2345), 1.234);
    EXPECT_DOUBLE_EQ(round3(0.0005), 0.001);
    EXPECT_DOUBLE_EQ(round_n(123.456789, 4), 123.4568);
    EXPECT_DOUBLE_EQ(round_n(2.5, 0), 2.0);
    EXPECT_DOUBLE_EQ(round_n(3.5, 0), 4.0);
    EXPECT_DOUBLE_EQ(round_n(123.4567891, -1), 123.456789);  // printf's default 6
    EXPECT_DOUBLE_EQ(round2(1e20), 1e20);
}

TEST(Rounding, SumOfRoundedAmounts) {
    double sum = 0;
    // Rounding each amount before adding gives 0.30; rounding only the total would start from
    // about 0.315.
    for (int i = 0; i < 3; ++i) sum += round2(0.105);  // 0.1049999... -> 0.10
    EXPECT_DOUBLE_EQ(round2(sum), 0.3);
}

}  // namespace
}  // namespace knjiga

namespace knjiga {
namespace {

using testing::CommaLocale;

TEST_F(CommaLocale, NumberTextsKeepTheirPoint) {
    EXPECT_EQ(money_text(1234567.891), "1.234.567,89");
    EXPECT_EQ(amount_text2(12.5, 1), "12.50");
    EXPECT_EQ(amount_text0(12.5, 1), "12");
    EXPECT_DOUBLE_EQ(round2(12.345678), 12.35);
    EXPECT_DOUBLE_EQ(round3(0.12345), 0.123);
}

}  // namespace
}  // namespace knjiga
