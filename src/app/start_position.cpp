/*
 * Finds a register's start record from two name look-ups, one in a fixed table and one in the
 * caller's file definitions, then reads the first or last record in the order the table gives.
 * Both look-ups compare names exactly, and both must succeed on an open file before the buffer or
 * the browse key is touched.
 */
#include "app/start_position.h"

#include <array>
#include <cstring>

#include "store/isam.h"

namespace knjiga {

namespace {

constexpr std::array<StartPosition, 8> kStartPositions{{
    {"sklad", false, 1, true},
    {"faktur", true, 0, true},
    {"trans", false, 0, false},
    {"fsklad", false, 1, true},
    {"nalog", true, 1, true},
    {"fkupdob", false, 1, true},
    {"osred", true, 1, true},
    {"kamate", true, 1, true},
}};

}  // namespace

std::span<const StartPosition> start_positions() { return kStartPositions; }

const StartPosition* find_start_position(std::string_view file) {
    for (const auto& p : kStartPositions)
        if (p.file == file) return &p;
    return nullptr;
}

FileDef* find_file_def(std::vector<FileDef>& defs, std::string_view name) {
    for (auto& d : defs)
        if (d.name == name) return &d;
    return nullptr;
}

int position_at_start(Isam& isam, std::vector<FileDef>& defs, std::string_view file,
                      void* buffer, int* browse_key) {
    const StartPosition* p = find_start_position(file);
    FileDef* def = find_file_def(defs, file);
    if (p == nullptr || def == nullptr || def->file_no < 0) return -1;
    // Key 0 adds nothing: with file_no 20, faktur reads by 20 and nalog by 21.
    const int key = def->file_no + p->key;
    std::memset(buffer, 0, def->reclen);
    const int rc = p->last ? isam.isam_last(key, buffer) : isam.isam_first(key, buffer);
    if (rc != 0) std::memset(buffer, 0, def->reclen);  // an empty file leaves it empty
    // Set even when the read failed, so an empty file still gets its browse key.
    if (browse_key != nullptr && p->browse) *browse_key = key;
    return rc;
}

}  // namespace knjiga
