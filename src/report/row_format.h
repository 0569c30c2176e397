#pragma once
// printf-style formatting of report rows without the C library's cost for
// the conversions reports use: %c, %s (width, precision, "-"), %d / %i /
// %ld / %lld (width, "-", "0") and %f / %lf (width, precision up to 15,
// "-", "0"), and "%%". The text is always the bytes vsnprintf writes under
// the C locale (decimal point, no grouping) with the same arguments: a
// number whose rounding is not plain (a half in the last place, beyond
// 10^12 in the last place, not finite) is printed by snprintf, and a format
// with anything else ("*", "+", " ", "#", %e, %g, %x, %u, %p, ...) is
// handed whole to vsnprintf.
#include <cstdarg>
#include <string>

namespace knjiga {

// Appends the formatted text to out. Returns the number of bytes appended,
// or -1 (out as it was) when vsnprintf fails. The format must be the
// program's own text.
int append_format(std::string& out, const char* format, va_list args);
int append_formatf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace knjiga
