// Status-line messages and questions, and reading keys.
#include "screen/screen.h"
#include "screen/screen_impl.h"

namespace knjiga {

namespace {

constexpr const char* kPressSpace = "Stisnite razmaknicu za nastavak";

// Puts the status line back as it was, however the wait ends.
struct StatusLineGuard {
    Screen::Impl& m;
    std::string message;
    bool query;
    explicit StatusLineGuard(Screen::Impl& impl) : m(impl), message(impl.message), query(impl.message_is_query) {}
    // Also runs when read_key throws, as at the end of a key script or on a lost terminal. It
    // restores the fields but does not redraw.
    ~StatusLineGuard() {
        m.hint = false;
        m.message = message;
        m.message_is_query = query;
    }
    StatusLineGuard(const StatusLineGuard&) = delete;
    StatusLineGuard& operator=(const StatusLineGuard&) = delete;
};

}  // namespace

// Marks already in the text are dropped, so the result holds exactly one pair, at its ends.
std::string stored_text(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += kStoredBegin;
    for (char c : text)
        if (c != kStoredBegin && c != kStoredEnd) out += c;
    out += kStoredEnd;
    return out;
}

std::string with_stored(std::string_view message, std::string_view part) {
    // Only the first occurrence is marked. An empty part is ruled out here because find would
    // match it at position 0.
    const std::size_t at = part.empty() ? std::string_view::npos : message.find(part);
    if (at == std::string_view::npos) return std::string(message);
    return std::string(message.substr(0, at)) + stored_text(part) + std::string(message.substr(at + part.size()));
}

std::string without_marks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != kStoredBegin && c != kStoredEnd) out += c;
    return out;
}

// Pushed keys come first and are returned without a draw or a look at the keyboard table.
// Otherwise a key without meaning rings the bell and the wait goes on, so a key read from the
// terminal is never returned as 0.
int Screen::Impl::read_logical() {
    if (!pushed_keys.empty()) {
        int k = pushed_keys.front();
        pushed_keys.pop_front();
        return k;
    }
    for (;;) {
        draw();
        KeyEvent ev = term.read_key();
        int k = keyset.logical(ev);
        if (k) return k;
        term.beep();
    }
}

void Screen::sm_message(const std::string& text) {
    Impl& m = *impl_;
    // Keys typed before the message appeared must not dismiss it.
    m.term.flush_input();
    StatusLineGuard guard(m);
    m.message = text.empty() ? std::string(" ") : text;
    m.message_is_query = false;
    m.hint = false;
    // Handed over for console output: the message goes there, with the key
    // it waits for (the status line that would say so is not shown).
    if (m.suspended) m.term.console_write(without_marks(m.message) + "\n" + kPressSpace + "\n");
    for (;;) {
        m.draw();
        KeyEvent ev = m.term.read_key();
        if (ev.key == PKey::Char && ev.ch == ' ') break;
        if (ev.key == PKey::Resize) {
            m.shown_valid = false;
            continue;
        }
        // The first wrong key turns the hint on, later ones ring the bell: x, x, x, space gives
        // the hint and two bells.
        if (!m.hint) {
            m.hint = true;
        } else {
            m.term.beep();
        }
    }
    m.hint = false;
    // Restored by hand because the guard acts only on leaving, after the draw below, which would
    // still show the old message.
    m.message = guard.message;
    m.message_is_query = guard.query;
    m.draw();
}

int Screen::sm_query(const std::string& text) {
    Impl& m = *impl_;
    m.term.flush_input();
    StatusLineGuard guard(m);
    m.message = text;
    m.message_is_query = true;
    if (m.suspended) m.term.console_write(without_marks(m.message) + "\n");
    int answer = 0;
    while (!answer) {
        m.draw();
        KeyEvent ev = m.term.read_key();
        if (ev.key == PKey::Resize) {
            m.shown_valid = false;
            continue;
        }
        // Named keys, Esc included, are passed over silently; only a letter below ends the loop
        // normally.
        if (ev.key != PKey::Char) continue;
        // The answer is a fixed code, not the letter typed: d or D gives 121, n or N gives 110.
        // Zero means no answer yet.
        if (ev.ch == 'd' || ev.ch == 'D') answer = key::YES;
        if (ev.ch == 'n' || ev.ch == 'N') answer = key::NO;
    }
    m.message = guard.message;
    m.message_is_query = guard.query;
    m.draw();
    return answer;
}

}  // namespace knjiga
