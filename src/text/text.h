#pragma once
// Small text helpers the work areas share: typed field texts are padded
// with blanks, and the keys fold only the letters a-z.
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

}  // namespace knjiga
