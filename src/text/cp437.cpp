/*
 * Constant tables hold the byte-to-code-point mapping, and the reverse direction searches the same
 * tables, so a changed entry changes both ways at once. UTF-8 is written and read one code point
 * at a time, and the whole-string conversions loop over those single steps. A failure travels
 * upward as a negative number until the string conversion turns it into false and an offset.
 * Nothing is kept between calls.
 */
#include "text/cp437.h"

#include <array>

namespace knjiga {

namespace {

// The index is the byte minus 0x80, so the order of the entries is the mapping itself. The note at
// the end of a row is the byte of its first entry.
constexpr char32_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// The PC's symbols for the control bytes 0x00-0x1F.
constexpr char32_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

}  // namespace

char32_t cp437_to_unicode(unsigned char byte) {
    return byte < 0x80 ? static_cast<char32_t>(byte) : kHigh[byte - 0x80];
}

char32_t cp437_glyph(unsigned char byte) {
    // The unsigned parameter matters here: with a signed char, bytes from 0x80 up would be
    // negative and pass this test.
    if (byte < 0x20) return kLow[byte];
    if (byte == 0x7F) return 0x2302;
    return cp437_to_unicode(byte);
}

int unicode_to_cp437(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    // A linear search, where the position found gives the byte: U+00E9 stands at index 2 and
    // returns 0x82.
    for (int i = 0; i < 128; ++i)
        if (kHigh[i] == cp) return 0x80 + i;
    return -1;
}

void append_utf8(std::string& out, char32_t cp) {
    // The replacement comes before the length is chosen, so a surrogate leaves as the three bytes
    // of U+FFFD and the branches below see only encodable values.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // The lead byte takes the bits above the lowest six: U+00E9 becomes C3 A9.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+2502 becomes E2 94 82.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Works on local values and moves pos only after the last check. A caller that wants to continue
// after -1 must advance pos itself, or it meets the same byte again.
long decode_utf8(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) return -1;
    unsigned char b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
        ++pos;
        return b;
    }
    int extra = 0;
    // min is the smallest code point that needs the sequence's length. C0 AF yields 0x2F, which is
    // below 0x80, and is refused as overlong.
    unsigned long cp = 0, min = 0;
    if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1Fu; min = 0x80; }
    else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0Fu; min = 0x800; }
    else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07u; min = 0x10000; }
    else return -1;
    // pos is below the size here, so the subtraction cannot wrap. The lead byte counts among the
    // bytes left, hence "<=": with two bytes left, a three-byte sequence is cut off.
    if (text.size() - pos <= static_cast<std::size_t>(extra)) return -1;
    for (int k = 1; k <= extra; ++k) {
        unsigned char c = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(k)]);
        if ((c & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (c & 0x3Fu);
    }
    // The upper bound is needed because a four-byte sequence has room for values up to 0x1FFFFF.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    pos += static_cast<std::size_t>(extra) + 1;
    return static_cast<long>(cp);
}

std::string to_utf8(std::string_view cp437) {
    std::string out;
    // Only a starting size: bytes from 0x80 up grow to two or three bytes each.
    out.reserve(cp437.size());
    for (char c : cp437) append_utf8(out, cp437_to_unicode(static_cast<unsigned char>(c)));
    return out;
}

int glyph_to_cp437(char32_t cp) {
    const int byte = unicode_to_cp437(cp);
    if (byte >= 0) return byte;
    // Starts at 1 because entry 0 is a space, which the search above has already answered with
    // 0x20.
    for (int i = 1; i < 0x20; ++i)
        if (kLow[i] == cp) return i;
    return cp == 0x2302 ? 0x7F : -1;
}

bool from_utf8(std::string_view utf8, std::string& out, std::size_t* bad_at, bool pc_symbols) {
    out.clear();
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // Kept because decode_utf8 moves pos past a well-formed character even when no byte exists
        // for it; the offset reported must be that character's start.
        std::size_t at = pos;
        long cp = decode_utf8(utf8, pos);
        int byte = cp < 0 ? -1
                   : pc_symbols ? glyph_to_cp437(static_cast<char32_t>(cp))
                                : unicode_to_cp437(static_cast<char32_t>(cp));
        if (byte < 0) {
            if (bad_at) *bad_at = at;
            return false;
        }
        out.push_back(static_cast<char>(byte));
    }
    return true;
}

}  // namespace knjiga
