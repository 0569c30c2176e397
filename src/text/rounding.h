#pragma once
// Decimal rounding of money and quantities, as the arithmetic of every
// area performs it: the rounding printf performs, the value printed with
// 2, 3 or `decimals` decimals and read back (under the C locale, whatever
// locale the process runs in). Sums add amounts through round2 (quantities
// through round3). A negative `decimals` rounds as printf does without a
// precision, to 6 decimals.

namespace knjiga {

double round2(double value);
double round3(double value);
double round_n(double value, int decimals);

}  // namespace knjiga
