#pragma once
// Key values: a key's segments copied one after the other out of the
// record; a segment of mode 2 stores the letters a-z in upper case. A key
// that allows duplicates ends with the record's 4-byte position, high byte
// first, so equal values keep their entry order. Key values compare as
// unsigned bytes (memcmp).
#include <cstdint>

#include "store/filedef.h"

namespace knjiga {

inline constexpr int kMaxKeyLength = 128;

// Length of the key value the segments make (+ 4 when dup); 0 when the
// key has no segments.
int key_value_length(const KeyDef& key);

// True when every segment lies inside a record of `reclen` bytes, the key
// has at least one segment, its length field agrees with its segments (or
// is 0) and the value fits kMaxKeyLength.
bool key_def_fits(const KeyDef& key, std::uint16_t reclen);

// Writes the key value of `record` (at slot position `pos`) into `out`,
// which holds at least kMaxKeyLength bytes. Returns its length.
int build_key_value(const KeyDef& key, const std::uint8_t* record, std::uint32_t pos,
                    std::uint8_t* out);

}  // namespace knjiga
