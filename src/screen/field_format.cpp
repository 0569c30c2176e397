/*
 * Decides what a field may hold and converts between its text, its screen cells and a number,
 * keeping no state apart from one constant table. Typing and validation share the same
 * per-character test, but typing folds case first and judges the text as it would become, while
 * validation takes the finished text and returns the first failure. Numbers travel from text to
 * double through one lenient reader and back through one fixed-point writer, on which the currency
 * layout is built. The currency format is kept as a string and parsed again at each use; one that
 * doesn't parse counts as no format.
 */
#include "screen/field_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "text/croatian.h"
#include "text/date_text.h"

namespace knjiga {

namespace {

// Upper / lower case pairs of the accented letters of code page 437.
struct CasePair {
    unsigned char lower, upper;
};
// A letter without a pair here, such as 0x83, still counts as a letter but passes through
// fold_case unchanged.
constexpr CasePair kCasePairs[] = {
    {0x87, 0x80},  // c cedilla
    {0x81, 0x9A},  // u diaeresis
    {0x82, 0x90},  // e acute
    {0x84, 0x8E},  // a diaeresis
    {0x86, 0x8F},  // a ring
    {0x91, 0x92},  // ae
    {0x94, 0x99},  // o diaeresis
    {0xA4, 0xA5},  // n tilde
};

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// Strips blanks only, not tabs or fill characters. The result points into the caller's buffer and
// must not outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool is_letter(unsigned char c, bool croatian) {
    return is_cp437_letter(c) || (croatian && croatian_letter(c) != 0);
}

// The character edit alone, without context (Numeric: any of its characters).
bool edit_char_ok(const FieldDef& f, unsigned char c, bool croatian) {
    // c is unsigned so that codes from 0x80 up pass the Any test; as a signed char they would be
    // negative and fall below 0x20.
    switch (f.edit) {
    case CharEdit::Any: return c >= 0x20;
    case CharEdit::Digits: return is_digit(c);
    case CharEdit::YesNo: return c == 'd' || c == 'D' || c == 'n' || c == 'N';
    case CharEdit::Alpha: return c == ' ' || is_letter(c, croatian);
    case CharEdit::Numeric: return is_digit(c) || c == '-' || c == '+' || c == '.';
    case CharEdit::AlNum: return c == ' ' || is_digit(c) || is_letter(c, croatian);
    case CharEdit::CharSet: return c != 0 && f.char_set.find(static_cast<char>(c)) != std::string::npos;
    }
    return false;
}

// Blank text passes as a number, yet a lone sign or point doesn't, since at least one digit is
// needed. ".5" and "5." both pass. With thousands, a comma may stand anywhere after the first
// digit and before the point.
bool is_number_text(std::string_view s, bool thousands) {
    s = trim(s);
    if (s.empty()) return true;
    std::size_t i = 0;
    if (s[0] == '-' || s[0] == '+') ++i;
    int digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (is_digit(c)) ++digits;
        else if (c == '.' && !point) point = true;
        else if (c == ',' && thousands && !point && digits > 0) continue;
        else return false;
    }
    return digits > 0;
}

}  // namespace

bool is_cp437_letter(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    // The gap from 0x9B to 0x9F holds currency signs, not letters; 0xE1 is the sharp s, standing
    // apart from the other letters.
    return (c >= 0x80 && c <= 0x9A) || (c >= 0xA0 && c <= 0xA5) || c == 0xE1;
}

unsigned char fold_case(CaseFold fold, unsigned char c, bool croatian) {
    if (fold == CaseFold::None) return c;
    bool up = fold == CaseFold::Upper;
    // Croatian codes are tried first, so a code that is also an ASCII letter or in the pair table
    // gets its Croatian counterpart.
    if (croatian && croatian_letter(c)) return up ? croatian_upper(c) : croatian_lower(c);
    if (c >= 'a' && c <= 'z') return up ? static_cast<unsigned char>(c - 'a' + 'A') : c;
    if (c >= 'A' && c <= 'Z') return up ? c : static_cast<unsigned char>(c - 'A' + 'a');
    for (const CasePair& p : kCasePairs) {
        if (up && c == p.lower) return p.upper;
        if (!up && c == p.upper) return p.lower;
    }
    return c;
}

bool edit_allows(const FieldDef& f, std::string_view text, std::size_t pos, unsigned char c, bool replacing,
                 bool croatian) {
    // Folding comes before the test: under Upper, a set holding only "AB" accepts a typed 'a'.
    c = fold_case(f.case_fold, c, croatian);
    if (!edit_char_ok(f, c, croatian)) return false;
    if (f.edit != CharEdit::Numeric) return true;
    // Numeric: one sign, as the first character; one decimal point.
    if (pos > text.size()) pos = text.size();
    // Builds the text as it would be after the keystroke and judges that. With "12", '-' at
    // position 0 gives "-12" and passes; at position 1 it gives "1-2" and is refused because "1"
    // stands before the sign. Replacing the point of "1.5" with another point passes, inserting a
    // second one doesn't.
    std::string after(text);
    if (replacing && pos < after.size()) after[pos] = static_cast<char>(c);
    else after.insert(after.begin() + static_cast<std::ptrdiff_t>(pos), static_cast<char>(c));
    int signs = 0, points = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        char k = after[i];
        if (k == '-' || k == '+') {
            ++signs;
            // Only blanks may stand before the sign.
            if (trim(std::string_view(after).substr(0, i)).size() != 0) return false;
        } else if (k == '.') {
            ++points;
        }
    }
    return signs <= 1 && points <= 1;
}

// The order of checks decides which message the user gets: emptiness, then length, then characters
// or number, then date.
FieldCheck check_field_text(const FieldDef& f, std::string_view text, bool croatian) {
    std::string_view t = trim(text);
    if (t.empty()) return f.required ? FieldCheck::Required : FieldCheck::Ok;
    // Blanks at the ends don't count as filled. The limit is the field's whole capacity: with
    // width 2 and max_length 6, "123" fails although it covers the visible cells.
    if (f.must_fill && static_cast<int>(t.size()) < std::max(f.width, f.max_length))
        return f.edit == CharEdit::Digits ? FieldCheck::TooFewDigits : FieldCheck::MustFill;
    CurrencyFormat cf;
    bool currency = !f.currency.empty() && parse_currency_format(f.currency, &cf);
    if (currency || f.edit == CharEdit::Numeric) {
        std::string_view n = t;
        // format_amount puts "kn " before the number, so it has to come off here, or the field's
        // own formatted text would fail the number test.
        if (currency && cf.symbol && n.substr(0, 2) == "kn") n = trim(n.substr(2));
        if (!is_number_text(n, currency && cf.thousands)) {
            // Tells a foreign character from a badly built number: in a Numeric field "1a" is
            // BadChar, "1-2" is BadInput. Comma and blank are exempt, so "1,2" without thousands
            // is BadInput too.
            for (char c : n)
                if (!edit_char_ok(f, static_cast<unsigned char>(c), croatian) && c != ',' && c != ' ') return FieldCheck::BadChar;
            return FieldCheck::BadInput;
        }
        // Guards against a digit string too long for a double, which read_field_double would turn
        // into 0.
        if (!field_number_in_range(n)) return FieldCheck::OutOfRange;
    } else {
        for (char c : t) {
            unsigned char u = static_cast<unsigned char>(c);
            if (f.edit == CharEdit::CharSet && u == ' ') return FieldCheck::BadInput;
            if (!edit_char_ok(f, u, croatian)) return f.edit == CharEdit::CharSet ? FieldCheck::BadInput : FieldCheck::BadChar;
        }
    }
    if (f.date_format == kDatePictureShort) {
        switch (check_ddmmyy(t)) {
        case DateCheck::Ok: break;
        case DateCheck::Format:
            // When the date's form is wrong, digits alone that are too few, like "1203", give
            // Incomplete; "12.3" gives DateFormat.
            return t.size() < 6 && t.find_first_not_of("0123456789") == std::string_view::npos ? FieldCheck::Incomplete
                                                                                              : FieldCheck::DateFormat;
        case DateCheck::Impossible: return FieldCheck::BadDate;
        }
    }
    return FieldCheck::Ok;
}

std::string field_check_message(FieldCheck check) {
    switch (check) {
    case FieldCheck::Ok: return "";
    case FieldCheck::Required: return "Unos obavezan.";
    case FieldCheck::MustFill: return "Polje se mora popuniti.";
    case FieldCheck::BadChar: return "Inkorektan znak.";
    case FieldCheck::BadInput: return "Inkorektan unos.";
    // Uses the same constant that check_field_text compares date_format with, so the picture in
    // the message matches the one checked.
    case FieldCheck::DateFormat: return std::string("Inkorektan format; unesite datum u formatu: ") + kDatePictureShort;
    case FieldCheck::BadDate: return "Inkorektan datum; unesite ispravan datum.";
    case FieldCheck::TooLarge: return "Iznos polja prevelik.";
    case FieldCheck::TooFewDigits: return "Premalo znamenaka.";
    case FieldCheck::Incomplete: return "Nepotpun unos.";
    case FieldCheck::OutOfRange: return "Izvan ranga.";
    }
    return "";
}

// For a positive width the result has exactly width bytes. "12345" in 3 cells becomes "123" when
// left justified and "345" otherwise; a width of 0 or less gives an empty string.
std::string justify_cells(std::string_view text, int width, Justify justify, char fill) {
    if (width <= 0) return {};
    std::size_t w = static_cast<std::size_t>(width);
    if (text.size() >= w) {
        return std::string(justify == Justify::Left ? text.substr(0, w) : text.substr(text.size() - w));
    }
    std::string pad(w - text.size(), fill);
    return justify == Justify::Left ? std::string(text) + pad : pad + std::string(text);
}

std::string field_cells(const FieldDef& f, std::string_view text, int offset) {
    Justify j = f.justify;
    char fill = ' ';
    CurrencyFormat cf;
    if (!f.currency.empty() && parse_currency_format(f.currency, &cf)) {
        j = cf.justify;
        fill = cf.fill;
        // The width test comes first because a negative width cast to size_t would become a huge
        // length.
        if (f.width > 0 && text.size() > static_cast<std::size_t>(f.width))
            return std::string(static_cast<std::size_t>(f.width), '#');
    }
    // An offset at or past the end leaves no text, so the cells show only fill; substr would throw
    // for an offset past the end.
    if (j == Justify::Left && offset > 0)
        text = static_cast<std::size_t>(offset) < text.size() ? text.substr(static_cast<std::size_t>(offset))
                                                              : std::string_view{};
    return justify_cells(text, f.width, j, fill);
}

// Right-justified cells "***12.50" with fill '*' give "12.50"; cells holding nothing but fill give
// an empty text.
std::string strip_fill(std::string_view cells, Justify justify, char fill) {
    if (justify == Justify::Left)
        while (!cells.empty() && cells.back() == fill) cells.remove_suffix(1);
    else
        while (!cells.empty() && cells.front() == fill) cells.remove_prefix(1);
    return std::string(trim(cells));
}

// Writes to out only after all seven positions have passed, so a caller's CurrencyFormat keeps its
// defaults when the string is refused.
bool parse_currency_format(std::string_view s, CurrencyFormat* out) {
    auto yn = [](char c, bool& v) {
        if (c == 'y') v = true;
        else if (c == 'n') v = false;
        else return false;
        return true;
    };
    if (s.size() != 7) return false;
    CurrencyFormat f;
    if (!yn(s[0], f.symbol)) return false;
    f.fill = s[1];
    // The cast lets fill characters from the upper half of the code page through, where char is
    // signed.
    if (static_cast<unsigned char>(f.fill) < 0x20) return false;
    if (s[2] == 'l') f.justify = Justify::Left;
    else if (s[2] == 'r') f.justify = Justify::Right;
    else return false;
    if (!yn(s[3], f.thousands)) return false;
    if (s[4] < '0' || s[4] > '9') return false;
    f.decimals = s[4] - '0';
    if (!yn(s[5], f.zero_empty) || !yn(s[6], f.empty_as_number)) return false;
    if (out) *out = f;
    return true;
}

std::string fixed_text(double value, int decimals) {
    if (!std::isfinite(value)) return {};
    if (decimals < 0) decimals = 0;
    if (decimals > 9) decimals = 9;
    // The longest result fits: 309 integer digits, a sign, a point and 9 decimals make 320
    // characters.
    char buf[400];
    // to_chars writes "." whatever the locale, which the number readers here rely on.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return {};
    std::string s(buf, r.ptr);
    // Rounding can leave a sign on zero: -0.004 with 2 decimals comes out as "-0.00" and becomes
    // "0.00".
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

std::string format_amount(const CurrencyFormat& fmt, double value) {
    std::string s = fixed_text(value, fmt.decimals);
    if (s.empty()) return s;
    // Zero is judged on the rounded text, so 0.004 with 2 decimals counts as zero and can show as
    // empty.
    bool zero = s.find_first_not_of("-0.") == std::string::npos;
    if (zero && fmt.zero_empty) return {};
    if (fmt.thousands) {
        std::size_t start = s[0] == '-' ? 1 : 0;
        std::size_t end = s.find('.');
        if (end == std::string::npos) end = s.size();
        std::string grouped = s.substr(0, start);
        for (std::size_t i = start; i < end; ++i) {
            // Counts digits left before the point. For "1234567.50" end is 7, so commas go in at i
            // = 1 (6 left) and i = 4 (3 left). Starting after the sign keeps "-123" from becoming
            // "-,123".
            if (i > start && (end - i) % 3 == 0) grouped.push_back(',');
            grouped.push_back(s[i]);
        }
        grouped += s.substr(end);
        s = std::move(grouped);
    }
    if (fmt.symbol) s = "kn " + s;
    return s;
}

std::string apply_currency(const CurrencyFormat& fmt, std::string_view text) {
    std::string_view t = trim(text);
    if (fmt.fill != ' ') {
        while (!t.empty() && t.front() == fmt.fill) t.remove_prefix(1);
        while (!t.empty() && t.back() == fmt.fill) t.remove_suffix(1);
    }
    if (t.empty() && !fmt.empty_as_number) return {};
    // Commas and "kn " are dropped on reading, so "kn 1,234.50" is read back as 1234.5. Empty text
    // reads as 0 and then follows the zero_empty rule.
    return format_amount(fmt, read_field_double(t));
}

int field_decimals(const FieldDef& f) {
    CurrencyFormat cf;
    if (!f.currency.empty() && parse_currency_format(f.currency, &cf)) return cf.decimals;
    return 2;
}

std::string field_double_text(const FieldDef& f, double value) {
    CurrencyFormat cf;
    if (!f.currency.empty() && parse_currency_format(f.currency, &cf)) return format_amount(cf, value);
    return fixed_text(value, 2);
}

namespace {

// The number of a field's text as read_field_double reads it; false when it
// lies beyond the range of a double.
bool read_number(std::string_view text, double& out) {
    // Set before any return, so a text without digits, or one out of range, leaves 0 behind.
    out = 0;
    std::string kept;
    bool negative = false, point = false;
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (is_digit(c)) {
            kept.push_back(ch);
        } else if (c == '.') {
            // A later point is dropped but the digits after it stay: "1.2.3" reads as 1.23.
            if (!point) kept.push_back('.');
            // A minus counts only before the first kept digit or point: "kn -5" is -5, "12-" is
            // 12.
            point = true;
        } else if (c == '-' && kept.empty()) {
            negative = true;
        }
    }
    if (kept.empty() || kept == ".") return true;
    double v = 0;
    // kept holds only digits and at most one point, so from_chars uses it whole, independent of
    // the locale.
    auto r = std::from_chars(kept.data(), kept.data() + kept.size(), v);
    if (r.ec != std::errc() || !std::isfinite(v)) return false;
    // Leaves zero without a sign, so "-0" gives 0 and not negative zero.
    out = negative && v != 0 ? -v : v;
    return true;
}

}  // namespace

double read_field_double(std::string_view text) {
    double v = 0;
    return read_number(text, v) ? v : 0;
}

bool field_number_in_range(std::string_view text) {
    double v = 0;
    return read_number(text, v);
}

}  // namespace knjiga
