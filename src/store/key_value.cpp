/*
 * Turns a key definition and a record into the bytes an index compares: key_def_fits has to accept
 * the definition first, because build_key_value copies segments without any bounds check of its
 * own.
 */
#include "store/key_value.h"

#include <cstring>

namespace knjiga {

int key_value_length(const KeyDef& key) {
    if (key.segments.empty()) return 0;
    int n = 0;
    for (const KeySegment& s : key.segments) n += s.length;
    return key.dup ? n + 4 : n;
}

bool key_def_fits(const KeyDef& key, std::uint16_t reclen) {
    if (key.segments.empty()) return false;
    for (const KeySegment& s : key.segments) {
        if (s.length == 0 || s.offset + s.length > reclen) return false;
        if (s.mode != 0 && s.mode != 2) return false;
    }
    const int len = key_value_length(key);
    // The limit counts the 4 position bytes too: segments totalling 125 bytes pass alone, but with
    // dup they make 129 and are refused.
    if (len > kMaxKeyLength) return false;
    return key.length == 0 || key.length == len;
}

int build_key_value(const KeyDef& key, const std::uint8_t* record, std::uint32_t pos,
                    std::uint8_t* out) {
    int n = 0;
    for (const KeySegment& s : key.segments) {
        const std::uint8_t* src = record + s.offset;
        if (s.mode == 2) {
            for (int i = 0; i < s.length; ++i) {
                const std::uint8_t c = src[i];
                out[n + i] = (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
            }
        } else {
            std::memcpy(out + n, src, s.length);
        }
        n += s.length;
    }
    if (key.dup) {
        // Position 258 becomes 00 00 01 02 and sorts after 255 (00 00 00 FF) under memcmp; with
        // the low byte first the two would swap.
        out[n] = static_cast<std::uint8_t>(pos >> 24);
        out[n + 1] = static_cast<std::uint8_t>(pos >> 16);
        out[n + 2] = static_cast<std::uint8_t>(pos >> 8);
        out[n + 3] = static_cast<std::uint8_t>(pos);
        n += 4;
    }
    return n;
}

}  // namespace knjiga
