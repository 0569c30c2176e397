#pragma once
// The ISAM file handler: fixed-length data files (".dat") with all the keys
// of a file held as B+trees in one index file (".idx"). Opening a file
// definition gives its data file a number; its keys take the following
// numbers in definition order (key k = data file number + k).
//
// Every operation returns 0 or an error code:
//    2  duplicate key: nothing added or changed
//   12  file not found
//   13  bad file type in a header
//   14  file damaged, or not closed properly (update flag set)
//   15  file was compacted (update flag 99)
//   19  data file exists (while creating)
//   23  too many keys in an index header
//   31  free chain head is not a free slot (add)
//   32  deleting the slot that already heads the free chain
//   40  node size too large
//   43  wrong format version
//   45  key length too large
//  100  no current record
//  101  no such record, or end of file / set
//  114  record read by key is a free slot (deleted)
//  124  index file holds another number of keys than the definition
// Other codes (I/O errors, locks) are listed in isam.cpp.
//
// The data file is written through on every operation; index nodes and the
// header counters are cached and written back on close. A file left open is
// marked by its update flag and is rebuilt at the next start.
#include <cstdint>
#include <memory>
#include <string>

#include "store/filedef.h"

namespace knjiga {

class Isam {
public:
    // Files are looked up in `directory` (the working directory by default).
    explicit Isam(std::string directory = ".");
    ~Isam();  // closes everything still open
    Isam(const Isam&) = delete;
    Isam& operator=(const Isam&) = delete;

    int isam_init(int buffers, int files, int node_sectors);

    // Take the definition; on success of open/create def.file_no is set.
    int isam_open_files(FileDef& def);
    int isam_create_files(FileDef& def);   // 19 when the data file exists
    int isam_close_files(FileDef& def);
    int isam_rebuild_files(FileDef& def);  // rebuilds the index and repairs
                                           // the data file header; file closed
    int isam_close_all();

    // `record` points to a buffer of the file's record length.
    int isam_add(int file, const void* record);
    int isam_rewrite(int file, const void* record);
    int isam_delete(int file);
    int isam_reread(int file, void* record);

    // `key` is a key number, or a data file number for physical order.
    int isam_first(int key, void* record);
    int isam_last(int key, void* record);
    int isam_next(int key, void* record);
    int isam_prev(int key, void* record);
    // `value` is a key value as built by isam_make_key (key length bytes;
    // for a dup key the trailing position may be zero bytes).
    int isam_get_eq(int key, const void* value, void* record);
    int isam_get_ge(int key, const void* value, void* record);
    // Sets: records whose key starts with the first n bytes of value.
    int isam_get_ge_prefix(int key, const void* value, void* record, int n);
    int isam_get_le_prefix(int key, const void* value, void* record, int n);
    int isam_next_in_set(int key, void* record);
    int isam_prev_in_set(int key, void* record);
    // Nested set scans: n saved set slots; change_set switches to slot s.
    int isam_alloc_sets(int n);
    int isam_change_set(int slot);
    int isam_free_sets();

    // Builds the key value of `record` for `key` into key_buf (at least
    // 128 bytes). Returns its length, 0 on failure.
    int isam_make_key(int key, const void* record, void* key_buf, int zero1 = 0, int zero2 = 0);
    long isam_record_count(int file);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace knjiga
