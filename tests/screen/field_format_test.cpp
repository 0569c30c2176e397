/*
 * Tests how the text of one field is typed, validated, shown and read back as a number, by calling
 * plain functions on FieldDef values built in memory, with no screen behind them. The tests follow
 * the life of a value: a typed character is allowed and folded, the whole text is checked, then it
 * is laid out in cells or run through a currency format, and at last read as a double. The larger
 * tests walk a table of cases and print the case on failure, so a new rule is mostly a new row.
 * The last test repeats number conversions under the CommaLocale fixture.
 */
#include "screen/field_format.h"

#include <gtest/gtest.h>

#include "common/comma_locale.h"

#include <cmath>
#include <limits>
#include <string>

namespace knjiga {
namespace {

// max_length equals width here, so the field holds no more than it shows. Tests about longer held
// text raise max_length afterwards.
FieldDef field(CharEdit edit, int width = 10) {
    FieldDef f;
    f.edit = edit;
    f.width = width;
    f.max_length = width;
    return f;
}

// --- typing ----------------------------------------------------------------------

TEST(FieldFormat, CharacterEditsAlone) {
    struct Case {
        CharEdit edit;
        const char* allowed;
        const char* refused;
    };
    // YesNo takes d and n in both cases and refuses y. Numeric refuses the comma while typing,
    // although read_field_double accepts it in finished text. Bytes above 0x7F count as letters
    // for Alpha when they are letters of the code page, such as 0x87 and 0x80, which fold_case
    // treats as a pair.
    const Case cases[] = {
        {CharEdit::Any, "aZ09 -.,%\x82\xB3", "\x01\x1f"},
        {CharEdit::Digits, "0123456789", "a -.+,"},
        {CharEdit::YesNo, "dDnN", "yYa1 "},
        {CharEdit::Alpha, "azAZ \x87\x80\x9A", "09-._"},
        {CharEdit::Numeric, "0123456789-+.", "a ,e"},
        {CharEdit::AlNum, "azAZ09 \x81", "-._,"},
    };
    for (const Case& c : cases) {
        FieldDef f = field(c.edit);
        // Empty text and position 0 keep the position rules of Numeric out of this test. The cast
        // matters for the high bytes: where char is signed, 0x82 would arrive as a negative
        // number.
        for (const char* p = c.allowed; *p; ++p)
            EXPECT_TRUE(edit_allows(f, "", 0, static_cast<unsigned char>(*p), false))
                << static_cast<int>(c.edit) << " '" << *p << "'";
        for (const char* p = c.refused; *p; ++p)
            EXPECT_FALSE(edit_allows(f, "", 0, static_cast<unsigned char>(*p), false))
                << static_cast<int>(c.edit) << " '" << *p << "'";
    }
}

TEST(FieldFormat, CharacterSet) {
    FieldDef f = field(CharEdit::CharSet, 1);
    f.char_set = "APSZ";
    EXPECT_TRUE(edit_allows(f, "", 0, 'S', false));
    // Without conversion the set is matched by exact case, so 's' fails although 'S' is a member.
    EXPECT_FALSE(edit_allows(f, "", 0, 's', false));
    EXPECT_FALSE(edit_allows(f, "", 0, 'B', false));
    // With upper-case conversion the typed letter is converted first.
    f.case_fold = CaseFold::Upper;
    EXPECT_TRUE(edit_allows(f, "", 0, 's', false));
}

TEST(FieldFormat, NumericTakesOneSignFirstAndOnePoint) {
    FieldDef f = field(CharEdit::Numeric);
    // pos is where the character would go in text. With replacing set, the character already at
    // pos is about to vanish and does not count as an existing sign or point: '+' at 0 of "-12" is
    // refused as an insertion but taken as an overwrite.
    struct Case {
        const char* text;
        std::size_t pos;
        char c;
        bool replacing;
        bool want;
    };
    const Case cases[] = {
        {"", 0, '-', false, true},
        {"12", 0, '-', false, true},
        {"12", 1, '-', false, false},   // sign not first
        {"12", 2, '-', false, false},
        {"-12", 0, '-', false, false},  // second sign
        {"-12", 0, '+', true, true},    // replacing the sign
        {"  12", 1, '-', false, true},  // only blanks before it
        {"1.5", 3, '.', false, false},  // second point
        {"1.5", 1, '.', true, true},    // replacing the point
        {"15", 1, '.', false, true},
        {"15", 9, '7', false, true},    // past the end appends
    };
    for (const Case& c : cases)
        EXPECT_EQ(edit_allows(f, c.text, c.pos, static_cast<unsigned char>(c.c), c.replacing), c.want)
            << c.text << " @" << c.pos << " '" << c.c << "'";
}

TEST(FieldFormat, CaseConversion) {
    EXPECT_EQ(fold_case(CaseFold::Upper, 'a'), 'A');
    EXPECT_EQ(fold_case(CaseFold::Upper, 'Z'), 'Z');
    EXPECT_EQ(fold_case(CaseFold::Upper, '1'), '1');
    // Letters above 0x7F fold by their code page pairs, 0x87 to 0x80 here and 0x9A to 0x81 below.
    // The C library's toupper in the "C" locale would leave them alone.
    EXPECT_EQ(fold_case(CaseFold::Upper, 0x87), 0x80);
    EXPECT_EQ(fold_case(CaseFold::Lower, 'Q'), 'q');
    EXPECT_EQ(fold_case(CaseFold::Lower, 0x9A), 0x81);
    EXPECT_EQ(fold_case(CaseFold::None, 'a'), 'a');
}

// --- validation -----------------------------------------------------------------

TEST(FieldFormat, ValidationChecks) {
    struct Case {
        const char* what;
        FieldDef f;
        const char* text;
        FieldCheck want;
    };
    // Each row of the table copies its FieldDef, so the variants below can be derived from one
    // another without touching rows that use the base.
    FieldDef any = field(CharEdit::Any, 6);
    FieldDef req = any;
    req.required = true;
    FieldDef fill = any;
    fill.must_fill = true;
    // Six characters fill the drawn width of 6, but the field holds 8. The check measures
    // max_length, so "abcdef" passes for fill and fails for fill_shift.
    FieldDef fill_shift = fill;
    fill_shift.max_length = 8;
    FieldDef digits = field(CharEdit::Digits, 6);
    FieldDef numeric = field(CharEdit::Numeric, 12);
    FieldDef money = numeric;
    money.currency = "n ry2ny";
    FieldDef set = field(CharEdit::CharSet, 1);
    set.char_set = "APSZ";
    FieldDef date = field(CharEdit::Digits, 6);
    date.date_format = "ddmmyy";
    FieldDef yes = field(CharEdit::YesNo, 1);
    // The two spare places let a seventh digit through the length, which separates the results:
    // fewer than six characters give Incomplete, more give DateFormat, and six that name no real
    // day give BadDate.
    FieldDef wide_date = field(CharEdit::Digits, 8);
    wide_date.date_format = "ddmmyy";
    // A short text in a Digits field that must be filled gives TooFewDigits, where other edits
    // give MustFill.
    FieldDef digits_fill = digits;
    digits_fill.must_fill = true;
    // 401 digits, while the largest double is about 1.8e308. The row keeps only the c_str()
    // pointer, so this string has to outlive the table.
    const std::string huge = "1" + std::string(400, '0');
    // An empty text passes unless the field is required, even with must_fill or a date format, and
    // blanks count as empty for required. BadChar means a character the edit does not take,
    // BadInput a wrong arrangement of characters, as in "1.2.3". Two rows differ from that: a
    // character outside a set gives BadInput, and so does a comma in a numeric field without a
    // thousands format.
    const Case cases[] = {
        {"empty optional", any, "", FieldCheck::Ok},
        {"empty required", req, "", FieldCheck::Required},
        {"blank required", req, "   ", FieldCheck::Required},
        {"filled required", req, "x", FieldCheck::Ok},
        {"must fill short", fill, "abc", FieldCheck::MustFill},
        {"must fill full", fill, "abcdef", FieldCheck::Ok},
        {"must fill empty", fill, "", FieldCheck::Ok},
        {"must fill counts the held length", fill_shift, "abcdef", FieldCheck::MustFill},
        {"must fill digits short", digits_fill, "123", FieldCheck::TooFewDigits},
        {"must fill digits full", digits_fill, "123456", FieldCheck::Ok},
        {"digits", digits, "123", FieldCheck::Ok},
        {"digits letter", digits, "12a", FieldCheck::BadChar},
        {"numeric", numeric, "-12.50", FieldCheck::Ok},
        {"numeric plus", numeric, "+7", FieldCheck::Ok},
        {"numeric no digit", numeric, "-", FieldCheck::BadInput},
        {"numeric two points", numeric, "1.2.3", FieldCheck::BadInput},
        {"numeric sign inside", numeric, "1-2", FieldCheck::BadInput},
        {"numeric letter", numeric, "12x", FieldCheck::BadChar},
        {"numeric beyond a double", numeric, huge.c_str(), FieldCheck::OutOfRange},
        {"numeric separators only with the format", numeric, "1,234.50", FieldCheck::BadInput},
        {"thousands format", money, "1,234,567.50", FieldCheck::Ok},
        {"thousands format typed plainly", money, "1234.5", FieldCheck::Ok},
        {"set member", set, "S", FieldCheck::Ok},
        {"set outsider", set, "B", FieldCheck::BadInput},
        {"yes/no", yes, "d", FieldCheck::Ok},
        {"yes/no wrong", yes, "y", FieldCheck::BadChar},
        {"date", date, "290296", FieldCheck::Ok},
        {"impossible date", date, "310497", FieldCheck::BadDate},
        {"short date", date, "3104", FieldCheck::Incomplete},
        {"date beyond six digits", wide_date, "3104971", FieldCheck::DateFormat},
        {"empty date", date, "", FieldCheck::Ok},
    };
    for (const Case& c : cases) EXPECT_EQ(check_field_text(c.f, c.text), c.want) << c.what;
}

TEST(FieldFormat, CheckMessages) {
    // Ok maps to an empty text, so a caller can tell success from the message alone. The function
    // gets only the check and not the field, which is why the date message names its picture as
    // fixed text.
    EXPECT_EQ(field_check_message(FieldCheck::Ok), "");
    EXPECT_EQ(field_check_message(FieldCheck::Required), "Unos obavezan.");
    EXPECT_EQ(field_check_message(FieldCheck::MustFill), "Polje se mora popuniti.");
    EXPECT_EQ(field_check_message(FieldCheck::BadChar), "Inkorektan znak.");
    EXPECT_EQ(field_check_message(FieldCheck::BadInput), "Inkorektan unos.");
    EXPECT_EQ(field_check_message(FieldCheck::DateFormat), "Inkorektan format; unesite datum u formatu: ddmmyy");
    EXPECT_EQ(field_check_message(FieldCheck::BadDate), "Inkorektan datum; unesite ispravan datum.");
    EXPECT_EQ(field_check_message(FieldCheck::TooFewDigits), "Premalo znamenaka.");
    EXPECT_EQ(field_check_message(FieldCheck::Incomplete), "Nepotpun unos.");
    EXPECT_EQ(field_check_message(FieldCheck::OutOfRange), "Izvan ranga.");
}

// --- display --------------------------------------------------------------------

TEST(FieldFormat, JustifyAndFill) {
    EXPECT_EQ(justify_cells("ab", 5, Justify::Left), "ab   ");
    EXPECT_EQ(justify_cells("ab", 5, Justify::Right), "   ab");
    EXPECT_EQ(justify_cells("ab", 5, Justify::Right, '*'), "***ab");
    // Text that is too long loses the end away from its justification: left keeps the first
    // characters, right the last ones.
    EXPECT_EQ(justify_cells("abcdefg", 5, Justify::Left), "abcde");
    EXPECT_EQ(justify_cells("abcdefg", 5, Justify::Right), "cdefg");
    EXPECT_EQ(justify_cells("", 3, Justify::Left), "   ");
    EXPECT_EQ(justify_cells("x", 0, Justify::Left), "");
    // Fill is removed only on the side where justification adds it, at the end for Left and at the
    // start for Right.
    EXPECT_EQ(strip_fill("ab   ", Justify::Left), "ab");
    EXPECT_EQ(strip_fill("   ab", Justify::Right), "ab");
    EXPECT_EQ(strip_fill("***ab", Justify::Right, '*'), "ab");
    EXPECT_EQ(strip_fill("     ", Justify::Left), "");

    FieldDef f = field(CharEdit::Any, 5);
    f.max_length = 10;
    EXPECT_EQ(field_cells(f, "abcdefgh"), "abcde");
    // The third argument is the first character shown, for text longer than the field: from 3,
    // "abcdefgh" shows "defgh". A start past the end gives blanks, not an error.
    EXPECT_EQ(field_cells(f, "abcdefgh", 3), "defgh");
    EXPECT_EQ(field_cells(f, "abc", 7), "     ");
    f.justify = Justify::Right;
    EXPECT_EQ(field_cells(f, "12"), "   12");
    // A currency format's justification and fill win.
    FieldDef m = field(CharEdit::Numeric, 8);
    // Position 2 is the fill '*' and position 3 the justification 'l', so the four characters of
    // "1.50" are followed by four stars in eight cells.
    m.currency = "n*ln2ny";
    EXPECT_EQ(field_cells(m, "1.50"), "1.50****");
    // A number too wide for the field is not cut to some of its digits.
    EXPECT_EQ(field_cells(m, "123456.50"), "########");
}

// --- currency formats --------------------------------------------------------------

TEST(FieldFormat, ParsesCurrencyFormats) {
    CurrencyFormat f;
    // Seven positions, read in order: symbol n, fill blank, justification r, thousands y, decimals
    // 2, zero shown empty n, empty taken as a number y.
    ASSERT_TRUE(parse_currency_format("n ry2ny", &f));
    EXPECT_FALSE(f.symbol);
    EXPECT_EQ(f.fill, ' ');
    EXPECT_EQ(f.justify, Justify::Right);
    EXPECT_TRUE(f.thousands);
    EXPECT_EQ(f.decimals, 2);
    EXPECT_FALSE(f.zero_empty);
    EXPECT_TRUE(f.empty_as_number);
    // With a null output the call only checks the format, without storing it.
    for (const char* ok : {"n rn0yy", "n rn0yn", "n rn1yy", "n rn1ny", "n rn2yy", "n rn2ny", "n rn2yn", "n rn2nn",
                           "n rn3yy", "n rn3nn", "n ry2ny", "y*ln9nn"})
        EXPECT_TRUE(parse_currency_format(ok, nullptr)) << ok;
    // These have a wrong length (0, 6 or 8 characters), one wrong character in a position, or
    // capitals, which are not taken.
    for (const char* bad : {"", "n rn2y", "n rn2yyy", "x rn2yy", "n xn2yy", "n rx2yy", "n rnxyy", "n rn2xy",
                            "n rn2yx", "N RN2YY"})
        EXPECT_FALSE(parse_currency_format(bad, nullptr)) << bad;
}

TEST(FieldFormat, CurrencyFormatsInUse) {
    struct Case {
        const char* format;
        const char* text;  // what the field held
        const char* want;  // what it holds formatted
    };
    // The zero test looks at the rounded amount: "0.001" with two decimals becomes 0.00 and so
    // shows empty under "n rn2yy". Empty text under the same format first becomes the number 0 and
    // then shows empty for the same reason.
    const Case cases[] = {
        // A zero shows empty with a "y" in position 6 ...
        {"n rn2yy", "0", ""},
        {"n rn2yy", "0.001", ""},
        {"n rn2yy", "", ""},
        {"n rn2yy", "12.5", "12.50"},
        // ... and as a number with "n".
        {"n rn2ny", "0", "0.00"},
        {"n rn2ny", "", "0.00"},  // position 7 "y": an empty field becomes a number
        {"n rn2ny", "-3", "-3.00"},
        // An empty field stays empty with "n" in position 7.
        {"n rn2nn", "", ""},
        {"n rn2nn", "   ", ""},
        {"n rn2nn", "0", "0.00"},
        {"n rn2yn", "", ""},
        {"n rn2yn", "0", ""},
        {"n rn2yn", "7", "7.00"},
        {"n rn0yy", "12.4", "12"},
        {"n rn0yy", "12.6", "13"},
        {"n rn0yn", "0", ""},
        {"n rn1yy", "2.25", "2.2"},  // binary 2.25 rounds to even in printf
        {"n rn1ny", "0", "0.0"},
        {"n rn3yy", "1.5", "1.500"},
        {"n rn3nn", "", ""},
        {"n rn3nn", "0", "0.000"},
        // Thousands separators.
        {"n ry2ny", "1234567.5", "1,234,567.50"},
        {"n ry2ny", "-1234.5", "-1,234.50"},
        {"n ry2ny", "999", "999.00"},
        {"n ry2ny", "1000", "1,000.00"},
        {"n ry2ny", "100000", "100,000.00"},
        {"n ry2ny", "1,234.00", "1,234.00"},  // formatted text reads back
        {"n ry0ny", "1234567", "1,234,567"},
        // Never a negative zero.
        {"n rn2ny", "-0.001", "0.00"},
        {"n rn2ny", "-", "0.00"},
        // The symbol.
        {"y rn2ny", "5", "kn 5.00"},
    };
    for (const Case& c : cases) {
        CurrencyFormat f;
        // A format that fails to parse ends the whole test here, since f would hold nothing
        // meaningful for the comparison.
        ASSERT_TRUE(parse_currency_format(c.format, &f)) << c.format;
        EXPECT_EQ(apply_currency(f, c.text), c.want) << c.format << " \"" << c.text << "\"";
    }
}

TEST(FieldFormat, AmountsThatAreNotNumbers) {
    CurrencyFormat f;
    ASSERT_TRUE(parse_currency_format("n rn2ny", &f));
    // Infinity and NaN give empty text, so no "inf" or "nan" reaches a field.
    EXPECT_EQ(format_amount(f, std::numeric_limits<double>::infinity()), "");
    EXPECT_EQ(format_amount(f, std::nan("")), "");
    // 1e300 has 301 digits before the point; with the point and two decimals that makes 304
    // characters.
    EXPECT_EQ(format_amount(f, 1e300).size(), 304u);  // long, but no overflow
    EXPECT_EQ(fixed_text(-0.0, 2), "0.00");
    // 2.5 is exact in binary, and printf rounds the tie to the even digit, giving 2 and not 3.
    EXPECT_EQ(fixed_text(2.5, 0), "2");
    EXPECT_EQ(fixed_text(1.0, 3), "1.000");
}

TEST(FieldFormat, DecimalsAndPutDouble) {
    FieldDef plain = field(CharEdit::Numeric);
    // Without a currency format a field has two decimals. With one, position 5 of the format
    // decides.
    EXPECT_EQ(field_decimals(plain), 2);
    EXPECT_EQ(field_double_text(plain, 12.5), "12.50");
    EXPECT_EQ(field_double_text(plain, 0), "0.00");
    FieldDef qty = plain;
    qty.currency = "n rn3yy";
    EXPECT_EQ(field_decimals(qty), 3);
    EXPECT_EQ(field_double_text(qty, 2), "2.000");
    // Position 6 of "n rn3yy" is "y", so a zero put as a double shows empty, while the plain field
    // above shows "0.00".
    EXPECT_EQ(field_double_text(qty, 0), "");
    FieldDef pct = plain;
    pct.currency = "n rn1ny";
    EXPECT_EQ(field_decimals(pct), 1);
    EXPECT_EQ(field_double_text(pct, 0), "0.0");
    FieldDef amount = plain;
    amount.currency = "n ry2ny";
    EXPECT_EQ(field_double_text(amount, 1234.5), "1,234.50");
}

TEST(FieldFormat, ReadsFieldNumbers) {
    struct Case {
        const char* text;
        double want;
    };
    // Reading never fails: characters that do not belong to a number are skipped and the digits
    // around them joined, so "12abc34" is 1234. In "--5" the first minus sets the sign and the
    // second is dropped. Text without digits reads as 0.
    const Case cases[] = {
        {"", 0},
        {"   ", 0},
        {"12", 12},
        {"  12.50", 12.5},
        {"-12.5", -12.5},
        {" -3", -3},
        {"1,234,567.89", 1234567.89},  // separators dropped
        {"1.2.3", 1.23},                // the first point only
        {"12-3", 123},                  // a minus after digits is dropped
        {"--5", -5},
        {"-", 0},
        {"-.5", -0.5},
        {".5", 0.5},
        {"kn 7.25", 7.25},
        {"abc", 0},
        {"12abc34", 1234},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(read_field_double(c.text), c.want) << c.text;
    // -0.0 compares equal to 0, so the table could not notice a negative zero; only the sign bit
    // shows it.
    EXPECT_FALSE(std::signbit(read_field_double("-0")));
    EXPECT_EQ(read_field_double(std::string(400, '9')), 0);  // beyond any double
}

}  // namespace
}  // namespace knjiga

namespace knjiga {
namespace {

using testing::CommaLocale;

TEST_F(CommaLocale, FieldNumbersKeepTheirPoint) {
    FieldDef plain = field(CharEdit::Numeric);
    EXPECT_EQ(field_double_text(plain, 12.5), "12.50");
    EXPECT_EQ(fixed_text(-1234.5678, 3), "-1234.568");
    FieldDef amount = plain;
    amount.currency = "n ry2ny";
    EXPECT_EQ(field_double_text(amount, 1234.5), "1,234.50");
    // What a field shows reads back as the same number.
    EXPECT_DOUBLE_EQ(read_field_double(field_double_text(plain, 12.5)), 12.5);
}

}  // namespace
}  // namespace knjiga
