#include "text/rounding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "text/classic_numbers.h"

namespace knjiga {

namespace {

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

}  // namespace

double round_n(double value, int decimals) {
    double plain = 0;
    if (plain_round(value, decimals < 0 ? 6 : decimals, &plain)) return plain;
    const ClassicNumbers point;
    const int n = std::snprintf(nullptr, 0, "%15.*lf", decimals, value);
    if (n < 0) return value;
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(s.data(), s.size(), "%15.*lf", decimals, value);
    return std::strtod(s.c_str(), nullptr);
}

double round2(double value) { return round_n(value, 2); }
double round3(double value) { return round_n(value, 3); }

}  // namespace knjiga
