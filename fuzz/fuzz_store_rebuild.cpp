// Rebuilds mutated data and index files: the rebuild must succeed (or
// refuse a data file of another record length), the file must then open,
// and every key must hold exactly the data file's records.
#include "fuzz_store_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace knjiga;
    std::uint8_t which = 0;
    if (!fuzz::write_input(data, size, &which)) return 0;
    Isam isam(fuzz::fuzz_dir());
    FileDef d = fuzz::fuzz_def(which);
    const int rc = isam.isam_rebuild_files(d);
    if (rc == kIsamOtherLength) return 0;  // another definition's file: left as it is
    if (rc != 0) __builtin_trap();
    if (isam.isam_open_files(d) != 0) __builtin_trap();
    long mismatch = 0;
    fuzz::read_all(isam, d, &mismatch);
    if (mismatch != 0) __builtin_trap();
    if (isam.isam_close_files(d) != 0) __builtin_trap();
    return 0;
}
