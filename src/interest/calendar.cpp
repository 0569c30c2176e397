/*
 * Turns "ddmmyy" texts into day numbers, so that delays and date order become plain integer
 * arithmetic. A text that does not parse gives 0, which no real date has.
 */
#include "interest/calendar.h"

#include "text/date_text.h"

namespace knjiga {

namespace {

constexpr int kFirstYear = 1980;

bool parse(std::string_view date, CivilDate& d) { return parse_ddmmyy(date, d); }

}  // namespace

bool is_interest_date(std::string_view date) {
    CivilDate d;
    return parse(date, d);
}

int days_in_year(std::string_view date) {
    CivilDate d;
    if (!parse(date, d)) return 0;
    return is_leap_year(d.year) ? 366 : 365;
}

int days_in_month(std::string_view date) {
    CivilDate d;
    if (!parse(date, d)) return 0;
    return days_in_month(d.year, d.month);
}

long day_number(std::string_view date) {
    CivilDate d;
    if (!parse(date, d)) return 0;
    long n = d.day;
    // For "010381": 1 + 31 + 28 = 60 within the year, then 366 for 1980, giving 426.
    for (int m = 1; m < d.month; ++m) n += days_in_month(d.year, m);
    for (int y = kFirstYear; y < d.year; ++y) n += is_leap_year(y) ? 366 : 365;
    return n;
}

long days_between(std::string_view from, std::string_view to) {
    // Without this check a missing date would count as day 0 and give a false span: "" to "010181"
    // would be 367 days.
    if (!is_interest_date(from) || !is_interest_date(to)) return 0;
    return day_number(to) - day_number(from);
}

int interest_date_cmp(std::string_view a, std::string_view b) {
    const long x = day_number(a), y = day_number(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace knjiga
