#pragma once
// The terminal on a real screen: ncursesw, UTF-8 (xterm, tmux, a terminal
// over ssh).
//
// Cells are code page 437 and show as their Unicode characters, so the
// frames of forms show as lines. Output is double-buffered: flush() writes
// only the cells that differ from what the screen shows.
//
// Keys are read as bytes and decoded by KeyDecoder (below): xterm-style
// escape sequences for the function, editing and cursor keys with their
// Shift/Ctrl/Alt variants, the sequences of the terminal's terminfo entry,
// ESC-prefixed Alt keys, and UTF-8 characters. A Croatian letter arrives as
// its 7-bit code (croatian.h); a character code page 437 lacks arrives as
// PKey::Refused, so the caller beeps.
//
// Croatian letters are on unless the environment variable KNJIGA_ASCII is
// set to anything but "" or "0" when the terminal opens: then the ten
// signs @ [ \ ] ^ ` { | } ~ show and are typed as themselves, for data that
// uses them literally. A lone Esc is known
// as such after 25 ms without a following byte.
//
// The program's screen is 24 x 80 at the top left; a larger terminal leaves
// the rest blank. While the terminal is smaller, it shows one line asking
// for a larger window and read_key() waits (discarding keys) until it is
// large enough. After any change of size, read_key() redraws the whole
// screen and returns PKey::Resize.
//
// This header does not include curses.h (its macros would leak into every
// user).
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/terminal.h"

namespace knjiga {

// Turns the bytes a keyboard sends into keys. Pure: no terminal needed.
class KeyDecoder {
public:
    enum class Status {
        Complete,  // key holds the key, length the bytes it took (>= 1)
        Partial,   // the bytes begin a longer sequence: read more, or call
                   // again with more_may_follow = false once none come
    };
    struct Result {
        Status status = Status::Complete;
        KeyEvent key;
        std::size_t length = 0;
    };

    // Knows the xterm, tmux/screen, rxvt and Linux console sequences.
    KeyDecoder();

    // Adds an exact sequence (from terminfo); it wins over the built-in
    // reading of the same bytes. Empty sequences and ones not starting with
    // ESC are ignored.
    void add_sequence(std::string_view bytes, PKey key);

    // Decodes one key from the start of bytes (not empty). With
    // more_may_follow false it never returns Partial: a lone ESC is Esc and
    // an unfinished or unknown sequence is one PKey::Refused taking all its
    // bytes. Control bytes: CR and LF Enter, TAB Tab, DEL Backspace, ^H
    // CtrlH, ^L CtrlL, ^P CtrlP; other control bytes are Refused.
    Result decode(std::string_view bytes, bool more_may_follow) const;

    // Croatian letters typed give their 7-bit codes (on by default).
    void set_croatian_letters(bool on) { croatian_ = on; }

private:
    bool croatian_ = true;
    struct Exact {
        std::string bytes;
        PKey key;
    };
    std::vector<Exact> exact_;
};

class NcursesTerminal final : public Terminal {
public:
    NcursesTerminal();
    ~NcursesTerminal() override;  // restores the screen if still open

    // Takes over the terminal. Returns false (and *error, if given, says
    // why) when there is no usable terminal; the object is then unusable.
    bool open(std::string* error);
    // Gives the terminal back (cursor, modes); open() may be called again.
    void close();
    bool is_open() const;
    // Everything below needs an open terminal; read_key() on one that is
    // not open throws std::logic_error rather than wait for nothing.

    void put(int row, int col, unsigned char ch, Attr attr) override;
    void put_sign(int row, int col, unsigned char ch, Attr attr) override;
    void set_cursor(int row, int col, bool visible) override;
    void flush() override;
    void invalidate() override;
    KeyEvent read_key() override;
    bool key_waiting() override;
    void flush_input() override;
    void beep() override;
    void set_colour(bool colour) override;
    void set_croatian_letters(bool on) override;
    void suspend() override;
    void console_write(std::string_view cp437) override;
    void resume() override;

    // Cells written by the last flush and by all of them.
    std::size_t cells_last_flush() const;
    std::size_t cells_written() const;

    // The line shown while the terminal is smaller than 24 x 80.
    static constexpr const char* kTooSmall = "Povecajte prozor na barem 80 x 24 znaka.";
    // The environment variable that turns Croatian letters off.
    static constexpr const char* kAsciiSwitch = "KNJIGA_ASCII";

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace knjiga
