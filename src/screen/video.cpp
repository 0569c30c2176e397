/*
 * Turns attribute codes and screen roles into the cell attributes of a colour or a monochrome
 * terminal. Roles are looked up in a fixed array, while codes are first split into colours and
 * then encoded for the table's kind of screen. The two shared tables are built on first use and
 * handed out by reference.
 */
#include "screen/video.h"

namespace knjiga {

namespace {

struct Decoded {
    int fg, bg;
    bool bright;
};

Decoded decode(int attr_code) {
    Decoded d{attr_code & 0x07, (attr_code >> 4) & 0x07, (attr_code & 0x08) != 0};
    if (d.fg == d.bg) d.fg = d.bg == 7 ? 0 : 7;  // never invisible
    // The swap must follow the equal-colours rule: 0x80 becomes 7 on 0, then 0 on 7, giving 0x70.
    // Swapped first, it would end as plain 0x07.
    if (attr_code & 0x80) {
        int t = d.fg;
        d.fg = d.bg;
        d.bg = t;
    }
    return d;
}

//                                        Normal Title Label Frame Field CurFld Menu CurMenu Status Query Message
constexpr std::array<Attr, kVideoRoles> kColour = {0x07, 0x0E, 0x07, 0x03, 0x1F, 0x3F, 0x07, 0x70, 0x30, 0x31, 0x4F};
constexpr std::array<Attr, kVideoRoles> kMono = {0x07, 0x0F, 0x07, 0x07, 0x01, 0x09, 0x07, 0x70, 0x78, 0x70, 0x78};

}  // namespace

VideoTable::VideoTable(bool colour, const std::array<Attr, kVideoRoles>& role_attrs)
    : colour_(colour), roles_(role_attrs) {}

Attr VideoTable::role(VideoRole r) const {
    auto i = static_cast<std::size_t>(r);
    return i < kVideoRoles ? roles_[i] : roles_[0];
}

Attr VideoTable::code(int attr_code) const {
    Decoded d = decode(attr_code & 0xFF);
    int bright = d.bright ? 0x08 : 0;
    if (colour_) return static_cast<Attr>(d.bg << 4 | d.fg | bright);
    if (d.bg != 0) return static_cast<Attr>(0x70 | bright);
    if (d.fg == 1) return static_cast<Attr>(0x01 | bright);
    return static_cast<Attr>(0x07 | bright);
}

const VideoTable& video_colour() {
    static const VideoTable t(true, kColour);
    return t;
}

const VideoTable& video_mono() {
    static const VideoTable t(false, kMono);
    return t;
}

}  // namespace knjiga
