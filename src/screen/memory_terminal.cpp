/*
 * Plays back a prepared list of keys and keeps what the program draws in two grids of cells.
 * Drawing goes to back_, flush() copies the cells that differ into shown_, and the reading methods
 * look at shown_, so a drawn cell stays invisible to them until a flush. Both kinds of typed keys
 * share one queue, script_, which read_key and flush_input walk with next_. Script text becomes
 * key events at the moment it is queued, so the Croatian letter setting in force then decides the
 * codes.
 */
#include "screen/memory_terminal.h"

#include <algorithm>
#include <stdexcept>

#include "text/cp437.h"
#include "text/croatian.h"
#include "screen/keyset.h"

namespace knjiga {

std::vector<KeyEvent> key_script(std::string_view script, bool croatian) {
    std::vector<KeyEvent> out;
    std::size_t pos = 0;
    while (pos < script.size()) {
        if (script[pos] == '<') {
            if (pos + 1 < script.size() && script[pos + 1] == '<') {
                out.push_back(char_key('<'));
                pos += 2;
                continue;
            }
            std::size_t close = script.find('>', pos + 1);
            if (close == std::string_view::npos)
                throw std::invalid_argument("key script: \"<\" without \">\"");
            std::string_view name = script.substr(pos + 1, close - pos - 1);
            auto k = pkey_by_name(name);
            // Char and None are names pkey_by_name knows, but neither can stand in a script:
            // named_key would give Char the code 0.
            if (!k || *k == PKey::Char || *k == PKey::None)
                throw std::invalid_argument("key script: unknown key <" + std::string(name) + ">");
            out.push_back(named_key(*k));
            pos = close + 1;
            continue;
        }
        // Moves pos past the whole character; the other branches advance it by hand.
        long cp = decode_utf8(script, pos);
        if (cp < 0) throw std::invalid_argument("key script: malformed UTF-8");
        int byte = typed_byte(static_cast<char32_t>(cp), croatian);
        if (byte <= 0) out.push_back(named_key(PKey::Refused));
        else out.push_back(char_key(static_cast<unsigned char>(byte)));
    }
    return out;
}

KeyEvent char_key(unsigned char cp437) { return KeyEvent{PKey::Char, cp437}; }
KeyEvent named_key(PKey k) { return KeyEvent{k, 0}; }

// Nothing counts as shown yet, so the first flush writes all 24 * 80 = 1920 cells, even blank
// ones.
MemoryTerminal::MemoryTerminal() : back_(kCells), shown_(kCells) {}

MemoryTerminal::MemoryTerminal(std::string_view script) : MemoryTerminal() { type(script); }

void MemoryTerminal::type(std::string_view script) { type(key_script(script, croatian_letters())); }
void MemoryTerminal::type(const std::vector<KeyEvent>& keys) {
    for (const KeyEvent& k : keys) script_.push_back({k, false});
}
void MemoryTerminal::type_ahead(std::string_view script) { type_ahead(key_script(script, croatian_letters())); }
void MemoryTerminal::type_ahead(const std::vector<KeyEvent>& keys) {
    for (const KeyEvent& k : keys) script_.push_back({k, true});
}

void MemoryTerminal::put(int row, int col, unsigned char ch, Attr attr) {
    if (row < 0 || row >= kRows || col < 0 || col >= kCols) return;
    back_[index(row, col)] = Cell{ch, attr, false};
}

void MemoryTerminal::put_sign(int row, int col, unsigned char ch, Attr attr) {
    if (row < 0 || row >= kRows || col < 0 || col >= kCols) return;
    back_[index(row, col)] = Cell{ch, attr, true};
}

void MemoryTerminal::set_cursor(int row, int col, bool visible) {
    cur_row_ = row;
    cur_col_ = col;
    cur_visible_ = visible;
}

// After a full flush of 1920 cells, changing one cell makes the next flush count 1, and drawing
// the same contents again counts 0. A change of attribute or sign alone also makes a cell differ.
void MemoryTerminal::flush() {
    std::size_t n = 0;
    for (std::size_t i = 0; i < kCells; ++i) {
        if (!shown_valid_ || shown_[i] != back_[i]) {
            shown_[i] = back_[i];
            ++n;
        }
    }
    shown_valid_ = true;
    cells_last_ = n;
    cells_total_ += n;
    ++flushes_;
}

void MemoryTerminal::invalidate() { shown_valid_ = false; }

KeyEvent MemoryTerminal::read_key() {
    // Thrown before next_ or keys_read_ moves, so asking again throws again.
    if (next_ >= script_.size()) throw ScriptEnded{};
    KeyEvent ev = script_[next_++].ev;
    ++keys_read_;
    if (ev.key == PKey::Resize) invalidate();
    return ev;
}

bool MemoryTerminal::key_waiting() { return next_ < script_.size(); }

// Stops at the first key not typed ahead. With "ab" typed ahead, "c" typed and "d" typed ahead, it
// drops a and b; d stays behind c. Dropped keys do not count in keys_read_.
void MemoryTerminal::flush_input() {
    while (next_ < script_.size() && script_[next_].ahead) ++next_;
}

void MemoryTerminal::suspend() {
    suspended_ = true;
    ++suspends_;
    console_mark_ = console_.size();
}

void MemoryTerminal::console_write(std::string_view cp437) { console_.append(cp437); }

void MemoryTerminal::resume() {
    suspended_ = false;
    // The console output covered the screen: nothing of it is left.
    for (Cell& c : shown_) c = Cell{};
    // back_ is untouched, so the next flush brings the drawing back. Without this call, cells that
    // are blank in both grids would be skipped and missing from the count.
    invalidate();
}

std::string MemoryTerminal::row_text(int row) const {
    if (row < 0 || row >= kRows) return {};
    std::string s(static_cast<std::size_t>(kCols), ' ');
    for (int c = 0; c < kCols; ++c) s[static_cast<std::size_t>(c)] = static_cast<char>(shown_[index(row, c)].ch);
    return s;
}

std::vector<std::string> MemoryTerminal::window_rows(int lines, int cols) const {
    // Smaller sizes are raised to the screen's own, or the rows copied below would not fit.
    lines = std::max(lines, static_cast<int>(kRows));
    cols = std::max(cols, static_cast<int>(kCols));
    std::vector<std::string> out(static_cast<std::size_t>(lines), std::string(static_cast<std::size_t>(cols), ' '));
    const ScreenOrigin at = centred_origin(lines, cols);
    for (int r = 0; r < kRows; ++r)
        out[static_cast<std::size_t>(at.row + r)].replace(static_cast<std::size_t>(at.col), kCols, row_text(r));
    return out;
}

std::string MemoryTerminal::row_utf8(int row) const {
    std::string s = row_text(row);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    std::string out;
    for (std::size_t c = 0; c < s.size(); ++c) {
        // Column c of the text is also column c of the grid, since row_text gives one byte per
        // cell and only the end was trimmed. A row out of range gives an empty text, so the grid
        // is not indexed.
        const bool letters = croatian_letters() && !shown_[index(row, static_cast<int>(c))].sign;
        out += knjiga::screen_utf8(s.substr(c, 1), letters);
    }
    return out;
}

std::string MemoryTerminal::screen_utf8() const {
    std::string out;
    for (int r = 0; r < kRows; ++r) {
        out += row_utf8(r);
        out += '\n';
    }
    return out;
}

unsigned char MemoryTerminal::char_at(int row, int col) const {
    if (row < 0 || row >= kRows || col < 0 || col >= kCols) return ' ';
    return shown_[index(row, col)].ch;
}

Attr MemoryTerminal::attr_at(int row, int col) const {
    if (row < 0 || row >= kRows || col < 0 || col >= kCols) return 0;
    return shown_[index(row, col)].attr;
}

// Matches within a single row only. An empty text is not found, and *col keeps its value when
// nothing is.
int MemoryTerminal::find(std::string_view cp437, int* col) const {
    if (cp437.empty()) return -1;
    for (int r = 0; r < kRows; ++r) {
        std::size_t at = row_text(r).find(cp437);
        if (at != std::string::npos) {
            if (col) *col = static_cast<int>(at);
            return r;
        }
    }
    return -1;
}

void MemoryTerminal::reset_counters() {
    cells_last_ = cells_total_ = flushes_ = 0;
}

}  // namespace knjiga
