#pragma once
// Small text helpers the work areas share: typed field texts are padded
// with blanks, the keys fold only the letters a-z, and codes and numbers
// are stored as digits with leading zeros.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace knjiga {

// True when the text holds nothing but blanks (or nothing).
inline bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// The text without leading and trailing blanks.
inline std::string trimmed(std::string_view s) {
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// a-z as A-Z, as the keys compare letters; every other byte as it is.
inline unsigned char fold_az(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// n written with `digits` digits and leading zeros ("%0*ld"; a longer
// number keeps all its digits).
inline std::string zero_padded(long n, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*ld", digits < 0 ? 0 : digits > 20 ? 20 : digits, n);
    return buf;
}

// A typed code or number as it is stored: its digits, the blanks left
// out, with leading zeros to `width`, when it holds 1 to `width` digits and
// nothing else; nothing otherwise ("12" -> "000012" for width 6).
inline std::optional<std::string> typed_digits(std::string_view typed, std::size_t width) {
    std::string d;
    for (char c : typed) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return std::nullopt;
        d.push_back(c);
    }
    if (d.empty() || d.size() > width) return std::nullopt;
    return std::string(width - d.size(), '0') + d;
}

}  // namespace knjiga
