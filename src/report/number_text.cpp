#include "report/number_text.h"

#include <cstdarg>
#include <cstdio>

#include "report/row_format.h"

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

}  // namespace knjiga
