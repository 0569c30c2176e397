#pragma once
// A viewer for long texts on the terminal (screen reports): the text fills
// rows 0-22, the status line (row 23) shows a foot text and, at its right,
// which lines are in view. Text is code page 437 and is drawn cell by cell
// like everything else, so frames and letters look as on the forms.
//
// Keys: Down / Up one line, PgDn / PgUp a screenful (23 lines), Home the
// first line, End the last screenful, Right / Left ten columns (for lines
// wider than the screen). The space bar leaves; other keys beep.
#include <string>
#include <string_view>
#include <vector>

#include "screen/terminal.h"

namespace knjiga {

struct ViewerStyle {
    Attr text = 0x07;    // light grey on black
    Attr status = 0x70;  // black on light grey
};

// The lines of console output: a line feed ends a line, so does a form
// feed in the middle of one (after a whole line it shows nothing); a
// carriage return is dropped; a tab moves to the next multiple of eight. A
// last line without a line feed counts; other bytes stay as they are
// (control bytes show as the PC's symbols).
std::vector<std::string> viewer_lines(std::string_view text);

// The status-line text at the right: "Red 24-46 od 140" (first and last
// line in view, from 1, and the count); "" for an empty text.
std::string viewer_position(int top, int rows, int count);

// Shows the lines from the first until the space bar is pressed. The
// caller draws its screen again afterwards. Throws what read_key throws.
//
// With `chosen` the viewer also picks a line: the line picked shows in the
// status colours (the first at the start); Down / Up move it one line,
// PgDn / PgUp a screenful, Home / End to the first / last line, the view
// following it; Enter ends with its index in *chosen, the space bar with
// -1 there.
void view_text(Terminal& term, const std::vector<std::string>& lines, const std::string& foot,
               ViewerStyle style = {}, int* chosen = nullptr);

}  // namespace knjiga
