/*
 * Turns the text of one form into a FormDef, or into a message that names the source line where
 * parsing stopped. The source is first split into code page 437 lines, and one index then moves
 * through the form line, the header, the drawing and the field table, never backwards. The drawing
 * creates the fields with their place and width; the field table fills in the same entries by
 * position. Per-cell tables of attributes, drawn characters and field area are shared by these
 * steps, and the whole-form checks must finish with them before the display texts are cut from the
 * drawing.
 */
#include "screen/form_parser.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "text/cp437.h"
#include "text/date_text.h"
#include "screen/field_format.h"
#include "screen/keys.h"
#include "screen/video.h"

namespace knjiga {

namespace {

// Holds for "key" lines and for ctrl= alike, counted after quotes and escapes are removed.
constexpr std::size_t kMaxControl = 20;
constexpr std::size_t kMaxHelpText = 58;  // beside the key, a line of the help window

// Converts one UTF-8 line to code page 437 (the PC's arrow and other
// symbols included); false (with *why) for bad UTF-8 or a character code
// page 437 lacks.
bool utf8_to_cp437_text(std::string_view in, std::string& out, std::string* why) {
    // The conversion reports the byte where it stopped. That place is decoded once more only to
    // word the message: a negative code point means malformed bytes, anything else is a proper
    // character without a place in the code page.
    std::size_t bad = 0;
    if (from_utf8(in, out, &bad, true)) return true;
    std::size_t pos = bad;
    long cp = decode_utf8(in, pos);
    if (cp < 0) {
        *why = "bad UTF-8 at byte " + std::to_string(bad + 1);
    } else {
        // Room for "U+", the 16 hex digits a 64-bit long can need, and the terminator.
        char hex[24];
        std::snprintf(hex, sizeof hex, "U+%04lX", static_cast<unsigned long>(cp));
        *why = std::string("character ") + hex + " is not in code page 437";
    }
    return false;
}

// The line-drawing characters of code page 437 (frames).
bool is_box_drawing(unsigned char c) { return c >= 0xB3 && c <= 0xDA; }

// The display roles forms may name in "attr" lines; a role stands for the
// attribute code the colour video table gives it (the monochrome table maps
// that code to its own look).
struct NamedRole {
    const char* name;
    VideoRole role;
};
// Names are matched exactly, in lower case. A new role needs only a row here, as both "attr" lines
// and the default attributes look names up in this table.
constexpr NamedRole kRoleNames[] = {
    {"normal", VideoRole::Normal},   {"title", VideoRole::Title},
    {"label", VideoRole::Label},     {"frame", VideoRole::Frame},
    {"field", VideoRole::Field},     {"current_field", VideoRole::CurrentField},
    {"menu", VideoRole::MenuItem},   {"current_menu", VideoRole::CurrentMenuItem},
    {"status", VideoRole::StatusLine}, {"query", VideoRole::Query},
    {"message", VideoRole::Message},
};

// A key whose name stands for one fixed code. The numbered keys PF1 to PF10 and SPF1 to SPF10 are
// not listed; logical_key_by_name works them out from their digits.
struct NamedKey {
    const char* name;
    int code;
};
constexpr NamedKey kKeyNames[] = {
    {"EXIT", key::EXIT}, {"XMIT", key::XMIT}, {"NL", key::NL},     {"TAB", key::TAB},
    {"BACK", key::BACK}, {"BKSP", key::BKSP}, {"HOME", key::HOME}, {"EMOH", key::EMOH},
    {"UARR", key::UARR}, {"DARR", key::DARR}, {"LARR", key::LARR}, {"RARR", key::RARR},
    {"SPGU", key::SPGU}, {"SPGD", key::SPGD}, {"INS", key::INS},   {"DELE", key::DELE},
    {"INSL", key::INSL}, {"DELL", key::DELL}, {"FERA", key::FERA}, {"CLR", key::CLR},
    {"REFR", key::REFR}, {"LP", key::LP},     {"HELP", key::HELP}, {"FHLP", key::FHLP},
    {"ZOOM", key::ZOOM},
};

// Plain ASCII ranges, so the result does not depend on the locale and code page 437 letters above
// 0x7F are refused in names.
bool is_name_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The rule for form, field, function and scroll group names: a letter or "_" first, then letters,
// digits or "_". An empty name fails, so an empty string can stand for "not given" elsewhere.
bool valid_name(std::string_view s) {
    if (s.empty() || !is_name_start(s[0])) return false;
    return std::all_of(s.begin(), s.end(), is_name_char);
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Strict decimal number in [lo, hi].
bool parse_int(std::string_view s, int lo, int hi, int& out) {
    // Six digits at most keep v at 999999 or below, so the sum cannot overflow an int. Leading
    // zeros count as digits too: "0000024" is refused for its length.
    if (s.empty() || s.size() > 6) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return false;
    // Written only on success; a refused number leaves the caller's value as it was.
    out = v;
    return true;
}

// One source line, already converted to code page 437.
struct Line {
    int number;
    std::string text;          // code page 437
    bool has_tab = false;      // the source line holds a tab
    bool has_control = false;  // ... or another control character
};

// Serves one source text: run() moves the finished form out and does not reset the tables. Each
// step returns false once fail() has stored the message, and its callers hand that false straight
// up, so the first error found is the one reported.
class Parser {
public:
    explicit Parser(std::string* error) : error_(error) {}

    // The form is built in form_ and moved to out as the very last step, so a failed parse leaves
    // the caller's FormDef untouched.
    bool run(std::string_view src, FormDef& out) {
        if (!split(src)) return false;
        std::size_t i = 0;
        skip_ignorable(i);
        if (i >= lines_.size()) return fail(last_line(), "empty form file; \"form NAME LINES COLS\" expected");
        if (!form_line(lines_[i])) return false;
        ++i;
        // Header lines up to "screen".
        for (;; ++i) {
            skip_ignorable(i);
            if (i >= lines_.size()) return fail(last_line(), "\"screen\" expected before the end of the file");
            const Line& l = lines_[i];
            // The words are views into the text of this line. They stay valid because lines_ no
            // longer changes once split() has returned.
            std::vector<std::string_view> w = words(l.text);
            if (w[0] == "screen") {
                if (w.size() != 1) return fail(l, "\"screen\" takes nothing after it");
                ++i;
                break;
            }
            if (!header_line(l, w)) return false;
        }
        // The drawing.
        int drawn = 0;
        // Nothing is skipped between drawing lines. A blank line, a comment or an indented "|"
        // ends the loop, and the count below then reports the drawing as too short if rows are
        // still due.
        while (i < lines_.size() && !lines_[i].text.empty() && lines_[i].text[0] == '|') {
            // Tested before the line is read, so drawing_line is never given a row outside the
            // form.
            if (drawn >= form_.lines)
                return fail(lines_[i], "drawing has more than " + std::to_string(form_.lines) +
                                           " lines (form has " + std::to_string(form_.lines) + ")");
            if (!drawing_line(lines_[i], drawn)) return false;
            ++drawn;
            ++i;
        }
        // The message points at the line that broke off the drawing, or at the last line when the
        // source ended there. Once this test is passed, drawing_ and is_field_ hold exactly one
        // row for each form line.
        if (drawn != form_.lines) {
            int at = i < lines_.size() ? lines_[i].number : last_line().number;
            return fail(at, "drawing has " + std::to_string(drawn) + " lines, form has " +
                                std::to_string(form_.lines) + " (each drawing line starts with \"|\")");
        }
        skip_ignorable(i);
        // The whole line is compared, so the keyword must stand without blanks around it.
        if (i >= lines_.size() || lines_[i].text != "fields") {
            int at = i < lines_.size() ? lines_[i].number : last_line().number;
            return fail(at, "\"fields\" expected after the drawing");
        }
        ++i;
        // The field table.
        std::size_t row = 0;
        int end_line = 0;
        for (;; ++i) {
            skip_ignorable(i);
            if (i >= lines_.size()) return fail(last_line(), "\"end\" expected at the end of the field table");
            const Line& l = lines_[i];
            // Only a line that is exactly this word ends the table. A field named "end" is still
            // possible when properties follow its name.
            if (l.text == "end") {
                end_line = l.number;
                ++i;
                break;
            }
            // Rows and fields are paired by position alone: the third row describes the third run
            // of "_" in the drawing. Hence an unnamed field still needs its row, with "-" as the
            // name.
            if (row >= form_.fields.size())
                return fail(l, "field table has more lines than the drawing has fields (" +
                                   std::to_string(form_.fields.size()) + ")");
            if (!field_line(l, form_.fields[row])) return false;
            // Kept in step with form_.fields, one entry per row, so that check_fields can name a
            // source line long after the row was read.
            field_lines_.push_back(l.number);
            ++row;
        }
        // Too few rows would leave fields without properties and field_lines_ shorter than the
        // field list, which check_fields indexes with the same number.
        if (row != form_.fields.size())
            return fail(end_line, "field table has " + std::to_string(row) + " lines, the drawing has " +
                                      std::to_string(form_.fields.size()) + " fields");
        skip_ignorable(i);
        if (i < lines_.size()) return fail(lines_[i], "text after \"end\"");
        // Must come before build_texts: it marks the cells under the later occurrences of arrays
        // as field area, and build_texts leaves such cells out of the display texts.
        if (!check_fields()) return false;
        build_texts();
        out = std::move(form_);
        return true;
    }

private:
    // --- reporting ------------------------------------------------------------
    bool fail(int line, const std::string& why) {
        // The pointer may be null when the caller wants only the yes or no.
        if (error_) *error_ = "line " + std::to_string(line) + ": " + why;
        return false;
    }
    bool fail(const Line& l, const std::string& why) { return fail(l.number, why); }
    const Line& last_line() const {
        // Stands in for the last line when the source has no lines at all, so that the message
        // still has a line number, 1. It is static because a reference to it is returned.
        static const Line none{1, {}};
        return lines_.empty() ? none : lines_.back();
    }

    // --- lines ------------------------------------------------------------------
    bool split(std::string_view src) {
        // The mark would otherwise stand in front of "form" on the first line. Taking substr first
        // is fine for a source shorter than three bytes.
        if (src.substr(0, 3) == "\xEF\xBB\xBF") src.remove_prefix(3);  // a byte order mark
        int number = 0;
        std::size_t pos = 0;
        // A newline ends a line and does not start another: "a\nb\n" gives two lines, and so does
        // "a\nb". An empty source gives none.
        while (pos < src.size()) {
            std::size_t nl = src.find('\n', pos);
            std::string_view raw = src.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
            pos = nl == std::string_view::npos ? src.size() : nl + 1;
            ++number;
            // Lines ended by CR and LF read the same as lines ended by LF alone; the CR must go
            // before the search for control characters, which would flag it.
            if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
            Line l{number, {}};
            // The raw bytes are searched, not the converted text. In UTF-8 every byte of a longer
            // character is 0x80 or above, so a match here is a real tab or control character of
            // the source.
            for (unsigned char c : raw) {
                if (c == '\t') l.has_tab = true;
                else if (c < 0x20 || c == 0x7f) l.has_control = true;
            }
            std::string why;
            if (!utf8_to_cp437_text(raw, l.text, &why)) return fail(number, why);
            lines_.push_back(std::move(l));
        }
        return true;
    }
    // Moves i to the next line with content, which may be one past the end; callers test for that
    // before they use lines_[i]. A "#" starts a comment even after leading blanks.
    void skip_ignorable(std::size_t& i) const {
        while (i < lines_.size()) {
            const std::string& t = lines_[i].text;
            std::size_t k = t.find_first_not_of(" \t");
            if (k == std::string::npos || t[k] == '#') ++i;
            else break;
        }
    }
    static std::vector<std::string_view> words(std::string_view s) {
        std::vector<std::string_view> out;
        std::size_t i = 0;
        while (i < s.size()) {
            while (i < s.size() && is_blank(s[i])) ++i;
            std::size_t start = i;
            while (i < s.size() && !is_blank(s[i])) ++i;
            if (i > start) out.push_back(s.substr(start, i - start));
        }
        // A blank line yields one empty word, so callers may read w[0] without a test.
        if (out.empty()) out.push_back({});
        return out;
    }
    // The rest of a line after the first n words (trimmed); a text in double
    // quotes is unquoted. Returns false on an unterminated quote.
    static bool rest_after(std::string_view s, int n, std::string& out, std::string* why) {
        // Words are counted by blanks only, and blanks inside the rest are kept as written. With n
        // = 2, "key PF5 ^menu_tgg" gives "^menu_tgg".
        std::size_t i = 0;
        for (int k = 0; k < n; ++k) {
            while (i < s.size() && is_blank(s[i])) ++i;
            while (i < s.size() && !is_blank(s[i])) ++i;
        }
        while (i < s.size() && is_blank(s[i])) ++i;
        std::string_view r = s.substr(i);
        while (!r.empty() && is_blank(r.back())) r.remove_suffix(1);
        // Quotes are the way to give a text that begins or ends with blanks, as the trimming above
        // has already removed bare ones. The 1 below steps over the opening quote.
        if (!r.empty() && r[0] == '"') {
            std::size_t j = 1;
            if (!unquote(r, j, out, why)) return false;
            if (j != r.size()) {
                if (why) *why = "text after the closing quote";
                return false;
            }
            return true;
        }
        out.assign(r);
        return true;
    }
    // Reads a quoted text whose opening quote is at s[i - 1]; leaves i after
    // the closing quote.
    static bool unquote(std::string_view s, std::size_t& i, std::string& out, std::string* why) {
        out.clear();
        while (i < s.size()) {
            char c = s[i++];
            if (c == '"') return true;
            if (c == '\\' && i < s.size() && (s[i] == '"' || s[i] == '\\')) c = s[i++];
            out.push_back(c);
        }
        if (why) *why = "unterminated quoted text";
        return false;
    }

    // --- header -----------------------------------------------------------------
    bool form_line(const Line& l) {
        // Must be read before anything else: the sizes set here bound the "attr" values, the
        // drawing rows and the occurrences of arrays.
        std::vector<std::string_view> w = words(l.text);
        if (w[0] != "form") return fail(l, "\"form NAME LINES COLS\" expected as the first line");
        if (w.size() != 4) return fail(l, "\"form NAME LINES COLS\" takes three values");
        if (!valid_name(w[1])) return fail(l, "bad form name " + quoted(w[1]));
        form_.name.assign(w[1]);
        // The limits come from the terminal, so a form can be as large as the screen but no
        // larger.
        if (!parse_int(w[2], 1, Terminal::kRows, form_.lines))
            return fail(l, "bad number of lines " + quoted(w[2]) + " (1 to 24)");
        if (!parse_int(w[3], 1, Terminal::kCols, form_.cols))
            return fail(l, "bad number of columns " + quoted(w[3]) + " (1 to 80)");
        // One entry per cell, row after row, all starting as "no attribute given". A full screen
        // of 24 by 80 makes 1920 entries.
        attr_.assign(static_cast<std::size_t>(form_.lines * form_.cols), -1);
        return true;
    }

    bool header_line(const Line& l, const std::vector<std::string_view>& w) {
        std::string_view kw = w[0];
        if (kw == "help" || kw == "entry" || kw == "exit") {
            if (w.size() != 2) return fail(l, quoted(kw) + " takes one value");
            // Function names must pass valid_name; the help file name may be any single word, so
            // it can hold a dot.
            if (kw != "help" && !valid_name(w[1])) return fail(l, "bad function name " + quoted(w[1]));
            std::string& dest = kw == "help" ? form_.help_file : kw == "entry" ? form_.entry_func : form_.exit_func;
            // An empty text serves as "not given yet". That works because words() returns no empty
            // word on a line with content, so a value once given is never empty.
            if (!dest.empty()) return fail(l, quoted(kw) + " given twice");
            dest.assign(w[1]);
            return true;
        }
        if (kw == "key") {
            if (w.size() < 3) return fail(l, "\"key LOGICAL CONTROL-STRING\" expected");
            int code = logical_key_by_name(w[1]);
            if (code == 0) return fail(l, "unknown key name " + quoted(w[1]));
            KeyBinding b;
            b.logical_key = code;
            std::string why;
            // The control string is taken from the line itself and not from the words, as it may
            // hold blanks or be quoted.
            if (!rest_after(l.text, 2, b.control, &why)) return fail(l, why);
            if (b.control.empty()) return fail(l, "empty control string");
            if (b.control.size() > kMaxControl)
                return fail(l, "control string longer than 20 characters: " + quoted(b.control));
            // Codes are compared, not names, so a key has one control string per form however it
            // is spelled.
            for (const KeyBinding& k : form_.keys)
                if (k.logical_key == code) return fail(l, "key " + std::string(w[1]) + " bound twice");
            form_.keys.push_back(std::move(b));
            return true;
        }
        if (kw == "keyhelp") {
            if (w.size() < 3) return fail(l, "\"keyhelp LOGICAL TEXT\" expected");
            KeyHelp h;
            h.logical_key = logical_key_by_name(w[1]);
            if (h.logical_key == 0) return fail(l, "unknown key name " + quoted(w[1]));
            std::string why;
            if (!rest_after(l.text, 2, h.text, &why)) return fail(l, why);
            if (h.text.empty()) return fail(l, "empty key help");
            if (h.text.size() > kMaxHelpText)
                return fail(l, "key help longer than " + std::to_string(kMaxHelpText) + " characters");
            // Unlike bindings, help lines are not checked for a repeated key; they are kept in the
            // order of the source.
            form_.key_help.push_back(std::move(h));
            return true;
        }
        if (kw == "attr") {
            if (w.size() != 5) return fail(l, "\"attr LINE COL LEN ATTR\" expected");
            int line = 0, col = 0, len = 0;
            if (!parse_int(w[1], 0, form_.lines - 1, line)) return fail(l, "bad attr line " + quoted(w[1]));
            if (!parse_int(w[2], 0, form_.cols - 1, col)) return fail(l, "bad attr column " + quoted(w[2]));
            // The upper limit keeps the run inside its row: from column 70 of an 80-column form,
            // at most 10 cells. Without it the loop below would run on into the next row.
            if (!parse_int(w[3], 1, form_.cols - col, len)) return fail(l, "bad attr length " + quoted(w[3]));
            Attr a = 0;
            if (!form_attr_by_name(w[4], a)) return fail(l, "unknown attribute " + quoted(w[4]));
            for (int c = col; c < col + len; ++c) attr_[static_cast<std::size_t>(line * form_.cols + c)] = a;
            return true;
        }
        // From here on the line is an error in any case; the tests only choose a message that fits
        // a known word in the wrong place.
        if (kw == "form") return fail(l, "\"form\" given twice");
        if (kw == "fields" || kw == "end") return fail(l, "\"screen\" and the drawing expected before " + quoted(kw));
        if (!kw.empty() && kw[0] == '|') return fail(l, "drawing line before \"screen\"");
        return fail(l, "unknown header line " + quoted(kw));
    }

    // --- drawing ----------------------------------------------------------------
    bool drawing_line(const Line& l, int row) {
        std::string cells;  // after escapes
        // Runs beside cells and marks each "_" that came from "\_". Once the escape is removed,
        // nothing else tells it from a field cell.
        std::vector<bool> literal;
        const std::string& t = l.text;
        // Control bytes in the cells come only from the PC's drawn symbols
        // (the arrows of a report foot), never from the source itself.
        if (l.has_tab) return fail(l, "tab in the drawing (use blanks)");
        if (l.has_control) return fail(l, "control character in the drawing");
        // Starts at 1 to step over the leading "|", so that the index in cells is the form column.
        // For "|a\_b__" the cells are "a_b__": a literal underscore in column 1 and a field in
        // column 3, 2 wide.
        for (std::size_t i = 1; i < t.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(t[i]);
            if (c == '\\' && i + 1 < t.size() && t[i + 1] == '_') {
                cells.push_back('_');
                literal.push_back(true);
                ++i;
                continue;
            }

            cells.push_back(static_cast<char>(c));
            literal.push_back(false);
        }
        // Trailing blanks are dropped before the width test, so blanks left at the end of a source
        // line cannot make it too wide.
        while (!cells.empty() && cells.back() == ' ') {
            cells.pop_back();
            literal.pop_back();
        }
        if (static_cast<int>(cells.size()) > form_.cols)
            return fail(l, "drawing line is " + std::to_string(cells.size()) + " columns wide, form has " +
                               std::to_string(form_.cols));
        // Padded to the full form width, so later steps may index any column of the row. Cells
        // under a field stay blank here and are marked only in row_field.
        std::string row_text(static_cast<std::size_t>(form_.cols), ' ');
        std::vector<bool> row_field(static_cast<std::size_t>(form_.cols), false);
        for (std::size_t c = 0; c < cells.size();) {
            if (cells[c] == '_' && !literal[c]) {
                std::size_t start = c;
                while (c < cells.size() && cells[c] == '_' && !literal[c]) row_field[c++] = true;
                // Only place and width are known yet. Rows are read top to bottom and cells left
                // to right, so appending gives the reading order that the field table relies on.
                // Two fields side by side need some other cell between them, or they would be read
                // as one run.
                FieldDef f;
                f.line = row;
                f.col = static_cast<int>(start);
                f.width = static_cast<int>(c - start);
                form_.fields.push_back(std::move(f));
                continue;
            }
            row_text[c] = cells[c];
            ++c;
        }
        drawing_.push_back(std::move(row_text));
        is_field_.push_back(std::move(row_field));
        return true;
    }

    // --- field table ------------------------------------------------------------
    struct Prop {
        std::string key;
        std::string value;
        // Tells a bare "protect" from "protect=", and a flag from a property with an empty value
        // such as init="".
        bool has_value = false;
    };

    // Splits a table row into the field name and its properties, without judging them. It scans by
    // hand and does not use words(), because a quoted value may contain blanks: status="Unos
    // cijene" is one property.
    bool props(const Line& l, std::string& name, std::vector<Prop>& out) {
        const std::string& s = l.text;
        std::size_t i = 0;
        while (i < s.size() && is_blank(s[i])) ++i;
        std::size_t start = i;
        while (i < s.size() && !is_blank(s[i])) ++i;
        name = s.substr(start, i - start);
        for (;;) {
            while (i < s.size() && is_blank(s[i])) ++i;
            if (i >= s.size()) break;
            Prop p;
            start = i;
            while (i < s.size() && !is_blank(s[i]) && s[i] != '=') ++i;
            p.key = s.substr(start, i - start);
            // No blank may stand before "=": in "occ =3" the second part starts with "=" and ends
            // up here. The test also makes sure that each turn of the loop moves forward.
            if (p.key.empty()) return fail(l, "property name expected before \"=\"");
            if (i < s.size() && s[i] == '=') {
                ++i;
                p.has_value = true;
                if (i < s.size() && s[i] == '"') {
                    ++i;
                    std::string why;
                    // i stands just after the opening quote here and just after the closing one on
                    // return, which is where the test below looks for a blank.
                    if (!unquote(s, i, p.value, &why)) return fail(l, why + " in property " + quoted(p.key));
                    if (i < s.size() && !is_blank(s[i]))
                        return fail(l, "blank expected after the quoted value of " + quoted(p.key));
                } else {
                    start = i;
                    while (i < s.size() && !is_blank(s[i])) ++i;
                    p.value = s.substr(start, i - start);
                    // A quote is accepted only directly after "="; one inside a bare value, as in
                    // 12"3, is an error and not part of the text.
                    if (p.value.find('"') != std::string::npos)
                        return fail(l, "misplaced quote in property " + quoted(p.key));
                }
            }
            out.push_back(std::move(p));
        }
        return true;
    }

    // A property of the field table: its name, whether it takes a value,
    // and what it does to the field. `seen` holds the properties of the
    // line so far (this one included); apply returns false after fail().
    enum class Takes { Nothing, Value, Either };
    using Seen = std::set<std::string>;
    // The functions are plain pointers, so the lambdas of the table cannot capture anything; the
    // parser comes in as P, mainly for its fail().
    struct FieldProperty {
        const char* name;
        Takes takes;
        bool (*apply)(Parser& P, const Line& l, const Prop& p, FieldDef& f, const Seen& seen);
    };

    // Zero is refused, so the occurrence and length counts read through here are at least 1, and
    // later checks may build on that.
    static bool number(Parser& P, const Line& l, const Prop& p, int& dest) {
        if (!parse_int(p.value, 1, 9999, dest)) return P.fail(l, "bad number " + quoted(p.value) + " for " + p.key);
        return true;
    }
    // One of a pair that excludes the other ("left" and "right").
    static bool alone(Parser& P, const Line& l, const Seen& seen, const char* a, const char* b) {
        // Works whichever of the two comes first, because the property being applied is already in
        // seen: the first one passes and the second fails.
        if (seen.count(a) && seen.count(b)) return P.fail(l, quoted(a) + " and " + quoted(b) + " both given");
        return true;
    }

    static const std::vector<FieldProperty>& field_properties() {
        using T = Takes;
        // Built at the first call and then shared by all parsers. Adding a property means adding a
        // row; field_line handles duplicates and the presence of a value from the Takes column.
        static const std::vector<FieldProperty> table = {
            {"occ", T::Value, [](Parser& P, const Line& l, const Prop& p, FieldDef& f, const Seen&) {
                 return number(P, l, p, f.occurs);
             }},
            {"maxocc", T::Value, [](Parser& P, const Line& l, const Prop& p, FieldDef& f, const Seen&) {
                 return number(P, l, p, f.max_occurs);
             }},
            {"len", T::Value, [](Parser& P, const Line& l, const Prop& p, FieldDef& f, const Seen&) {
                 return number(P, l, p, f.max_length);
             }},
            {"scroll", T::Value, [](Parser& P, const Line& l, const Prop& p, FieldDef& f, const Seen&) {
                 if (!valid_name(p.value)) return P.fail(l, "bad scroll group " + quoted(p.value));
                 f.scroll_group = p.value;
                 return true;
             }},
            {"edit", T::Value, [](Parser& P, const Line& l, const Prop& p, FieldDef& f, const Seen& seen) {
                 static const std::pair<const char*, CharEdit> kinds[] = {
                     {"any", CharEdit::Any},     {"digits", CharEdit::Digits},   {"yesno", CharEdit::YesNo},
                     {"alpha", CharEdit::Alpha}, {"numeric", CharEdit::Numeric}, {"alnum", CharEdit::AlNum},
                 };
                 bool found = false;
                 for (const auto& kind : kinds)
                     if (p.value == kind.first) {
                         f.edit = kind.second;
                         found = true;
                     }
                 if (!found) return P.fail(l, "unknown character edit " + quoted(p.value));
                 // Both properties write f.edit, so with the two on one row the result would
                 // depend on their order.
                 return alone(P, l, seen, "edit", "set");
             }},
            {"set", T::Value, [](Parser& P, const Line& l, const Prop& p, FieldDef& f, const Seen& seen) {
                 if (p.value.empty()) return P.fail(l, "empty character set");
                 if (!alone(P, l, seen, "edit", "set")) return false;
                 f.edit = CharEdit::CharSet;
                 f.char_set = p.value;
                 return true;
             }},
            {"right", T::Nothing, [](Parser& P, const Line& l, const Prop&, FieldDef& f, const Seen& seen) {
                 f.justify = Justify::Right;
                 return alone(P, l, seen, "left", "right");
             }},
            {"left", T::Nothing, [](Parser& P, const Line& l, const Prop&, FieldDef& f, const Seen& seen) {
                 f.justify = Justify::Left;
                 return alone(P, l, seen, "left", "right");
             }},
            {"required", T::Nothing, [](Parser&, const Line&, const Prop&, FieldDef& f, const Seen&) {
                 f.required = true;
                 return true;
             }},
            {"mustfill", T::Nothing, [](Parser&, const Line&, const Prop&, FieldDef& f, const Seen&) {
                 f.must_fill = true;
                 return true;
             }},
            {"upper", T::Nothing, [](Parser& P, const Line& l, const Prop&, FieldDef& f, const Seen& seen) {
                 f.case_fold = CaseFold::Upper;
                 return alone(P, l, seen, "upper", "lower");
             }},
            {"lower", T::Nothing, [](Parser& P, const Line& l, const Prop&, FieldDef& f, const Seen& seen) {
                 f.case_fold = CaseFold::Lower;
                 return alone(P, l, seen, "upper", "lower");
             }},
            {"clear", T::Nothing, [](Parser&, const Line&, const Prop&, FieldDef& f, const Seen&) {
                 f.clear_on_input = true;
                 return true;
             }},
            {"protect", T::Either, [](Parser& P, const Line& l, const Prop& p, FieldDef& f, const Seen&) {
                 if (!p.has_value) {
                     // The bare word equals all four letters together: 1 + 2 + 4 + 8 = 15. Letters
                     // add up in the same way, so protect=ET gives 1 + 2 = 3, and a repeated
                     // letter changes nothing.
                     f.protect = kProtEntry | kProtTab | kProtClear | kProtValidate;
                     return true;
                 }
                 if (p.value.empty()) return P.fail(l, "empty protection letters");
                 for (char c : p.value) {
                     switch (c) {
                     case 'E': f.protect |= kProtEntry; break;
                     case 'T': f.protect |= kProtTab; break;
                     case 'C': f.protect |= kProtClear; break;
                     case 'V': f.protect |= kProtValidate; break;
                     default:
                         return P.fail(l, "bad protection letter " + quoted(std::string(1, c)) + " (E, T, C, V)");
                     }
                 }
                 return true;
             }},
            {"status", T::Value, [](Parser&, const Line&, const Prop& p, FieldDef& f, const Seen&) {
                 f.status = p.value;
                 return true;
             }},
            {"next", T::Value, [](Parser& P, const Line& l, const Prop& p, FieldDef& f, const Seen&) {
                 // Only the form of the name can be checked now, as the field may stand further
                 // down the table; check_fields looks it up once all rows are read.
                 if (!valid_name(p.value)) return P.fail(l, "bad next field name " + quoted(p.value));
                 f.next = p.value;
                 return true;
             }},
            {"entry", T::Value, [](Parser& P, const Line& l, const Prop& p, FieldDef& f, const Seen&) {
                 if (!valid_name(p.value)) return P.fail(l, "bad function name " + quoted(p.value));
                 f.entry_func = p.value;
                 return true;
             }},
            {"exit", T::Value, [](Parser& P, const Line& l, const Prop& p, FieldDef& f, const Seen&) {
                 if (!valid_name(p.value)) return P.fail(l, "bad function name " + quoted(p.value));
                 f.exit_func = p.value;
                 return true;
             }},
            {"date", T::Value, [](Parser& P, const Line& l, const Prop& p, FieldDef& f, const Seen&) {
                 if (!is_date_picture(p.value))
                     return P.fail(l, "unknown date picture " + quoted(p.value) +
                                          " (\"ddmmyy\" or \"DOW Zd. MMM yyyy\")");
                 f.date_format = p.value;
                 return true;
             }},
            {"currency", T::Value, [](Parser& P, const Line& l, const Prop& p, FieldDef& f, const Seen&) {
                 // The null pointer asks for the check only; the format is kept as text.
                 if (!parse_currency_format(p.value, nullptr))
                     return P.fail(l, "unknown currency format " + quoted(p.value) + " (seven letters, as \"n rn2yy\")");
                 f.currency = p.value;
                 return true;
             }},
            {"calc", T::Value, [](Parser& P, const Line& l, const Prop& p, FieldDef& f, const Seen&) {
                 auto c = std::make_shared<Calculation>();
                 CalcError ce = CalcError::None;
                 std::string why;
                 // Parsed once here, so the form carries the ready calculation beside its text.
                 // Whether the target and the inputs exist is left to check_fields, when all names
                 // are known.
                 if (!Calculation::parse(p.value, *c, &ce, &why))
                     return P.fail(l, "calculation " + quoted(p.value) + " does not parse: " + why);
                 f.calc = p.value;
                 f.calculation = std::move(c);
                 return true;
             }},
            {"init", T::Value, [](Parser&, const Line&, const Prop& p, FieldDef& f, const Seen&) {
                 f.init = p.value;
                 return true;
             }},
            {"occinit", T::Value, [](Parser&, const Line&, const Prop& p, FieldDef& f, const Seen&) {
                 // The position in the list is the occurrence, so an empty text is stored as well:
                 // it holds the place of its row.
                 f.occ_inits.push_back(p.value);
                 return true;
             }},
            {"menu", T::Nothing, [](Parser&, const Line&, const Prop&, FieldDef& f, const Seen&) {
                 f.menu_item = true;
                 return true;
             }},
            {"ctrl", T::Value, [](Parser& P, const Line& l, const Prop& p, FieldDef& f, const Seen&) {
                 // Only the length is checked; an empty string passes, unlike on a "key" line.
                 if (p.value.size() > kMaxControl)
                     return P.fail(l, "control string longer than 20 characters: " + quoted(p.value));
                 f.control = p.value;
                 return true;
             }},
            {"hidden", T::Nothing, [](Parser&, const Line&, const Prop&, FieldDef& f, const Seen&) {
                 f.hidden = true;
                 return true;
             }},
        };
        return table;
    }

    // Completes a field that the drawing has already given its line, column and width. Properties
    // are applied in the order written, and whatever depends on several of them waits until the
    // loop is done.
    bool field_line(const Line& l, FieldDef& f) {
        std::string name;
        std::vector<Prop> list;
        if (!props(l, name, list)) return false;
        if (name != "-") {
            if (!valid_name(name)) return fail(l, "bad field name " + quoted(name) + " (or \"-\" for none)");
            f.name = name;
        }
        Seen seen;
        for (const Prop& p : list) {
            const std::string& k = p.key;
            // Inserted before the property is applied, as alone() counts on finding it in seen.
            // Only occinit may repeat.
            if (k != "occinit" && !seen.insert(k).second) return fail(l, "property " + quoted(k) + " given twice");
            const FieldProperty* prop = nullptr;
            for (const FieldProperty& candidate : field_properties())
                if (k == candidate.name) prop = &candidate;
            if (prop == nullptr) return fail(l, "unknown property " + quoted(k));
            if (prop->takes == Takes::Value && !p.has_value)
                return fail(l, "property " + quoted(k) + " needs a value (" + k + "=...)");
            if (prop->takes == Takes::Nothing && p.has_value) return fail(l, "property " + quoted(k) + " takes no value");
            if (!prop->apply(*this, l, p, f, seen)) return false;
        }
        const bool has_occ = seen.count("occ") > 0, has_maxocc = seen.count("maxocc") > 0;
        const bool has_len = seen.count("len") > 0;
        // Defaults that depend on other properties, set after the loop so that the order on the
        // row does not matter. With occ=5 and no maxocc the array holds 5; a field drawn 8 wide
        // without len holds 8 characters.
        if (!has_maxocc) f.max_occurs = f.occurs;
        if (!has_len) f.max_length = f.width;
        if (!f.occ_inits.empty()) {
            // Comes after the default above, so occ= alone is enough to make the field an array.
            if (f.max_occurs < 2) return fail(l, "occinit is for arrays (occ= or maxocc=)");
            if (static_cast<int>(f.occ_inits.size()) > f.max_occurs)
                return fail(l, std::to_string(f.occ_inits.size()) + " occinit texts for " +
                                   std::to_string(f.max_occurs) + " occurrences");
            if (!f.init.empty()) return fail(l, "init and occinit together");
        }
        // With maxocc alone there is nothing to compare: occurs is then 1 and maxocc is at least
        // 1.
        if (has_maxocc && has_occ && f.max_occurs < f.occurs)
            return fail(l, "maxocc " + std::to_string(f.max_occurs) + " is below occ " + std::to_string(f.occurs));
        if (f.max_length < f.width)
            return fail(l, "len " + std::to_string(f.max_length) + " is below the drawn width " +
                               std::to_string(f.width));
        if (f.line + f.occurs > form_.lines)
            return fail(l, "field's " + std::to_string(f.occurs) + " occurrences do not fit in the form's " +
                               std::to_string(form_.lines) + " lines");
        if (f.date_format == "ddmmyy" && f.max_length < 6)
            return fail(l, "a \"ddmmyy\" date field needs 6 characters, field holds " + std::to_string(f.max_length));
        return true;
    }

    // --- whole-form checks ------------------------------------------------------
    bool check_fields() {
        // All names are collected in a loop of their own first, so next= and calculations may
        // refer to fields further down the form.
        std::map<std::string, std::size_t> by_name;
        for (std::size_t n = 0; n < form_.fields.size(); ++n) {
            const FieldDef& f = form_.fields[n];
            // Unnamed fields cannot clash, and nothing can refer to them.
            if (f.name.empty()) continue;
            if (!by_name.emplace(f.name, n).second)
                return fail(field_lines_[n], "field name " + quoted(f.name) + " used twice");
        }
        struct Group {
            std::size_t first;
            int occurs, max_occurs;
        };
        std::map<std::string, Group> groups;
        for (std::size_t n = 0; n < form_.fields.size(); ++n) {
            const FieldDef& f = form_.fields[n];
            int at = field_lines_[n];
            if (!f.next.empty() && !by_name.count(f.next))
                return fail(at, "next field " + quoted(f.next) + " is not on the form");
            if (f.calculation) {
                if (!by_name.count(f.calculation->target()))
                    return fail(at, "calculation target " + quoted(f.calculation->target()) + " is not on the form");
                for (const std::string& in : f.calculation->inputs())
                    if (!by_name.count(in)) return fail(at, "calculation reads " + quoted(in) + ", not on the form");
            }
            if (!f.scroll_group.empty()) {
                // The first array of a group sets the counts and emplace keeps that entry; each
                // later one is compared with it. The counts are final here, as field_line has
                // already filled in the default for maxocc.
                auto [it, fresh] = groups.emplace(f.scroll_group, Group{n, f.occurs, f.max_occurs});
                if (!fresh && (it->second.occurs != f.occurs || it->second.max_occurs != f.max_occurs))
                    return fail(at, "arrays of scroll group " + quoted(f.scroll_group) +
                                        " differ in occ or maxocc");
            }
            // Later occurrences must not run over other fields.
            for (int k = 1; k < f.occurs; ++k) {
                const std::vector<bool>& row = is_field_[static_cast<std::size_t>(f.line + k)];
                const std::string& drawn = drawing_[static_cast<std::size_t>(f.line + k)];
                for (int c = f.col; c < f.col + f.width; ++c) {
                    if (row[static_cast<std::size_t>(c)])
                        return fail(at, "occurrence " + std::to_string(k + 1) +
                                            " of the field covers another field (an array draws only its "
                                            "first occurrence)");
                    // Blanks may be covered even where an "attr" line colours them; the loop
                    // further down turns them into field area.
                    if (drawn[static_cast<std::size_t>(c)] != ' ')
                        return fail(at, "occurrence " + std::to_string(k + 1) + " of the field covers drawn text");
                }
            }
        }
        // Cells under later occurrences are field area.
        for (const FieldDef& f : form_.fields)
            for (int k = 1; k < f.occurs; ++k)
                for (int c = f.col; c < f.col + f.width; ++c)
                    is_field_[static_cast<std::size_t>(f.line + k)][static_cast<std::size_t>(c)] = true;
        return true;
    }

    // --- display texts ----------------------------------------------------------
    Attr default_attr(unsigned char c) const {
        Attr a = 0;
        // Both names are in kRoleNames, so the lookup cannot fail and its result is not tested.
        form_attr_by_name(is_box_drawing(c) ? "frame" : "label", a);
        return a;
    }

    // Cuts each row into the longest runs that can be shown in one attribute. "Ime:  Adresa" gives
    // two texts, at columns 0 and 6, because of the two blanks, while "Ime i adresa" stays one
    // text.
    void build_texts() {
        for (int r = 0; r < form_.lines; ++r) {
            const std::string& row = drawing_[static_cast<std::size_t>(r)];
            const std::vector<bool>& field = is_field_[static_cast<std::size_t>(r)];
            auto explicit_attr = [&](int c) { return attr_[static_cast<std::size_t>(r * form_.cols + c)]; };
            // Field cells do not count, even under an "attr" line. A blank counts only with an
            // attribute of its own, which is how a coloured bar without letters becomes a text.
            auto visible = [&](int c) {
                return !field[static_cast<std::size_t>(c)] &&
                       (row[static_cast<std::size_t>(c)] != ' ' || explicit_attr(c) >= 0);
            };
            auto attr_of = [&](int c) {
                int e = explicit_attr(c);
                // Reached for visible cells only, so a blank always has its explicit attribute
                // here and the default is chosen from a drawn character.
                return e >= 0 ? static_cast<Attr>(e) : default_attr(static_cast<unsigned char>(row[static_cast<std::size_t>(c)]));
            };
            int c = 0;
            while (c < form_.cols) {
                if (!visible(c)) {
                    ++c;
                    continue;
                }
                DisplayText t;
                t.line = r;
                t.col = c;
                t.attr = attr_of(c);
                int end = c;  // one past the last visible cell of the run
                int k = c;
                while (k < form_.cols) {
                    if (visible(k)) {
                        // Leaves end at this cell, so the next run starts right here with the new
                        // attribute.
                        if (attr_of(k) != t.attr) break;
                        end = ++k;
                        continue;
                    }
                    // A single plain blank joins two cells of one attribute.
                    if (!field[static_cast<std::size_t>(k)] && k + 1 < form_.cols && visible(k + 1) &&
                        attr_of(k + 1) == t.attr) {
                        // end stays behind on purpose: the next turn finds the following cell
                        // visible and moves end past both. With two plain blanks the cell after
                        // the first is not visible, and the run ends before them.
                        ++k;
                        continue;
                    }
                    break;
                }
                t.text = row.substr(static_cast<std::size_t>(c), static_cast<std::size_t>(end - c));
                form_.texts.push_back(std::move(t));
                // The first cell of a run is visible with the run's own attribute, so end is at
                // least c + 1 and the loop moves on.
                c = end;
            }
        }
    }

    // Belongs to the caller; may be null.
    std::string* error_;
    std::vector<Line> lines_;
    FormDef form_;
    // An int and not an Attr, so that -1 stays apart from the attribute codes. Indexed line * cols
    // + column.
    std::vector<int> attr_;  // per cell: explicit attribute, or -1
    // One row per form line, padded to the form's width and blank under fields.
    std::vector<std::string> drawing_;
    // Same shape as drawing_. Holds the drawn runs at first, and the later occurrences of arrays
    // once check_fields has passed.
    std::vector<std::vector<bool>> is_field_;
    std::vector<int> field_lines_;  // source line of each field's table row
};

}  // namespace

// Names are matched exactly, in capitals. The result 0 means "no such key", and the header lines
// test for it.
int logical_key_by_name(std::string_view name) {
    for (const NamedKey& k : kKeyNames)
        if (name == k.name) return k.code;
    // The number must be 1 to 10 without a leading zero: "PF5" and "PF10" are found, "PF05" and
    // "PF11" are not. The length test keeps a bare "PF" out and makes reading name[2] valid.
    int n = 0;
    if (name.size() > 2 && name.substr(0, 2) == "PF" && parse_int(name.substr(2), 1, 10, n) && name[2] != '0')
        return key::PF(n);
    if (name.size() > 3 && name.substr(0, 3) == "SPF" && parse_int(name.substr(3), 1, 10, n) && name[3] != '0')
        return key::SPF(n);
    return 0;
}

// Tries the role names first, then a hex code. out is written only when the name is found.
bool form_attr_by_name(std::string_view name, Attr& out) {
    for (const NamedRole& r : kRoleNames)
        if (name == r.name) {
            out = video_colour().role(r.role);
            return true;
        }
    // "0x" with one or two digits, so the value is at most 255. For "0x1e" v becomes 1, then 16 +
    // 14 = 30.
    if (name.size() >= 3 && name.size() <= 4 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
        unsigned v = 0;
        for (char c : name.substr(2)) {
            v <<= 4;
            if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
            else return false;
        }
        out = static_cast<Attr>(v);
        return true;
    }
    return false;
}

bool parse_form(std::string_view utf8_source, FormDef& out, std::string* error) {
    // A new parser for each call, so nothing is carried over from one form to the next.
    Parser p(error);
    return p.run(utf8_source, out);
}

}  // namespace knjiga
