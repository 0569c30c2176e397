/*
 * Two embedded texts become sorted tables of views into those texts, and lookups by code or by
 * words run against the tables. A table is parsed at its first use and kept for the rest of the
 * run. The sort made while parsing is what the binary searches depend on. Old units of measure
 * take another path, a small fixed map that doesn't consult the tables.
 */
#include "eracun/code_lists.h"

#include <algorithm>
#include <cstring>

#include "text/text.h"
#include "screen/embedded.h"

namespace knjiga {

extern const EmbeddedText eracun_code_lists[];
extern const std::size_t eracun_code_lists_count;

namespace {

// An unknown name gives an empty view, so the parsers return an empty table instead of failing.
std::string_view list_text(const char* name) {
    for (std::size_t i = 0; i < eracun_code_lists_count; ++i)
        if (std::strcmp(eracun_code_lists[i].name, name) == 0)
            return {eracun_code_lists[i].bytes, eracun_code_lists[i].size};
    return {};
}

std::vector<KpdEntry> parse_kpd() {
    std::vector<KpdEntry> out;
    std::string_view text = list_text("kpd2025");
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline: npos + 1 wraps to 0 and would start the whole text
        // again, without end.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t tab = line.find('\t');
        // Skips a line without a tab; `text` has already moved on, so the loop still advances.
        if (tab == std::string_view::npos) continue;
        out.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    std::sort(out.begin(), out.end(), [](const KpdEntry& a, const KpdEntry& b) { return a.code < b.code; });
    return out;
}

std::vector<std::string_view> parse_units() {
    std::vector<std::string_view> out;
    std::string_view text = list_text("unit_codes");
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end != 0) out.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    // unit_code_known searches by halves and needs this order.
    std::sort(out.begin(), out.end());
    return out;
}

// A letter of a name for comparing without case: a-z and the 7-bit
// Croatian small letters as their capitals (` { | } ~ -> @ [ \ ] ^).
unsigned char fold(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
    if (c == '`') return '@';
    // For example '~' is 126: 126 - 123 + 91 = 94, which is '^'.
    if (c >= '{' && c <= '~') return static_cast<unsigned char>(c - '{' + '[');
    return c;
}

bool holds_folded(std::string_view hay, std::string_view needle) {
    if (needle.empty()) return true;
    if (needle.size() > hay.size()) return false;
    for (std::size_t i = 0; i + needle.size() <= hay.size(); ++i) {
        std::size_t j = 0;
        while (j < needle.size() && fold(static_cast<unsigned char>(hay[i + j])) ==
                                        fold(static_cast<unsigned char>(needle[j])))
            ++j;
        if (j == needle.size()) return true;
    }
    return false;
}

}  // namespace

const std::vector<KpdEntry>& kpd_entries() {
    // The table isn't changed after this, so the pointers that kpd_find and kpd_search give out
    // stay valid.
    static const std::vector<KpdEntry> entries = parse_kpd();
    return entries;
}

bool kpd_code_shape(std::string_view code) {
    if (code.size() != 8) return false;
    for (std::size_t i = 0; i < 8; ++i) {
        const bool dot = i == 2 || i == 5;
        if (dot ? code[i] != '.' : (code[i] < '0' || code[i] > '9')) return false;
    }
    return true;
}

const KpdEntry* kpd_find(std::string_view code) {
    const auto& all = kpd_entries();
    auto it = std::lower_bound(all.begin(), all.end(), code,
                               [](const KpdEntry& e, std::string_view c) { return e.code < c; });
    // lower_bound stops at the first code not below the one asked for, which may be the next
    // entry, hence the comparison.
    return it != all.end() && it->code == code ? &*it : nullptr;
}

std::vector<const KpdEntry*> kpd_search(std::string_view words, std::size_t limit) {
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (at < words.size()) {
        const std::size_t b = words.find_first_not_of(' ', at);
        if (b == std::string_view::npos) break;
        std::size_t e = words.find(' ', b);
        if (e == std::string_view::npos) e = words.size();
        parts.push_back(words.substr(b, e - b));
        at = e;
    }
    std::vector<const KpdEntry*> out;
    for (const KpdEntry& e : kpd_entries()) {
        if (out.size() >= limit) break;
        bool all = true;
        // A word also matches as the start of a code: "01.1" finds "01.11.11". With no words `all`
        // stays true and the first `limit` entries come back.
        for (std::string_view p : parts) all = all && (holds_folded(e.name, p) || e.code.substr(0, p.size()) == p);
        if (all) out.push_back(&e);
    }
    return out;
}

bool unit_code_known(std::string_view code) {
    static const std::vector<std::string_view> units = parse_units();
    return std::binary_search(units.begin(), units.end(), code);
}

std::string unit_code_for(std::string_view unit) {
    std::string u;
    for (char c : trimmed(unit)) {
        // Dropping the dots lets "kom." meet the same row as "kom".
        if (c == '.') continue;
        u += static_cast<char>(fold_az(static_cast<unsigned char>(c)));
    }
    static const struct { const char* old; const char* code; } kMap[] = {
        {"KOM", "H87"}, {"KO", "H87"}, {"KOMAD", "H87"}, {"PCS", "H87"}, {"KG", "KGM"},
        {"G", "GRM"},   {"T", "TNE"},  {"L", "LTR"},     {"LIT", "LTR"}, {"M", "MTR"},
        {"M2", "MTK"},  {"M3", "MTQ"}, {"KM", "KMT"},    {"H", "HUR"},   {"SAT", "HUR"},
        {"PAK", "PK"},  {"KUT", "CT"}, {"PAR", "PR"},    {"SET", "SET"}, {"DAN", "DAY"},
    };
    for (const auto& m : kMap)
        if (u == m.old) return m.code;
    // article_window then shows an empty unit, which its check accepts.
    return {};
}

}  // namespace knjiga
