/*
 * Builds the byte sequences for printer features as strings and sends nothing itself. printer_type
 * turns the configuration text into a type, and the functions in namespace printer pick a sequence
 * by that type, returning an empty string where the type has none. No state is kept, so
 * overlapping effects are left to the caller.
 */
#include "report/printer_codes.h"

namespace knjiga {

namespace {

constexpr char kEsc = '\x1b';

std::string esc(std::string_view rest) {
    std::string s(1, kEsc);
    s.append(rest);
    return s;
}

// ESC, a letter and one byte holding n.
std::string esc_byte(char letter, int n) {
    // Braces make a two-character string; parentheses would mean 27 copies of letter. n is reduced
    // to one byte, so 256 becomes 0, and a 0 is a real byte of the result: use its size(), not a C
    // string.
    std::string s{kEsc, letter};
    s.push_back(static_cast<char>(static_cast<unsigned char>(n)));
    return s;
}

bool dot_matrix(PrinterType t) { return t == PrinterType::Epson || t == PrinterType::Ibm; }

}  // namespace

PrinterType printer_type(std::string_view c_printer) {
    if (c_printer.empty()) return PrinterType::Other;
    // Only the first character counts, and case matters: "Epson" gives Epson, "e" gives Other.
    switch (c_printer[0]) {
    case 'E': return PrinterType::Epson;
    case 'I': return PrinterType::Ibm;
    case 'L': return PrinterType::LaserJet;
    default: return PrinterType::Other;
    }
}

namespace printer {

std::string form_feed(PrinterType) { return "\f"; }

std::string bold(PrinterType t, int on) {
    if (dot_matrix(t)) return esc(on ? "E" : "F");
    if (t == PrinterType::LaserJet) return esc(on ? "(s3B" : "(s0B");
    return {};
}

std::string double_strike(PrinterType t, int on) {
    if (dot_matrix(t)) return esc(on ? "G" : "H");
    // The off sequence is the same as bold's, so on a LaserJet ending either one ends both.
    if (t == PrinterType::LaserJet) return esc(on ? "(s5B" : "(s0B");
    return {};
}

std::string italic(PrinterType t, int on) {
    if (dot_matrix(t)) return esc(on ? "4" : "5");
    return {};
}

std::string script(PrinterType t, int mode) {
    const bool raised_or_lowered = mode == 1 || mode == 2;
    if (dot_matrix(t)) {
        if (mode == 1) return esc_byte('S', 0);
        if (mode == 2) return esc_byte('S', 1);
        return esc("T");
    }
    if (t == PrinterType::LaserJet) return esc(raised_or_lowered ? "(s8.00V" : "(s12.00V");
    return {};
}

std::string condensed(PrinterType t, int on) {
    if (dot_matrix(t)) return on ? "\x0f" : "\x12";
    if (t == PrinterType::LaserJet) return esc(on ? "(s16.00H" : "(s10.00H");
    return {};
}

std::string double_width(PrinterType t, int n) {
    if (dot_matrix(t)) return esc_byte('W', n);
    return {};
}

std::string elite(PrinterType t, int on) {
    if (t == PrinterType::Epson) return esc(on ? "M" : "P");
    // The IBM off byte is also the one condensed sends for off, so the two cannot be ended
    // separately.
    if (t == PrinterType::Ibm) return on ? esc(":") : std::string("\x12");
    if (t == PrinterType::LaserJet) return esc(on ? "(s2T" : "(s3T");
    return {};
}

std::string underline(PrinterType t, int n) {
    if (dot_matrix(t)) return esc_byte('-', n);
    return {};
}

std::string master_select(PrinterType t, int n) {
    if (dot_matrix(t)) return esc_byte('!', n);
    return {};
}

std::string orientation(PrinterType t, int n) {
    if (t == PrinterType::LaserJet) return esc("&l" + std::to_string(n) + "O");
    return {};
}

std::string start_of_report(PrinterType t, std::string_view c_font) {
    if (t != PrinterType::LaserJet) return {};
    std::string s = esc("(");
    // An empty font gives ESC (10U followed by ESC &k3G.
    s.append(c_font.empty() ? std::string_view("10U") : c_font);
    s += esc("&k3G");
    return s;
}

}  // namespace printer
}  // namespace knjiga
