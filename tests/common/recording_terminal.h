#pragma once
// In-memory terminals for the tests: keys in from a script, screen cells
// out, with a record of the screen the user saw at every key the program
// read, so a test can ask which message or question was waiting.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/memory_terminal.h"
#include "screen/terminal.h"

namespace knjiga::test {

// A terminal that hands everything to the in-memory terminal `mem`.
// Colour is left to Terminal's default unless a subclass forwards it.
class ForwardingTerminal : public Terminal {
public:
    MemoryTerminal mem;

    void put(int row, int col, unsigned char ch, Attr attr) override { mem.put(row, col, ch, attr); }
    void put_sign(int row, int col, unsigned char ch, Attr attr) override { mem.put_sign(row, col, ch, attr); }
    void set_cursor(int row, int col, bool visible) override { mem.set_cursor(row, col, visible); }
    void flush() override { mem.flush(); }
    void invalidate() override { mem.invalidate(); }
    KeyEvent read_key() override { return mem.read_key(); }
    bool key_waiting() override { return mem.key_waiting(); }
    void flush_input() override { mem.flush_input(); }
    void beep() override { mem.beep(); }
    void suspend() override { mem.suspend(); }
    void console_write(std::string_view cp437) override { mem.console_write(cp437); }
    void resume() override { mem.resume(); }
};

// A terminal that remembers the screen (UTF-8) at every key the program
// reads.
class RecordingTerminal final : public ForwardingTerminal {
public:
    std::vector<std::string> seen;  // UTF-8 screens, one per key read

    void type(std::string_view script) { mem.type(script); }
    // True when the screen showed the text while a key was read, or shows
    // it now.
    bool ever_showed(const std::string& utf8) const {
        for (const auto& s : seen)
            if (s.find(utf8) != std::string::npos) return true;
        return mem.screen_utf8().find(utf8) != std::string::npos;
    }
    // How many key reads the text was on the screen for.
    int times_shown_while_waiting(const std::string& utf8) const {
        int n = 0;
        for (const auto& s : seen)
            if (s.find(utf8) != std::string::npos) ++n;
        return n;
    }

    // Runs `f` once, at the first key read while the screen shows `utf8`
    // (another seat's work in the middle of this one's input).
    void when_shown(std::string utf8, std::function<void()> f) {
        hook_text_ = std::move(utf8);
        hook_ = std::move(f);
    }

    KeyEvent read_key() override {
        seen.push_back(mem.screen_utf8());
        if (hook_ && seen.back().find(hook_text_) != std::string::npos) {
            auto f = std::move(hook_);
            hook_ = nullptr;
            f();
        }
        return mem.read_key();
    }

    // Set, the keys typed stay for the screens that read them (a report's
    // viewer): the program's looks for a waiting key see none, and its
    // flushes of typed-ahead keys keep them.
    bool keep_typed_ahead = false;
    bool key_waiting() override { return !keep_typed_ahead && mem.key_waiting(); }
    void flush_input() override {
        if (!keep_typed_ahead) mem.flush_input();
    }

private:
    std::string hook_text_;
    std::function<void()> hook_;
};

}  // namespace knjiga::test
