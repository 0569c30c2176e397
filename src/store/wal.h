#pragma once
// The write-ahead log of the store's commits: "knjiga.wal" in the data
// directory (layout in store/log_format.h). A commit appends one record
// holding the new bytes of every region it changed, in every file, and
// each file's new size, and syncs the log once: the commit is then durable
// while the data and index files still hold the state of the last
// checkpoint (the changed pages stay in memory). A checkpoint writes those
// pages into the files, syncs them and resets the log (a new salt in its
// header), so the file is reused; it is grown in steps of kLogGrowth bytes
// written as zeros, so an append seldom changes its size.
//
// One process uses the log at a time: it holds the log's lock from its
// first commit until it closes the log. At start-up, before any file is
// opened, recover() plays back the records a crash left: the files get the
// new bytes and sizes of every whole record, a torn tail is dropped, and
// the emptied log is removed.
//
// The log is outside input: it must be a regular file (opened without
// following a link; anything else is refused and left alone), names only
// plain ".dat"/".idx" files of its directory, and a record whose checksum
// agrees but which could not come from a commit (see log_format.h; also a
// size above the file's size plus the regions the log writes into it) is
// refused: nothing is written and the log is left as it is (17; 16 for a
// log that is no plain file, opened by store/file_io.h's open_log_file).
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "store/file_io.h"
#include "store/log_format.h"

namespace knjiga {

inline constexpr std::size_t kLogGrowth = std::size_t{1} << 20;

class WriteAheadLog {
public:
    WriteAheadLog(std::string dir, FileLayer* io);
    ~WriteAheadLog();  // close()
    WriteAheadLog(const WriteAheadLog&) = delete;
    WriteAheadLog& operator=(const WriteAheadLog&) = delete;

    // Building a commit's record: start (with about the bytes its regions
    // will hold), every file, then their regions.
    void start(std::size_t bytes);
    int add_file(const std::string& name, std::uint32_t size);  // its index
    void add_region(int file, std::uint32_t at, const std::uint8_t* bytes, std::uint32_t len);
    // Appends the record and syncs the log (when `sync`): 0, 28, 5, 11
    // (another process holds the log), 16 (the log is no plain file), 17
    // (it holds records it cannot play back). On a failure the record does
    // not count.
    int append(bool sync);

    // Bytes of records since the last reset (0: nothing to write back).
    std::size_t used() const { return end_ > kLogHeaderSize ? end_ - kLogHeaderSize : 0; }

    // After a checkpoint (every record written into the files and synced
    // by the caller): resets the log and syncs it (when `sync`). 0 or the
    // code; until a reset succeeds the next record writes a new header.
    int clear(bool sync);
    // Lets go of the log: an empty one is removed, one with records stays
    // for the next start's recovery. Also lets go without writing.
    void close();

    // At start-up, before any file is opened: plays back the records in
    // `dir`'s log and removes it. *dropped tells whether a torn tail (a
    // commit cut off in the middle) was dropped. 0, 11 (the log or a file
    // is held by another process), 16 (the log is no plain file), 17 (it
    // holds what no commit could have written); both left alone. 28, 5.
    static int recover(const std::string& dir, FileLayer& io, bool* dropped);
    // Without changing anything: *pending tells whether `dir`'s log holds
    // what a start-up would play back, drop or refuse (a reader of the
    // files alone would see a state that lags behind). 0, 11 (a running
    // program holds the log), 16, 5.
    static int pending(const std::string& dir, bool* pending);

private:
    int acquire();
    int reset(bool sync);
    int void_record(std::size_t at, bool sync);

    std::string dir_;
    std::string path_;
    FileLayer* io_;
    int fd_ = -1;
    std::uint64_t salt_ = 0;
    std::size_t end_ = 0;        // where the next record goes
    std::size_t file_size_ = 0;  // bytes the log file has
    bool need_reset_ = false;    // a new header goes before the next record
    RecordBuilder record_;
};

}  // namespace knjiga
