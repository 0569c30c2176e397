#pragma once
// Croatian letters as stored texts write them: the 7-bit codes of the
// Yugoslav variant of ISO 646, in place of ten ASCII signs.
//
//     @ Ž   [ Š   \ Đ   ] Ć   ^ Č        ` ž   { š   | đ   } ć   ~ č
//
// While a terminal has Croatian letters on (the default, see
// Terminal::set_croatian_letters), it shows these codes as the letters and
// turns a typed letter into its code; the screen layer then counts them as
// letters and converts their case in upper- and lower-case fields. Files,
// index keys and printer output keep the bytes as they are.
#include <string>
#include <string_view>

namespace knjiga {

// The code of a Croatian letter, or -1 for any other character.
int croatian_code(char32_t letter);

// The letter a code stands for, or 0 for any other byte.
char32_t croatian_letter(unsigned char code);

// Upper case of a lower-case letter code (` { | } ~ to @ [ \ ] ^), lower case
// of an upper-case one; other bytes unchanged.
unsigned char croatian_upper(unsigned char c);
unsigned char croatian_lower(unsigned char c);

// What a screen cell holding the byte shows (cp437_glyph, or the letter).
char32_t screen_glyph(unsigned char byte, bool croatian);

// The byte a typed character gives: its letter code, else its code page 437
// byte; -1 when there is none.
int typed_byte(char32_t cp, bool croatian);

// In report text "|" is both the letter đ and the bar of tables and plain
// frames. It stands for the letter only between two letters ("Đur|evac");
// anywhere else ("| Ne mogu |", "|====|") it is a bar. `before` and `after`
// are the bytes beside it (0 at the start or end of a line).
bool bar_is_letter(unsigned char before, unsigned char after);

// Code page 437 text as UTF-8, the letter codes as letters when croatian.
std::string screen_utf8(std::string_view cp437, bool croatian);

}  // namespace knjiga
