/*
 * Finds a file definition by name and reads the record a register starts on, zeroing the buffer
 * again when that read fails.
 */
#include "app/start_position.h"

#include <cstring>

#include "store/isam.h"

namespace knjiga {

FileDef* find_file_def(std::vector<FileDef>& defs, std::string_view name) {
    for (auto& d : defs)
        if (d.name == name) return &d;
    return nullptr;
}

int read_start_record(Isam& isam, const FileDef& def, StartPosition at, void* buffer, int* key_used) {
    // Here the buffer and *key_used stay untouched.
    if (def.file_no < 0) return -1;
    // With file number 12, key 1 reads along 13 and key 0 along 12.
    const int key = def.file_no + at.key;
    std::memset(buffer, 0, def.reclen);
    const int rc = at.last ? isam.isam_last(key, {buffer, def.reclen}) : isam.isam_first(key, {buffer, def.reclen});
    if (rc != 0) std::memset(buffer, 0, def.reclen);  // an empty file leaves it empty
    if (key_used != nullptr) *key_used = key;
    return rc;
}

}  // namespace knjiga
