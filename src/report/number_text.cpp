#include "report/number_text.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "report/row_format.h"
#include "screen/classic_numbers.h"

namespace knjiga {

namespace {

// printf-style into a string (formats are this file's own).
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* fmt, ...) {
    std::string out;
    va_list ap;
    va_start(ap, fmt);
    const int n = append_format(out, fmt, ap);
    va_end(ap);
    if (n < 0) return {};
    return out;
}

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The value printf rounds to with `decimals` decimals, when that rounding
// is plain: the scaled value below 2^40 and not near a half. The nearest
// whole number of units divided by the exact power of ten is the double
// reading the printed text back gives.
bool plain_round(double value, int decimals, double* out) {
    if (decimals > 15 || !std::isfinite(value)) return false;
    const double scale = kPow10[decimals];
    const double scaled = std::fabs(value) * scale;
    if (!(scaled < 1099511627776.0)) return false;
    const double whole = std::floor(scaled);
    const double frac = scaled - whole;
    if (std::fabs(frac - 0.5) <= 1e-3) return false;
    const double r = (frac > 0.5 ? whole + 1 : whole) / scale;
    *out = std::signbit(value) ? -r : r;
    return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string money_text(double value) {
    std::string s = format("%-12.2lf", value);
    const std::size_t point = s.find('.');
    if (point != std::string::npos) {
        s[point] = ',';
        // Group the integer digits by three, never right after a leading
        // minus sign nor in front of the first character.
        const std::size_t first = (!s.empty() && s[0] == '-') ? 1 : 0;
        for (std::size_t k = point; k >= first + 4; ) {
            k -= 3;
            s.insert(k, 1, '.');
        }
    }
    std::size_t last = s.size();
    while (last > 0 && !is_digit(s[last - 1])) --last;
    if (last == 0) {
        // No digit at all (not a number): the text as printed, blanks cut.
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    s.resize(last);
    return s;
}

std::string amount_text2(double value, int show_zero) {
    if (value == 0.0 && show_zero == 0) return {};
    return format("%.2lf", value);
}

std::string amount_text0(double value, int show_zero) {
    if (value == 0.0 && show_zero == 0) return {};
    return format("%.0lf", value);
}

double round_n(double value, int decimals) {
    double plain = 0;
    if (plain_round(value, decimals < 0 ? 6 : decimals, &plain)) return plain;
    const std::string s = format("%15.*lf", decimals, value);
    const ClassicNumbers point;
    return std::strtod(s.c_str(), nullptr);
}

double round2(double value) { return round_n(value, 2); }
double round3(double value) { return round_n(value, 3); }

}  // namespace knjiga
