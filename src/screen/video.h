#pragma once
// Video tables: what the screen layer's attribute codes and display roles
// look like on the terminal, one table for colour screens and one for
// monochrome ones. The configuration chooses the table.
//
// ATTRIBUTE CODES
// Forms, status texts ("%A080STUVZ%A007") and the status-line questions
// (code 147) name display attributes by an int code. Only the low byte
// counts:
//   bits 0-2  (0x07)  foreground colour: 0 black, 1 blue, 2 green, 3 cyan,
//                     4 red, 5 magenta, 6 yellow (brown), 7 white (grey)
//   bit 3     (0x08)  highlight (bright foreground)
//   bits 4-6  (0x70)  background colour, the same numbers
//   bit 7     (0x80)  reverse: foreground and background swap
// A code whose foreground equals its background would be invisible; it
// shows white on that background (black on white). So:
//   0x07 normal text          0x0F bright text        0x70 black on white
//   0x80 reverse: black on white, standing out from normal text
//   0x93 (147) blue on cyan in colour, reverse on monochrome
// The colour table shows the code as it says. The monochrome table keeps
// four looks, as a monochrome adapter does: normal, bright, underlined
// (foreground blue on black) and reverse (any background, after the swap),
// with the highlight bit making the first, third and fourth bright as well.
//
// The Attr a table gives is the terminal's cell coding (terminal.h): low
// nibble foreground, bits 4-6 background, bit 7 blink (never used here).
// On a monochrome terminal an Attr reads as: background not black =
// reverse, bit 3 = bold, foreground 1 on black = underline.
//
// ROLES
// The parts of a screen the layer draws by itself have roles; each table
// gives every role an Attr. Titles, field areas, the current menu item and
// the status line look different from each other and from normal text in
// both tables.
#include <array>
#include <cstddef>

#include "screen/terminal.h"

namespace knjiga {

enum class VideoRole {
    Normal,           // blank screen, plain text
    Title,            // form titles
    Label,            // display texts of forms
    Frame,            // box-drawing frames
    Field,            // a field's area
    CurrentField,     // the field the cursor is in
    MenuItem,         // a menu item or menu bar entry
    CurrentMenuItem,  // the menu item the cursor is on
    StatusLine,       // the bottom line with the field's status text
    Query,            // status-line questions (da/ne)
    Message,          // status-line messages waiting for the space bar
};
constexpr std::size_t kVideoRoles = static_cast<std::size_t>(VideoRole::Message) + 1;

class VideoTable {
public:
    // role_attrs: the Attr of each role, in the order of VideoRole.
    VideoTable(bool colour, const std::array<Attr, kVideoRoles>& role_attrs);

    bool colour() const { return colour_; }
    Attr role(VideoRole r) const;
    // The Attr of an attribute code (see above); only the low byte counts.
    Attr code(int attr_code) const;

private:
    bool colour_;
    std::array<Attr, kVideoRoles> roles_;
};

const VideoTable& video_colour();
const VideoTable& video_mono();
inline const VideoTable& video_table(bool colour) { return colour ? video_colour() : video_mono(); }

}  // namespace knjiga
