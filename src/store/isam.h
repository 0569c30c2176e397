#pragma once
// The ISAM file handler: fixed-length data files (".dat") with all the keys
// of a file held as B+trees in one index file (".idx"). Opening a file
// definition gives its data file a number; its keys take the following
// numbers in definition order (key k = data file number + k).
//
// Every operation returns 0 or an error code, each listed once with its
// meaning in store/isam_codes.h.
//
// Current record: each data file has one. A successful read, add or
// rewrite makes that record current; a delete leaves its place, so next and
// previous go on from the deleted record. isam_next/isam_prev on a key step
// from the current record's key value; on a data file number they step
// slot by slot (physical order, free slots skipped). The keyed searches
// (get_eq, get_ge, the prefix sets) given a data file number find nothing
// (101).
//
// Sets: isam_get_ge_prefix/isam_get_le_prefix open a set on their key in
// the active set slot; the set remembers its prefix and the key value of
// the record it read last, so isam_next_in_set/isam_prev_in_set go on from
// there even when that record was deleted or rewritten, or other reads
// moved the file's current record (100 when no set is open on that key).
// Without isam_alloc_sets there is one slot; isam_alloc_sets(n) gives n
// fresh slots (0 .. n-1, slot 0 active) for nested scans, and
// isam_free_sets returns to the single slot as it was.
//
// Outside a transaction the data file is written through on every
// operation (one write per record); index nodes and the header counters are
// held in memory and written back on close. The first such change sets the
// update flag of both files at once, so a file left open (a crash, a kill)
// reports 14 at the next opening and is made whole by isam_rebuild_files;
// the same holds for files the old program left open.
//
// Inside a transaction nothing reaches the files. isam_commit appends the
// new bytes of every region the transaction changed (data slots, index
// nodes, headers), in every file, to the write-ahead log "knjiga.wal" in the
// directory (store/wal.h) and syncs it: one sync per commit, however many
// files it changed. The changed pages stay pinned in memory, so reads see
// them; the files lag behind the log until a checkpoint writes every
// committed change into them, syncs them and resets the log: after the
// commit that takes the log past 16 MB or a file's pinned pages past half
// its cache's bound, before a change outside a transaction, before a file
// is closed or rebuilt, and when everything is closed (the log is then
// removed, and the files alone hold every save, in their own layout).
// Files changed only in transactions keep the update flag 0 and need no
// rebuild after a crash: the first opening (or isam_recover) plays back
// every committed record of the log and drops a torn tail, a commit cut off
// before its sync. A transaction may change any number of files and
// records; its record is built in memory and written at once, so a bulk
// run in one transaction needs about that much more memory and log for a
// moment, and checkpoints follow between the transactions of a run.
//
// Writes that fail for a full disk or the file-size limit give 28 (SIGXFSZ
// is ignored from the first Isam on, so the limit never kills the process).
#include <cstddef>
#include <concepts>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <string>
#include <vector>

#include "store/filedef.h"
#include "store/isam_codes.h"

namespace knjiga {

class FileLayer;
class PgStore;

inline constexpr std::size_t kDefaultCheckLimit = 1 << 20;

// A record a rebuild kept under a key value made unique: an earlier
// record of the file has the value it held.
// A record buffer and its length, as the record calls take it: a byte
// array, anything with data() and size() over bytes (a std::vector, a
// std::string, a std::array, a record buffer), or a pointer and a length.
// Byte is void (a buffer to read into) or const void (a record to write).
template <class Byte>
class BasicRecordSpan {
    template <class T>
    static constexpr bool byte_type() {
        if constexpr (std::is_void_v<T>) return false;
        else return sizeof(T) == 1 && std::is_convertible_v<T*, Byte*>;
    }
    template <class T>
    static constexpr bool is_byte = byte_type<T>();

public:
    BasicRecordSpan(Byte* data, std::size_t size) : data_(data), size_(size) {}
    template <class T, std::size_t N>
        requires is_byte<T>
    BasicRecordSpan(T (&bytes)[N]) : data_(bytes), size_(N) {}
    template <class R>
        requires requires(R& r) {
            { r.size() } -> std::convertible_to<std::size_t>;
            requires is_byte<std::remove_pointer_t<decltype(r.data())>>;
        }
    BasicRecordSpan(R&& bytes) : data_(bytes.data()), size_(bytes.size()) {}

    Byte* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    Byte* data_;
    std::size_t size_;
};
using RecordSpan = BasicRecordSpan<void>;
using ConstRecordSpan = BasicRecordSpan<const void>;

struct KeptRecord {
    long number = 0;        // its place in the data file, from 1
    int key = 0;            // the key (from 1)
    std::string old_value;  // the key value both records held, as text
    std::string new_value;  // the value it is kept under now
};

// What a rebuild found and did, for the message to the user.
struct RebuildNotes {
    bool record_cut_short = false;  // the file ended inside its last record
    std::vector<KeptRecord> kept;   // duplicates of a unique key value, kept
    long records_given_up = 0;      // duplicates that could not be kept
};

class Isam {
public:
    // Files are looked up in `directory` (the working directory by default).
    explicit Isam(std::string directory = ".");
    ~Isam();  // closes everything still open
    Isam(const Isam&) = delete;
    Isam& operator=(const Isam&) = delete;

    // Sets the number of file numbers (40 by default). Nodes are 2048
    // bytes: node_sectors above 16 gives 40. 22 while files are open.
    int isam_init(int buffers, int files, int node_sectors);

    // Plays back the log a crash or a failed checkpoint left, before any
    // file is opened (the first open does it too, when this was not
    // called). *undone (when given) tells whether a save cut off in the
    // middle of its commit was dropped. 0, 11 (another process holds the
    // log or one of its files), 16, 17 (nothing is written and the log is
    // left as it is), 28, 5, 22 when files are open.
    int isam_recover(bool* undone);
    // The name of the log in the data directory, for messages.
    static const char* isam_log_name();
    // Without changing or locking any data file: *pending tells whether
    // `directory` holds saves in its log (or a log cut off in the middle of
    // a save's record, or one it refuses) that the next opening plays back,
    // so what the files hold now lags behind what the program will show.
    // 0, 11 (a running program holds the log), 16, 5.
    static int isam_pending_recovery(const std::string& directory, bool* pending);
    // Writes every commit the log holds into the files, syncs them and
    // empties the log (the files alone then hold every save). 0, 22 inside
    // a transaction, or the code of the failed write (the log keeps them).
    int isam_checkpoint();
    // Commits and checkpoints sync the log and the files (default).
    // Without syncing a commit is still all-or-nothing across a killed
    // process, not across a power cut.
    void isam_set_sync(bool on);
    // Files of at most this many bytes are read whole and checked whole at
    // opening (default kDefaultCheckLimit); a larger file opens on its
    // headers and each index node is checked when it is first read, each
    // entry against its record when it is used: damage found then gives 14
    // from that call on (until the file is closed) and sets the index's
    // update flag, so the next opening rebuilds it. Memory grows with the
    // pages touched, up to a bound per file (plus what a transaction or
    // unsaved index changes hold).
    void isam_set_check_limit(std::size_t bytes);
    // The bound of each file's page cache, in 4096-byte pages, for files
    // opened from now on (0: 256 MB, for a data file and for an index).
    void isam_set_cache_pages(std::size_t pages);
    // The file layer for every file opened or created from now on (tests
    // stand in for the disk); null gives back the system's.
    void isam_set_file_layer(FileLayer* layer);

    // Take the definition; on success of open/create def.file_no is set
    // (unchanged on failure). Opening checks both files' headers; a small
    // file (see isam_set_check_limit) is checked whole (free chain, every
    // tree, every entry against its record), a larger one as it is read:
    // a damaged file reports its code, never a wrong answer.
    int isam_open_files(FileDef& def);
    // Creating syncs both new files and the directory (unless syncing is
    // off): a power cut right after leaves whole empty files.
    int isam_create_files(FileDef& def);   // 19 when the data file exists
    // Checkpoints first: when that fails the file stays open (its code; 22
    // inside a transaction while the log holds saves).
    int isam_close_files(FileDef& def);
    // Rebuilds every key from the data file and repairs the data file's
    // header from its slots (active count, free chain, last byte in use,
    // serial), keeping every slot that holds a record; when two records
    // hold one value of a unique key, the later one stays with that key
    // made unique ("#2", "#3" ... at the end of the key's last text part,
    // or another value of a short last part), rewritten in its slot and
    // named in notes->kept. Only a record whose key cannot be made unique
    // (never met in practice) is given up (records_given_up).
    // When the data file itself is sound (closed properly, counters and
    // free chain agree) only the index is rebuilt and the data file keeps
    // its free chain, end of data and serial number. The serial number
    // never goes back. 41 leaves a data file of another record length
    // untouched. The file is left closed (closed first when open here).
    // 0, 12, 11, 22 (inside a transaction), 41, 28, 5.
    int isam_rebuild_files(FileDef& def);
    int isam_rebuild_files(FileDef& def, RebuildNotes* notes);
    // Checkpoints, then closes every file; the first failure's code. When
    // the checkpoint fails every file is let go as it is (its numbers give
    // 9) and the log stays for the next opening. The definitions' file_no
    // fields are not reset (the handler keeps no reference to them).
    int isam_close_all();

    // `record` is a buffer at least the file's record length: 22 (and
    // nothing done) when it is shorter.
    int isam_add(int file, ConstRecordSpan record);
    int isam_rewrite(int file, ConstRecordSpan record);
    int isam_delete(int file);
    int isam_reread(int file, RecordSpan record);

    // `key` is a key number, or a data file number for physical order.
    int isam_first(int key, RecordSpan record);
    int isam_last(int key, RecordSpan record);
    int isam_next(int key, RecordSpan record);
    int isam_prev(int key, RecordSpan record);
    // `value` is a key value as built by isam_make_key (key length bytes;
    // for a dup key the trailing position may be zero bytes).
    int isam_get_eq(int key, const void* value, RecordSpan record);
    int isam_get_ge(int key, const void* value, RecordSpan record);
    // Sets: records whose key starts with the first n bytes of value.
    int isam_get_ge_prefix(int key, const void* value, RecordSpan record, int n);
    int isam_get_le_prefix(int key, const void* value, RecordSpan record, int n);
    int isam_next_in_set(int key, RecordSpan record);
    int isam_prev_in_set(int key, RecordSpan record);
    // Nested set scans: n saved set slots; change_set switches to slot s.
    int isam_alloc_sets(int n);
    int isam_change_set(int slot);
    int isam_free_sets();

    // Builds the key value of `record` for `key` into key_buf (at least
    // 128 bytes). Returns its length, 0 on failure.
    int isam_make_key(int key, const void* record, void* key_buf, int zero1 = 0, int zero2 = 0);
    // The keyed searches with the key value built from a record that holds
    // the key's fields (`from`, a record of the key's file; it may be
    // `record` itself), as isam_make_key builds it: the results of
    // isam_get_eq, isam_get_ge, isam_get_ge_prefix and isam_get_le_prefix,
    // and 22 when no key value can be built (no such key).
    int isam_find_eq(int key, const void* from, RecordSpan record);
    int isam_find_ge(int key, const void* from, RecordSpan record);
    int isam_find_ge_prefix(int key, const void* from, RecordSpan record, int n);
    int isam_find_le_prefix(int key, const void* from, RecordSpan record, int n);
    long isam_record_count(int file);  // active records; -1 for a bad number

    // Transactions: every add, rewrite and delete between isam_begin and
    // isam_commit, on any open file, reaches the disk all together or not
    // at all. isam_rollback undoes every change since isam_begin, in memory
    // and on disk. A failed operation inside a transaction changes nothing
    // itself; the caller decides to roll the whole back. isam_begin while a
    // transaction is open returns 22; isam_commit and isam_rollback without
    // one return 22. isam_begin first writes back what changes outside a
    // transaction left in memory (index nodes, header counters) and clears
    // those files' update flags, so every transaction starts from whole
    // files on disk. A commit that fails (28 full disk, 5, 11, 47) has
    // rolled the whole transaction back itself (nothing of it counts in the
    // log; memory is as at isam_begin), and no
    // transaction is open after it. Inside a transaction a file it changed
    // cannot be closed (22), and no file can be rebuilt (22); closing all
    // files (and the destructor) rolls an open transaction back. Current
    // records of the files it changed go back to where they were at
    // isam_begin on a rollback. When the disk fails so badly that a
    // rollback cannot read the pages it gives up again, every file is let go
    // without writing (its numbers then give 9) and the next opening plays
    // the log back.
    int isam_begin();
    int isam_commit();
    int isam_rollback();
    bool isam_in_transaction() const;

    // The store on a PostgreSQL server instead of the data files (see
    // store/pg_store.h), before any file is opened; the directory is then
    // used for nothing. 0, or 5 (no connection) / 43 (tables of another
    // version) with the reason in *message; 22 with files open.
    int isam_connect(const std::string& conninfo, std::string* message);
    // The server's store (copies in and out, round trips); null on files.
    PgStore* isam_server();
    // Many seats on a server: the file's current record kept from the
    // others until unlocked (11 when another seat holds it); the books
    // for this seat alone (11 while another seat saves or holds them;
    // false gives them back). On files, where one program holds every
    // file, these only check the number.
    int isam_lock_record(int file);
    int isam_unlock_record(int file);
    int isam_lock_books(bool exclusive);

private:
    // The record calls once the buffer is known to fit.
    int add_fitting(int file, const void* record);
    int rewrite_fitting(int file, const void* record);
    int reread_fitting(int file, void* record);
    int first_fitting(int key, void* record);
    int last_fitting(int key, void* record);
    int next_fitting(int key, void* record);
    int prev_fitting(int key, void* record);
    int get_eq_fitting(int key, const void* value, void* record);
    int get_ge_fitting(int key, const void* value, void* record);
    int get_ge_prefix_fitting(int key, const void* value, void* record, int n);
    int get_le_prefix_fitting(int key, const void* value, void* record, int n);
    int next_in_set_fitting(int key, void* record);
    int prev_in_set_fitting(int key, void* record);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace knjiga
