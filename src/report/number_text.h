#pragma once
// Number texts shared by every report (rounding: text/rounding.h).
#include <string>

namespace knjiga {

// Money with two decimals, a decimal comma and thousands points:
// 1234567.891 -> "1.234.567,89", 999.5 -> "999,50", -123456.78 ->
// "-123.456,78", 0 -> "0,00". No blanks around it.
std::string money_text(double value);

// "%.2lf" of the value; an empty text when the value is 0.0 and show_zero
// is 0.
std::string amount_text2(double value, int show_zero);
// The same with "%.0lf".
std::string amount_text0(double value, int show_zero);

}  // namespace knjiga
