// Croatian letters: typed on a UTF-8 keyboard they are stored as their
// 7-bit codes, and the screen shows those codes as the letters.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "text/croatian.h"
#include "screen/field_format.h"

namespace knjiga {
namespace {

TEST(Croatian, LettersAndTheirCodes) {
    const struct {
        const char* letter;
        char32_t cp;
        unsigned char code, upper;
    } cases[] = {
        {"Č", U'\u010C', '^', '^'}, {"č", U'\u010D', '~', '^'}, {"Ć", U'\u0106', ']', ']'},
        {"ć", U'\u0107', '}', ']'}, {"Š", U'\u0160', '[', '['}, {"š", U'\u0161', '{', '['},
        {"Ž", U'\u017D', '@', '@'}, {"ž", U'\u017E', '`', '@'}, {"Đ", U'\u0110', '\\', '\\'},
        {"đ", U'\u0111', '|', '\\'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(croatian_code(c.cp), c.code);
        EXPECT_EQ(croatian_letter(c.code), c.cp);
        EXPECT_EQ(typed_byte(c.cp, true), c.code);
        EXPECT_EQ(typed_byte(c.cp, false), -1);  // code page 437 lacks it
        EXPECT_EQ(croatian_upper(c.code), c.upper);
        // In each row the expected value comes to upper + 0x20, the same distance as between ASCII
        // cases: '^' is 0x5E and '~' is 0x7E.
        EXPECT_EQ(croatian_lower(c.upper), croatian_upper(c.code) == c.code && c.code != c.upper ? c.code : c.upper + 0x20);
        EXPECT_EQ(screen_glyph(c.code, true), c.cp);
        EXPECT_EQ(screen_glyph(c.code, false), static_cast<char32_t>(c.code));
    }
    // Outside the ten letters the two lookups signal "none" differently, -1 for a code and 0 for a
    // letter. croatian_upper leaves a plain 'a' alone, so ASCII letters need their own conversion.
    EXPECT_EQ(croatian_code(U'a'), -1);
    EXPECT_EQ(croatian_letter('a'), 0u);
    EXPECT_EQ(croatian_upper('a'), 'a');
    EXPECT_EQ(screen_utf8("^ETVRTAK {UMA | \xb3", true), "ČETVRTAK šUMA đ │");
    EXPECT_EQ(screen_utf8("a|b", false), "a|b");
}

}  // namespace
}  // namespace knjiga

namespace knjiga::test {

TEST_F(EngineTest, CroatianLettersAreStoredAsTheirCodesAndShownAsLetters) {
    open_for_entry("engine_data", "d_naziv");  // an upper-case field
    term.type("čačkalica šđž ćĆ<End>");
    EXPECT_EQ(screen.sm_form_input(), key::XMIT);
    // Conversion to upper case covers the codes too: č is stored as '^' rather than '~', and both
    // ć and Ć end as ']'. The doubled backslash is one character, the code of Đ.
    EXPECT_EQ(field("d_naziv"), "^A^KALICA [\\@ ]]");
    EXPECT_NE(term.row_utf8(1).find("ČAČKALICA ŠĐŽ ĆĆ"), std::string::npos) << term.row_utf8(1);
    // A field without case conversion keeps lower-case letters.
    screen.sm_field_goto("d_napomena");
    term.type("Ćup đak<End>");
    EXPECT_EQ(screen.sm_form_input(), key::XMIT);
    EXPECT_EQ(field("d_napomena"), "]up |ak");
    EXPECT_NE(term.row_utf8(3).find("Ćup đak"), std::string::npos) << term.row_utf8(3);
}

TEST_F(EngineTest, WithCroatianLettersOffTheSignsAreThemselves) {
    term.set_croatian_letters(false);
    open_for_entry("engine_data", "d_napomena");
    screen.sm_field_put("d_naziv", "A");
    // Counted after the form is set up, so the difference below covers the typing alone.
    const int bells = term.bell_count();
    term.type("a|b~č<End>");
    EXPECT_EQ(screen.sm_form_input(), key::XMIT);
    // The | and ~ are stored as typed, and the refused č leaves no trace in the field except the
    // bell.
    EXPECT_EQ(field("d_napomena"), "a|b~");
    EXPECT_EQ(term.bell_count(), bells + 1);  // č: code page 437 lacks it
    EXPECT_NE(term.row_utf8(3).find("a|b~"), std::string::npos) << term.row_utf8(3);
}

// edit_allows judges one character as it is entered, check_field_text a whole text, and both must
// agree on the last argument, which turns the letters on. With it "^A}A" stands for ČAćA and
// passes; without it '^' and '}' are signs and the text is a BadChar.
TEST_F(EngineTest, CroatianLettersAreLettersForALettersOnlyField) {
    FieldDef alpha;
    alpha.edit = CharEdit::Alpha;
    alpha.width = alpha.max_length = 10;
    EXPECT_TRUE(edit_allows(alpha, "", 0, '^', false, true));
    EXPECT_FALSE(edit_allows(alpha, "", 0, '^', false, false));
    EXPECT_EQ(check_field_text(alpha, "^A}A", true), FieldCheck::Ok);
    EXPECT_EQ(check_field_text(alpha, "^A}A", false), FieldCheck::BadChar);
}

}  // namespace knjiga::test
