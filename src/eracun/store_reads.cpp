/*
 * Looks a record up in the old files by a key built from that record's own fields, and folds text
 * to the capital letters that the keys compare.
 */
#include "eracun/store_reads.h"

#include <cstring>

#include "text/text.h"
#include "text/croatian.h"
#include "store/isam.h"
#include "store/isam_codes.h"
#include "store/key_value.h"

namespace knjiga {

namespace {
constexpr int kPositionBytes = 4;
}  // namespace

int read_by_key(Isam& isam, const std::vector<FileDef>& defs, int pos, int key, RecordBuffer& rec) {
    if (pos < 0 || static_cast<std::size_t>(pos) >= defs.size()) return kIsamBadNumber;
    const FileDef& def = defs[static_cast<std::size_t>(pos)];
    if (def.file_no < 0 || key < 1 || key > static_cast<int>(def.keys.size())) return kIsamBadNumber;
    const int no = def.file_no + key;
    unsigned char buf[kMaxKeyLength] = {};
    // The key is built from the fields already in rec, so the caller must fill that key's segments
    // first.
    const int len = isam.isam_make_key(no, rec.data(), buf, 0, 0);
    if (len <= 0) return kIsamBadArgument;
    RecordBuffer found(&rec.desc());
    int rc = def.keys[static_cast<std::size_t>(key - 1)].dup ? isam.isam_get_ge(no, buf, found)
                                                             : isam.isam_get_eq(no, buf, found);
    // A get-ge hit may be the next larger key, so the found record's key is built too and must
    // agree in all but its last four bytes; a mismatch becomes kIsamEnd.
    if (rc == kIsamOk && def.keys[static_cast<std::size_t>(key - 1)].dup) {
        unsigned char got[kMaxKeyLength] = {};
        if (isam.isam_make_key(no, found.data(), got, 0, 0) != len ||
            std::memcmp(got, buf, static_cast<std::size_t>(len - kPositionBytes)) != 0)
            rc = kIsamEnd;
    }
    if (rc == kIsamOk) rec.copy_from(found);
    return rc;
}

std::string upper_letters(std::string_view text) {
    std::string out;
    for (char c : text) out += static_cast<char>(croatian_upper(fold_az(static_cast<unsigned char>(c))));
    return out;
}

}  // namespace knjiga
