#pragma once
// Code page 437, the single-byte character set of all text inside the
// program, and its conversion to and from Unicode (UTF-8) at the edge: the
// terminal, form sources and console output.
//
// Bytes 0x00-0x7F are ASCII and convert to themselves; 0x80-0xFF are the
// accented letters, box-drawing characters, Greek and mathematical signs of
// the IBM PC. Letters such as the Croatian c with caron are not in code
// page 437: converting them fails.
#include <string>
#include <string_view>

namespace knjiga {

// The Unicode code point of a code page 437 byte (ASCII for 0x00-0x7F).
char32_t cp437_to_unicode(unsigned char byte);

// What a screen cell holding the byte shows: as cp437_to_unicode, except
// that the control bytes 0x01-0x1F and 0x7F show as the PC's symbols
// (smileys, arrows, the house) and 0x00 as a blank.
char32_t cp437_glyph(unsigned char byte);

// The code page 437 byte of a code point, or -1 when code page 437 lacks it.
// U+0000-U+007F give themselves.
int unicode_to_cp437(char32_t cp);

// As unicode_to_cp437, and the PC's symbols of the control bytes (the
// arrows, smileys, the house: see cp437_glyph) give those bytes. For the
// drawn texts of forms, never for typed input.
int glyph_to_cp437(char32_t cp);

// Appends the UTF-8 encoding of a code point (U+FFFD for one that is not a
// valid scalar value).
void append_utf8(std::string& out, char32_t cp);

// Decodes the UTF-8 sequence at text[pos]; on success returns its code point
// and advances pos past it. Returns -1 (pos unchanged) for a malformed,
// truncated, overlong or surrogate sequence.
long decode_utf8(std::string_view text, std::size_t& pos);

// Code page 437 text as UTF-8. Never fails.
std::string to_utf8(std::string_view cp437);

// UTF-8 text as code page 437. Returns false when the text is not valid
// UTF-8 or holds a character code page 437 lacks; then *bad_at (if given)
// is the byte offset of the offending character and out holds the text
// converted before it. With pc_symbols the PC's symbols of the control
// bytes are taken as well (glyph_to_cp437).
bool from_utf8(std::string_view utf8, std::string& out, std::size_t* bad_at = nullptr,
               bool pc_symbols = false);

}  // namespace knjiga
