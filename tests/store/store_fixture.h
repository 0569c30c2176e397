/*
 * Builds file definitions and matching fixed-length records for the store tests, and reads or
 * patches the files' raw bytes. The record builders put their fields at the offsets that the
 * definitions' key segments name, so a change to one layout has to be made in both. Records start
 * zero-filled, which leaves unused bytes predictable and lets tests compare whole records. The
 * walk goes through an open handler, while the byte helpers go straight to the disk and see only
 * what has been written there.
 */
#pragma once
// Shared pieces of the store tests: a fresh temporary directory per test,
// small file definitions and file byte helpers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "store/filedef.h"
#include "store/isam.h"
#include "common/temp_dir.h"

namespace knjiga::test {

inline KeyDef make_key(std::vector<KeySegment> segs, bool dup) {
    KeyDef k;
    k.segments = std::move(segs);
    k.dup = dup;
    std::uint16_t n = 0;
    // Sums k.segments because segs has already been moved from.
    for (const auto& s : k.segments) n = static_cast<std::uint16_t>(n + s.length);
    // A dup key is 4 bytes longer than its segments: three of 2 bytes give 6, so the length is 10.
    k.length = static_cast<std::uint16_t>(dup ? n + 4 : n);
    return k;
}

// Shaped like the article file: 238 bytes, name (0,40) upper, code (41,10).
inline FileDef article_def() {
    FileDef d;
    d.name = "sklad";
    d.reclen = 238;
    d.keys.push_back(make_key({{0, 40, 2}}, false));
    d.keys.push_back(make_key({{41, 10, 0}}, false));
    return d;
}

// A small line file: 32 bytes; key 1 doc (0,8) + line (8,1) unique; key 2
// partner (10,12) upper, dup; key 3 date as year (26,2) month (24,2) day
// (22,2), dup.
inline FileDef line_def(const std::string& name = "lines") {
    FileDef d;
    d.name = name;
    d.reclen = 32;
    d.keys.push_back(make_key({{0, 8, 0}, {8, 1, 0}}, false));
    d.keys.push_back(make_key({{10, 12, 2}}, true));
    d.keys.push_back(make_key({{26, 2, 0}, {24, 2, 0}, {22, 2, 0}}, true));
    return d;
}

inline std::vector<std::uint8_t> line_rec(const std::string& doc, int line,
                                          const std::string& partner,
                                          const std::string& ddmmyy = "010100") {
    std::vector<std::uint8_t> r(32, 0);
    // Copies at most 7 of the 8 bytes, so the field always ends in a zero; partner likewise keeps
    // its twelfth byte zero.
    std::memcpy(r.data(), doc.data(), std::min<std::size_t>(doc.size(), 7));
    r[8] = static_cast<std::uint8_t>(line);
    std::memcpy(r.data() + 10, partner.data(), std::min<std::size_t>(partner.size(), 11));
    // Copies six bytes unchecked, so ddmmyy needs at least six characters. "150399" puts 15 at 22,
    // 03 at 24 and 99 at 26.
    std::memcpy(r.data() + 22, ddmmyy.data(), 6);
    return r;
}

inline std::vector<std::uint8_t> article_rec(const std::string& name, const std::string& code) {
    std::vector<std::uint8_t> r(238, 0);
    // A 40-character name fills its field with no terminator inside it; byte 40 stays zero.
    std::memcpy(r.data(), name.data(), std::min<std::size_t>(name.size(), 40));
    std::memcpy(r.data() + 41, code.data(), std::min<std::size_t>(code.size(), 10));
    return r;
}

inline std::vector<std::uint8_t> read_file(const std::string& path) {
    // A file that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The top byte is widened to unsigned first, since shifting a promoted int by 24 could reach
    // the sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
inline std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
inline void put_le16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void put_le32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Every record of a key, in key order (first/next).
inline std::vector<std::vector<std::uint8_t>> walk(Isam& isam, int key, std::size_t reclen) {
    std::vector<std::vector<std::uint8_t>> out;
    std::vector<std::uint8_t> r(reclen);
    // Any nonzero code ends the walk, so an error looks like the end of the key and shows only as
    // missing records.
    for (int rc = isam.isam_first(key, r); rc == 0; rc = isam.isam_next(key, r)) {
        out.push_back(r);
        // Bounds the walk if the key chain loops.
        if (out.size() > 1000000) break;
    }
    return out;
}

}  // namespace knjiga::test
