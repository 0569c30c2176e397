#pragma once
// The pure rules of a field: which characters it takes, how its text is
// checked, shown and read as a number. Texts are code page 437. A field's
// "text" is its content without fill blanks; its "cells" are what its
// on-screen positions show.
//
// Currency format: seven letters read position by position
//   1  y/n    a currency symbol ("kn ") before the number
//   2  char   fill character of the free positions
//   3  l/r    justify left / right
//   4  y/n    a thousands separator (",") every three digits
//   5  digit  decimal places (zeros appended)
//   6  y/n    a zero value shows as an empty field
//   7  y/n    an empty field is formatted as a number (n: it stays empty)
// The decimal point is ".". So "n rn2yy" shows 0 as empty, "n rn2ny" shows
// it as "0.00", "n rn2nn" leaves an empty field empty and "n ry2ny" shows
// 1234567.5 as "1,234,567.50".
#include <string>
#include <string_view>

#include "screen/form.h"

namespace knjiga {

// --- typing -------------------------------------------------------------------

// True for the letters of code page 437 (ASCII letters and the accented
// letters of the upper half).
bool is_cp437_letter(unsigned char c);

// Whether the field's character edit lets c be typed at position pos of its
// text (replacing text[pos] when replacing is true, else inserted before
// it). Numeric takes digits, one sign as the first character and one
// decimal point; YesNo takes d, D, n, N (the letters of the yes/no
// question); Alpha letters and blanks; AlNum letters, digits and blanks;
// CharSet one character of the field's set. Case conversion is applied to c
// before the test. With croatian, the Croatian letter codes (croatian.h)
// are letters too.
bool edit_allows(const FieldDef& f, std::string_view text, std::size_t pos, unsigned char c, bool replacing,
                 bool croatian = false);

// The character as the field's case conversion makes it (ASCII, the
// accented pairs of code page 437 and, with croatian, the Croatian letter
// codes); other characters unchanged.
unsigned char fold_case(CaseFold fold, unsigned char c, bool croatian = false);

// --- validation -----------------------------------------------------------------

enum class FieldCheck {
    Ok,
    Required,    // "Unos obavezan."
    MustFill,    // "Polje se mora popuniti."
    BadChar,     // "Inkorektan znak." (a character the edit refuses)
    BadInput,    // "Inkorektan unos." (not a number; not one of the set)
    DateFormat,  // "Inkorektan format; unesite datum u formatu: ddmmyy"
    BadDate,     // "Inkorektan datum; unesite ispravan datum."
    TooLarge,    // "Iznos polja prevelik." (the formatted number does not fit)
    TooFewDigits,  // "Premalo znamenaka." (a must-fill field of digits not full)
    Incomplete,    // "Nepotpun unos." (a date of fewer than six digits)
    OutOfRange,    // "Izvan ranga." (a number beyond the range of the machine)
};

// Checks a field's text as validation does: required (empty fails), must
// fill (a non-empty text must fill every position the field holds; an
// empty one is left to "required"; a field of digits has too few digits),
// the character edit over the whole
// text, a numeric edit or currency format (a number: sign, digits with
// optional thousands separators, one point) and a "ddmmyy" date. An empty
// field passes every check but "required".
// With croatian, the Croatian letter codes count as letters.
FieldCheck check_field_text(const FieldDef& f, std::string_view text, bool croatian = false);

// The screen layer's message for a failed check; "" for Ok.
std::string field_check_message(FieldCheck check);

// --- display ------------------------------------------------------------------

// A text laid into width cells: left or right justified, the free cells
// filled with fill. A text longer than width keeps its first (left) or last
// (right) width characters.
std::string justify_cells(std::string_view text, int width, Justify justify, char fill = ' ');

// The cells of a field showing text: its currency format's justification
// and fill when it has one, else its own justification and blanks. offset
// (a shifting field scrolled to the right) drops that many leading
// characters of a left-justified text first. A number of a currency field
// that is wider than the field shows as "#" in every cell, never cut to
// some of its digits.
std::string field_cells(const FieldDef& f, std::string_view text, int offset = 0);

// The text of the cells: fill characters removed at the free end (trailing
// for left, leading for right justification) and blanks at both ends.
std::string strip_fill(std::string_view cells, Justify justify, char fill = ' ');

// --- currency formats and numbers ---------------------------------------------------

struct CurrencyFormat {
    bool symbol = false;
    char fill = ' ';
    Justify justify = Justify::Right;
    bool thousands = false;
    int decimals = 2;
    bool zero_empty = false;
    bool empty_as_number = false;
};

// Reads a seven-letter format; false for anything else (out may be null to
// check only).
bool parse_currency_format(std::string_view text, CurrencyFormat* out);

// A value as the format shows it (no fill): "" for a zero value when the
// format says so and for a value that is not a finite number; never "-0.00".
std::string format_amount(const CurrencyFormat& fmt, double value);

// A field's text after its currency format is applied (on leaving the
// field, or when code puts a text): an empty text stays empty unless
// position 7 says to format it; otherwise the number read as
// read_field_double reads it, formatted.
std::string apply_currency(const CurrencyFormat& fmt, std::string_view text);

// Decimals a number put into the field gets: position 5 of its currency
// format, else 2.
int field_decimals(const FieldDef& f);

// The text put_double puts into a field: formatted by its currency format
// when it has one, else with 2 decimals ("12.50", "-3.00").
std::string field_double_text(const FieldDef& f, double value);

// A number with the given decimals, no separators; never "-0.00"; "" when
// the value is not a finite number.
std::string fixed_text(double value, int decimals);

// The number in a field's text: keeps the digits, a leading minus (one
// before the first digit or point) and the first decimal point; everything
// else is dropped. An empty text, one without digits, or a number beyond
// the range of a double is 0.
double read_field_double(std::string_view text);
// False when the number of the text lies beyond the range of a double.
bool field_number_in_range(std::string_view text);

}  // namespace knjiga
