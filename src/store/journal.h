#pragma once
// The rollback journal of a transaction: "knjiga.jnl" in the data
// directory. Before the first byte of a data or index file changes at a
// commit, the journal holds the old bytes of every region the commit
// writes and each file's old size, and is synced; the files are then
// written and synced, and the journal is emptied (truncated to nothing and
// synced). A journal found with content at start-up ("hot": a crash came
// in the middle of a commit) is played back: the old bytes go back, each
// file gets its old size, and the files are exactly as before the commit.
//
// Layout (little-endian):
//   "KNJIGA-J", u32 version 1, u32 number of files;
//   per file: u16 name length, the name ("sklad.dat"), u32 old size;
//   per region: u32 file index, u32 position, u32 length, the old bytes;
//   trailer: "JEND", u32 number of regions, u64 journal length with the
//   trailer, u64 checksum of everything before it (journal.cpp).
// A journal cut short or torn (a crash while it was written, before any
// data file changed) fails the length or checksum and is ignored. Names are
// plain file names ending in ".dat" or ".idx"; any other name makes the
// journal invalid, so it can never write outside the data directory. The
// journal itself is opened only as a regular file with one name, never
// through a link (store/file_io.h, open_log_file); a size it states is put
// back only when a commit could have recorded it (journal.cpp, apply).
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/file_io.h"

namespace knjiga {

inline constexpr const char* kJournalName = "knjiga.jnl";
inline constexpr std::size_t kJournalTrailer = 24;

// The checksum of the trailer, over the n bytes before it.
std::uint64_t journal_checksum(const std::uint8_t* p, std::size_t n);

class Journal {
public:
    Journal(std::string dir, FileLayer* io);
    ~Journal();  // closes; removes the journal file when it is empty
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Building a journal: start, then the files, then their regions.
    void start();
    int add_file(const std::string& name, off_t size);  // its index
    // The old bytes of [from, to) of file `file`, read from descriptor fd;
    // only the part below the file's old size is kept. 0 or 5.
    int add_region(int file, int fd, std::uint32_t from, std::uint32_t to);
    // Writes the journal and syncs it (when `sync`): 0, 28, 5, or 11 when
    // another process holds the journal.
    int write(bool sync);
    // Puts the old bytes back now (a commit that failed half way): 0 or the
    // error code; the journal stays hot when this fails.
    int undo(bool sync);
    // Empties the journal and syncs that: the commit is done. 0 or code.
    int clear(bool sync);

    // At start-up, before any file is opened: plays back a hot journal in
    // `dir` and removes the emptied journal. *undone tells whether it did.
    // 0, 11 (a file or the journal is held by another process), 16 (the
    // journal is not a plain file of its own: left alone), 17 (it would set
    // a size no commit could have recorded: nothing is played back, the
    // journal and the files stay as they are), 5.
    static int recover(const std::string& dir, FileLayer& io, bool* undone);
    // Without changing anything: *hot tells whether `dir` holds a whole
    // journal, one the next recover plays back (or refuses). 0, 11 (a
    // commit or a playback holds it now), 16, 5.
    static int pending(const std::string& dir, bool* hot);

private:
    int open_file();

    std::string dir_;
    std::string path_;
    FileLayer* io_;
    int fd_ = -1;
    bool locked_ = false;
    off_t size_on_disk_ = 0;
    std::vector<std::uint8_t> buf_;
    std::uint32_t files_ = 0;
    std::uint32_t regions_ = 0;
    std::vector<off_t> sizes_;
};

}  // namespace knjiga
