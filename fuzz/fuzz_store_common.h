#pragma once
// Shared by the store fuzzers: two small file definitions and the layout of
// a fuzz input, which carries one data file and its index file:
//   byte 0      definition (even: a 32-byte line file, odd: 238-byte articles)
//   bytes 1..4  length of the data file part, little-endian (taken modulo
//               the bytes that follow)
//   then        the data file bytes, then the index file bytes
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "store/filedef.h"
#include "store/isam.h"

namespace knjiga::fuzz {

inline KeyDef key_of(std::vector<KeySegment> segs, bool dup) {
    KeyDef k;
    k.segments = std::move(segs);
    k.dup = dup;
    for (const auto& s : k.segments) k.length = static_cast<std::uint16_t>(k.length + s.length);
    if (dup) k.length = static_cast<std::uint16_t>(k.length + 4);
    return k;
}

inline FileDef fuzz_def(std::uint8_t which) {
    FileDef d;
    d.name = "f";
    if (which % 2 == 0) {
        d.reclen = 32;
        d.keys.push_back(key_of({{0, 8, 0}, {8, 1, 0}}, false));
        d.keys.push_back(key_of({{10, 12, 2}}, true));
        d.keys.push_back(key_of({{26, 2, 0}, {24, 2, 0}, {22, 2, 0}}, true));
    } else {
        d.reclen = 238;
        d.keys.push_back(key_of({{0, 40, 2}}, false));
        d.keys.push_back(key_of({{41, 10, 0}}, false));
    }
    return d;
}

// A directory of this process for the fuzzed files.
inline const std::string& fuzz_dir() {
    static const std::string dir = [] {
        static char tmpl[] = "/tmp/knjiga_fuzz_XXXXXX";
        if (!::mkdtemp(tmpl)) std::abort();
        std::atexit([] {
            for (const char* f : {"/f.dat", "/f.idx", "/knjiga.wal"}) std::remove((std::string(tmpl) + f).c_str());
            ::rmdir(tmpl);
        });
        return std::string(tmpl);
    }();
    return dir;
}

inline bool put_file(const std::string& path, const std::uint8_t* p, std::size_t n) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = n == 0 || std::fwrite(p, 1, n, f) == n;
    std::fclose(f);
    return ok;
}

// Writes the two files of an input; false when it is too short.
inline bool write_input(const std::uint8_t* data, std::size_t size, std::uint8_t* which) {
    if (size < 5) return false;
    *which = data[0];
    const std::uint32_t want = data[1] | (data[2] << 8) | (data[3] << 16) |
                               (static_cast<std::uint32_t>(data[4]) << 24);
    const std::size_t rest = size - 5;
    const std::size_t dat_len = rest ? want % (rest + 1) : 0;
    return put_file(fuzz_dir() + "/f.dat", data + 5, dat_len) &&
           put_file(fuzz_dir() + "/f.idx", data + 5 + dat_len, rest - dat_len);
}

// Reads every record every way; the number found along each key.
inline long read_all(Isam& isam, const FileDef& d, long* per_key_mismatch) {
    std::vector<std::uint8_t> r(d.reclen);
    const long count = isam.isam_record_count(d.file_no);
    *per_key_mismatch = 0;
    for (int k = 0; k <= static_cast<int>(d.keys.size()); ++k) {
        long forward = 0, backward = 0;
        for (int rc = isam.isam_first(d.file_no + k, r); rc == 0 && forward <= count;
             rc = isam.isam_next(d.file_no + k, r)) {
            ++forward;
        }
        for (int rc = isam.isam_last(d.file_no + k, r); rc == 0 && backward <= count;
             rc = isam.isam_prev(d.file_no + k, r)) {
            ++backward;
        }
        if (forward != count || backward != count) ++*per_key_mismatch;
    }
    return count;
}

// True when a walk along a key gives a record out of key order (a wrong
// answer); a walk may end early with an error code.
inline bool walk_out_of_order(Isam& isam, const FileDef& d) {
    std::vector<std::uint8_t> r(d.reclen), key(128), prev(128);
    const long count = isam.isam_record_count(d.file_no);
    for (int k = 1; k <= static_cast<int>(d.keys.size()); ++k) {
        long n = 0;
        int prev_len = -1;
        for (int rc = isam.isam_first(d.file_no + k, r); rc == 0 && n <= count;
             rc = isam.isam_next(d.file_no + k, r), ++n) {
            const int len = isam.isam_make_key(d.file_no + k, r.data(), key.data());
            if (prev_len >= 0 && std::memcmp(prev.data(), key.data(), static_cast<std::size_t>(len)) > 0) {
                return true;
            }
            prev.swap(key);
            prev_len = len;
        }
    }
    return false;
}

}  // namespace knjiga::fuzz
