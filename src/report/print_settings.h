#pragma once
// How printer reports reach the printer, set in a small text file beside
// CONFIG.ZUR (whose 101 bytes stay as they are): ISPIS.CFG in the data
// directory. Lines "name = value"; "#" starts a comment; unknown names
// and values are ignored, as is a missing file.
//
//   ispis = pdf       printer reports are drawn as PDF (report/pdf_pages.h)
//                     and handed to lp, for printers that do not understand
//                     the old printer codes
//   ispis = raw       the default: the report's bytes, printer codes
//                     included, go to lp -o raw unchanged
//   printer = NAME    the lp destination (lp -d NAME); without it lp's
//                     default printer. A name with blanks, "/", "#" or a
//                     leading "-" is ignored.
// A file larger than kMaxPrintSettingsBytes is refused whole: the report
// goes on as without it, and the caller shows why.
#include <cstddef>
#include <string>
#include <string_view>

namespace knjiga {

inline constexpr const char* kPrintSettingsFile = "ISPIS.CFG";
inline constexpr std::size_t kMaxPrintSettingsBytes = 64 * 1024;

struct PrintSettings {
    bool pdf = false;
    std::string printer;  // empty: lp's default
};

// The settings of the text of such a file.
PrintSettings parse_print_settings(std::string_view text);
// The settings file of the directory ("." for the working directory). A
// file past the bound gives the defaults, and *refused (when given) the
// message that names it; *refused is empty otherwise.
PrintSettings read_print_settings(const std::string& dir, std::string* refused = nullptr);

}  // namespace knjiga
