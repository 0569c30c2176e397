/*
 * Formats the program's texts and brings them to the user, on the screen's message line or on a
 * plain console. Both formatted routes go through vformat_bounded, which cuts a long result
 * instead of overrunning. Console also waits for a key, from the terminal directly or from its
 * input stream.
 */
#include "app/messages.h"

#include <termios.h>
#include <unistd.h>

#include <cstdarg>
#include <iostream>

#include "text/text.h"
#include "report/report.h"
#include "screen/screen.h"

namespace knjiga {

// The position is the meaning: the order must match the ErrorText values, and a new text needs
// kErrorTextCount raised as well.
const char* const error_texts[kErrorTextCount] = {
    "GRESKA - sm_wrecord",
    "GRESKA - PONAVLJANJE PODATAKA.",
    "GRESKA - DODAVANJE GLAVNOM FILEU, (%d)",
    "GRESKA - POZICIONIRANJE, (%d)",
    "GRESKA - BRISANJE ZAPISA, (%d)",
    "TRAZENI PODACI NE POSTOJE.",
    "NE MOGU NACI ZAPIS.",
    "GRESKA (%d) PRI DODAVANJU STAVKE (%d).",
    "DOS greska: %d",
    "Ne mogu otvoriti datoteku %s !",
    "Nekorektan tip racuna!",
    "Ne mogu pronaci konto %s",
    "Ne mogu azurirati konto!",
    "Ne mogu knjiziti na konto %s",
    "Da li zaista zelite izbrisati prikazane podatke ? (Da/Ne)",
    "<End> - Spremi zapis",
};

namespace {

std::string vformat_bounded(std::size_t max, const char* format, va_list args) {
    std::string out(max + 1, '\0');
    const int n = std::vsnprintf(out.data(), out.size(), format, args);
    if (n < 0) return {};
    // vsnprintf returns the length the whole text would have had, even when it was cut. With max
    // 255, a result of 300 is trimmed to 255 and one of 12 to 12, which also drops the terminating
    // null from the string.
    out.resize(static_cast<std::size_t>(n) < max ? static_cast<std::size_t>(n) : max);
    return out;
}

}  // namespace

std::string format_bounded(std::size_t max, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = vformat_bounded(max, format, args);
    va_end(args);
    return s;
}

int show_msgf(Screen& screen, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = vformat_bounded(kMessageMax, format, args);
    va_end(args);
    screen.sm_message(s);
    return static_cast<int>(s.size());
}

Console::Console(std::ostream& out, std::istream& in) : out_(out), in_(in) {}

void Console::print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = vformat_bounded(1024, format, args);
    va_end(args);
    write(s);
}

void Console::write(const std::string& text) {
    out_ << text;
    out_.flush();
}

void Console::wait_key() {
    if (&in_ == &std::cin && ::isatty(STDIN_FILENO)) {
        // One key, no echo, no Enter needed.
        termios saved{};
        if (::tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios raw = saved;
            raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
            // With these two values read blocks until one byte arrives, with no time limit.
            raw.c_cc[VMIN] = 1;
            raw.c_cc[VTIME] = 0;
            ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
            unsigned char c = 0;
            [[maybe_unused]] ssize_t n = ::read(STDIN_FILENO, &c, 1);
            ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
            return;
        }
    }
    // Reached for input that is not the terminal, and also when the terminal's settings cannot be
    // read.
    if (in_.good()) in_.get();  // at the end of input: go on
}

bool open_report(Report& report, Screen& screen) {
    if (report.report_open() == 0) return true;
    if (report.unopened_file().empty()) return false;  // the engine has said why
    screen.sm_message(format_bounded(kMessageMax, error_texts[kErrOpenFile], stored_text(report.unopened_file()).c_str()));
    return false;
}

}  // namespace knjiga
