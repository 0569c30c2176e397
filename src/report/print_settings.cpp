/*
 * Reads the print settings file of a directory into a PrintSettings. read_print_settings limits
 * the size and hands the text to parse_print_settings, which takes "name = value" lines and skips
 * what it does not know. A file that cannot be opened or is too large gives the default settings;
 * only the latter also fills refused.
 */
#include "report/print_settings.h"

#include <cctype>
#include <fstream>
#include <iterator>

namespace knjiga {

namespace {

// Returns a view into the same text, so it is valid only as long as that text. The carriage return
// of a CRLF line is cut too.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A printer name lp takes as one plain argument.
bool good_printer_name(std::string_view name) {
    // A leading '-' would make lp take the name for an option.
    if (name.empty() || name.size() > 127 || name.front() == '-') return false;
    for (char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b >= 0x7F || c == '/' || c == '#') return false;
    }
    return true;
}

}  // namespace

PrintSettings parse_print_settings(std::string_view text) {
    PrintSettings s;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // Cut before '=' is looked for, so "ispis = PDF # x" gives the value "PDF" and a line that
        // is only a remark is skipped.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string name = lower(trim(line.substr(0, eq)));
        const std::string_view value = trim(line.substr(eq + 1));
        if (name == "ispis") {
            // Any other value leaves the earlier choice; of several valid lines the last one
            // counts.
            const std::string v = lower(value);
            if (v == "pdf") s.pdf = true;
            if (v == "raw") s.pdf = false;
        } else if (name == "printer") {
            // An unusable name also clears a printer set by an earlier line.
            s.printer = good_printer_name(value) ? std::string(value) : std::string();
        }
    }
    return s;
}

PrintSettings read_print_settings(const std::string& dir, std::string* refused) {
    if (refused) refused->clear();
    const std::string path = (dir.empty() || dir == ".") ? std::string(kPrintSettingsFile)
                                                         : dir + "/" + kPrintSettingsFile;
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    // One byte past the bound tells a file that is too large.
    std::string text(kMaxPrintSettingsBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxPrintSettingsBytes) {
        if (refused) {
            *refused = std::string("Datoteka ") + kPrintSettingsFile +
                       " je veca od 64 KB i nije procitana; ispis ide bez nje.";
        }
        return {};
    }
    return parse_print_settings(text);
}

}  // namespace knjiga
