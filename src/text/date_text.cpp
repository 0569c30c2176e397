/*
 * Turns typed six-digit dates into calendar dates and calendar dates into text, following a
 * picture scanned from left to right. Reading and writing share one validity test, which rests on
 * the month lengths and the leap-year rule, so a date that was read successfully can also be
 * written. Today's text takes the system clock through local time and then the same picture scan.
 */
#include "text/date_text.h"

#include <cstdio>

namespace knjiga {

namespace {

constexpr const char* kDayNames[7] = {"Nedjelja", "Ponedjeljak", "Utorak", "Srijeda",
                                      "Cetvrtak", "Petak",       "Subota"};
constexpr const char* kMonthNames[12] = {"Sijecanj", "Veljaca", "Ozujak",   "Travanj",
                                         "Svibanj",  "Lipanj",  "Srpanj",   "Kolovoz",
                                         "Rujan",    "Listopad", "Studeni", "Prosinac"};

// Strips spaces only, not tabs. The result is a view into the caller's text and lives no longer
// than that text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool valid(const CivilDate& d) {
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= days_in_month(d.year, d.month);
}

// Writes the last two digits of a value that is not negative: 7 gives "07".
void two_digits(std::string& out, int v) {
    out.push_back(static_cast<char>('0' + v / 10 % 10));
    out.push_back(static_cast<char>('0' + v % 10));
}

}  // namespace

bool is_date_picture(std::string_view picture) {
    return picture == kDatePictureShort || picture == kDatePictureLong;
}

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    if (month == 2 && is_leap_year(year)) return 29;
    return kDays[month - 1];
}

int full_year(int yy) { return yy >= 80 ? 1900 + yy : 2000 + yy; }

// January and February count with the year before, which puts the leap day at the end of the
// counted year. For 22 December 2026 the sum is 2026 + 506 - 20 + 5 + 4 + 22 = 2543, and the
// remainder by 7 is 2, Tuesday.
int day_of_week(const CivilDate& d) {
    // Sakamoto's method.
    static constexpr int t[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    int y = d.year - (d.month < 3 ? 1 : 0);
    // Keeps the index inside the table when the month is out of range.
    int m = d.month >= 1 && d.month <= 12 ? d.month : 1;
    int r = (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d.day) % 7;
    // In C++ the remainder of a negative sum is negative or zero, so it is shifted into 0 to 6.
    return r < 0 ? r + 7 : r;
}

const char* day_name(int dow) { return dow >= 0 && dow < 7 ? kDayNames[dow] : ""; }
const char* month_name(int month) { return month >= 1 && month <= 12 ? kMonthNames[month - 1] : ""; }

DateCheck check_ddmmyy(std::string_view text) {
    CivilDate d;
    std::string_view s = trim(text);
    if (s.size() != 6) return DateCheck::Format;
    for (char c : s)
        if (c < '0' || c > '9') return DateCheck::Format;
    d.day = (s[0] - '0') * 10 + (s[1] - '0');
    d.month = (s[2] - '0') * 10 + (s[3] - '0');
    d.year = full_year((s[4] - '0') * 10 + (s[5] - '0'));
    // The digits are known to be good by now, so a failure here concerns the calendar: 310499 asks
    // for day 31 of a month with 30.
    return valid(d) ? DateCheck::Ok : DateCheck::Impossible;
}

bool parse_ddmmyy(std::string_view text, CivilDate& out) {
    // Checking first means that out is written only with a complete, valid date, and that the
    // digit arithmetic below needs no tests.
    if (check_ddmmyy(text) != DateCheck::Ok) return false;
    std::string_view s = trim(text);
    out.day = (s[0] - '0') * 10 + (s[1] - '0');
    out.month = (s[2] - '0') * 10 + (s[3] - '0');
    out.year = full_year((s[4] - '0') * 10 + (s[5] - '0'));
    return true;
}

std::string date_text(std::string_view picture, const CivilDate& d) {
    if (!valid(d)) return {};
    std::string out;
    std::size_t i = 0;
    // substr shortens itself at the end of the picture, so a token that no longer fits simply
    // compares unequal. The comparison is case-sensitive, which keeps "MMM" and "mm" apart.
    auto at = [&](std::string_view token) { return picture.substr(i, token.size()) == token; };
    while (i < picture.size()) {
        if (at("DOW")) {
            out += day_name(day_of_week(d));
            i += 3;
        } else if (at("MMM")) {
            out += month_name(d.month);
            i += 3;
        } else if (at("yyyy")) {
            // The four-letter token must be tried before "yy"; otherwise "yyyy" would match twice
            // and 2026 would come out as "2626".
            char buf[8];
            // The validity test above limits the year to 9999, so four digits and the terminator
            // fit the buffer.
            std::snprintf(buf, sizeof buf, "%04d", d.year);
            out += buf;
            i += 4;
        } else if (at("yy")) {
            two_digits(out, d.year % 100);
            i += 2;
        } else if (at("Zd")) {
            out += std::to_string(d.day);
            i += 2;
        } else if (at("dd")) {
            two_digits(out, d.day);
            i += 2;
        } else if (at("mm")) {
            two_digits(out, d.month);
            i += 2;
        } else {
            // Copied to the output as it is, like the blanks and the full stop of the long
            // picture.
            out.push_back(picture[i++]);
        }
    }
    return out;
}

CivilDate civil_date_of(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    CivilDate d;
    // tm counts years from 1900 and months from 0, while CivilDate holds the full year and months
    // from 1.
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    return d;
}

std::string today_text(std::string_view picture) { return date_text(picture, civil_date_of(std::time(nullptr))); }

}  // namespace knjiga
