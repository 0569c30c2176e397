/*
 * Holds append_format to the text vsnprintf gives for the same format and arguments. SAME passes
 * both through the helpers ours and reference and compares the two strings. reference switches to
 * the C locale's numbers for its call while ours does not, so the formatter has to produce the
 * decimal point by itself. read_back turns printf's rounding into a double, against which round2
 * and round3 are checked. The comma-locale test at the end uses literal expected values instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "common/comma_locale.h"
#include "text/rounding.h"
#include "report/row_format.h"
#include "text/classic_numbers.h"

namespace knjiga {
namespace {

// What vsnprintf writes under the C locale's numbers.
std::string reference(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text has to be shorter than buf: vsnprintf returns the full length even when it cuts, and
// that length is what gets copied. Using n also keeps zero bytes in the result.
std::string reference(const char* format, ...) {
    const ClassicNumbers point;
    char buf[8192];
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    return n < 0 ? std::string("<error>") : std::string(buf, static_cast<std::size_t>(n));
}

// The double a text printed with `decimals` decimals reads back as.
double read_back(double v, int decimals) {
    const std::string t = reference("%.*f", decimals, v);
    const ClassicNumbers point;
    return std::strtod(t.c_str(), nullptr);
}

std::string ours(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Returns what was added after the 7-character prefix. A negative result, a changed prefix or a
// count that differs from the added length gives "<bad count>", which is not reference's
// "<error>", so SAME fails even when both refuse a format.
std::string ours(const char* format, ...) {
    std::string out = "prefix:";  // appended, never replaced
    va_list ap;
    va_start(ap, format);
    const int n = append_format(out, format, ap);
    va_end(ap);
    if (n < 0 || out.compare(0, 7, "prefix:") != 0 || out.size() != 7 + static_cast<std::size_t>(n))
        return "<bad count>";
    return out.substr(7);
}

// Each case formats the same arguments both ways.
#define SAME(...) EXPECT_EQ(ours(__VA_ARGS__), reference(__VA_ARGS__)) << #__VA_ARGS__

TEST(RowFormat, DoublesRoundAsPrintf) {
    // 0.125 and 0.375 are exact ties and go to the even digit, 0.12 and 0.38, while 1.005 is
    // stored just below its written value and gives 1.00. -0.004 keeps its sign as "-0.00".
    // 4503599627370497 is 2^52 + 1, where a double has no room left for a fraction.
    const double values[] = {0.0, -0.0, 0.004, -0.004, 0.005, -0.005, 0.015, 0.125, 0.375, 1.005, 2.675, 0.5,
                             1.5, 2.5, -2.5, 3.5, 1234567.891, -123456.785, 999.995, 999.994999, 9.9999995,
                             1e-300, 123.456, -0.0001, 1e9 + 0.005, 1e10 + 0.125, 4503599627370497.0, 1e15,
                             1.23e17, -9.87e22, 1e300, -1e300, 0.1 + 0.2, 100.0 / 3};
    for (double v : values) {
        SAME("%12.2lf", v);
        SAME("%.2lf", v);
        SAME("%11.3lf", v);
        SAME("%-4.2lf|", v);
        SAME("%.0lf", v);
        SAME("%3.0lf", v);
        SAME("%lf", v);
        SAME("%f", v);
        SAME("%5.1lf", v);
        SAME("%11.8lf", v);
        SAME("%015.3f", v);
        const char* left_zero = "%-015.3f|";  // "0" is ignored beside "-"
        SAME(left_zero, v);
        SAME("%.15f", v);
        SAME("%.16f", v);
        SAME("%1.2f", v);  // width below the text
    }
}

TEST(RowFormat, NotFiniteDoubles) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double v : {inf, -inf, nan, -nan}) {
        SAME("%12.2lf", v);
        SAME("%-8.3f|", v);
        // printf pads infinities and nans with blanks even when the 0 flag is given.
        SAME("%08.1f", v);
    }
}

TEST(RowFormat, RandomAmountsMatchPrintf) {
    std::mt19937_64 gen(20261222);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> scale(0, 14);
    std::uniform_int_distribution<long> cents(-100000000, 100000000);
    for (int i = 0; i < 200000; ++i) {
        // Amounts as read from files: whole cents and mills, and arbitrary
        // values of every size.
        const double v = i % 3 == 0   ? static_cast<double>(cents(gen)) / 100
                         : i % 3 == 1 ? static_cast<double>(cents(gen)) / 1000
                                      : unit(gen) * std::pow(10.0, scale(gen));
        const std::string got = ours("%12.2lf%11.3lf%.0lf%8.3lf", v, v, v, v);
        const std::string want = reference("%12.2lf%11.3lf%.0lf%8.3lf", v, v, v, v);
        ASSERT_EQ(got, want) << std::hexfloat << v;
        ASSERT_EQ(round2(v), read_back(v, 2)) << std::hexfloat << v;
        // -0.0 == 0.0 holds, so a sign lost on a value such as -0.0004 would pass the comparison
        // below without this check.
        ASSERT_EQ(std::signbit(round3(v)), std::signbit(read_back(v, 3))) << std::hexfloat << v;
        ASSERT_EQ(round3(v), read_back(v, 3)) << std::hexfloat << v;
    }
}

TEST(RowFormat, Strings) {
    const char* texts[] = {"", "A", "ARTIKL BROJ 00001", "exactly seven", "a text far longer than any field it goes in"};
    for (const char* t : texts) {
        SAME("%s", t);
        SAME("[%-27.27s]", t);
        SAME("[%12s]", t);
        SAME("[%2.2s]", t);
        SAME("[%.3s]", t);
        SAME("[%-1.1s]", t);
        SAME("[%-19.10s]", t);
        SAME("[%.0s]", t);
        SAME("[%-s]", t);
        SAME("[%70s]", t);
    }
    const char unterminated[4] = {'1', '2', '3', '4'};  // precision stops the read
    // Points at '3' and '4', the last two bytes, so reading a third would leave the array.
    SAME("[%2.2s]", unterminated + 2);
}

TEST(RowFormat, IntegersCharactersAndPercent) {
    // The smallest long has no positive counterpart, so its digits cannot be had by simply
    // negating it.
    const long values[] = {0, 7, -7, 42, 999999, -1000000, 2147483647L, std::numeric_limits<long>::min(),
                           std::numeric_limits<long>::max()};
    for (long v : values) {
        SAME("%ld|%7ld|%-7ld|%07ld|%1ld", v, v, v, v, v);
        const char* left_zero = "%lld|%-05lld|";
        SAME(left_zero, static_cast<long long>(v), static_cast<long long>(v));
        const int i = static_cast<int>(v);
        SAME("%d|%4d|%-3d|%03d|%i", i, i, i, i, i);
    }
    SAME("%c%c%c|%3c|%-3c|", 'a', 179, '|', 'x', 'y');
    SAME("100%% %s", "done");
    SAME("%c", 0);  // a zero byte is part of the text
}

TEST(RowFormat, UnusualFormatsGoToPrintf) {
    SAME("%+d % d %#x %u %e %g %5.1e %.3g", 5, 6, 255, 7u, 1234.5, 0.0001, -3.25, 2.0 / 3);
    // Each * takes an int from the arguments ahead of the value it formats, which gives "
    // 42|3.14     |abc".
    SAME("%*d|%-*.*f|%.*s", 6, 42, 9, 2, 3.14159, 3, "abcdef");
    SAME("%.3d|%5.2d", 7, -3);
    SAME("%hd %hhd %zu", 70000, 300, static_cast<std::size_t>(12));
    SAME("%Lf", 1.5L);
    const char* odd[] = {"%5%|%p", "text, then a lone %"};
    SAME(odd[0], static_cast<void*>(nullptr));
    std::string out = "kept";  // a format printf refuses leaves the text as it was
    EXPECT_EQ(append_formatf(out, odd[1]), -1);
    EXPECT_EQ(out, "kept");
    SAME("%-5000.2f|", 1.25);
}

TEST(RowFormat, LongRows) {
    const std::string wide(3000, 'x');
    // 3000 + 1 + 12 + 1 + 3000 = 6014 characters, still within reference's buffer.
    SAME("%s|%12.2lf|%s", wide.c_str(), 1.5, wide.c_str());
    SAME("%4000.3f", -2.5);
}

// The user's locale has a decimal comma: report numbers keep the point.
class RowFormatComma : public testing::CommaLocale {};

TEST_F(RowFormatComma, NumbersKeepThePoint) {
    // -0.0625 and 0.125 are exact ties, so they go to the even digit: -0.062 and 0.12.
    EXPECT_EQ(ours("%12.2lf|%.3f|%.2f", 1234.5, -0.0625, 0.125), "     1234.50|-0.062|0.12");
    EXPECT_EQ(ours("%e|%.1f", 1.5, 1e300).substr(0, 13), "1.500000e+00|");
    EXPECT_EQ(round2(2.675), 2.67);
    EXPECT_EQ(round3(-1.0625), -1.062);
}

}  // namespace
}  // namespace knjiga
