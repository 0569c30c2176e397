// Typed codes and numbers as they are stored: digits with leading zeros.
#include <gtest/gtest.h>

#include "text/text.h"

namespace knjiga {
namespace {

// Blanks are dropped wherever they stand, so " 1 2 " becomes 12 and is then padded to 000012. Too
// many digits are refused, not cut, and blank input is no code rather than all zeros.
TEST(TypedDigits, DigitsArePaddedAndAnythingElseIsNotACode) {
    const struct {
        const char* typed;
        std::size_t width;
        const char* stored;  // nullptr: not a code
    } cases[] = {
        {"12", 6, "000012"},      {" 1 2 ", 6, "000012"}, {"123456", 6, "123456"},
        {"1234567", 6, nullptr},  {"", 6, nullptr},       {"   ", 6, nullptr},
        {"12a", 6, nullptr},      {"-1", 7, nullptr},     {"0000001", 7, "0000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto got = typed_digits(c.typed, c.width);
        // Null is handled first because a std::string can't be compared with a null pointer.
        if (c.stored == nullptr) {
            EXPECT_FALSE(got.has_value());
        } else {
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(*got, c.stored);
        }
    }
}

TEST(TypedDigits, ZeroPaddedKeepsEveryDigitOfALongerNumber) {
    EXPECT_EQ(zero_padded(42, 7), "0000042");
    // The width is a minimum: eight digits stay whole at width 7.
    EXPECT_EQ(zero_padded(12345678, 7), "12345678");
    EXPECT_EQ(zero_padded(0, 6), "000000");
}

}  // namespace
}  // namespace knjiga
