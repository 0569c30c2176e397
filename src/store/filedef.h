#pragma once
// A data file definition: the file's name, its record length and its keys.
// The ISAM engine (isam.h) opens, creates and rebuilds files from these;
// the eleven definitions of the system are built in file_defs.h from the
// record descriptor tables of records.h.
#include <cstdint>
#include <string>
#include <vector>

namespace knjiga {

// One part of a key value: bytes [offset, offset + length) of the record.
struct KeySegment {
    std::uint16_t offset = 0;
    std::uint16_t length = 0;
    std::uint8_t mode = 0;  // 0: bytes as they are; 2: letters a-z stored upper case
};

struct KeyDef {
    std::vector<KeySegment> segments;
    bool dup = false;         // duplicates allowed: the value ends with the
                              // record's 4-byte position, high byte first
    std::uint16_t length = 0; // sum of segment lengths, + 4 when dup
};

struct FileDef {
    std::string name;           // "sklad": files sklad.dat and sklad.idx
    std::uint16_t reclen = 0;   // record length in bytes
    std::vector<KeyDef> keys;   // key k (from 1) is keys[k - 1]
    int file_no = -1;           // data file number once opened, else -1;
                                // key k has number file_no + k
};

}  // namespace knjiga
