#pragma once
// Messages to the user outside the forms: the shared message texts, a
// formatted status-line message, and plain console lines.
#include <cstddef>
#include <cstdio>
#include <iosfwd>
#include <string>

namespace knjiga {

class Screen;
class Report;  // report/report.h

// The shared texts, used by index (placeholders filled by show_msgf).
inline constexpr std::size_t kErrorTextCount = 16;
extern const char* const error_texts[kErrorTextCount];

// Indexes of error_texts.
enum ErrorText : int {
    kErrWrecord = 0,       // "GRESKA - sm_wrecord"
    kErrDuplicate = 1,     // "GRESKA - PONAVLJANJE PODATAKA."
    kErrAddMain = 2,       // "GRESKA - DODAVANJE GLAVNOM FILEU, (%d)"
    kErrPosition = 3,      // "GRESKA - POZICIONIRANJE, (%d)"
    kErrDelete = 4,        // "GRESKA - BRISANJE ZAPISA, (%d)"
    kErrNoData = 5,        // "TRAZENI PODACI NE POSTOJE."
    kErrNotFound = 6,      // "NE MOGU NACI ZAPIS."
    kErrAddLine = 7,       // "GRESKA (%d) PRI DODAVANJU STAVKE (%d)."
    kErrDos = 8,           // "DOS greska: %d"
    kErrOpenFile = 9,      // "Ne mogu otvoriti datoteku %s !"
    kErrDocType = 10,      // "Nekorektan tip racuna!"
    kErrNoAccount = 11,    // "Ne mogu pronaci konto %s"
    kErrAccountUpdate = 12,// "Ne mogu azurirati konto!"
    kErrAccountPost = 13,  // "Ne mogu knjiziti na konto %s"
    kErrDeleteQuery = 14,  // "Da li zaista zelite izbrisati prikazane podatke ? (Da/Ne)"
    kErrSaveHint = 15,     // "<End> - Spremi zapis"
};

// Longest message show_msgf shows; a longer result is cut there.
inline constexpr std::size_t kMessageMax = 255;

// Formats printf-style (the format must be one of the program's own texts,
// never user or file text; pass those as "%s" arguments) and shows the
// result with sm_message. Returns the length of the text shown.
int show_msgf(Screen& screen, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Formats printf-style into a std::string of at most `max` characters.
std::string format_bounded(std::size_t max, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// report_open on the report; false when the destination cannot be opened:
// a disk file that cannot be made is named ("Ne mogu otvoriti datoteku %s
// !", the destination from the field file_name), a printer report has said
// why itself.
bool open_report(Report& report, Screen& screen);

// Plain console lines of start-up: written to `out` as they are (with the
// line feeds the texts carry), flushed at once. wait_key() waits for one
// character from `in` without echo when `in` is the terminal's standard
// input; at the end of input it goes on at once.
class Console {
public:
    Console(std::ostream& out, std::istream& in);
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void write(const std::string& text);
    void wait_key();

private:
    std::ostream& out_;
    std::istream& in_;
};

}  // namespace knjiga
