/*
 * Both comparisons visit offsets 4, 2 and 0 and stop at the first difference, which is reduced to
 * -1 or 1.
 */
#include "report/date_compare.h"

namespace knjiga {

namespace {

std::string_view tail(std::string_view s, std::size_t pos) {
    // substr throws when pos lies past the end, so a short date yields an empty text here.
    return pos < s.size() ? s.substr(pos) : std::string_view();
}

std::string_view part(std::string_view s, std::size_t pos) {
    return pos < s.size() ? s.substr(pos, 2) : std::string_view();
}

int sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

}  // namespace

int date_cmp(std::string_view a, std::string_view b) {
    // "010100" against "311299" is settled at once, "00" before "99", giving -1.
    for (std::size_t pos : {4u, 2u, 0u}) {
        const int c = tail(a, pos).compare(tail(b, pos));
        if (c != 0) return sign(c);
    }
    return 0;
}

int date_cmp_fill(std::string& bound, std::string_view date) {
    if (bound.empty()) bound.assign(date);
    for (std::size_t pos : {4u, 2u, 0u}) {
        const int c = part(bound, pos).compare(part(date, pos));
        if (c != 0) return sign(c);
    }
    return 0;
}

}  // namespace knjiga
