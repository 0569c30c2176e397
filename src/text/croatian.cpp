/*
 * One table pairs ten ASCII codes with their letters and is searched in either direction. The
 * screen and keyboard conversions try it first when the caller's flag asks for it, and otherwise
 * fall back to the code page 437 functions. The flag is passed on each call, so no setting is
 * stored here.
 */
#include "text/croatian.h"

#include "text/cp437.h"

namespace knjiga {

namespace {

struct Letter {
    unsigned char code;
    char32_t letter;
};
constexpr Letter kLetters[] = {
    {'@', U'\u017D'}, {'[', U'\u0160'}, {'\\', U'\u0110'}, {']', U'\u0106'}, {'^', U'\u010C'},
    {'`', U'\u017E'}, {'{', U'\u0161'}, {'|', U'\u0111'},  {'}', U'\u0107'}, {'~', U'\u010D'},
};

// '@' is tested apart because A to Z lie between it and the run from '[' to '^'.
bool is_upper_code(unsigned char c) { return c == '@' || (c >= '[' && c <= '^'); }
bool is_lower_code(unsigned char c) { return c == '`' || (c >= '{' && c <= '~'); }

}  // namespace

int croatian_code(char32_t letter) {
    for (const Letter& l : kLetters)
        if (l.letter == letter) return l.code;
    return -1;
}

char32_t croatian_letter(unsigned char code) {
    for (const Letter& l : kLetters)
        if (l.code == code) return l.letter;
    return 0;
}

// The lower-case codes lie 0x20 above their capitals, as ASCII letters do.
unsigned char croatian_upper(unsigned char c) { return is_lower_code(c) ? static_cast<unsigned char>(c - 0x20) : c; }
unsigned char croatian_lower(unsigned char c) { return is_upper_code(c) ? static_cast<unsigned char>(c + 0x20) : c; }

char32_t screen_glyph(unsigned char byte, bool croatian) {
    if (croatian)
        if (char32_t l = croatian_letter(byte)) return l;
    return cp437_glyph(byte);
}

int typed_byte(char32_t cp, bool croatian) {
    // A typed '@' is no letter in the table, so it falls through and gives byte 0x40, the same
    // byte as a typed Ž.
    if (croatian)
        if (int code = croatian_code(cp); code >= 0) return code;
    return unicode_to_cp437(cp);
}

bool bar_is_letter(unsigned char before, unsigned char after) {
    auto letter = [](unsigned char b) {
        // A neighbouring '|' does not count as a letter, so in "a||b" both are bars.
        return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b != '|' && croatian_letter(b) != 0);
    };
    return letter(before) && letter(after);
}

std::string screen_utf8(std::string_view cp437, bool croatian) {
    if (!croatian) return to_utf8(cp437);
    std::string out;
    out.reserve(cp437.size());
    for (char c : cp437) {
        const unsigned char b = static_cast<unsigned char>(c);
        // Zero means no letter, so a zero byte also takes the second branch.
        if (char32_t l = croatian_letter(b)) append_utf8(out, l);
        else append_utf8(out, cp437_to_unicode(b));
    }
    return out;
}

}  // namespace knjiga
