#pragma once
// The data file (".dat"): fixed-length records in slots after a header
// area. All numbers are little-endian; positions are byte offsets from the
// start of the file, held in 4 bytes.
//
// The header area is H bytes, H = reclen * ((reclen + 127) / reclen): the
// fewest whole slots that cover 128 bytes (238 for a 238-byte record, 171
// for 57 bytes). Slot i starts at H + i * reclen. The header is the first
// 64 bytes of the area; the rest of the area carries nothing (zeros).
//
//   OFFSET  SIZE  DESCRIPTION
//      0      2   format version, 97
//      2      2   node size; 0 in data files
//      4      2   record length
//      6      2   extension size, 4096
//      8      2   file mode, 0 (exclusive use, fixed-length records)
//     10      2   file type, 0 (data file with fixed-length records)
//     12      4   reserved, 0
//     16      1   update flag: 0 closed properly, 0xFF changed since it was
//                 opened and not yet closed, 99 compacted
//     17      1   key type, 0
//     18      1   1
//     19      1   reserved, 0
//     20      4   number of active records
//     24      4   position of the most recently freed slot (head of the
//                 free chain); 0 = none
//     28      4   position of the last byte in use; new slots are
//                 appended after it
//     32      4   position of the last byte of the allocated space
//     36      4   serial number of the last record added
//     40     24   zero
//
// An active slot holds the record's bytes. A free slot has 0xFF in its
// first byte and the position of the next free slot in the following 4
// bytes (0 ends the chain); its other bytes are left as they were. The
// allocated space grows when a new slot passes it: the first time to the
// extension size (the file becomes 4096 bytes long), after that by one
// extension size, and new space is written full of 0xFF.
//
// The file's bytes come into memory a page at a time when they are touched
// (store/page_cache.h), up to a bound; a read that fails gives 5 at the
// call and every later call on the file (fault()). Outside a transaction every change
// is written through at once with one pwrite; the header counters are kept
// in memory and written when the file is closed (the serial number at
// every add, so it never goes back); the first change after opening sets
// the update flag and writes the header at once, so a file left open is
// seen as such at the next start.
//
// Inside a transaction (begin_tx .. tx_commit or tx_rollback) nothing is
// written: changes stay in memory and the changed 512-byte blocks are
// noted. At the commit the caller puts tx_prepare's header and the new
// bytes of those blocks in the write-ahead log (store/wal.h); the pages
// stay pinned in memory, holding what the file will hold, until a
// checkpoint has written them (checkpointed). The header keeps the update
// flag as it is, 0 for a file only ever changed in transactions. Outside a
// transaction nothing may be waiting in the log for the file.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "store/file_io.h"
#include "store/page_cache.h"

namespace knjiga {

inline constexpr std::uint16_t kFormatVersion = 97;
inline constexpr std::uint16_t kExtensionSize = 4096;
inline constexpr std::uint8_t kFlagClosed = 0;
inline constexpr std::uint8_t kFlagOpen = 0xFF;
inline constexpr std::uint8_t kFlagCompacted = 99;
inline constexpr std::uint8_t kFreeMark = 0xFF;

// H for a record length (0 for reclen 0).
std::uint32_t data_header_size(std::uint16_t reclen);

class DataFile {
public:
    DataFile() = default;
    ~DataFile();  // releases the descriptor and its lock, writes nothing
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // Opens an existing file for exclusive use and checks its header; a
    // file of at most `check_limit` bytes is read whole and every slot is
    // checked (active count, free chain), a larger one is read as it is
    // used (its free chain is checked at each add). 0, or 12 missing, 11
    // in use by another, 13/40/43 bad header fields, 14 not closed
    // properly or damaged, 15 compacted, 5 I/O error.
    int open(const std::string& path, std::uint16_t reclen, std::size_t check_limit);
    // Creates a new empty file (left open). 19 when it exists.
    int create(const std::string& path, std::uint16_t reclen);
    // Opens whatever the header says, for a repair: the header is rebuilt
    // from the record length and the slots. Sets the update flag at once.
    // 41 (nothing written) when the header is a data file header stating
    // another record length: the file belongs to another definition.
    int open_for_repair(const std::string& path, std::uint16_t reclen);
    // Repair: the file ended inside a slot that held a record (a record
    // cut short, given up with the torn tail).
    bool cut_short() const { return cut_short_; }
    // Closes the descriptor (and its lock) without writing anything.
    void release();
    // Repair: positions of the slots holding a record (first byte not 0xFF).
    std::vector<std::uint32_t> scan_active() const;
    // Repair: makes that slot free (its record is given up).
    void drop_slot(std::uint32_t pos);
    // Repair: new bytes for the record in that slot (written with the rest
    // by finish_repair).
    void repair_record(std::uint32_t pos, const std::uint8_t* record);
    // Repair: recomputes the active count, the last byte in use, the free
    // chain (all free slots below it, lowest first) and the serial number,
    // and writes the changed slots; a torn tail is filled with 0xFF up to
    // the next whole extension. 0 or 5.
    int finish_repair();

    // Sets the update flag to 0xFF and writes the header (when not set).
    int mark_changed();
    // Clears the update flag and writes the header (when set): every change
    // is on disk. 0 or the error code.
    int mark_clean();
    // Writes the header with the flag cleared (when it was changed) and
    // closes. 0 or 5; the file is closed either way.
    int close();

    // Writes a new record into the head of the free chain or a new slot.
    // 0 and *pos, 31 when the chain head is not a free slot, 5 I/O error.
    int add(const std::uint8_t* record, std::uint32_t* pos);
    int rewrite(std::uint32_t pos, const std::uint8_t* record);  // 0 or 5
    // 0, 32 when pos already heads the free chain, 5 I/O error.
    int remove(std::uint32_t pos);

    // Transactions (see above). begin_tx: 0 or 5.
    int begin_tx();
    bool in_tx() const { return tx_; }
    // Changed runs [from, to) since begin_tx, in file order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> tx_runs() const;
    // The header with the transaction's counters, in memory: 0 or 5.
    int tx_prepare();
    // The bytes at pos of a changed run (pinned: present).
    const std::uint8_t* mem(std::uint32_t pos) const { return cache_.data() + pos; }
    off_t tx_size() const;  // the file's size with the transaction written
    // The changes are in the log: back to writing through. `copies`: see
    // PageCache::commit_tx (false when a checkpoint follows at once).
    void tx_commit(bool copies);
    void keep_copies() { cache_.keep_copies(); }
    // A checkpoint: every page changed since the last one, from memory, and
    // the file's size; synced when `sync`. 0 or the code.
    int write_pinned(bool sync);
    int tx_rollback();      // memory as at begin_tx: 0, or 5 when a page cannot be read again
    // A checkpoint wrote every committed change into the file.
    void checkpointed() { cache_.unpin_all(); }
    // Pages held for changes not yet in the file, and the cache's bound.
    std::size_t pinned_pages() const { return cache_.pinned_pages(); }
    std::size_t max_pages() const { return max_pages_; }

    void set_layer(FileLayer* io) { io_ = io; }
    int fd() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }
    std::uint16_t reclen() const { return reclen_; }
    std::uint32_t header_size() const { return hsize_; }
    std::uint32_t active_count() const { return active_; }
    std::uint32_t end_in_use() const { return last_used_ + 1; }
    // True when pos is a whole slot inside the part in use.
    bool is_slot(std::uint32_t pos) const;
    // True when pos is a slot holding a record.
    bool is_active(std::uint32_t pos) const { return is_slot(pos) && record(pos)[0] != kFreeMark; }
    // The record bytes at pos (pos + reclen within the file); on a read
    // error fault() is set and the bytes are zeros.
    const std::uint8_t* record(std::uint32_t pos) const { return bytes(pos, reclen_); }
    // 0, or 5 after a read of the file failed (until it is closed).
    int fault() const { return fault_; }
    // Lets go of pages beyond the bound (between operations).
    void trim() { cache_.trim(max_pages_); }
    void set_cache_pages(std::size_t pages) { max_pages_ = pages ? pages : kMaxPages; }
    // Physical order: the first active slot at or after `pos`, the last
    // one at or before `pos`; 0 when there is none.
    std::uint32_t next_active(std::uint32_t pos) const;
    std::uint32_t prev_active(std::uint32_t pos) const;

private:
    static constexpr std::size_t kMaxPages = 65536;  // 256 MB
    const std::uint8_t* bytes(std::uint32_t pos, std::size_t n) const {
        if (cache_.load(pos, pos + n)) return cache_.data() + pos;
        return failed();
    }
    std::uint8_t* wbytes(std::uint32_t pos, std::size_t n) {
        return const_cast<std::uint8_t*>(bytes(pos, n));
    }
    const std::uint8_t* failed() const;
    // Opens, locks and reads the header, or the whole file when it is at
    // most whole_limit bytes (whole_).
    int lock_and_read(const std::string& path, std::size_t whole_limit);
    void header_to_mem();
    int write_header();
    int write_span(std::uint32_t from, std::uint32_t to);  // [from, to)

    int fd_ = -1;
    std::uint16_t reclen_ = 0;
    std::uint32_t hsize_ = 0;
    mutable PageCache cache_;  // the file, up to the last allocated byte
    mutable int fault_ = 0;
    bool whole_ = false;
    std::size_t max_pages_ = kMaxPages;
    mutable std::vector<std::uint8_t> zeros_;  // what a failed read gives
    std::uint8_t flag_ = kFlagClosed;
    bool changed_ = false;           // flag set during this opening
    std::uint32_t active_ = 0;
    std::uint32_t free_head_ = 0;
    std::uint32_t last_used_ = 0;
    std::uint32_t last_alloc_ = 0;
    std::uint32_t serial_ = 0;
    bool repair_dirty_ = false;          // repair changed slots in memory
    bool cut_short_ = false;
    std::vector<std::uint8_t> scratch_;  // old bytes while a rewrite is written
    FileLayer* io_ = &system_file_layer();

    struct Counters {
        std::uint32_t active, free_head, last_used, last_alloc, serial;
    };
    Counters counters() const { return {active_, free_head_, last_used_, last_alloc_, serial_}; }
    bool tx_ = false;
    Counters tx_saved_{};
    std::size_t tx_mem_size_ = 0;
    off_t size_ = 0;  // the file's size with every commit written
    std::vector<std::uint32_t> tx_blocks_;  // changed blocks, in the order first changed
    std::vector<std::uint8_t> tx_mark_;     // per block: in tx_blocks_
};

}  // namespace knjiga
