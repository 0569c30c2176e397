/*
 * Checks typed ddmmyy dates, the calendar rules under them and the pictures that turn a date into
 * text. Typed text is either judged by check_ddmmyy, which tells a wrong shape from a day that
 * doesn't exist, or turned into a CivilDate by parse_ddmmyy. In the other direction date_text
 * fills a picture from a CivilDate, using Croatian day and month names without diacritics. Apart
 * from the test of today's date, the expected values are fixed.
 */
#include "text/date_text.h"

#include <gtest/gtest.h>

namespace knjiga {
namespace {

TEST(DateText, ChecksTypedDates) {
    struct Case {
        const char* in;
        DateCheck want;
    };
    // Blanks around the six digits are ignored, but a blank among them is a Format error.
    // Impossible is kept for six digits that name no real day, such as 310497, since April has 30
    // days.
    const Case cases[] = {
        {"010197", DateCheck::Ok},
        {"311297", DateCheck::Ok},
        {" 150397 ", DateCheck::Ok},
        {"290296", DateCheck::Ok},          // 1996 leap
        {"290297", DateCheck::Impossible},  // 1997 not
        {"290200", DateCheck::Ok},          // 00 is 2000, a leap year
        {"290201", DateCheck::Impossible},
        {"290284", DateCheck::Ok},
        {"310497", DateCheck::Impossible},
        {"300497", DateCheck::Ok},
        {"320197", DateCheck::Impossible},
        {"000197", DateCheck::Impossible},
        {"010097", DateCheck::Impossible},
        {"011397", DateCheck::Impossible},
        {"", DateCheck::Format},
        {"01019", DateCheck::Format},
        {"0101997", DateCheck::Format},
        {"01.01.97", DateCheck::Format},
        {"01 197", DateCheck::Format},
        {"ab0197", DateCheck::Format},
    };
    for (const Case& c : cases) EXPECT_EQ(check_ddmmyy(c.in), c.want) << c.in;
}

TEST(DateText, ParsesWithCenturyWindow) {
    CivilDate d;
    ASSERT_TRUE(parse_ddmmyy("150397", d));
    EXPECT_EQ(d.year, 1997);
    EXPECT_EQ(d.month, 3);
    EXPECT_EQ(d.day, 15);
    // Two-digit years fall in two centuries: 05 becomes 2005, while 80 and 97 stay in the 1900s.
    ASSERT_TRUE(parse_ddmmyy("010105", d));
    EXPECT_EQ(d.year, 2005);
    ASSERT_TRUE(parse_ddmmyy("010180", d));
    EXPECT_EQ(d.year, 1980);
    // A failed parse must leave the caller's date alone, so 31 February doesn't replace the 9.
    CivilDate untouched{1999, 9, 9};
    EXPECT_FALSE(parse_ddmmyy("310297", untouched));
    EXPECT_EQ(untouched.day, 9);
}

TEST(DateText, CalendarRules) {
    EXPECT_TRUE(is_leap_year(2000));
    // 1900 divides by 100 but not by 400, so it has no 29 February; 2000 divides by both.
    EXPECT_FALSE(is_leap_year(1900));
    EXPECT_TRUE(is_leap_year(1996));
    EXPECT_FALSE(is_leap_year(1997));
    EXPECT_EQ(days_in_month(1996, 2), 29);
    EXPECT_EQ(days_in_month(1997, 2), 28);
    EXPECT_EQ(days_in_month(1997, 11), 30);
    // A month outside 1 to 12 gives 0 days rather than an error.
    EXPECT_EQ(days_in_month(1997, 13), 0);
    // Days count from Sunday as 0, the same numbering day_name uses, so Saturday is 6.
    EXPECT_EQ(day_of_week({1997, 3, 15}), 6);   // Saturday
    EXPECT_EQ(day_of_week({2026, 12, 22}), 2);  // Tuesday
    EXPECT_EQ(day_of_week({2000, 1, 1}), 6);
    EXPECT_EQ(day_of_week({1996, 2, 29}), 4);
    EXPECT_STREQ(day_name(0), "Nedjelja");
    EXPECT_STREQ(day_name(4), "Cetvrtak");
    EXPECT_STREQ(day_name(7), "");
    EXPECT_STREQ(month_name(1), "Sijecanj");
    EXPECT_STREQ(month_name(12), "Prosinac");
    EXPECT_STREQ(month_name(0), "");
}

TEST(DateText, Pictures) {
    struct Case {
        const char* picture;
        CivilDate d;
        const char* want;
    };
    // Zd writes the day without a leading zero where dd keeps it: 5 March gives "5." in one
    // picture and "05" in the other.
    const Case cases[] = {
        {"ddmmyy", {1997, 3, 5}, "050397"},
        {"ddmmyy", {2005, 12, 31}, "311205"},
        {"DOW Zd. MMM yyyy", {1997, 3, 5}, "Srijeda 5. Ozujak 1997"},
        {"DOW Zd. MMM yyyy", {2026, 12, 22}, "Utorak 22. Prosinac 2026"},
        {"DOW Zd. MMM yyyy", {2000, 2, 28}, "Ponedjeljak 28. Veljaca 2000"},
        {"DOW Zd. MMM yyyy", {1999, 9, 1}, "Srijeda 1. Rujan 1999"},
        {"dd.mm.yyyy", {1997, 3, 5}, "05.03.1997"},
        {"DOW Zd. MMM yyyy", {1997, 2, 30}, ""},  // no such day
    };
    for (const Case& c : cases) EXPECT_EQ(date_text(c.picture, c.d), c.want) << c.want;
    EXPECT_TRUE(is_date_picture("ddmmyy"));
    EXPECT_TRUE(is_date_picture("DOW Zd. MMM yyyy"));
    // Holding date fields isn't enough to be recognised as a picture.
    EXPECT_FALSE(is_date_picture("dd.mm.yy"));
    EXPECT_FALSE(is_date_picture(""));
}

TEST(DateText, Today) {
    // The date changes from run to run, so only its length and validity can be checked.
    std::string t = today_text("ddmmyy");
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(check_ddmmyy(t), DateCheck::Ok);
    // A fixed clock reading: 2 January 2001, noon UTC, is that date in
    // every time zone within 12 hours of UTC.
    CivilDate d = civil_date_of(978436800);
    // 978307200 is midnight UTC on 1 January 2001, and the remaining 129600 seconds are 36 hours.
    EXPECT_EQ(d.year, 2001);
    EXPECT_EQ(d.month, 1);
    EXPECT_EQ(d.day, 2);
}

}  // namespace
}  // namespace knjiga
