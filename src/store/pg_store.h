#pragma once
// The store's contract (store/isam.h) on a PostgreSQL database, for an
// office where several clerks work on one set of books. Isam hands every
// call here once isam_connect has taken a connection.
//
// Tables (schema version kPgSchemaVersion, in knjiga_schema):
//   knjiga_files   one row per data file: its record length, key layout,
//                  header area and counters (active records, free chain
//                  head, last byte in use, last allocated byte, serial)
//                  and the bytes of the allocated space past the end of
//                  data, so a data file comes back byte for byte.
//   kd_<name>      one row per slot: pos (the slot's byte position, as in
//                  the data file), live, rec (the slot's bytes as they are,
//                  a free slot's too) and k1 .. kn, each key's built bytes
//                  (null in a free slot) with a unique index, so key order
//                  is the byte order of the file store and a dup key keeps
//                  its record position at the end.
// Slots are handed out as in the data file (free chain first, then the end
// of data), so positions, dup key values and exported files agree with
// what the file store would have made. Every change is one call of a
// server-side function per file (kn_add_<name>, kn_rw_<name>,
// kn_del_<name>), one round trip; it locks the file's counter row, so two
// seats adding to one file are served one after the other and a unique
// key value is never given twice.
//
// Reads are keyset reads (k > last ORDER BY k LIMIT n); a run of next or
// previous calls fetches ahead in batches that grow to kPgBatch rows, so a
// report pays one round trip per batch. A set is a key range (prefix up to
// its successor). A write in this session drops the read-ahead.
//
// Codes as in isam.h, and: 5 when the connection failed (the open
// transaction is rolled back by the server); 11 when another seat holds
// the record (lock_record), the books (lock_books), or a lock was not had
// within the lock timeout.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "store/filedef.h"

namespace knjiga {

inline constexpr int kPgSchemaVersion = 1;
inline constexpr int kPgBatch = 512;

class PgStore {
public:
    PgStore();
    ~PgStore();
    PgStore(const PgStore&) = delete;
    PgStore& operator=(const PgStore&) = delete;

    // Connects and checks (or, in a database without our tables, makes)
    // the schema. 0, or 5 with *message telling why (never the password).
    int connect(const std::string& conninfo, std::string* message);

    int init(int files);
    int open_files(FileDef& def);
    int create_files(FileDef& def);
    int close_files(FileDef& def);
    int close_all();
    // Nothing to rebuild: the server keeps the keys. Closes the file.
    int rebuild_files(FileDef& def);

    int add(int file, const void* record);
    int rewrite(int file, const void* record);
    int remove(int file);
    int reread(int file, void* record);
    int first(int key, void* record);
    int last(int key, void* record);
    int next(int key, void* record);
    int prev(int key, void* record);
    int get_eq(int key, const void* value, void* record);
    int get_ge(int key, const void* value, void* record);
    int open_set(int key, const void* value, void* record, int n, bool last);
    int step_set(int key, void* record, bool forward);
    int alloc_sets(int n);
    int change_set(int slot);
    int free_sets();
    int make_key(int key, const void* record, void* key_buf);
    long record_count(int file);
    // The record length of the file a number belongs to; -1 for a bad one.
    int reclen(int no);

    int begin();
    int commit();
    int rollback();
    bool in_transaction() const;

    // Many seats. lock_record: the file's current record is kept from the
    // other seats until unlock_record (or the end of the session); 11 when
    // another seat holds it. lock_books(true): this seat alone, 11 while
    // another seat is saving or holds them; saves of the others then get
    // 11 until lock_books(false).
    int lock_record(int file);
    int unlock_record(int file);
    int lock_books(bool exclusive);

    // Round trips to the server since the connection was made.
    long round_trips() const;

    // Bulk copy (knjiga baza uvoz / izvoz). import_file: the data file's
    // bytes (a sound file of the definition) into a file not yet in the
    // database; export_file: the bytes the data file would have.
    int import_file(const FileDef& def, const std::string& dat_bytes);
    int export_file(const FileDef& def, std::string* dat_bytes);
    // True when no file of ours in the database holds a record.
    int database_empty(bool* empty);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The connection setting for a data directory: the first line of BAZA.CFG
// in it that is neither blank nor a comment (#), else the environment
// variable KNJIGA_DB; empty when neither is there (the data files).
// *source names where it came from, for messages.
std::string pg_setting(const std::string& directory, std::string* source);
// The connection string with any password left out, for messages.
std::string pg_redacted(const std::string& conninfo);
// True when the string names a password (refused: the password belongs in
// ~/.pgpass or PGPASSFILE).
bool pg_names_password(const std::string& conninfo);

}  // namespace knjiga
