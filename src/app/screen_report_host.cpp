/*
 * Sends a report's output straight to the terminal or, between suspend and resume, into a buffer
 * that the closing message shows in the viewer. The flag viewing_ chooses the path for writes,
 * messages and notes. A line picked in the viewer waits in choice_ until take_choice hands it
 * over.
 */
#include "app/screen_report_host.h"

#include <algorithm>
#include <string>
#include <vector>

#include "text/croatian.h"
#include "screen/keys.h"
#include "screen/keyset.h"
#include "screen/screen.h"
#include "screen/viewer.h"

namespace knjiga {

std::string ScreenReportHost::destination() {
    std::string text;
    screen_.sm_field_get(text, "file_name");
    // Spaces at both ends are cut and inner ones stay: " A.TXT  " has b = 1 and e = 5, so five
    // characters are returned.
    const std::size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    const std::size_t e = text.find_last_not_of(' ');
    return text.substr(b, e - b + 1);
}

void ScreenReportHost::suspend() {
    viewing_ = true;
    text_.clear();
}

void ScreenReportHost::console_write(std::string_view cp437) {
    if (viewing_)
        text_.append(cp437);
    else
        screen_.terminal().console_write(cp437);
}

void ScreenReportHost::console_clear() {}

void ScreenReportHost::console_code(std::string_view) {}

// The closing message has to come before this call, which drops the collected text.
void ScreenReportHost::resume() {
    viewing_ = false;
    text_.clear();
    text_.shrink_to_fit();
}

void ScreenReportHost::message(const std::string& cp437) {
    if (!viewing_) {
        screen_.sm_message(cp437);
        return;
    }
    Terminal& term = screen_.terminal();
    // Keys typed while the report was being collected are dropped, so they cannot act on the
    // viewer.
    term.flush_input();
    std::vector<std::string> lines = viewer_lines(text_);
    // "|" is the bar of the report's tables and plain frames unless it
    // stands between letters as the letter of a name; the terminal would
    // show every one as the letter.
    if (term.croatian_letters())
        for (std::string& line : lines)
            for (std::size_t i = 0; i < line.size(); ++i) {
                if (line[i] != '|') continue;
                // A bar at either end of the line gets 0 for its missing neighbour. The cast keeps
                // code page 437 bytes above 127 from turning negative.
                const auto before = static_cast<unsigned char>(i > 0 ? line[i - 1] : 0);
                const auto after = static_cast<unsigned char>(i + 1 < line.size() ? line[i + 1] : 0);
                if (!bar_is_letter(before, after)) line[i] = '\xB3';
            }
    if (!choosing_) {
        view_text(term, lines, cp437);
        return;
    }
    // An offer serves one viewer run; the next one needs a new offer_choice.
    choosing_ = false;
    int picked = -1;
    view_text(term, lines, cp437, ViewerStyle{}, &picked);
    // The index stays -1 when no line is picked, which leaves chosen_ false. The text comes from
    // the converted lines, so its bars may be 0xB3 instead of "|".
    chosen_ = picked >= 0 && static_cast<std::size_t>(picked) < lines.size();
    choice_ = chosen_ ? lines[static_cast<std::size_t>(picked)] : std::string();
}

// A pick can be taken once. A null line discards it and still returns true.
bool ScreenReportHost::take_choice(std::string* line) {
    if (!chosen_) return false;
    chosen_ = false;
    if (line != nullptr) *line = std::move(choice_);
    choice_.clear();
    return true;
}

void ScreenReportHost::note(const std::string& cp437) {
    if (!viewing_) screen_.sm_note(cp437);
}

bool ScreenReportHost::key_waiting() { return screen_.terminal().key_waiting(); }

int ScreenReportHost::read_key() {
    const KeyEvent k = screen_.terminal().read_key();
    if (k.key == PKey::Char) return k.ch;
    return 256 + static_cast<int>(k.key);
}

void ScreenReportHost::redraw() { screen_.sm_refresh(); }

int getdsc_n_input(Screen& screen, int line, int col) {
    // This return comes before the keyset is switched, so there is nothing to restore.
    if (screen.sm_window_open("getdsc_n", line, col) != 0) return key::EXIT;
    screen.load_keyset(keyset_entry());
    const int key = screen.sm_form_input();
    screen.load_keyset(keyset_normal());
    screen.sm_window_close();
    return key;
}

}  // namespace knjiga
