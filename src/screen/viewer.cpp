/*
 * Turns console output into lines and shows them full-screen until a key ends the viewing.
 * viewer_lines does the splitting; view_text then loops, painting the whole screen from its scroll
 * state, waiting for one key and changing that state. viewer_position supplies the line range for
 * the status row. When the caller wants a line picked, a second set of key rules runs ahead of the
 * plain scrolling ones, and keys it does not take fall through to them.
 */
#include "screen/viewer.h"

#include <algorithm>

namespace knjiga {

namespace {

constexpr int kTextRows = Terminal::kRows - 1;  // above the status line
constexpr int kSideStep = 10;

// Writes all 80 columns, with blanks past the end of the text, so nothing of the row's previous
// content stays behind. `from` must not be negative, since it becomes an unsigned index.
void put_row(Terminal& term, int row, std::string_view text, int from, Attr attr) {
    for (int c = 0; c < Terminal::kCols; ++c) {
        const std::size_t i = static_cast<std::size_t>(from + c);
        term.put(row, c, i < text.size() ? static_cast<unsigned char>(text[i]) : ' ', attr);
    }
}

}  // namespace

std::vector<std::string> viewer_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    // True while the current line holds at least one character; a carriage return leaves it alone.
    bool open = false;
    for (char c : text) {
        switch (c) {
        case '\f':
            if (!open) break;  // a new page after a whole line: nothing to show
            [[fallthrough]];
        case '\n':
            lines.push_back(std::move(line));
            // A moved-from string has an unspecified value, so it is cleared before the next line
            // is gathered.
            line.clear();
            open = false;
            break;
        case '\r': break;
        case '\t':
            // Pads at least one blank: a tab after 3 characters fills to 8, one after 8 fills to
            // 16.
            do line.push_back(' ');
            while (line.size() % 8 != 0);
            open = true;
            break;
        default:
            line.push_back(c);
            open = true;
            break;
        }
    }
    if (open) lines.push_back(std::move(line));
    return lines;
}

std::string viewer_position(int top, int rows, int count) {
    if (count <= 0) return {};
    const int last = std::min(top + rows, count);
    return "Red " + std::to_string(top + 1) + "-" + std::to_string(last) + " od " + std::to_string(count);
}

void view_text(Terminal& term, const std::vector<std::string>& lines, const std::string& foot, ViewerStyle style,
               int* chosen) {
    const int count = static_cast<int>(lines.size());
    int widest = 0;
    for (const std::string& l : lines) widest = std::max(widest, static_cast<int>(l.size()));
    const int last_top = std::max(0, count - kTextRows);
    // Rounded up to a whole step so the longest line's end can be reached: a width of 85 gives 14
    // / 10 * 10 = 10, a width of 80 gives 0.
    const int last_left = std::max(0, (widest - Terminal::kCols + kSideStep - 1) / kSideStep * kSideStep);
    int top = 0, left = 0;
    int sel = 0;  // the line picked (with `chosen`)
    // Set before any key is read, so leaving with the space bar reports -1.
    if (chosen != nullptr) *chosen = -1;
    // Moves the line picked by `by` and brings it into view.
    auto pick = [&](int by) {
        sel = std::clamp(sel + by, 0, std::max(0, count - 1));
        if (sel < top) top = sel;
        if (sel >= top + kTextRows) top = std::min(sel - kTextRows + 1, last_top);
    };
    term.invalidate();
    for (;;) {
        for (int r = 0; r < kTextRows; ++r) {
            const int i = top + r;
            put_row(term, r, i < count ? std::string_view(lines[static_cast<std::size_t>(i)]) : std::string_view(),
                     left, chosen != nullptr && i == sel && i < count ? style.status : style.text);
        }
        std::string status = foot;
        const std::string where = viewer_position(top, kTextRows, count);
        // The position is left out unless two blanks fit between it and the foot; a 60-character
        // foot and a 16-character position make 78, so it shows.
        if (status.size() + 2 + where.size() <= static_cast<std::size_t>(Terminal::kCols))
            status.append(Terminal::kCols - status.size() - where.size(), ' ').append(where);
        put_row(term, Terminal::kRows - 1, status, 0, style.status);
        term.set_cursor(Terminal::kRows - 1, std::min<int>(static_cast<int>(foot.size()), Terminal::kCols - 1), false);
        term.flush();

        const KeyEvent k = term.read_key();
        if (chosen != nullptr) {
            switch (k.key) {
            case PKey::Enter:
                if (count > 0) {
                    *chosen = sel;
                    return;
                }
                term.beep();
                continue;
            case PKey::Down: pick(1); continue;
            case PKey::Up: pick(-1); continue;
            case PKey::PgDn: pick(kTextRows); continue;
            case PKey::PgUp: pick(-kTextRows); continue;
            case PKey::Home: left = 0; pick(-count); continue;
            // Steps of `count` overshoot on purpose; the clamp in pick stops them at the first or
            // last line.
            case PKey::End: pick(count); continue;
            default: break;
            }
        }
        switch (k.key) {
        case PKey::Char:
            if (k.ch == ' ') return;
            term.beep();
            break;
        case PKey::Down: top = std::min(top + 1, last_top); break;
        case PKey::Up: top = std::max(top - 1, 0); break;
        case PKey::PgDn: top = std::min(top + kTextRows, last_top); break;
        case PKey::PgUp: top = std::max(top - kTextRows, 0); break;
        case PKey::Home: top = 0; left = 0; break;
        case PKey::End: top = last_top; break;
        case PKey::Right: left = std::min(left + kSideStep, last_left); break;
        case PKey::Left: left = std::max(left - kSideStep, 0); break;
        case PKey::Resize: term.invalidate(); break;
        default: term.beep(); break;
        }
    }
}

}  // namespace knjiga
