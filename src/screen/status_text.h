#pragma once
// Status texts: the line shown while the cursor is in a field. Inside one,
// "%A" followed by one to four hexadecimal digits (optionally ended by ";")
// switches the display attribute of the characters after it, and "%%" is a
// percent sign:
//   "Tip racuna: %A080STUVZ%A007 - Ulazni"
//     -> ("Tip racuna: ", default) ("STUVZ", 0x080) (" - Ulazni", 0x007)
// The hex digits are read greedily, up to four: "%A0080A" is code 0x0080
// followed by the text "A"; use ";" to end a shorter code before a letter
// that is a hex digit ("%A80;A"). A "%" followed by anything else, and "%A"
// without a hex digit, stand for themselves.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace knjiga {

struct StatusRun {
    int attr = -1;     // attribute code of the text, -1 = the status line's own
    std::string text;  // code page 437, never empty
};

// Splits a status text into runs of one attribute, in order. Runs with no
// characters are left out; neighbouring runs of one attribute are joined.
std::vector<StatusRun> split_status_text(std::string_view text);

// The characters the status text shows, without attribute codes.
std::string status_plain_text(std::string_view text);

}  // namespace knjiga
