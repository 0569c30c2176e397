#pragma once
// The in-memory terminal: a 24 x 80 grid of cells fed from a key script.
// Tests drive the screen layer through it (keys in, screen cells out).
//
// KEY SCRIPTS
// A script is a list of KeyEvents. key_script() builds one from text:
// every character is a typed key (UTF-8; a character code page 437 lacks
// becomes PKey::Refused, as on a real keyboard; a Croatian letter its 7-bit
// code while the terminal has Croatian letters on) and a physical key is
// written by its name in angle brackets (keyset.h, pkey_name):
//     key_script("12<Enter>abc<End><F1><S-F5><M-I><C-Home><Esc>")
// "<<" is a literal "<". An unknown name throws std::invalid_argument.
//
// THE END OF THE SCRIPT
// read_key() past the end of the script throws ScriptEnded at once (it
// never waits). ScriptEnded deliberately does not derive from
// std::exception, so a `catch (const std::exception&)` in the code under
// test does not swallow it and the running test fails with "unknown C++
// exception". A test that means to run a script to its end writes
//     EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
//
// TYPING AHEAD
// Keys added with type_ahead() count as typed before the program asked for
// them: flush_input() discards the leading run of such keys. Keys added
// with type() (the default) are typed after the screen showed, so
// flush_input() keeps them. key_waiting() is true while any key is left.
//
// WHAT THE ACCESSORS SHOW
// The cell accessors read the screen as last flushed (what a user would
// see), not the back buffer being drawn.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "screen/terminal.h"

namespace knjiga {

// Thrown by MemoryTerminal::read_key past the end of its key script.
struct ScriptEnded {
    const char* what() const noexcept { return "key script ended: the program asked for another key"; }
};

// Builds a key script (see above). Throws std::invalid_argument on an
// unknown key name, a "<" without ">", or malformed UTF-8.
std::vector<KeyEvent> key_script(std::string_view script, bool croatian = false);
KeyEvent char_key(unsigned char cp437);
KeyEvent named_key(PKey k);

class MemoryTerminal final : public Terminal {
public:
    MemoryTerminal();
    explicit MemoryTerminal(std::string_view script);  // type(script)

    // --- the key script ---------------------------------------------------
    void type(std::string_view script);
    void type(const std::vector<KeyEvent>& keys);
    void type_ahead(std::string_view script);
    void type_ahead(const std::vector<KeyEvent>& keys);
    std::size_t keys_left() const { return script_.size() - next_; }
    std::size_t keys_read() const { return keys_read_; }

    // --- Terminal ---------------------------------------------------------
    void put(int row, int col, unsigned char ch, Attr attr) override;
    void put_sign(int row, int col, unsigned char ch, Attr attr) override;
    void set_cursor(int row, int col, bool visible) override;
    void flush() override;
    void invalidate() override;
    KeyEvent read_key() override;  // PKey::Resize also invalidates
    bool key_waiting() override;
    void flush_input() override;
    void beep() override { ++bells_; }
    void set_colour(bool colour) override { colour_ = colour; }
    void suspend() override;
    void console_write(std::string_view cp437) override;
    void resume() override;  // the screen is blank until the next flush

    // --- what the user sees (the flushed screen) ---------------------------
    // The 80 code page 437 characters of a row ("" for a row out of range).
    std::string row_text(int row) const;
    // The row as UTF-8, trailing blanks removed (handy in test messages);
    // Croatian letter codes of cells drawn by put() show as the letters
    // while they are on.
    std::string row_utf8(int row) const;
    // All 24 rows as UTF-8 lines, trailing blanks removed, '\n' after each.
    std::string screen_utf8() const;
    // The flushed screen as a terminal of `lines` x `cols` (at least 24 x
    // 80) shows it: the code page 437 rows of that terminal, the screen at
    // centred_origin (terminal.h) and blanks around it, as the ncurses
    // terminal places it.
    std::vector<std::string> window_rows(int lines, int cols) const;
    unsigned char char_at(int row, int col) const;  // ' ' out of range
    Attr attr_at(int row, int col) const;           // 0 out of range
    // Row of the first occurrence of a code page 437 text, -1 if none;
    // *col (if given) receives its column.
    int find(std::string_view cp437, int* col = nullptr) const;
    bool shows(std::string_view cp437) const { return find(cp437) >= 0; }

    int cursor_row() const { return cur_row_; }
    int cursor_col() const { return cur_col_; }
    bool cursor_visible() const { return cur_visible_; }

    int bell_count() const { return bells_; }
    bool colour() const { return colour_; }
    bool suspended() const { return suspended_; }
    // Everything written by console_write, code page 437, in order.
    const std::string& console_output() const { return console_; }
    // The part of console_output() written since the last suspend().
    std::string last_console_output() const { return console_.substr(console_mark_); }
    int suspend_count() const { return suspends_; }

    // --- output accounting -------------------------------------------------
    // Cells the last flush wrote (those that differ from the screen shown).
    std::size_t cells_last_flush() const { return cells_last_; }
    // Cells written by all flushes so far, and the number of flushes.
    std::size_t cells_written() const { return cells_total_; }
    std::size_t flush_count() const { return flushes_; }
    void reset_counters();

private:
    struct Cell {
        unsigned char ch = ' ';
        Attr attr = 0x07;
        bool sign = false;  // drawn by put_sign
        bool operator==(const Cell&) const = default;
    };
    struct Scripted {
        KeyEvent ev;
        bool ahead = false;
    };
    static constexpr std::size_t kCells = static_cast<std::size_t>(kRows * kCols);
    static std::size_t index(int row, int col) { return static_cast<std::size_t>(row * kCols + col); }

    std::vector<Cell> back_, shown_;
    bool shown_valid_ = false;  // false: the next flush writes every cell
    std::vector<Scripted> script_;
    std::size_t next_ = 0;
    std::size_t keys_read_ = 0;
    int cur_row_ = 0, cur_col_ = 0;
    bool cur_visible_ = true;
    int bells_ = 0;
    bool colour_ = false;
    bool suspended_ = false;
    int suspends_ = 0;
    std::string console_;
    std::size_t console_mark_ = 0;
    std::size_t cells_last_ = 0, cells_total_ = 0, flushes_ = 0;
};

}  // namespace knjiga
