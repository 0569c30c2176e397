// Opens mutated data and index files, then reads them every way and makes
// a few changes: any damage must give an error code, never a crash. The
// inputs alternate between files checked whole at opening (a file that
// opens must then read whole) and files checked node by node as they are
// read (a walk ends at the end or with a code, its records in key order).
#include <algorithm>
#include <cstring>

#include "fuzz_store_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace knjiga;
    std::uint8_t which = 0;
    if (!fuzz::write_input(data, size, &which)) return 0;
    Isam isam(fuzz::fuzz_dir());
    const bool as_read = (which & 2) != 0;
    if (as_read) isam.isam_set_check_limit(0);
    FileDef d = fuzz::fuzz_def(which);
    if (isam.isam_open_files(d) != 0) return 0;
    long mismatch = 0;
    fuzz::read_all(isam, d, &mismatch);
    if (!as_read && mismatch != 0) __builtin_trap();  // an opened file must read whole
    if (as_read && fuzz::walk_out_of_order(isam, d)) __builtin_trap();
    // Searches with values taken from the input.
    std::vector<std::uint8_t> r(d.reclen), v(std::max<std::size_t>(128, d.reclen), 0);
    std::memcpy(v.data(), data, std::min<std::size_t>(size, v.size()));
    for (int k = 1; k <= static_cast<int>(d.keys.size()); ++k) {
        isam.isam_get_ge(d.file_no + k, v.data(), r);
        isam.isam_get_eq(d.file_no + k, v.data(), r);
        for (int rc = isam.isam_get_ge_prefix(d.file_no + k, v.data(), r, 1); rc == 0;
             rc = isam.isam_next_in_set(d.file_no + k, r)) {
        }
        for (int rc = isam.isam_get_le_prefix(d.file_no + k, v.data(), r, 1); rc == 0;
             rc = isam.isam_prev_in_set(d.file_no + k, r)) {
        }
    }
    // A few changes on the opened file.
    if (isam.isam_first(d.file_no, r) == 0) {
        isam.isam_delete(d.file_no);
        r[0] = static_cast<std::uint8_t>('A' + (size % 26));
        isam.isam_add(d.file_no, r);
        isam.isam_rewrite(d.file_no, v.data()[0] == 0xFF ? ConstRecordSpan(r) : ConstRecordSpan(v));
    }
    isam.isam_close_files(d);
    return 0;
}
