/*
 * Checks the conversions between code page 437 bytes, Unicode code points and UTF-8 in both
 * directions. The plain mapping keeps control bytes as they are, while the glyph mapping gives the
 * picture such a byte draws. from_utf8 accepts those pictures only when its last argument is true,
 * and on refused input the tests look at both the offset reported and the text left in the output.
 */
#include "text/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace knjiga {
namespace {

TEST(Cp437, EveryByteRoundTripsThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    std::string back;
    ASSERT_TRUE(from_utf8(to_utf8(all), back));
    EXPECT_EQ(back, all);
    // A byte with no way back would give -1 here and fail with its number printed.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<unsigned char>(b))), b) << b;
}

TEST(Cp437, KnownCharacters) {
    const std::pair<unsigned char, char32_t> known[] = {
        {'A', U'A'},      {0x80, U'\u00C7'}, {0x81, U'\u00FC'}, {0x9A, U'\u00DC'},
        {0xB3, U'\u2502'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'},
        {0xDA, U'\u250C'}, {0xD9, U'\u2518'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'},
        {0xF8, U'\u00B0'}, {0xFF, U'\u00A0'},
    };
    for (const auto& [byte, cp] : known) EXPECT_EQ(cp437_to_unicode(byte), cp) << int(byte);
    EXPECT_EQ(to_utf8("\xC9\xCD\xBB"), "╔═╗");
    EXPECT_EQ(to_utf8("a\nb\r\f"), "a\nb\r\f");  // console control bytes stay
}

TEST(Cp437, GlyphsOfControlBytes) {
    EXPECT_EQ(cp437_glyph(0), U' ');
    EXPECT_EQ(cp437_glyph(1), U'\u263A');
    EXPECT_EQ(cp437_glyph(0x7F), U'\u2302');
    EXPECT_EQ(cp437_glyph('x'), U'x');
    EXPECT_EQ(cp437_glyph(0xC4), U'\u2500');
}

TEST(Cp437, DrawnSymbolsOfControlBytesOnlyWhenAskedFor) {
    // A form's foot draws the arrows; typed input never yields a control byte.
    std::string out;
    EXPECT_TRUE(from_utf8("\u2190\u2192", out, nullptr, true));
    EXPECT_EQ(out, "\x1b\x1a");
    EXPECT_FALSE(from_utf8("\u2190", out));
    // Byte 0 is left out because it draws as a space, and this loop needs a space to map back to
    // 0x20.
    for (int b = 1; b < 0x80; ++b)
        EXPECT_EQ(glyph_to_cp437(cp437_glyph(static_cast<unsigned char>(b))), b) << b;
    EXPECT_EQ(glyph_to_cp437(U'\u010D'), -1);  // c with caron
}

TEST(Cp437, CharactersCodePage437LacksAreRefused) {
    struct Case {
        const char* utf8;
        // Byte offset where the refused sequence starts: in "a\xC3" the cut-off lead byte sits at
        // 1.
        std::size_t bad_at;
        // Text converted ahead of the refusal, which stays in the output.
        const char* before;
    };
    const Case cases[] = {
        {"abc\xC4\x8D" "d", 3, "abc"},   // c with caron
        {"\xC5\xA0", 0, ""},             // S with caron
        {"x\xE2\x82\xAC", 1, "x"},       // euro sign
        {"ok\xF0\x9F\x98\x80", 2, "ok"}, // emoji
        {"a\xC3", 1, "a"},               // truncated
        {"\xC0\xAF", 0, ""},             // overlong
        {"\xED\xA0\x80", 0, ""},         // surrogate
        {"\x80", 0, ""},                 // stray continuation byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::string out;
        // No case expects 99, so an offset that was never written fails.
        std::size_t at = 99;
        EXPECT_FALSE(from_utf8(c.utf8, out, &at));
        EXPECT_EQ(at, c.bad_at);
        EXPECT_EQ(out, c.before);
    }
    EXPECT_EQ(unicode_to_cp437(U'\u010D'), -1);
    std::string out;
    EXPECT_TRUE(from_utf8("Racun \xC3\xBC", out));  // u with diaeresis is there
    EXPECT_EQ(out, "Racun \x81");
}

TEST(Cp437, Utf8EncodeDecode) {
    // One code point for each UTF-8 length, from one byte to four.
    for (char32_t cp : {U'\u0041', U'\u00E9', U'\u2550', U'\U0001F600'}) {
        std::string s;
        append_utf8(s, cp);
        std::size_t pos = 0;
        EXPECT_EQ(decode_utf8(s, pos), static_cast<long>(cp));
        EXPECT_EQ(pos, s.size());
    }
    std::string s;
    // A surrogate has no UTF-8 form, so U+FFFD is written in its place.
    append_utf8(s, 0xD800);
    EXPECT_EQ(s, "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace knjiga
