#include "screen/ncurses_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <term.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <cwchar>
#include <stdexcept>

#include "text/cp437.h"
#include "text/croatian.h"

// term.h defines macros named after terminfo capabilities; the few that
// clash with ordinary words go.
#undef lines
#undef columns

namespace knjiga {

// ---------------------------------------------------------------------------
// Key decoding

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr std::size_t kMaxSequence = 32;

bool is_fkey(PKey k) { return k >= PKey::F1 && k <= PKey::F10; }
int fnum(PKey k) { return static_cast<int>(k) - static_cast<int>(PKey::F1) + 1; }
PKey shift_f(int n) { return static_cast<PKey>(static_cast<int>(PKey::ShiftF1) + n - 1); }
PKey f_key(int n) { return static_cast<PKey>(static_cast<int>(PKey::F1) + n - 1); }

// Modifier bits of xterm sequences: the parameter is 1 + these.
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

// A base key with modifiers as one physical key of the keyboard tables;
// Refused for a combination the tables do not know.
PKey combine(PKey base, int mods) {
    if (mods & kMeta) mods = (mods & ~kMeta) | kAlt;
    if (base == PKey::BackTab || base == PKey::Enter) return base;
    if (is_fkey(base)) {
        int n = fnum(base);
        if (mods == 0) return base;
        if (mods == kShift) return shift_f(n);
        if (n == 1 && mods == kCtrl) return PKey::CtrlF1;
        if (n == 1 && mods == kAlt) return PKey::AltF1;
        return PKey::Refused;
    }
    if (mods == 0 || mods == kShift) return base;
    if (mods == kCtrl) {
        switch (base) {
        case PKey::Home: return PKey::CtrlHome;
        case PKey::End: return PKey::CtrlEnd;
        case PKey::PgUp: return PKey::CtrlPgUp;
        case PKey::PgDn: return PKey::CtrlPgDn;
        default: break;
        }
    }
    return PKey::Refused;
}

// The key of "ESC [ n ~".
PKey tilde_key(int n) {
    switch (n) {
    case 1: case 7: return PKey::Home;
    case 2: return PKey::Ins;
    case 3: return PKey::Del;
    case 4: case 8: return PKey::End;
    case 5: return PKey::PgUp;
    case 6: return PKey::PgDn;
    case 11: case 12: case 13: case 14: case 15: return f_key(n - 10);
    case 17: case 18: case 19: case 20: case 21: return f_key(n - 11);
    default: return PKey::None;
    }
}

PKey letter_key(unsigned char c) {
    switch (c) {
    case 'A': return PKey::Up;
    case 'B': return PKey::Down;
    case 'C': return PKey::Right;
    case 'D': return PKey::Left;
    case 'H': return PKey::Home;
    case 'F': return PKey::End;
    case 'Z': return PKey::BackTab;
    case 'P': return PKey::F1;
    case 'Q': return PKey::F2;
    case 'R': return PKey::F3;
    case 'S': return PKey::F4;
    default: return PKey::None;
    }
}

using Result = KeyDecoder::Result;
using Status = KeyDecoder::Status;

Result complete(PKey k, std::size_t len, unsigned char ch = 0) {
    return Result{Status::Complete, KeyEvent{k, ch}, len};
}
Result partial() { return Result{Status::Partial, KeyEvent{}, 0}; }

// "ESC [ ...": params, final byte.
Result decode_csi(std::string_view b, bool more) {
    if (b.size() == 2) return more ? partial() : complete(PKey::Refused, 2);
    if (b[2] == '[') {  // Linux console F1-F5: ESC [ [ A..E
        if (b.size() == 3) return more ? partial() : complete(PKey::Refused, 3);
        unsigned char c = static_cast<unsigned char>(b[3]);
        if (c >= 'A' && c <= 'E') return complete(f_key(c - 'A' + 1), 4);
        return complete(PKey::Refused, 4);
    }
    std::size_t i = 2;
    int params[4] = {-1, -1, -1, -1};
    int np = 0, cur = -1;
    while (i < b.size()) {
        unsigned char c = static_cast<unsigned char>(b[i]);
        if (c >= '0' && c <= '9') {
            cur = (cur < 0 ? 0 : cur) * 10 + (c - '0');
            if (cur > 9999) cur = 9999;
        } else if (c == ';' || c == ':') {
            if (np < 4) params[np++] = cur;
            cur = -1;
        } else if (c >= 0x3C && c <= 0x3F) {  // private markers < = > ?
        } else if (c >= 0x20 && c <= 0x2F) {  // intermediate bytes
        } else {
            break;
        }
        if (++i >= kMaxSequence) return complete(PKey::Refused, i);
    }
    if (i >= b.size()) return more ? partial() : complete(PKey::Refused, b.size());
    if (np < 4) params[np++] = cur;
    unsigned char fin = static_cast<unsigned char>(b[i]);
    std::size_t len = i + 1;
    if (fin < 0x40 || fin > 0x7E) return complete(PKey::Refused, i);  // not a sequence after all
    int p1 = params[0] < 0 ? 1 : params[0];
    int mods = np > 1 && params[1] > 1 ? params[1] - 1 : 0;
    PKey base = PKey::None;
    if (fin == '~' || fin == '^' || fin == '$' || fin == '@') {
        base = tilde_key(p1);
        if (fin == '^') mods |= kCtrl;
        if (fin == '$') mods |= kShift;
        if (fin == '@') mods |= kCtrl | kShift;
    } else {
        base = letter_key(fin);
    }
    if (base == PKey::None) return complete(PKey::Refused, len);
    return complete(combine(base, mods), len);
}

// "ESC O ...": optional modifier digits, final byte.
Result decode_ss3(std::string_view b, bool more) {
    std::size_t i = 2;
    int mod = 0;
    while (i < b.size() && b[i] >= '0' && b[i] <= '9' && i < 6) mod = mod * 10 + (b[i++] - '0');
    if (i >= b.size()) return more ? partial() : complete(PKey::Refused, b.size());
    unsigned char fin = static_cast<unsigned char>(b[i]);
    std::size_t len = i + 1;
    int mods = mod > 1 ? mod - 1 : 0;
    if (fin == 'M') return complete(PKey::Enter, len);
    static constexpr char kKeypad[] = "pqrstuvwxyjklmnoX";
    static constexpr char kKeypadChars[] = "0123456789*+,-./=";
    if (const char* at = std::strchr(kKeypad, fin); at && fin != 0)
        return complete(PKey::Char, len, static_cast<unsigned char>(kKeypadChars[at - kKeypad]));
    PKey base = letter_key(fin);
    if (base == PKey::None) return complete(PKey::Refused, len);
    return complete(combine(base, mods), len);
}

Result decode_utf8_char(std::string_view b, bool more, bool croatian) {
    unsigned char lead = static_cast<unsigned char>(b[0]);
    std::size_t need = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (need == 0) return complete(PKey::Refused, 1);
    std::size_t have = b.size() < need ? b.size() : need;
    for (std::size_t k = 1; k < have; ++k)
        if ((static_cast<unsigned char>(b[k]) & 0xC0) != 0x80) return complete(PKey::Refused, k);
    if (have < need) return more ? partial() : complete(PKey::Refused, have);
    std::size_t pos = 0;
    long cp = decode_utf8(b.substr(0, need), pos);
    if (cp < 0) return complete(PKey::Refused, need);
    int byte = typed_byte(static_cast<char32_t>(cp), croatian);
    if (byte < 0x20 || byte == 0x7F) return complete(PKey::Refused, need);
    return complete(PKey::Char, need, static_cast<unsigned char>(byte));
}

}  // namespace

KeyDecoder::KeyDecoder() = default;

void KeyDecoder::add_sequence(std::string_view bytes, PKey key) {
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != kEsc) return;
    for (Exact& e : exact_)
        if (e.bytes == bytes) {
            e.key = key;
            return;
        }
    exact_.push_back({std::string(bytes), key});
}

KeyDecoder::Result KeyDecoder::decode(std::string_view b, bool more) const {
    if (b.empty()) return complete(PKey::None, 0);
    unsigned char b0 = static_cast<unsigned char>(b[0]);
    if (b0 != kEsc) {
        switch (b0) {
        case '\r': case '\n': return complete(PKey::Enter, 1);
        case '\t': return complete(PKey::Tab, 1);
        case 0x7F: return complete(PKey::Backspace, 1);
        case 0x08: return complete(PKey::CtrlH, 1);
        case 0x0C: return complete(PKey::CtrlL, 1);
        case 0x10: return complete(PKey::CtrlP, 1);
        default: break;
        }
        if (b0 < 0x20) return complete(PKey::Refused, 1);
        if (b0 < 0x80) return complete(PKey::Char, 1, b0);
        return decode_utf8_char(b, more, croatian_);
    }

    // Exact sequences of the terminal's own description come first.
    const Exact* best = nullptr;
    bool longer_possible = false;
    for (const Exact& e : exact_) {
        if (b.substr(0, e.bytes.size()) == e.bytes) {
            if (!best || e.bytes.size() > best->bytes.size()) best = &e;
        } else if (e.bytes.size() > b.size() && std::string_view(e.bytes).substr(0, b.size()) == b) {
            longer_possible = true;
        }
    }
    if (more && longer_possible) return partial();
    if (best) return complete(best->key, best->bytes.size());

    if (b.size() == 1) return more ? partial() : complete(PKey::Esc, 1);
    unsigned char b1 = static_cast<unsigned char>(b[1]);
    if (b1 == '[') return decode_csi(b, more);
    if (b1 == 'O') return decode_ss3(b, more);
    if (b1 == kEsc) {
        // ESC ESC ...: Alt with a sequence (Alt-F1 on some terminals), or
        // Esc pressed twice.
        if (b.size() == 2) return more ? partial() : complete(PKey::Esc, 1);
        Result sub = decode(b.substr(1), more);
        if (sub.status == Status::Partial) return sub;
        if (sub.length > 1 && sub.key.key == PKey::F1) return complete(PKey::AltF1, sub.length + 1);
        return complete(PKey::Esc, 1);  // Esc, then the rest as keys of their own
    }
    switch (b1) {
    case 'i': case 'I': return complete(PKey::AltI, 2);
    case 'd': case 'D': return complete(PKey::AltD, 2);
    case 'z': case 'Z': return complete(PKey::AltZ, 2);
    case 'h': case 'H': return complete(PKey::AltH, 2);
    default: break;
    }
    if (b1 >= 0x20 && b1 < 0x7F) return complete(PKey::Refused, 2);  // an Alt key the tables lack
    return complete(PKey::Esc, 1);  // Esc, then a key of its own
}

// ---------------------------------------------------------------------------
// The terminal

namespace {

constexpr int kEscWaitMs = 25;

// PC colour numbers (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 brown, 7 white) as curses colours.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The colour pair of a PC colour combination. With room for all 64 they
// get pairs 1..64; with only 64 pairs, white on black takes pair 0, the
// terminal's own colours.
short pair_of(int fg, int bg, bool room) {
    return static_cast<short>(room ? 1 + bg * 8 + fg : bg * 8 + (fg ^ 7));
}

struct Cell {
    unsigned char ch = ' ';
    Attr attr = 0x07;
    bool sign = false;  // the program's own text: no letters for the codes
    bool operator==(const Cell&) const = default;
};

// --- Signals ---------------------------------------------------------------
// SIGHUP and SIGTERM end the program as a lost terminal does: the handler
// only notes them, and the next wait for a key throws TerminalLost, so the
// application closes its files and gives the terminal back. A crash signal
// gives the terminal back at once (its modes and the normal screen) and then
// lets the signal do what it did before. A signal handler reaches no object,
// so what it needs lives here, for the one terminal that is open.

constexpr int kEndSignals[] = {SIGHUP, SIGTERM};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSliceMs = 250;  // a wait for a key looks at the signals this often

struct SignalState {
    volatile sig_atomic_t ended = 0;
    volatile sig_atomic_t restored = 0;
    bool installed = false;
    termios shell_modes{};
    bool have_modes = false;
    char restore[256] = {};  // written to the screen on a crash
    std::size_t restore_len = 0;
    struct sigaction previous_end[std::size(kEndSignals)] = {};
    struct sigaction previous_crash[std::size(kCrashSignals)] = {};
};

SignalState& signal_state() {
    static SignalState state;
    return state;
}

extern "C" void on_end_signal(int) { signal_state().ended = 1; }

extern "C" void on_crash_signal(int sig) {
    SignalState& st = signal_state();
    if (!st.restored) {
        st.restored = 1;
        if (st.restore_len > 0) {
            ssize_t w = ::write(STDOUT_FILENO, st.restore, st.restore_len);
            (void)w;
        }
        if (st.have_modes) tcsetattr(STDIN_FILENO, TCSANOW, &st.shell_modes);
    }
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
        if (kCrashSignals[i] == sig) sigaction(sig, &st.previous_crash[i], nullptr);
    raise(sig);  // delivered as before once this handler returns
}

void add_restore(SignalState& st, const char* cap) {
    char* s = tigetstr(const_cast<char*>(cap));
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return;
    const std::size_t n = std::strlen(s);
    if (st.restore_len + n > sizeof st.restore) return;
    std::memcpy(st.restore + st.restore_len, s, n);
    st.restore_len += n;
}

// Called with the terminal's modes as the shell had them (before curses).
void install_signals(const termios* shell_modes) {
    SignalState& st = signal_state();
    st.ended = 0;
    st.restored = 0;
    st.have_modes = shell_modes != nullptr;
    if (shell_modes) st.shell_modes = *shell_modes;
    st.restore_len = 0;
    add_restore(st, "sgr0");
    add_restore(st, "cnorm");
    add_restore(st, "rmcup");
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocked read returns at once
    sa.sa_handler = on_end_signal;
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &sa, &st.previous_end[i]);
    sa.sa_handler = on_crash_signal;
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
        sigaction(kCrashSignals[i], &sa, &st.previous_crash[i]);
    st.installed = true;
}

void remove_signals() {
    SignalState& st = signal_state();
    if (!st.installed) return;
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &st.previous_end[i], nullptr);
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
        sigaction(kCrashSignals[i], &st.previous_crash[i], nullptr);
    st.installed = false;
}

bool end_signalled() { return signal_state().ended != 0; }

}  // namespace

struct NcursesTerminal::Impl {
    SCREEN* screen = nullptr;
    bool open = false;
    bool suspended = false;
    bool colour_wanted = false;
    bool colour = false;  // wanted and possible
    bool pair_room = false;  // a colour pair for each of the 64 combinations
    bool too_small = false;
    Cell back[kRows * kCols];
    Cell shown[kRows * kCols];
    bool shown_valid = false;
    int cur_row = 0, cur_col = 0;
    bool cur_visible = true;
    int cursor_state = -1;  // what curs_set last got
    std::size_t cells_last = 0, cells_total = 0;
    KeyDecoder decoder;
    std::string pending;  // bytes read but not yet decoded
    bool resized = false;  // a change of size not yet answered
    ScreenOrigin origin;   // where the screen's cell (0, 0) is on the terminal
    bool croatian = true;  // letters for their 7-bit codes
    long long last_look_ms = -1;  // when key_waiting last read the keyboard

    bool size_ok() const { return LINES >= kRows && COLS >= kCols; }

    void add_terminfo_keys() {
        struct Cap {
            const char* name;
            PKey key;
        };
        static constexpr Cap kCaps[] = {
            {"khome", PKey::Home},    {"kend", PKey::End},       {"kich1", PKey::Ins},
            {"kdch1", PKey::Del},     {"kpp", PKey::PgUp},       {"knp", PKey::PgDn},
            {"kcuu1", PKey::Up},      {"kcud1", PKey::Down},     {"kcub1", PKey::Left},
            {"kcuf1", PKey::Right},   {"kcbt", PKey::BackTab},   {"kf1", PKey::F1},
            {"kf2", PKey::F2},        {"kf3", PKey::F3},         {"kf4", PKey::F4},
            {"kf5", PKey::F5},        {"kf6", PKey::F6},         {"kf7", PKey::F7},
            {"kf8", PKey::F8},        {"kf9", PKey::F9},         {"kf10", PKey::F10},
            {"kHOM5", PKey::CtrlHome}, {"kEND5", PKey::CtrlEnd}, {"kPRV5", PKey::CtrlPgUp},
            {"kNXT5", PKey::CtrlPgDn},
        };
        for (const Cap& c : kCaps) {
            char* s = tigetstr(const_cast<char*>(c.name));
            if (s == nullptr || s == reinterpret_cast<char*>(-1)) continue;
            decoder.add_sequence(s, c.key);
        }
    }

    // True when the keyboard is gone for good: the terminal hung up.
    static bool input_lost() {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (poll(&p, 1, 0) < 0) return errno != EINTR;
        return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }

    // One byte of input: -1 when none came within timeout_ms (-1 = wait).
    // A wait that can never end (the terminal hung up) throws TerminalLost
    // instead of returning at once again and again.
    // SIGHUP or SIGTERM counts as a lost terminal too. An endless wait
    // is made of short ones, so a signal is seen however it fell.
    int read_byte(int timeout_ms) {
        const bool endless = timeout_ms < 0;
        const int slice = endless ? kSliceMs : timeout_ms;
        for (;;) {
            if (endless && end_signalled()) throw TerminalLost();
            if (suspended) {
                pollfd p{STDIN_FILENO, POLLIN, 0};
                const int r = poll(&p, 1, slice);
                if (r < 0 && errno != EINTR && endless) throw TerminalLost();
                if (r <= 0) {
                    if (endless) continue;
                    return -1;
                }
                unsigned char c = 0;
                const ssize_t n = ::read(STDIN_FILENO, &c, 1);
                if (n == 1) return c;
                if (endless && (n == 0 || (errno != EINTR && errno != EAGAIN))) throw TerminalLost();
                if (endless) continue;
                return -1;
            }
            wtimeout(stdscr, slice);
            int c = wgetch(stdscr);
            if (c == KEY_RESIZE) {
                resized = true;
                return -2;
            }
            if (c == ERR) {
                if (!endless) return -1;
                if (input_lost()) throw TerminalLost();
                continue;
            }
            if (c >= 0 && c <= 0xFF) return c;
            // any other curses code: ignore
        }
    }

    void draw_too_small() {
        werase(stdscr);
        std::string line = kTooSmall;
        if (COLS > 0 && line.size() > static_cast<std::size_t>(COLS)) line.resize(static_cast<std::size_t>(COLS));
        mvwaddnstr(stdscr, 0, 0, line.c_str(), static_cast<int>(line.size()));
        wrefresh(stdscr);
    }

    attr_t attrs_of(Attr a, short& pair) const {
        int fg = a & 0x07, bg = (a >> 4) & 0x07;
        bool bright = a & 0x08, blink = a & 0x80;
        attr_t out = 0;
        if (colour) {
            pair = pair_of(fg, bg, pair_room);
        } else {
            pair = 0;
            if (bg != 0) out |= A_REVERSE;
            else if (fg == 1) out |= A_UNDERLINE;
        }
        if (bright) out |= A_BOLD;
        if (blink) out |= A_BLINK;
        return out;
    }

    void write_cell(int r, int c, const Cell& cell) {
        short pair = 0;
        attr_t a = attrs_of(cell.attr, pair);
        wchar_t wc[2] = {static_cast<wchar_t>(screen_glyph(cell.ch, croatian && !cell.sign)), 0};
        cchar_t cc;
        setcchar(&cc, wc, a, pair, nullptr);
        mvwadd_wch(stdscr, origin.row + r, origin.col + c, &cc);
    }

    void flush() {
        if (!open || suspended) return;
        if (!size_ok()) {
            too_small = true;
            shown_valid = false;
            draw_too_small();
            return;
        }
        std::size_t n = 0;
        // A larger terminal shows the screen in its middle; a change of
        // size draws everything again (shown_valid false).
        const ScreenOrigin at = centred_origin(LINES, COLS);
        if (!(at == origin)) {
            origin = at;
            shown_valid = false;
        }
        if (!shown_valid) {
            werase(stdscr);
            clearok(stdscr, TRUE);
        }
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                std::size_t i = static_cast<std::size_t>(r * kCols + c);
                if (shown_valid && shown[i] == back[i]) continue;
                write_cell(r, c, back[i]);
                shown[i] = back[i];
                ++n;
            }
        shown_valid = true;
        cells_last = n;
        cells_total += n;
        int want = cur_visible ? 1 : 0;
        if (want != cursor_state) {
            curs_set(want);
            cursor_state = want;
        }
        int row = cur_row < 0 ? 0 : cur_row >= kRows ? kRows - 1 : cur_row;
        int col = cur_col < 0 ? 0 : cur_col >= kCols ? kCols - 1 : cur_col;
        wmove(stdscr, origin.row + row, origin.col + col);
        wrefresh(stdscr);
    }

    // The next key: pending bytes first, then the keyboard.
    KeyEvent next_key() {
        for (;;) {
            if (resized) {
                resized = false;
                if (!size_ok()) wait_until_large_enough();
                else {
                    shown_valid = false;
                    flush();
                }
                return KeyEvent{PKey::Resize, 0};
            }
            if (pending.empty()) {
                int c = read_byte(-1);
                if (c < 0) continue;
                pending.push_back(static_cast<char>(c));
            }
            KeyDecoder::Result r = decoder.decode(pending, true);
            while (r.status == KeyDecoder::Status::Partial && pending.size() < kMaxSequence) {
                int c = read_byte(kEscWaitMs);
                if (c < 0) break;  // none came (or the size changed: answered next)
                pending.push_back(static_cast<char>(c));
                r = decoder.decode(pending, true);
            }
            if (r.status == KeyDecoder::Status::Partial) r = decoder.decode(pending, false);
            std::size_t used = r.length == 0 ? 1 : r.length;
            pending.erase(0, used);
            if (r.key.key != PKey::None) return r.key;
        }
    }

    // Waits until the terminal is at least 24 x 80 again; keys typed
    // meanwhile are dropped.
    void wait_until_large_enough() {
        while (!size_ok()) {
            draw_too_small();
            read_byte(-1);
        }
        too_small = false;
        resized = false;
        shown_valid = false;
        flush();
    }
};

NcursesTerminal::NcursesTerminal() : impl_(std::make_unique<Impl>()) {}

NcursesTerminal::~NcursesTerminal() { close(); }

bool NcursesTerminal::open(std::string* error) {
    Impl& m = *impl_;
    if (m.open) return true;
    // Only the character set comes from the environment: numbers stay
    // with the decimal point of the C locale under every language.
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
        // The screen shows frames and accented letters: UTF-8 it must be.
        if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "en_US.UTF-8");
    }
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        if (error) *error = "standard input and output must be a terminal";
        return false;
    }
    termios shell_modes{};
    const bool have_modes = tcgetattr(STDIN_FILENO, &shell_modes) == 0;
    m.screen = newterm(nullptr, stdout, stdin);
    if (m.screen == nullptr) {
        const char* term = std::getenv("TERM");
        if (error) *error = std::string("cannot use the terminal type \"") + (term ? term : "") + "\"";
        return false;
    }
    set_term(m.screen);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);  // keys are decoded here, see KeyDecoder
    meta(stdscr, TRUE);
    set_escdelay(kEscWaitMs);
    if (has_colors()) {
        start_color();
        use_default_colors();  // monochrome keeps the terminal's own colours
        m.pair_room = COLOR_PAIRS > 64;
        if (COLOR_PAIRS >= 64)
            for (int bg = 0; bg < 8; ++bg)
                for (int fg = 0; fg < 8; ++fg) {
                    short p = pair_of(fg, bg, m.pair_room);
                    if (p != 0) init_pair(p, kCursesColour[fg], kCursesColour[bg]);
                }
    }
    m.add_terminfo_keys();
    const char* ascii = std::getenv(kAsciiSwitch);
    set_croatian_letters(ascii == nullptr || ascii[0] == '\0' || std::strcmp(ascii, "0") == 0);
    install_signals(have_modes ? &shell_modes : nullptr);
    m.open = true;
    m.suspended = false;
    m.shown_valid = false;
    m.cursor_state = -1;
    set_colour(m.colour_wanted);
    return true;
}

void NcursesTerminal::close() {
    Impl& m = *impl_;
    if (!m.open) return;
    if (!m.suspended) {
        curs_set(1);
        endwin();
    }
    delscreen(m.screen);
    remove_signals();
    m.screen = nullptr;
    m.open = false;
    m.suspended = false;
}

bool NcursesTerminal::is_open() const { return impl_->open; }

void NcursesTerminal::put(int row, int col, unsigned char ch, Attr attr) {
    if (row < 0 || row >= kRows || col < 0 || col >= kCols) return;
    impl_->back[row * kCols + col] = Cell{ch, attr, false};
}

void NcursesTerminal::put_sign(int row, int col, unsigned char ch, Attr attr) {
    if (row < 0 || row >= kRows || col < 0 || col >= kCols) return;
    impl_->back[row * kCols + col] = Cell{ch, attr, true};
}

void NcursesTerminal::set_cursor(int row, int col, bool visible) {
    impl_->cur_row = row;
    impl_->cur_col = col;
    impl_->cur_visible = visible;
}

void NcursesTerminal::flush() { impl_->flush(); }

void NcursesTerminal::invalidate() { impl_->shown_valid = false; }

KeyEvent NcursesTerminal::read_key() {
    Impl& m = *impl_;
    if (!m.open) throw std::logic_error("NcursesTerminal::read_key: the terminal is not open");
    if (m.suspended) {
        // The console is in its own modes; read the key raw and give them back.
        reset_prog_mode();
        KeyEvent k = m.next_key();
        reset_shell_mode();
        return k;
    }
    if (m.too_small || !m.size_ok()) {
        m.wait_until_large_enough();
        return KeyEvent{PKey::Resize, 0};
    }
    return m.next_key();
}

bool NcursesTerminal::key_waiting() {
    Impl& m = *impl_;
    // After SIGHUP or SIGTERM the next read_key reports the lost terminal.
    if (!m.pending.empty() || m.resized || end_signalled()) return true;
    if (!m.open) return false;
    // A long run asks after every row: the keyboard is read at most every
    // 10 ms (a look costs several system calls; a key waits no longer
    // than a person notices).
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    const long long ms = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    if (m.last_look_ms >= 0 && ms - m.last_look_ms < 10) return false;
    m.last_look_ms = ms;
    int c = m.read_byte(0);
    if (c == -2) return true;
    if (c < 0) return false;
    m.pending.push_back(static_cast<char>(c));
    return true;
}

void NcursesTerminal::flush_input() {
    Impl& m = *impl_;
    m.pending.clear();
    if (!m.open) return;
    if (!m.suspended) flushinp();
    while (m.read_byte(0) >= 0) {
    }
}

void NcursesTerminal::beep() {
    if (impl_->open && !impl_->suspended) ::beep();
    else {
        std::fputc('\a', stdout);
        std::fflush(stdout);
    }
}

void NcursesTerminal::set_colour(bool colour) {
    Impl& m = *impl_;
    m.colour_wanted = colour;
    bool can = m.open && has_colors() && COLOR_PAIRS >= 64;
    bool now = colour && can;
    if (now != m.colour) {
        m.colour = now;
        m.shown_valid = false;
    }
}

void NcursesTerminal::set_croatian_letters(bool on) {
    Terminal::set_croatian_letters(on);
    Impl& m = *impl_;
    m.decoder.set_croatian_letters(on);
    if (m.croatian != on) {
        m.croatian = on;
        m.shown_valid = false;
    }
}

void NcursesTerminal::suspend() {
    Impl& m = *impl_;
    if (!m.open || m.suspended) return;
    curs_set(1);
    m.cursor_state = -1;
    def_prog_mode();
    endwin();
    m.suspended = true;
}

void NcursesTerminal::console_write(std::string_view cp437) {
    std::string out = screen_utf8(cp437, croatian_letters());
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

void NcursesTerminal::resume() {
    Impl& m = *impl_;
    if (!m.open || !m.suspended) return;
    m.suspended = false;
    reset_prog_mode();
    clearok(stdscr, TRUE);
    m.shown_valid = false;
    m.flush();
}

std::size_t NcursesTerminal::cells_last_flush() const { return impl_->cells_last; }
std::size_t NcursesTerminal::cells_written() const { return impl_->cells_total; }

}  // namespace knjiga
