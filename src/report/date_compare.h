#pragma once
// Comparison of "ddmmyy" dates: year first, then month, then day, each
// compared as text. Years have two digits and no century, so "00" sorts
// before "99". A date shorter than six characters compares by what it has
// (a missing part sorts before any present one).
#include <string>
#include <string_view>

namespace knjiga {

// <0 when a is earlier, 0 when equal, >0 when a is later: compares the
// texts from position 4 (year), then from position 2, then from 0.
int date_cmp(std::string_view a, std::string_view b);

// A report filter bound against a date. An empty bound is first set to the
// date (so an unfilled filter matches). Then both are compared as
// year, month, day: <0 when the bound is earlier than the date, 0 when
// equal, >0 when later.
int date_cmp_fill(std::string& bound, std::string_view date);

}  // namespace knjiga
