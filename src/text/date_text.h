#pragma once
// Dates as forms show them.
//
// "ddmmyy": six digits, day, month and a two-digit year. A two-digit year
// yy is the year 1900 + yy from 80 to 99 and 2000 + yy from 00 to 79; for
// the leap-year test that makes every year divisible by 4 a leap year
// (00 is 2000, a leap year), so 290200 is a valid date and 290201 is not.
//
// "DOW Zd. MMM yyyy": the long picture of the menus' "today" line, for
// example "Utorak 22. Prosinac 2026". In a picture
//   DOW   the day name: Nedjelja, Ponedjeljak, Utorak, Srijeda, Cetvrtak,
//         Petak, Subota
//   Zd    the day of the month without a leading zero (1 .. 31)
//   dd    the day with two digits
//   MMM   the month name: Sijecanj, Veljaca, Ozujak, Travanj, Svibanj,
//         Lipanj, Srpanj, Kolovoz, Rujan, Listopad, Studeni, Prosinac
//   mm    the month with two digits
//   yyyy  the year with four digits
//   yy    the year with two digits
// and every other character stands for itself.
#include <ctime>
#include <string>
#include <string_view>

namespace knjiga {

struct CivilDate {
    int year = 2000;  // full year
    int month = 1;    // 1 .. 12
    int day = 1;      // 1 .. 31
};

inline constexpr const char* kDatePictureShort = "ddmmyy";
inline constexpr const char* kDatePictureLong = "DOW Zd. MMM yyyy";

// True for the pictures fields may carry: "ddmmyy" and "DOW Zd. MMM yyyy".
bool is_date_picture(std::string_view picture);

bool is_leap_year(int year);              // Gregorian
int days_in_month(int year, int month);   // 0 for a month outside 1 .. 12
int full_year(int yy);                    // 80..99 -> 19yy, 00..79 -> 20yy
// Day of the week, 0 = Sunday (Nedjelja) .. 6 = Saturday (Subota).
int day_of_week(const CivilDate& d);
const char* day_name(int dow);    // "" outside 0 .. 6
const char* month_name(int month);  // "" outside 1 .. 12

enum class DateCheck {
    Ok,
    Format,      // not six digits
    Impossible,  // six digits, but no such day ("310499", "290201", "001297")
};
// Checks a typed "ddmmyy" date (blanks around it are ignored).
DateCheck check_ddmmyy(std::string_view text);
// Reads a "ddmmyy" date; false (out untouched) unless check_ddmmyy is Ok.
bool parse_ddmmyy(std::string_view text, CivilDate& out);

// The date in a picture (see above); a date outside the calendar gives "".
std::string date_text(std::string_view picture, const CivilDate& d);

// The local calendar date of a clock reading.
CivilDate civil_date_of(std::time_t t);
// Today (the system clock, local time) in a picture: "ddmmyy" -> "221226".
std::string today_text(std::string_view picture);

}  // namespace knjiga
