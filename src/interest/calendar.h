#pragma once
// The calendar of the interest calculations, on dates as forms and records
// hold them: "ddmmyy", the two-digit year read as the date fields read it
// (80..99 -> 19yy, 00..79 -> 20yy, text/date_text.h), so that a delay
// across the turn of the century counts its real days and 2000 is a leap
// year. A text that is not a possible date ("", "310499") is "no date".
//
// Stored bytes stay as they are: only the arithmetic reads the century.
#include <string_view>

namespace knjiga {

// True when the text is a possible "ddmmyy" date (blanks around it ignored).
bool is_interest_date(std::string_view date);

// 366 in a leap year, else 365; 0 for no date.
int days_in_year(std::string_view date);
// The length of the date's month, 28 .. 31; 0 for no date.
int days_in_month(std::string_view date);

// The date's day counted from 1 January 1980 (day 1), the first day a
// two-digit year can name: dd + the days of the months before it in its
// year + the days of every full year from 1980 on. 0 for no date.
long day_number(std::string_view date);
// day_number(to) - day_number(from): the days from one date to the other,
// negative when `to` is earlier. 0 when either is no date.
long days_between(std::string_view from, std::string_view to);

// Calendar order of two dates: <0, 0, >0 as a is earlier, the same day or
// later. No date sorts before every date.
int interest_date_cmp(std::string_view a, std::string_view b);

}  // namespace knjiga
