#pragma once
// The terminal: a grid of cells and a source of physical keys. Two backends
// implement it: the ncursesw terminal for real screens (ncurses_terminal.h)
// and the in-memory terminal for tests (memory_terminal.h). Everything above
// this layer (forms, the input loop) speaks only to this interface.
//
// Text is single-byte code page 437 throughout; a backend converts to and
// from UTF-8 at its edge. Croatian letters are the 7-bit codes of
// croatian.h: a backend shows them as the letters and turns typed letters
// into them while croatian_letters() is on.
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace knjiga {

// Physical keys as the keyboard tables see them (keyset.h maps them to the
// screen layer's logical keys).
enum class PKey : std::uint16_t {
    None = 0,
    Char,  // a printable character: KeyEvent::ch holds its code page 437 byte
    Enter, Esc, Tab, BackTab, Backspace,
    Home, End, Ins, Del, PgUp, PgDn, Up, Down, Left, Right,
    CtrlHome, CtrlEnd, CtrlPgUp, CtrlPgDn, CtrlL, CtrlP, CtrlH, CtrlF1,
    AltI, AltD, AltZ, AltH, AltF1,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
    ShiftF1, ShiftF2, ShiftF3, ShiftF4, ShiftF5, ShiftF6, ShiftF7, ShiftF8, ShiftF9, ShiftF10,
    Refused,  // a typed character code page 437 does not have (answer: bell)
    Resize,   // the terminal changed size: redraw
};

struct KeyEvent {
    PKey key = PKey::None;
    unsigned char ch = 0;  // for PKey::Char
};

// Thrown by read_key when the keyboard is gone for good (the terminal hung
// up or was closed): no key will ever come, so waiting for one would spin.
// The application ends its loop on it and closes its files.
class TerminalLost : public std::runtime_error {
public:
    TerminalLost() : std::runtime_error("the terminal was lost") {}
};

// Display attribute of a cell: low nibble foreground, bits 4-6 background,
// bit 7 blink (the PC text-mode coding). The video table installed in the
// screen layer maps the attributes forms ask for to these.
using Attr = std::uint8_t;

class Terminal {
public:
    virtual ~Terminal() = default;
    Terminal() = default;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // The screen the program draws on is always 24 x 80, at the top left.
    static constexpr int kRows = 24;
    static constexpr int kCols = 80;

    // Draws into the back buffer; out-of-range positions are ignored. A
    // cell drawn by put() holds stored or typed text: its letter codes show
    // as the letters (croatian_letters). A cell drawn by put_sign() holds
    // the program's own text: every byte shows as its code page 437 sign,
    // so a bracket stays a bracket.
    virtual void put(int row, int col, unsigned char ch, Attr attr) = 0;
    virtual void put_sign(int row, int col, unsigned char ch, Attr attr) = 0;
    virtual void set_cursor(int row, int col, bool visible) = 0;
    // Writes the cells changed since the last flush to the real screen.
    virtual void flush() = 0;
    // Forgets what the real screen shows, so the next flush writes every cell.
    virtual void invalidate() = 0;

    // Waits for the next key. The in-memory terminal never waits: past the
    // end of its key script it fails the running test. A real terminal that
    // hung up throws TerminalLost.
    virtual KeyEvent read_key() = 0;
    // True when a key is waiting (does not consume it). A real terminal
    // reads its keyboard for it at most every 10 ms (a long run asks after
    // every row), so a key typed just now may show at the next ask.
    virtual bool key_waiting() = 0;
    // Discards every key typed ahead.
    virtual void flush_input() = 0;
    virtual void beep() = 0;
    // Colour screen or monochrome attributes (the video table in force);
    // a backend that cannot show colour ignores it. Monochrome by default.
    virtual void set_colour(bool colour) { (void)colour; }
    // Croatian letters for @ [ \ ] ^ ` { | } ~ (croatian.h), on by default;
    // off, those signs show and are typed as themselves.
    virtual void set_croatian_letters(bool on) { croatian_ = on; }
    bool croatian_letters() const { return croatian_; }

    // Plain console output (screen reports, start-up messages): suspend hands
    // the screen over, console_write writes code page 437 bytes as lines,
    // resume takes it back (the caller redraws).
    virtual void suspend() = 0;
    virtual void console_write(std::string_view cp437) = 0;
    virtual void resume() = 0;

private:
    bool croatian_ = true;
};

// Where the screen's 24 x 80 cells start on a terminal of `lines` x `cols`:
// centred on a larger terminal (the odd line or column left over goes below
// and to the right), the top-left corner on one of exactly that size.
struct ScreenOrigin {
    int row = 0, col = 0;
    bool operator==(const ScreenOrigin&) const = default;
};
constexpr ScreenOrigin centred_origin(int lines, int cols) {
    return {lines > Terminal::kRows ? (lines - Terminal::kRows) / 2 : 0,
            cols > Terminal::kCols ? (cols - Terminal::kCols) / 2 : 0};
}

}  // namespace knjiga
