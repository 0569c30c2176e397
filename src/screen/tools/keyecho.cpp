// keyecho: shows each key the terminal reads, as the physical key and as
// the logical key of both keyboard tables. A tool for checking a terminal
// (and the end-to-end key test). "Q" ends it; "S" shows plain console
// output until the next key.
//
//   keyecho [--colour]
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "screen/keyset.h"
#include "screen/ncurses_terminal.h"
#include "screen/video.h"

namespace {

using knjiga::Attr;
using knjiga::Terminal;

// The cast through unsigned char keeps bytes above 0x7F positive, so frame characters reach put as
// 0x80-0xFF, not as negative codes.
void put_text(Terminal& t, int row, int col, const std::string& s, Attr a) {
    for (std::size_t i = 0; i < s.size(); ++i) t.put(row, col + static_cast<int>(i), static_cast<unsigned char>(s[i]), a);
}

// Repaints everything on each call, and later puts overwrite earlier ones: blanks first, then the
// frame, then the texts. "END" therefore replaces three cells of the bottom border and must come
// after it.
void draw(Terminal& t, const knjiga::VideoTable& v, const std::vector<std::string>& history, const std::string& last) {
    using knjiga::VideoRole;
    const int R = Terminal::kRows, C = Terminal::kCols;
    Attr frame = v.role(VideoRole::Frame);
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c) t.put(r, c, ' ', v.role(VideoRole::Normal));
    for (int c = 1; c < C - 1; ++c) {
        t.put(0, c, 0xCD, frame);
        t.put(R - 2, c, 0xCD, frame);
    }
    for (int r = 1; r < R - 2; ++r) {
        t.put(r, 0, 0xBA, frame);
        t.put(r, C - 1, 0xBA, frame);
    }
    t.put(0, 0, 0xC9, frame);
    t.put(0, C - 1, 0xBB, frame);
    t.put(R - 2, 0, 0xC8, frame);
    t.put(R - 2, C - 1, 0xBC, frame);
    put_text(t, 1, 2, "KEYECHO", v.role(VideoRole::Title));
    put_text(t, 2, 2, last, v.role(VideoRole::Field));
    // Row 4 takes the newest entry; with the caller's limit of 17 the oldest lands in row 20,
    // still above the bottom border in row 22.
    for (std::size_t i = 0; i < history.size(); ++i)
        put_text(t, 4 + static_cast<int>(i), 2, history[i], v.role(VideoRole::Label));
    std::string status = "Q - kraj";
    // Padding to the full width gives the whole bottom line the status attribute, not just the
    // cells under the text.
    status.resize(static_cast<std::size_t>(C), ' ');
    put_text(t, R - 1, 0, status, v.role(VideoRole::StatusLine));
    put_text(t, R - 2, C - 6, "END", frame);
    t.set_cursor(2, 2, true);
    t.flush();
}

}  // namespace

int main(int argc, char** argv) {
    bool colour = argc > 1 && std::strcmp(argv[1], "--colour") == 0;
    knjiga::NcursesTerminal term;
    std::string error;
    if (!term.open(&error)) {
        std::fprintf(stderr, "keyecho: %s\n", error.c_str());
        return 1;
    }
    // The terminal mode and the video table come from the same flag, because each table's Attr
    // values are meant for its own kind of screen.
    term.set_colour(colour);
    const knjiga::VideoTable& video = knjiga::video_table(colour);
    const knjiga::Keyset normal = knjiga::keyset_normal(), entry = knjiga::keyset_entry();
    std::vector<std::string> history;
    std::string last = "N=0";
    int count = 0;
    for (;;) {
        draw(term, video, history, last);
        knjiga::KeyEvent k = term.read_key();
        // Only a capital Q ends the loop; a small q is echoed like any other key.
        if (k.key == knjiga::PKey::Char && k.ch == 'Q') break;
        if (k.key == knjiga::PKey::Char && k.ch == 'S') {
            term.suspend();
            term.console_write("KONZOLA\n\xDA\xC4\xC4\xBF\n\xC0\xC4\xC4\xD9\nPritisnite tipku.\n");
            // This key only ends the console view: it gets no number and no history entry, and
            // even Q does not quit here.
            knjiga::KeyEvent any = term.read_key();
            term.resume();
            last = "CONSOLE KEY=" + std::string(knjiga::pkey_name(any.key));
            continue;
        }
        std::string name(knjiga::pkey_name(k.key));
        if (k.key == knjiga::PKey::Char) name += " " + std::to_string(k.ch);
        // The count rises only here, so Q and S take no number and the first echoed key shows N=1.
        last = "N=" + std::to_string(++count) + " KEY=" + name +
               " NORMAL=" + knjiga::logical_key_name(normal.logical(k)) +
               " ENTRY=" + knjiga::logical_key_name(entry.logical(k));
        history.insert(history.begin(), last);
        if (history.size() > 17) history.pop_back();
        // A refused key has already been counted and listed like the others; the beep comes on top
        // of that.
        if (k.key == knjiga::PKey::Refused) term.beep();
    }
    term.close();
    return 0;
}
