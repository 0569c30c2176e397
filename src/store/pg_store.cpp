/*
 * Keeps fixed-length record files as PostgreSQL tables, one row per slot, where a slot's number is
 * the byte offset its record has in the data file. A public call turns a file or key number into a
 * PgFile, reads through fetch, which builds the SELECT and may bring rows ahead for the next
 * calls, and writes through SQL functions made for each table. Inside a transaction, BEGIN and the
 * writes that need no answer at once wait in a libpq pipeline, and settle reads their results
 * before anything depends on them. The first failure there is kept in tx_failed, refuses the later
 * statements and turns commit into a rollback. connect has to succeed before files are opened, and
 * init has to come before the first open file.
 */
#include "store/pg_store.h"

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <unordered_map>
#include <vector>

#include "store/bytes.h"
#include "store/data_file.h"
#include "store/isam_codes.h"
#include "store/key_value.h"
#include "store/set_slots.h"

namespace knjiga {

namespace {

// Type numbers the server gives its built-in types, the same in each database, so they can be sent
// with a statement without asking for them.
constexpr unsigned kOidBytea = 17;
constexpr unsigned kOidInt4 = 23;
constexpr unsigned kOidText = 25;
// A walk starts with 16 rows, goes on with 64, and then multiplies by four up to kPgBatch, so a
// single read stays cheap and a long list needs few round trips.
constexpr int kFirstBatch = 16;
// Rows fetched ahead serve the next calls for this long; after it a read
// goes to the server again, so a clerk paging a list sees the others' work.
constexpr auto kAheadFresh = std::chrono::seconds(2);
// Advisory lock keys (two-int form): the books, the schema set-up, and
// per file (kRecordClass + the file's id, slot position).
constexpr int kBooksClass = 0x6B6E;
// The write functions take this lock shared until their transaction ends, and lock_books takes it
// exclusive for the session.
constexpr int kBooksKey = 1;
constexpr int kSchemaKey = 2;
// Added to a file's id to make the first lock number. The sum starts above kBooksClass (27502), so
// a record lock cannot meet the books or the schema lock.
constexpr int kRecordClass = 0x10000;

using Bytes = std::vector<std::uint8_t>;

// The server's binary int4 has its high byte first, whatever the order on this machine: 1124
// becomes 00 00 04 64.
std::string be32(std::uint32_t v) {
    std::string s(4, '\0');
    s[0] = static_cast<char>(v >> 24);
    s[1] = static_cast<char>(v >> 16);
    s[2] = static_cast<char>(v >> 8);
    s[3] = static_cast<char>(v);
    return s;
}

// Reads through unsigned bytes, since a plain char of 0x80 or more could spread its sign into the
// higher bits. It also needs no alignment of p, which points into a result.
std::uint32_t get_be32(const char* p) {
    const auto* u = reinterpret_cast<const std::uint8_t*>(p);
    return (static_cast<std::uint32_t>(u[0]) << 24) | (static_cast<std::uint32_t>(u[1]) << 16) |
           (static_cast<std::uint32_t>(u[2]) << 8) | u[3];
}

// For int8 columns in binary form: the counters in knjiga_files are int8 because the data file
// holds them as unsigned 32-bit numbers, which int4 could not hold in full.
std::int64_t get_be64(const char* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | static_cast<std::uint8_t>(p[i]);
    return static_cast<std::int64_t>(v);
}

// Parameters of one statement, all sent in binary.
struct Params {
    // The three vectors run in step: entry i of each describes parameter $i+1, so a method that
    // adds a value must add to all three. The methods return *this, and the order of the chained
    // calls is the order of the parameters.
    std::vector<std::string> values;
    std::vector<unsigned> types;
    std::vector<bool> nulls;
    Params& bytes(const void* p, std::size_t n) {
        values.emplace_back(static_cast<const char*>(p), n);
        types.push_back(kOidBytea);
        nulls.push_back(false);
        return *this;
    }
    Params& int4(std::int32_t v) {
        values.push_back(be32(static_cast<std::uint32_t>(v)));
        types.push_back(kOidInt4);
        nulls.push_back(false);
        return *this;
    }
    Params& text(const std::string& s) {
        // The binary form of a text value is its plain bytes, so nothing is converted.
        values.push_back(s);
        types.push_back(kOidText);
        nulls.push_back(false);
        return *this;
    }
};

// Owns one PGresult and clears it once. It can be moved but not copied, and pointers from at() are
// good only while the Result that gave them holds the same result.
struct Result {
    PGresult* r = nullptr;
    Result() = default;
    explicit Result(PGresult* p) : r(p) {}
    Result(Result&& o) noexcept : r(o.r) { o.r = nullptr; }
    Result& operator=(Result&& o) noexcept {
        // The swap hands the old result to the object moved from, whose destructor then clears it.
        std::swap(r, o.r);
        return *this;
    }
    ~Result() {
        if (r) PQclear(r);
    }
    int rows() const { return r ? PQntuples(r) : 0; }
    const char* at(int row, int col) const { return PQgetvalue(r, row, col); }
    int len(int row, int col) const { return PQgetlength(r, row, col); }
    bool null(int row, int col) const { return PQgetisnull(r, row, col) != 0; }
    // Right only for an int4 column of a binary result. The results of a plain PQexec, as in
    // connect, are text and are compared as strings there.
    std::int32_t int4(int row, int col) const {
        return static_cast<std::int32_t>(get_be32(at(row, col)));
    }
};

// The name is pasted into SQL as part of table, index and function names and inside quotes, so it
// may hold nothing that would need quoting. With 40 characters the longest names made from it,
// such as kn_add_ plus the name, have 47, below the server's limit of 63 at which names are cut.
bool plain_name(const std::string& n) {
    if (n.empty() || n.size() > 40) return false;
    for (char c : n) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

// The key layout of a definition as text, kept with the file to find a
// definition that no longer agrees with the tables.
std::string layout_text(const FileDef& def) {
    // A record of 64 bytes with a unique key of one segment at offset 1, length 4, mode 0 gives
    // "64|u 1:4:0"; a dup key has d for u. open_files compares the whole text and takes the part
    // before the first bar as the record length, so a change of this form would make files already
    // stored fail to open.
    std::string s = std::to_string(def.reclen);
    for (const KeyDef& k : def.keys) {
        s += k.dup ? "|d" : "|u";
        for (const KeySegment& g : k.segments) {
            s += ' ' + std::to_string(g.offset) + ':' + std::to_string(g.length) + ':' +
                 std::to_string(g.mode);
        }
    }
    return s;
}

// The smallest value above every value that starts with `p` (n bytes);
// false when there is none (all 0xFF, or n 0).
bool successor(const std::uint8_t* p, int n, std::string* out) {
    // Trailing 0xFF bytes cannot be raised, so they go and the byte before them is raised: 41 42
    // gives 41 43, and 41 FF gives 42. Every value that begins with p sorts below the result.
    std::string s(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
    while (!s.empty() && static_cast<std::uint8_t>(s.back()) == 0xFF) s.pop_back();
    // Callers take false as no upper bound: the walk then runs to the end of the key.
    if (s.empty()) return false;
    s.back() = static_cast<char>(static_cast<std::uint8_t>(s.back()) + 1);
    *out = s;
    return true;
}

std::string schema_sql() {
    // knjiga_files keeps for each file what the data file has outside its slots: the header, the
    // counters and the bytes after the last slot (tail). last_used and last_alloc are offsets of a
    // last byte, not sizes, so a file without slots has last_used + 1 equal to the header's
    // length. kn_le4 gives four bytes with the low one first, so 260 becomes 04 01 00 00, and
    // kn_ff gives n bytes of FF.
    return "CREATE TABLE knjiga_schema (version int4 NOT NULL);"
           "INSERT INTO knjiga_schema VALUES (" + std::to_string(kPgSchemaVersion) + ");"
           "CREATE TABLE knjiga_files ("
           " id serial PRIMARY KEY, name text NOT NULL UNIQUE, layout text NOT NULL,"
           " head bytea NOT NULL, active int8 NOT NULL, free_head int8 NOT NULL,"
           " last_used int8 NOT NULL, last_alloc int8 NOT NULL, serial int8 NOT NULL,"
           " tail bytea NOT NULL);"
           "CREATE FUNCTION kn_le4(x int8) RETURNS bytea LANGUAGE sql IMMUTABLE AS $f$"
           " SELECT set_byte(set_byte(set_byte(set_byte('\\x00000000'::bytea, 0, (x & 255)::int4),"
           " 1, ((x >> 8) & 255)::int4), 2, ((x >> 16) & 255)::int4), 3, ((x >> 24) & 255)::int4)"
           " $f$;"
           "CREATE FUNCTION kn_ff(n int8) RETURNS bytea LANGUAGE sql IMMUTABLE AS $f$"
           " SELECT decode(repeat('ff', n::int4), 'hex') $f$;";
}

// The table, its indexes and its three functions for one data file.
std::string file_sql(const FileDef& def) {
    // The functions answer with the slot, or with a code as a negative number that write_call and
    // settle turn round. The definition must have passed def_valid, because its name goes into the
    // SQL as it is.
    const std::string& n = def.name;
    const std::string t = "kd_" + n;
    const std::size_t nk = def.keys.size();
    std::string s = "CREATE TABLE " + t + " (pos int4 PRIMARY KEY, live bool NOT NULL, rec bytea NOT NULL";
    // Column k1 belongs to keys[0], and so on: key numbers count from 1 because 0 stands for
    // physical order.
    for (std::size_t i = 1; i <= nk; ++i) s += ", k" + std::to_string(i) + " bytea";
    s += ");";
    for (std::size_t i = 1; i <= nk; ++i) {
        const std::string k = "k" + std::to_string(i);
        // Unique for dup keys as well, since their stored value ends in the slot position and so
        // differs from row to row. Free slots have NULL here, which a unique index takes any
        // number of times.
        s += "CREATE UNIQUE INDEX " + t + "_" + k + " ON " + t + " (" + k + ");";
    }
    std::string args, keyvals, keysets, uniq;
    for (std::size_t i = 1; i <= nk; ++i) {
        const std::string a = "a" + std::to_string(i), k = "k" + std::to_string(i);
        const bool dup = def.keys[i - 1].dup;
        args += ", " + a + " bytea";
        // int4send puts the high byte first, so records with the same dup value sort by slot: the
        // value 41 42 in slot 256 is stored as 41 42 00 00 01 00. The four bytes are added here
        // because the caller of an add does not know the slot yet.
        const std::string val = dup ? a + " || int4send(p)" : a;
        keyvals += ", " + val;
        keysets += ", " + k + " = " + val;
        // In an add p is still 0 when this runs, and no slot has position 0, so every row is
        // compared. In a rewrite p is the record's own slot, which may keep its value.
        if (!dup) {
            uniq += " IF EXISTS (SELECT 1 FROM " + t + " WHERE " + k + " = " + a +
                    " AND pos <> p) THEN RETURN -2; END IF;";
        }
    }
    // Locks the file's row until the transaction ends, so the writers of one file go one after the
    // other. The counters, the free list and the test for a unique value rely on that.
    const std::string meta = "SELECT * INTO m FROM knjiga_files WHERE name = '" + n + "' FOR UPDATE;";
    // Asked before the file's row is locked and without waiting: while another session holds the
    // books, a write comes back at once with 11.
    const std::string books =
        " IF NOT pg_try_advisory_xact_lock_shared(" + std::to_string(kBooksClass) + ", " +
        std::to_string(kBooksKey) + ") THEN RETURN -11; END IF;";
    // Space grows in blocks of 4096 bytes, so last_alloc moves from 4095 to 8191 and so on. The
    // header size serves to spot a file that is a header only, whose first step goes to 4095
    // instead of adding 4096.
    const std::string hsize = std::to_string(data_header_size(def.reclen));
    // An added slot takes its bytes from the front of tail, and tail must stay last_alloc -
    // last_used long. With last_used 4000, last_alloc 4095 and records of 100, the slot is 4001
    // and its end 4100, so last_alloc becomes 8191 and tail has 95 + 4096 - 100 = 4091 bytes,
    // which is 8191 - 4100.
    const std::string rl = std::to_string(def.reclen);
    // A free slot is used before the file grows. free_head names the first, and bytes 1 to 4 of
    // its record, low byte first, name the next; 0 ends the list. A head that has no free row, or
    // that names itself, is answered with -31 before anything is changed. Both ways raise active
    // and serial by one, and the growing way refuses a slot that would end above 2147483647,
    // because positions are int4.
    s += "CREATE FUNCTION kn_add_" + n + "(r bytea" + args +
         ") RETURNS int4 LANGUAGE plpgsql AS $f$"
         " DECLARE m knjiga_files%ROWTYPE; p int4 := 0; nx int8; e int8; al int8; sl bytea;"
         " BEGIN" + books + " " + meta + uniq +
         " IF m.free_head <> 0 THEN"
         "  p := m.free_head;"
         "  SELECT rec INTO sl FROM " + t + " WHERE pos = p AND NOT live;"
         "  IF NOT FOUND THEN RETURN -31; END IF;"
         "  nx := get_byte(sl, 1)::int8 | (get_byte(sl, 2)::int8 << 8) | (get_byte(sl, 3)::int8 << 16)"
         "        | (get_byte(sl, 4)::int8 << 24);"
         "  IF nx = p THEN RETURN -31; END IF;"
         "  UPDATE " + t + " SET live = true, rec = r" + keysets + " WHERE pos = p;"
         "  UPDATE knjiga_files SET free_head = nx, active = active + 1, serial = serial + 1"
         "   WHERE id = m.id;"
         " ELSE"
         "  e := m.last_used + " + rl + ";"
         "  IF e > 2147483647 THEN RETURN -28; END IF;"
         "  p := (m.last_used + 1)::int4;"
         "  al := m.last_alloc;"
         "  IF e > al THEN"
         "   IF al + 1 = " + hsize + " THEN al := 4095; ELSE al := al + 4096; END IF;"
         "   WHILE al < e LOOP al := al + 4096; END LOOP;"
         "  END IF;"
         "  INSERT INTO " + t + " VALUES (p, true, r" + keyvals + ");"
         "  UPDATE knjiga_files SET last_used = e, last_alloc = al,"
         "   tail = substring(tail || kn_ff(al - m.last_alloc) from " + rl + " + 1),"
         "   active = active + 1, serial = serial + 1 WHERE id = m.id;"
         " END IF;"
         " RETURN p; END $f$;";
    // The slot is looked for only after the file's row is locked, so a record deleted by another
    // writer meanwhile is answered with -100 and not brought back. The record and all its key
    // columns change in one UPDATE, and the slot stays, so the position inside a dup value stays
    // too.
    s += "CREATE FUNCTION kn_rw_" + n + "(p int4, r bytea" + args +
         ") RETURNS int4 LANGUAGE plpgsql AS $f$"
         " DECLARE m knjiga_files%ROWTYPE;"
         " BEGIN" + books + " " + meta +
         " IF NOT EXISTS (SELECT 1 FROM " + t + " WHERE pos = p AND live) THEN RETURN -100; END IF;" +
         uniq + " UPDATE " + t + " SET rec = r" + keysets + " WHERE pos = p; RETURN p; END $f$;";
    // Without their key values the free slots drop out of the walks by key, and a unique value of
    // the deleted record can be used again.
    std::string nullkeys;
    for (std::size_t i = 1; i <= nk; ++i) nullkeys += ", k" + std::to_string(i) + " = NULL";
    // The slot becomes the new head of the free list: its first five bytes turn into FF and the
    // old head, low byte first, and the rest of the record stays as it was. With an old head of
    // 1124 they are FF 64 04 00 00. The slot deleted last is therefore the first that kn_add uses
    // again. active goes down; serial and last_used do not change.
    s += "CREATE FUNCTION kn_del_" + n + "(p int4) RETURNS int4 LANGUAGE plpgsql AS $f$"
         " DECLARE m knjiga_files%ROWTYPE; sl bytea;"
         " BEGIN" + books + " " + meta +
         " IF p = m.free_head THEN RETURN -32; END IF;"
         " SELECT rec INTO sl FROM " + t + " WHERE pos = p AND live;"
         " IF NOT FOUND THEN RETURN -100; END IF;"
         " UPDATE " + t + " SET live = false, rec = overlay(sl placing '\\xff'::bytea || kn_le4(m.free_head)"
         "  from 1 for 5)" + nullkeys + " WHERE pos = p;"
         " UPDATE knjiga_files SET free_head = p, active = active - 1 WHERE id = m.id;"
         " RETURN p; END $f$;";
    return s;
}

// IF EXISTS lets import_file run this for a file the database does not have. It runs inside that
// import's transaction, so a failed import gets the old tables back.
std::string drop_sql(const std::string& n) {
    return "DROP TABLE IF EXISTS kd_" + n + ";" + "DROP FUNCTION IF EXISTS kn_add_" + n + ";" +
           "DROP FUNCTION IF EXISTS kn_rw_" + n + ";" + "DROP FUNCTION IF EXISTS kn_del_" + n + ";" +
           "DELETE FROM knjiga_files WHERE name = '" + n + "';";
}

// Rows as fetched: slot positions and the records' bytes one after the
// other; `at` is the next one to hand out.
struct Rows {
    // pos[i] belongs to the reclen bytes of recs from i * reclen on; the two must be filled
    // together.
    std::vector<std::uint32_t> pos;
    Bytes recs;
    std::size_t at = 0;
    std::size_t reclen = 0;
    bool empty() const { return at >= pos.size(); }
    std::size_t size() const { return pos.size() - at; }
    void clear() {
        pos.clear();
        recs.clear();
        at = 0;
    }
    // Here i counts from the first row fetched, not from `at`. The pointer is good until the rows
    // are cleared or filled again.
    const std::uint8_t* rec(std::size_t i) const { return recs.data() + i * reclen; }
};

// Rows fetched ahead of a walk: they follow `anchor` (a key value, or a
// slot position in physical order) in the walk's direction.
struct Ahead {
    // step uses the rows only while its caller stands exactly at this anchor; take_front moves it
    // along with each row handed out.
    Bytes anchor;
    Rows rows;
    bool exhausted = false;  // the server had no more
    int next_size = kFirstBatch;
    // The store's generation at the time of the fetch. 0 marks an entry never filled, as the
    // store's own count starts at 1.
    std::uint64_t generation = 0;
    std::chrono::steady_clock::time_point fetched;
};

// One open file with its current record. It lives behind a unique_ptr so that the pointers in
// Impl::numbers and in the pipeline's queue stay good when the list of files grows.
struct PgFile {
    FileDef def;
    // The file's own number, which stands for physical order; base + k is key k.
    int base = -1;
    int id = 0;  // knjiga_files.id
    std::string table;
    // 0 means no record has been current yet, or that the slot of an add is still to come from the
    // pipeline (see pending).
    std::uint32_t cur_pos = 0;
    // False after a delete while cur_pos and cur_rec stay: next and prev still know where to go on
    // from, but rewrite, remove, reread and lock_record refuse.
    bool cur_valid = false;
    Bytes cur_rec;
    bool in_tx = false;  // its current record is saved as at begin
    std::uint32_t tx_cur_pos = 0;
    bool tx_cur_valid = false;
    Bytes tx_cur_rec;
    std::map<long, Ahead> ahead;  // by walk (see walk_id)
    std::vector<std::uint32_t> locked;  // slots this seat holds (lock_record)
    std::uint64_t pending = 0;  // the write in the pipeline that gives cur_pos
    bool unique = false;        // the file has a unique key
};

// One walk over the records whose key begins with prefix. cursor is the key value of the record
// read last, and it means something only once positioned is true; a set opened on nothing answers
// a step with kIsamEnd.
struct SetState {
    int n = 0;
    bool positioned = false;
    Bytes prefix;
    Bytes cursor;
};

// Bytes as bytea text for COPY: "\\x" and two hex digits each.
void append_hex(const std::uint8_t* b, std::size_t n, std::string& out) {
    static const char* hex = "0123456789abcdef";
    out += "\\\\x";
    for (std::size_t i = 0; i < n; ++i) {
        out += hex[b[i] >> 4];
        out += hex[b[i] & 15];
    }
}

}  // namespace

// The state behind the public class and the steps they share. The statements go out through run
// when the caller needs the answer, run_later when it does not, and script for text without
// parameters.
struct PgStore::Impl {
    PGconn* conn = nullptr;
    // From the SQL text to the statement's name on the server. The names belong to one connection,
    // so connect empties this when it opens another.
    std::unordered_map<std::string, std::string> prepared;
    // Indexed by file number; a file with two keys fills three entries with the same pointer. The
    // files themselves are owned by the vector below.
    std::vector<PgFile*> numbers = std::vector<PgFile*>(40, nullptr);
    std::vector<std::unique_ptr<PgFile>> files;
    SetSlots<SetState> sets;
    bool in_tx = false;
    bool begin_pending = false;  // BEGIN goes with the transaction's first statement
    int tx_failed = 0;           // the code that doomed the open transaction
    std::uint64_t generation = 1;  // grows with every write of this seat
    long trips = 0;
    // Scratch space for one key value, overwritten by each key that key_params and
    // same_unique_keys build.
    std::uint8_t kbuf[kMaxKeyLength];
    Bytes walk_anchor;  // where next or prev goes on from

    ~Impl() {
        if (conn) PQfinish(conn);
    }

    // The sets of the active slot, by key number: two slots can each have a set open on the same
    // key.
    std::unordered_map<int, SetState>& slot() { return sets.active(); }

    // With base 5 and two keys, number 5 gives k 0 (physical order), 6 gives key 1 and 7 gives key
    // 2. *k is written only when a file is returned.
    PgFile* resolve(int no, int* k) {
        if (no < 0 || no >= static_cast<int>(numbers.size()) || numbers[no] == nullptr) return nullptr;
        *k = no - numbers[no]->base;
        return numbers[no];
    }

    // Looks at what libpq knows already and sends nothing, so a connection that broke since the
    // last call may still pass here.
    bool alive() const { return conn && PQstatus(conn) == CONNECTION_OK; }

    // The code for a failed result: 11 for a lock not had, 2 for a unique
    // key the server refused, 5 for everything else (a lost connection).
    int code_of(const PGresult* r) {
        // Besides giving the code, this marks the open transaction as failed, so it is to be
        // called for real failures only. Without an SQLSTATE, as when the connection is gone, the
        // code stays kIsamIoError.
        const char* st = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        int code = kIsamIoError;
        // A lock waited for longer than the lock_timeout set in connect, a lost deadlock and a
        // failed serialization check all mean that another seat was in the way.
        if (st && (std::strcmp(st, "55P03") == 0 || std::strcmp(st, "40P01") == 0 ||
                   std::strcmp(st, "40001") == 0)) {
            code = kIsamInUse;
        } else if (st && std::strcmp(st, "23505") == 0) {
            code = kIsamDuplicate;
        }
        // The first code is kept, since the statements after it fail only because the transaction
        // is already broken.
        if (in_tx) tx_failed = tx_failed ? tx_failed : code;
        return code;
    }

    // A lock timeout is not among these: it goes to the caller as in use without another wait.
    static bool retryable(const PGresult* r) {
        const char* st = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        return st && (std::strcmp(st, "40001") == 0 || std::strcmp(st, "40P01") == 0);
    }
    // Repeats after the first try, so a statement runs four times at most.
    static constexpr int kRetries = 3;

    // libpq reports a null result as a fatal error, so null counts as failed. A COPY that waits
    // for data is not ok here either; copy_records tests for that status itself.
    static bool ok(const PGresult* r) {
        const ExecStatusType s = PQresultStatus(r);
        return s == PGRES_TUPLES_OK || s == PGRES_COMMAND_OK;
    }

    // The name of a statement, prepared once per connection. 0 or the code.
    int prepare(const std::string& sql, const Params& p, const std::string** name) {
        // The types count only when a text is first prepared, so the same text must come with the
        // same parameter types each time.
        auto it = prepared.find(sql);
        if (it == prepared.end()) {
            // PQprepare waits for its answer, which libpq does not allow in pipeline mode, so the
            // pipeline is emptied first. A pending BEGIN stays pending, since preparing needs no
            // transaction.
            if (const int rc = settle(nullptr)) return rc;
            const std::string n = "s" + std::to_string(prepared.size() + 1);
            Result r(PQprepare(conn, n.c_str(), sql.c_str(), static_cast<int>(p.types.size()),
                               reinterpret_cast<const Oid*>(p.types.data())));
            ++trips;
            if (!ok(r.r)) return code_of(r.r);
            // Entered only after the server took it, so a failed prepare leaves its name free for
            // the next one. The address given out stays good when the map grows, as an
            // unordered_map does not move its elements.
            it = prepared.emplace(sql, n).first;
        }
        *name = &it->second;
        return kIsamOk;
    }

    struct Args {
        std::vector<const char*> vals;
        std::vector<int> lens, fmts;
        // Holds pointers into p and copies nothing, so p must outlive it and must not change.
        // Format 1 asks for binary for each parameter.
        explicit Args(const Params& p) {
            for (std::size_t i = 0; i < p.values.size(); ++i) {
                vals.push_back(p.nulls[i] ? nullptr : p.values[i].data());
                lens.push_back(static_cast<int>(p.values[i].size()));
                fmts.push_back(1);
            }
        }
        int n() const { return static_cast<int>(vals.size()); }
    };

    // Statements sent in the pipeline whose results are not read yet:
    // BEGIN, writes that can only fail when the transaction fails anyway,
    // and last, at most, one whose result a caller waits for.
    struct Pending {
        bool write = false;      // a write function's answer: the slot, or minus the code
        PgFile* file = nullptr;  // an add whose slot becomes its file's current
        // Tells apart two adds to one file in the same pipeline; 0 for entries that give no slot.
        std::uint64_t serial = 0;
    };
    // In the order sent: settle matches the n-th result to the n-th entry, so whatever goes into
    // the pipeline must be entered here.
    std::vector<Pending> queue;
    std::uint64_t serials = 0;
    static constexpr std::size_t kQueueMax = 256;  // results the socket buffers hold

    // Sends a prepared statement into the pipeline (BEGIN first when the
    // transaction's is pending). 0 or 5.
    int send(const std::string& name, const Params& p, bool write, PgFile* f) {
        // Pipeline mode is entered with the first statement and left by settle; in between, calls
        // such as PQexec and PQprepare must not be used on the connection.
        if (queue.empty() && PQpipelineStatus(conn) == PQ_PIPELINE_OFF && PQenterPipelineMode(conn) != 1) {
            return kIsamIoError;
        }
        // BEGIN gets an entry of its own, because it brings a result of its own. It goes out
        // through PQsendQueryParams, as pipeline mode takes only the protocol with parameters.
        if (begin_pending) {
            begin_pending = false;
            if (PQsendQueryParams(conn, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0) != 1) return kIsamIoError;
            queue.push_back(Pending{});
        }
        const Args a(p);
        if (PQsendQueryPrepared(conn, name.c_str(), a.n(), a.vals.data(), a.lens.data(), a.fmts.data(), 1) != 1) {
            return kIsamIoError;
        }
        // A later add to the same file overwrites pending, so only the last add's answer will
        // become the current slot.
        queue.push_back(Pending{write, f, f ? ++serials : 0});
        if (f) f->pending = serials;
        // Pushes the statement out now, without reading any answer, so that it can reach the
        // server while the caller goes on.
        return PQflush(conn) == 0 ? kIsamOk : kIsamIoError;
    }

    // Reads the results of everything in the pipeline (one round trip);
    // the last one into *last when given. Writes give their slots to
    // their files; a write that failed dooms the transaction. 0 or the
    // first code.
    int settle(Result* last) {
        // Makes it cheap to call before any step that needs a quiet connection: no trip is made or
        // counted.
        if (queue.empty()) return kIsamOk;
        ++trips;
        int rc = PQpipelineSync(conn) == 1 ? kIsamOk : kIsamIoError;
        // i counts the results read. It may reach queue.size() so that one more turn can take the
        // sync result, which stands after the last statement's.
        for (std::size_t i = 0; rc != kIsamIoError && i <= queue.size();) {
            PGresult* r = PQgetResult(conn);
            // libpq puts a null after each statement's results. On a lost connection null would
            // come for ever, so that case ends the loop.
            if (r == nullptr) {
                if (!alive()) break;
                continue;  // between two statements' results
            }
            const ExecStatusType st = PQresultStatus(r);
            if (st == PGRES_PIPELINE_SYNC) {
                PQclear(r);
                break;
            }
            Result res(r);
            // After an error the server skips the rest up to the sync and each skipped statement
            // comes back as aborted, so the code comes from the first that really failed.
            if (st == PGRES_PIPELINE_ABORTED || !ok(r)) {
                if (rc == kIsamOk) rc = st == PGRES_PIPELINE_ABORTED ? kIsamIoError : code_of(r);
            } else if (i < queue.size() && queue[i].write) {
                PgFile* f = queue[i].file;
                // An answer that is not exactly one row counts as an I/O error.
                const std::int32_t v = res.rows() == 1 ? res.int4(0, 0) : -kIsamIoError;
                if (v < 0 && rc == kIsamOk) rc = -v;
                // Skipped when a newer add to the file is still to answer: that one gives the
                // current slot.
                if (v > 0 && f && f->pending == queue[i].serial) f->cur_pos = static_cast<std::uint32_t>(v);
            }
            if (i + 1 == queue.size() && last) *last = std::move(res);
            ++i;
        }
        // Done after a failure as well, so that no file goes on waiting for an answer that will
        // not come.
        for (const Pending& q : queue) {
            if (q.file && q.file->pending == q.serial) q.file->pending = 0;
        }
        queue.clear();
        // Leaves pipeline mode, so that PQexec and PQprepare can be used again.
        if (!alive()) rc = kIsamIoError;
        else PQexitPipelineMode(conn);
        // A write function that answers a negative code has raised no error in the server, whose
        // transaction would still commit. This mark is what makes commit roll back.
        if (rc != kIsamOk && in_tx && !tx_failed) tx_failed = rc;
        return rc;
    }

    // Runs one statement and gives its result; in a transaction whose
    // BEGIN is pending, or behind writes still in the pipeline, it goes
    // into the pipeline with them: one round trip for all. 0 or the code.
    int run(const std::string& sql, const Params& p, Result* out) {
        // In a transaction that has failed nothing more is sent; the caller gets the first code
        // again until commit or rollback ends it.
        if (!alive()) return kIsamIoError;
        if (in_tx && tx_failed) return tx_failed;
        const std::string* name = nullptr;
        if (const int rc = prepare(sql, p, &name)) return rc;
        // For example begin, two rewrites and a reread: when their statements are prepared
        // already, BEGIN, both writes and the SELECT go out together and cost one trip.
        if (begin_pending || !queue.empty()) {
            Result r;
            // settle runs even when the send failed, because the queue must be emptied and
            // pipeline mode left before the next statement.
            int rc = send(*name, p, false, nullptr);
            const int settled = settle(&r);
            if (rc == kIsamOk) rc = settled;
            if (rc == kIsamOk && out) *out = std::move(r);
            return rc;
        }
        const Args a(p);
        ++trips;
        // A statement of its own that lost a deadlock or a serialization
        // check is run again, as the server's documentation prescribes (in
        // a transaction the caller runs the whole save again).
        for (int attempt = 0;; ++attempt) {
            Result r(PQexecPrepared(conn, name->c_str(), a.n(), a.vals.data(), a.lens.data(), a.fmts.data(), 1));
            if (!ok(r.r)) {
                // Inside a transaction the server has already given up everything done so far, so
                // repeating this one statement could not help.
                if (!in_tx && attempt < kRetries && retryable(r.r)) {
                    ++trips;
                    continue;
                }
                return code_of(r.r);
            }
            if (out) *out = std::move(r);
            return kIsamOk;
        }
    }

    // A write inside a transaction whose answer the caller need not wait
    // for: into the pipeline. 0 or the code.
    int run_later(const std::string& sql, const Params& p, PgFile* f, bool pos_from_server) {
        // The current record has to be saved before the caller replaces it. The rows fetched ahead
        // are dropped before the send, so they are gone even when the send fails.
        if (in_tx) join(*f);
        wrote();
        forget_ahead(*f);
        if (!alive()) return kIsamIoError;
        if (tx_failed) return tx_failed;
        const std::string* name = nullptr;
        if (const int rc = prepare(sql, p, &name)) return rc;
        // Reads the answers in time, before results nobody reads fill the buffers and both ends
        // wait for each other.
        if (queue.size() >= kQueueMax) {
            if (const int rc = settle(nullptr)) return rc;
        }
        const int rc = send(*name, p, true, pos_from_server ? f : nullptr);
        if (rc != kIsamOk && !tx_failed) tx_failed = rc;
        return rc;
    }

    // The file's current slot, when a write in the pipeline is to give it.
    int settle_for(PgFile& f) { return f.pending ? settle(nullptr) : kIsamOk; }

    // A script of statements without parameters (schema changes), in one
    // implicit transaction unless one is open.
    int script(const std::string& sql, std::string* message = nullptr) {
        if (!alive()) return kIsamIoError;
        // PQexec cannot be used in pipeline mode, and the writes sent earlier must have ended
        // before the script runs.
        if (const int rc = settle(nullptr)) return rc;
        if (in_tx && tx_failed) return tx_failed;
        std::string text = sql;
        // The script may be the transaction's first statement; BEGIN then goes in front of it in
        // the same trip.
        if (begin_pending) {
            text = "BEGIN;" + text;
            begin_pending = false;
        }
        ++trips;
        Result r(PQexec(conn, text.c_str()));
        if (!ok(r.r)) {
            if (message) *message = PQresultErrorMessage(r.r);
            return code_of(r.r);
        }
        return kIsamOk;
    }

    // Drops the rows of every walk of the file, those of its sets included, since a write may have
    // changed any of them.
    void forget_ahead(PgFile& f) { f.ahead.clear(); }
    // One step makes the rows ahead of all files stale: step compares this number with the one
    // noted at the fetch.
    void wrote() { ++generation; }

    void make_current(PgFile& f, std::uint32_t pos, const std::uint8_t* rec) {
        f.cur_pos = pos;
        f.cur_valid = true;
        std::memcpy(f.cur_rec.data(), rec, f.def.reclen);
    }

    // record must have room for the file's record length. The caller's bytes and the current
    // record are set together, so a later rewrite or next starts from what the caller saw.
    int deliver(PgFile& f, std::uint32_t pos, const std::uint8_t* rec, void* record) {
        make_current(f, pos, rec);
        std::memcpy(record, rec, f.def.reclen);
        return kIsamOk;
    }


    // Fetches up to `limit` rows of file f: key k (0: physical order) in
    // one direction, from `from` (exclusive, or inclusive when `ge`), up
    // to `bound` (exclusive; none when empty; for a backward walk the
    // lower end, inclusive). 0, or the code.
    int fetch(PgFile& f, int k, bool forward, const Bytes* from, bool inclusive, const std::string* bound,
              int limit, Rows* rows) {
        // For key 2 forward after a value and below a bound this builds SELECT pos, rec FROM kd_x
        // WHERE k2 IS NOT NULL AND k2 > $1 AND k2 < $2 ORDER BY k2 LIMIT $3. Values go in as
        // parameters, so the number of different texts, and of prepared statements, stays small.
        std::string sql = "SELECT pos, rec FROM " + f.table + " WHERE ";
        Params p;
        const std::string col = k == 0 ? "pos" : "k" + std::to_string(k);
        // Leaves out the free slots, which have a row but no record: by their flag in physical
        // order, by their NULL key otherwise.
        std::string where = k == 0 ? "live" : col + " IS NOT NULL";
        if (from) {
            const char* op = forward ? (inclusive ? " >= " : " > ") : (inclusive ? " <= " : " < ");
            if (k == 0) {
                // In physical order the start is the slot position that anchor_into packed with
                // put32, so it is unpacked here and sent as a number.
                p.int4(static_cast<std::int32_t>(get32(from->data())));
            } else {
                p.bytes(from->data(), from->size());
            }
            where += " AND " + col + op + "$1";
        }
        if (bound) {
            p.bytes(bound->data(), bound->size());
            where += " AND " + col + (forward ? " < $" : " >= $") + std::to_string(p.values.size());
        }
        p.int4(limit);
        sql += where + " ORDER BY " + col + (forward ? "" : " DESC") + " LIMIT $" +
               std::to_string(p.values.size());
        Result r;
        if (const int rc = run(sql, p, &r)) return rc;
        rows->clear();
        rows->reclen = f.def.reclen;
        rows->recs.resize(static_cast<std::size_t>(r.rows()) * f.def.reclen);
        for (int i = 0; i < r.rows(); ++i) {
            // A record of another length would make the copy below run past one of the two
            // buffers, so the table counts as damaged.
            if (r.len(i, 1) != f.def.reclen) return kIsamDamaged;
            rows->pos.push_back(static_cast<std::uint32_t>(r.int4(i, 0)));
            std::memcpy(rows->recs.data() + static_cast<std::size_t>(i) * f.def.reclen, r.at(i, 1), f.def.reclen);
        }
        return kIsamOk;
    }


    // Where a walk stands after the record at pos: its key value (its slot
    // position in physical order), built into `out`.
    static void anchor_into(const PgFile& f, int k, std::uint32_t pos, const std::uint8_t* rec, Bytes& out) {
        if (k == 0) {
            out.resize(4);
            put32(out.data(), pos);
            return;
        }
        // Sized for the longest key first, then cut to what was built. pos goes into dup values,
        // so the anchor names one record and a walk over equal values neither repeats nor skips.
        out.resize(kMaxKeyLength);
        out.resize(static_cast<std::size_t>(build_key_value(f.def.keys[k - 1], rec, pos, out.data())));
    }

    // The walk `id` of file f on key k goes on from `anchor`: the next row
    // from the rows fetched ahead, or a new batch. bound/lower as in fetch.
    int step(PgFile& f, long id, int k, bool forward, const Bytes& anchor, bool inclusive,
             const std::string* bound, void* record, Bytes* new_anchor) {
        Ahead& a = f.ahead[id];
        const auto now = std::chrono::steady_clock::now();
        // Rows ahead are good only if this seat has written nothing since, the caller stands where
        // they begin, and they are younger than kAheadFresh. A start that includes the anchor
        // itself does not fit them, as they begin after it.
        const bool usable = !inclusive && a.generation == generation && a.anchor == anchor &&
                            now - a.fetched < kAheadFresh;
        if (!usable) {
            a.rows.clear();
            a.exhausted = false;
            // A walk that stands where its rows ended keeps its batch size although they became
            // stale; one that jumped elsewhere starts again at 16.
            a.next_size = (a.anchor == anchor || a.generation == 0) ? a.next_size : kFirstBatch;
        }
        if (a.rows.empty()) {
            // The end was seen a moment ago, so no trip is made. Once kAheadFresh has passed the
            // server is asked again and a record added behind the end is found.
            if (usable && a.exhausted) return kIsamEnd;
            const int want = a.next_size;
            if (const int rc = fetch(f, k, forward, &anchor, inclusive, bound, want, &a.rows)) {
                f.ahead.erase(id);
                return rc;
            }
            // With 64 asked for and 40 received there is nothing behind the 40.
            a.exhausted = static_cast<int>(a.rows.size()) < want;
            a.next_size = std::min(want * 4, kPgBatch);
            a.generation = generation;
            a.fetched = now;
            if (a.rows.empty()) {
                // Noted so that another call from the same place finds the end in this entry.
                a.anchor = anchor;
                return kIsamEnd;
            }
        }
        return take_front(f, a, k, record, new_anchor);
    }

    // The first of the rows fetched ahead into `record`, as the file's
    // current record; the walk goes on from it.
    int take_front(PgFile& f, Ahead& a, int k, void* record, Bytes* new_anchor) {
        const std::size_t i = a.rows.at++;
        // The anchor moves to the row handed out, so the next call compares equal and takes the
        // row after it from memory.
        anchor_into(f, k, a.rows.pos[i], a.rows.rec(i), a.anchor);
        if (new_anchor) *new_anchor = a.anchor;
        return deliver(f, a.rows.pos[i], a.rows.rec(i), record);
    }

    // A read that starts a walk (first, last, get_ge, a set's start):
    // its first batch is kept for the next calls.
    int start(PgFile& f, long id, int k, bool forward, const Bytes* from, const std::string* bound,
              void* record, Bytes* new_anchor, bool inclusive = true) {
        // Starts from an empty entry and so asks the server each time, whatever was fetched
        // before. When nothing is found the entry is removed and the file's current record stays.
        Ahead& a = f.ahead[id];
        a = Ahead{};
        if (const int rc = fetch(f, k, forward, from, inclusive, bound, kFirstBatch, &a.rows)) {
            f.ahead.erase(id);
            return rc;
        }
        a.exhausted = static_cast<int>(a.rows.size()) < kFirstBatch;
        a.next_size = kFirstBatch * 4;
        a.generation = generation;
        a.fetched = std::chrono::steady_clock::now();
        if (a.rows.empty()) {
            f.ahead.erase(id);
            return kIsamEnd;
        }
        return take_front(f, a, k, record, new_anchor);
    }

    // first (forward) and last: the walk on key `key` from its end.
    int end_of(int key, void* record, bool forward) {
        // A slot still to come from the pipeline needs no waiting for here: the fetch reads the
        // pipeline out before the record found becomes the current one.
        int k;
        PgFile* f = resolve(key, &k);
        if (!f) return kIsamBadNumber;
        if (!record) return kIsamBadArgument;
        return start(*f, walk_id(k, forward), k, forward, nullptr, nullptr, record, nullptr);
    }

    // next (forward) and prev: on from the current record along key `key`.
    int walk(int key, void* record, bool forward) {
        int k;
        PgFile* f = resolve(key, &k);
        if (!f) return kIsamBadNumber;
        if (!record) return kIsamBadArgument;
        // The anchor is built from the slot position, so an add still in the pipeline must first
        // give it.
        if (const int rc = settle_for(*f)) return rc;
        // Tests the position and not cur_valid, so a walk goes on after a delete: with B deleted,
        // next along the key gives C.
        if (f->cur_pos == 0) return kIsamNoCurrent;
        anchor_into(*f, k, f->cur_pos, f->cur_rec.data(), walk_anchor);
        return step(*f, walk_id(k, forward), k, forward, walk_anchor, false, nullptr, record, nullptr);
    }

    // Walk ids: plain walks per key and direction; sets per slot too.
    static long walk_id(int k, bool forward) { return k * 2 + (forward ? 1 : 0); }
    // Slot 2, key 3, forward gives 1000 + 203 * 2 + 1 = 1407. A file has at most 32 keys, so the
    // ids of two slots do not overlap, and the plain walks end at 65, far below 1000.
    long set_id(int k, bool forward) const {
        return 1000 + (static_cast<long>(sets.active_number()) * 100 + k) * 2 + (forward ? 1 : 0);
    }

    // Arguments of a write: the record and each key's bytes (a dup key
    // without its position, which the server adds).
    void key_params(const PgFile& f, const std::uint8_t* rec, Params& p) {
        // The last four bytes of a dup value are the position. They are cut off because the
        // functions append the real slot: a value of 10 bytes is sent as 6.
        for (const KeyDef& kd : f.def.keys) {
            const int n = build_key_value(kd, rec, 0, kbuf);
            p.bytes(kbuf, static_cast<std::size_t>(kd.dup ? n - 4 : n));
        }
    }
    std::string call(const std::string& fn, const PgFile& f, int fixed) {
        // fixed counts the parameters before the keys: 1 for an add (the record), 2 for a rewrite
        // (slot and record). An add to a file with two keys becomes SELECT kn_add_x($1, $2, $3).
        std::string s = "SELECT " + fn + "_" + f.def.name + "(";
        const int n = fixed + static_cast<int>(f.def.keys.size());
        for (int i = 1; i <= n; ++i) s += (i > 1 ? ", $" : "$") + std::to_string(i);
        return s + ")";
    }
    // A write function's answer: the slot, or minus the code.
    int write_call(PgFile& f, const std::string& sql, const Params& p, std::uint32_t* pos) {
        if (in_tx) join(f);
        Result r;
        const int rc = run(sql, p, &r);
        // Done even when the call failed, because after a lost answer the write may still have
        // happened.
        wrote();
        forget_ahead(f);
        if (rc != kIsamOk) return rc;
        if (r.rows() != 1 || r.null(0, 0)) return kIsamIoError;
        const std::int32_t v = r.int4(0, 0);
        // A refusal such as a duplicate is an ordinary answer here: it does not set tx_failed, so
        // the transaction can go on after it.
        if (v < 0) return -v;
        *pos = static_cast<std::uint32_t>(v);
        return kIsamOk;
    }

    // With pos 0 for both, as unique values contain no position. A file without unique keys gives
    // true.
    bool same_unique_keys(const PgFile& f, const std::uint8_t* a, const std::uint8_t* b) {
        std::uint8_t kb[kMaxKeyLength];
        for (const KeyDef& kd : f.def.keys) {
            if (kd.dup) continue;
            const int n = build_key_value(kd, a, 0, kbuf);
            build_key_value(kd, b, 0, kb);
            if (std::memcmp(kbuf, kb, static_cast<std::size_t>(n)) != 0) return false;
        }
        return true;
    }

    void join(PgFile& f) {
        // Only the file's first write in a transaction saves the current record; later ones must
        // not replace what a rollback brings back.
        if (f.in_tx) return;
        f.in_tx = true;
        f.tx_cur_pos = f.cur_pos;
        f.tx_cur_valid = f.cur_valid;
        f.tx_cur_rec = f.cur_rec;
    }

    // Run after the server's transaction has ended, or when none was begun there. Rows fetched
    // ahead are dropped for every file, as they may show data that was rolled back.
    void end_tx(bool rolled_back) {
        for (auto& f : files) {
            if (f->in_tx && rolled_back) {
                f->cur_pos = f->tx_cur_pos;
                f->cur_valid = f->tx_cur_valid;
                f->cur_rec = f->tx_cur_rec;
            }
            f->in_tx = false;
            forget_ahead(*f);
        }
        in_tx = false;
        begin_pending = false;
        tx_failed = 0;
        wrote();
    }

    void register_file(std::unique_ptr<PgFile> f, int base, int id, FileDef& def) {
        f->base = base;
        for (const KeyDef& k : def.keys) f->unique = f->unique || !k.dup;
        f->id = id;
        f->table = "kd_" + def.name;
        f->cur_rec.assign(def.reclen, 0);
        // One number more than there are keys: the first is the file itself. They must be free,
        // which take_numbers has checked for the caller.
        for (std::size_t i = 0; i <= def.keys.size(); ++i) numbers[base + i] = f.get();
        files.push_back(std::move(f));
        def.file_no = base;
    }

    int take_numbers(std::size_t count) { return first_free_numbers(numbers, count); }

    void close_file(PgFile* f) {
        // The record locks belong to the session and would outlive the file, so they are given
        // back one by one.
        for (std::uint32_t pos : f->locked) {
            Params p;
            p.int4(kRecordClass + f->id).int4(static_cast<std::int32_t>(pos));
            run("SELECT pg_advisory_unlock($1, $2)", p, nullptr);
        }
        // The numbers and sets go before the file is destroyed, so nothing is left that leads to
        // it.
        for (std::size_t i = 0; i <= f->def.keys.size(); ++i) numbers[f->base + i] = nullptr;
        sets.forget(f->base, f->def.keys.size());
        files.erase(std::find_if(files.begin(), files.end(),
                                 [f](const std::unique_ptr<PgFile>& p) { return p.get() == f; }));
    }

    // The file's row in knjiga_files: 0 and its id and layout, 12 when
    // there is none, or the code.
    int lookup(const std::string& name, int* id, std::string* layout) {
        Result r;
        if (const int rc = run("SELECT id, layout FROM knjiga_files WHERE name = $1", Params().text(name), &r)) {
            return rc;
        }
        if (r.rows() == 0) return kIsamNotFound;
        *id = r.int4(0, 0);
        if (layout) layout->assign(r.at(0, 1), static_cast<std::size_t>(r.len(0, 1)));
        return kIsamOk;
    }

    // A file of ours the program made empty at its start gives way to an
    // imported one: 0 when there is none or it may go, kIsamExists when it
    // holds records, or the code.
    int gives_way(const std::string& name) {
        int id = 0;
        int rc = lookup(name, &id, nullptr);
        if (rc == kIsamNotFound) return kIsamOk;
        if (rc != kIsamOk) return rc;
        Result r;
        Params p;
        p.int4(id);
        if ((rc = run("SELECT last_used + 1 = length(head) FROM knjiga_files WHERE id = $1", p, &r))) return rc;
        // A binary bool is one byte, 0 or 1. Deleted records keep their slots, so a file whose
        // records were all deleted still counts as holding some.
        if (r.rows() != 1 || r.at(0, 0)[0] == 0) return kIsamExists;
        return kIsamOk;
    }

    // The records of an old data file (header h bytes, the last record
    // ending at last_used) copied into the file's table with their key
    // values, in the transaction begun; rolled back when that fails.
    int copy_records(const FileDef& def, const std::uint8_t* u, std::uint32_t h, std::uint32_t last_used) {
        // Expects the table to exist and BEGIN to have been sent. On each failure it rolls back
        // itself, so the caller just returns the code.
        std::string cols = "pos, live, rec";
        for (std::size_t i = 1; i <= def.keys.size(); ++i) cols += ", k" + std::to_string(i);
        ++trips;
        Result c(PQexec(conn, ("COPY kd_" + def.name + " (" + cols + ") FROM STDIN").c_str()));
        if (PQresultStatus(c.r) != PGRES_COPY_IN) {
            script("ROLLBACK");
            return kIsamIoError;
        }
        std::string chunk;
        std::uint8_t kb[kMaxKeyLength];
        bool sent = true;
        // Free slots are copied too, because the free list runs through them. With h 512, records
        // of 100 and last_used 711 the slots are 512 and 612; 712 would end at 811 and is left
        // out.
        for (std::uint32_t pos = h; pos + def.reclen - 1 <= last_used && sent; pos += def.reclen) {
            const std::uint8_t* rec = u + pos;
            const bool live = rec[0] != kFreeMark;
            chunk += std::to_string(pos) + (live ? "\tt\t" : "\tf\t");
            append_hex(rec, def.reclen, chunk);
            for (const KeyDef& kd : def.keys) {
                chunk += '\t';
                if (!live) {
                    // COPY's mark for NULL, the same state kn_del leaves in the key columns of a
                    // free slot.
                    chunk += "\\N";
                    continue;
                }
                // Built with the real position, so dup values are complete here; COPY goes
                // straight into the table and no function adds it.
                const int n = build_key_value(kd, rec, pos, kb);
                append_hex(kb, static_cast<std::size_t>(n), chunk);
            }
            chunk += '\n';
            // Sent in pieces of about one megabyte, so the whole table does not have to be held as
            // text.
            if (chunk.size() > (1 << 20)) {
                sent = PQputCopyData(conn, chunk.data(), static_cast<int>(chunk.size())) == 1;
                chunk.clear();
            }
        }
        if (sent && !chunk.empty()) sent = PQputCopyData(conn, chunk.data(), static_cast<int>(chunk.size())) == 1;
        // An error text instead of null makes the server refuse the COPY, so half a file cannot
        // pass as complete.
        PQputCopyEnd(conn, sent ? nullptr : "stopped");
        // The first result tells how the COPY ended. The rest must be read up to null before the
        // connection takes another statement.
        Result end(PQgetResult(conn));
        while (PGresult* extra = PQgetResult(conn)) PQclear(extra);
        if (!ok(end.r)) {
            // Two records with one value of a unique key: the file is damaged.
            const int code = code_of(end.r);
            script("ROLLBACK");
            return code == kIsamDuplicate ? kIsamDamaged : code;
        }
        return kIsamOk;
    }
};

namespace {
// Comes before any SQL is built from a definition. A record needs at least 5 bytes because a
// deleted one holds its mark and a four-byte link there.
bool def_valid(const FileDef& def) {
    if (!plain_name(def.name) || def.reclen < 5) return false;
    if (def.keys.empty() || def.keys.size() > 32) return false;
    for (const KeyDef& k : def.keys) {
        if (!key_def_fits(k, def.reclen)) return false;
    }
    return true;
}

// The counters stay zero in this copy, since the columns of knjiga_files hold them; export_file
// writes them into the header on the way out.
std::string header_area(const FileDef& def) {
    std::string h(data_header_size(def.reclen), '\0');
    auto* u = reinterpret_cast<std::uint8_t*>(h.data());
    put16(u + 0, kFormatVersion);
    put16(u + 4, def.reclen);
    put16(u + 6, kExtensionSize);
    u[18] = 1;
    return h;
}
}  // namespace

PgStore::PgStore() : impl_(std::make_unique<Impl>()) {}
// Open files are closed while the connection still stands, since rollback and unlocking need it;
// Impl's destructor then ends the connection.
PgStore::~PgStore() { close_all(); }

int PgStore::connect(const std::string& conninfo, std::string* message) {
    std::string dummy;
    std::string& msg = message ? *message : dummy;
    // A second connect replaces the connection, and the prepared statements went with the old one.
    if (impl_->conn) {
        PQfinish(impl_->conn);
        impl_->conn = nullptr;
        impl_->prepared.clear();
    }
    impl_->conn = PQconnectdb(conninfo.c_str());
    if (!impl_->alive()) {
        msg = impl_->conn ? PQerrorMessage(impl_->conn) : "out of memory";
        return kIsamIoError;
    }
    // The lock_timeout bounds each wait for a lock at five seconds, after which the statement
    // fails and code_of gives kIsamInUse. An idle transaction is not cut off by the server.
    Result enc(PQexec(impl_->conn,
                      "SET client_min_messages = warning; SET lock_timeout = '5s';"
                      " SET idle_in_transaction_session_timeout = 0"));
    ++impl_->trips;
    if (!Impl::ok(enc.r)) {
        msg = PQresultErrorMessage(enc.r);
        return kIsamIoError;
    }
    // One seat sets the schema up; the others wait for it.
    const std::string lock = "SELECT pg_advisory_xact_lock(" + std::to_string(kBooksClass) + ", " +
                             std::to_string(kSchemaKey) + ");";
    // The lock belongs to the transaction, so each COMMIT or ROLLBACK below gives it back.
    if (int rc = impl_->script("BEGIN;" + lock, &msg)) return rc;
    // to_regclass gives NULL for a table that does not exist instead of an error, which would
    // break the transaction.
    Result have(PQexec(impl_->conn, "SELECT to_regclass('knjiga_schema') IS NOT NULL,"
                                    " to_regclass('knjiga_files') IS NOT NULL"));
    ++impl_->trips;
    if (!Impl::ok(have.r)) {
        msg = PQresultErrorMessage(have.r);
        impl_->script("ROLLBACK");
        return kIsamIoError;
    }
    const bool has_schema = std::strcmp(have.at(0, 0), "t") == 0;
    if (!has_schema) {
        if (std::strcmp(have.at(0, 1), "t") == 0) {
            msg = "Baza ima tablice bez oznake verzije: nije baza ovog programa.";
            impl_->script("ROLLBACK");
            return kIsamVersion;
        }
        // The tables and the COMMIT go in one script, so a seat waiting for the lock finds either
        // no schema or a whole one.
        if (int rc = impl_->script(schema_sql() + "COMMIT", &msg)) {
            impl_->script("ROLLBACK");
            return rc;
        }
        return kIsamOk;
    }
    Result v(PQexec(impl_->conn, "SELECT version FROM knjiga_schema"));
    ++impl_->trips;
    // Ends the transaction and lets the next seat in; the version has been read already and is
    // judged from the result in hand.
    impl_->script("COMMIT");
    if (!Impl::ok(v.r) || v.rows() != 1) {
        msg = "Tablica knjiga_schema je ostecena.";
        return kIsamVersion;
    }
    const int version = std::atoi(v.at(0, 0));
    if (version != kPgSchemaVersion) {
        msg = "Baza je druge verzije (" + std::to_string(version) + "); ovaj program radi s verzijom " +
              std::to_string(kPgSchemaVersion) + ".";
        return kIsamVersion;
    }
    return kIsamOk;
}

int PgStore::init(int files) {
    // Refused while files are open, because clearing the numbers would leave them open with no
    // number leading to them.
    if (!impl_->files.empty()) return kIsamBadArgument;
    impl_->numbers.assign(static_cast<std::size_t>(files), nullptr);
    return kIsamOk;
}

int PgStore::open_files(FileDef& def) {
    if (!def_valid(def)) return kIsamBadArgument;
    const int base = impl_->take_numbers(def.keys.size() + 1);
    if (base < 0) return kIsamNoNumbers;
    // A file can be open once in a store: a second PgFile would have its own current record and
    // rows ahead, which writes through the first would not touch.
    for (const auto& f : impl_->files) {
        if (f->def.name == def.name) return kIsamInUse;
    }
    int id = 0;
    std::string layout;
    if (const int rc = impl_->lookup(def.name, &id, &layout)) return rc;
    if (layout != layout_text(def)) {
        // If the part before the first bar differs, the record length is another; any other
        // difference, in the count, kind or segments of the keys, gives kIsamKeyCount.
        return layout.substr(0, layout.find('|')) != std::to_string(def.reclen) ? kIsamOtherLength
                                                                                : kIsamKeyCount;
    }
    auto f = std::make_unique<PgFile>();
    f->def = def;
    impl_->register_file(std::move(f), base, id, def);
    return kIsamOk;
}

int PgStore::create_files(FileDef& def) {
    if (!def_valid(def)) return kIsamBadArgument;
    const int base = impl_->take_numbers(def.keys.size() + 1);
    if (base < 0) return kIsamNoNumbers;
    int id = 0;
    int rc = impl_->lookup(def.name, &id, nullptr);
    if (rc == kIsamOk) return kIsamExists;
    if (rc != kIsamNotFound) return rc;
    const std::string head = header_area(def);
    std::string meta = "INSERT INTO knjiga_files (name, layout, head, active, free_head, last_used,"
                       " last_alloc, serial, tail) VALUES ('" + def.name + "', '" + layout_text(def) +
                       "', '\\x";
    static const char* hex = "0123456789abcdef";
    for (unsigned char c : head) {
        meta += hex[c >> 4];
        meta += hex[c & 15];
    }
    // A new file ends with its header: last_used and last_alloc both name its last byte, so tail
    // is empty.
    const std::string last = std::to_string(head.size() - 1);
    meta += "', 0, 0, " + last + ", " + last + ", 0, '\\x');";
    // A racing seat that made the file first makes this fail: 19.
    rc = impl_->script(file_sql(def) + meta);
    if (rc == kIsamDuplicate) return kIsamExists;
    if (rc != kIsamOk) return rc;
    // The id is given by the server during the INSERT, so it is read back.
    if ((rc = impl_->lookup(def.name, &id, nullptr))) return rc;
    auto f = std::make_unique<PgFile>();
    f->def = def;
    impl_->register_file(std::move(f), base, id, def);
    return kIsamOk;
}

int PgStore::close_files(FileDef& def) {
    int k;
    PgFile* f = impl_->resolve(def.file_no, &k);
    // Takes the file's own number only, not a key's, and the name must agree, so an old definition
    // cannot close another file that got its number.
    if (!f || k != 0 || f->def.name != def.name) return kIsamBadNumber;
    // A file written in the open transaction has to stay, as a rollback restores its current
    // record.
    if (f->in_tx) return kIsamBadArgument;
    def.file_no = -1;
    impl_->close_file(f);
    return kIsamOk;
}

int PgStore::close_all() {
    // Rolled back first, since in a failed transaction run would refuse the unlocking that
    // close_file does.
    if (impl_->in_tx) rollback();
    while (!impl_->files.empty()) impl_->close_file(impl_->files.back().get());
    return kIsamOk;
}

int PgStore::rebuild_files(FileDef& def) {
    if (!def_valid(def) || impl_->in_tx) return kIsamBadArgument;
    // There is nothing to build, as the server keeps the indexes with each write. What is left is
    // to close the file if it is open and to say whether it exists.
    for (const auto& f : impl_->files) {
        if (f->def.name == def.name) {
            impl_->close_file(f.get());
            break;
        }
    }
    def.file_no = -1;
    int id;
    return impl_->lookup(def.name, &id, nullptr);
}

int PgStore::add(int file, const void* record) {
    int k;
    PgFile* f = impl_->resolve(file, &k);
    if (!f) return kIsamBadNumber;
    const auto* rec = static_cast<const std::uint8_t*>(record);
    // The first byte tells a free slot from a record when a data file is imported, so a record may
    // not begin with the mark.
    if (!rec || rec[0] == kFreeMark) return kIsamBadArgument;
    Params p;
    p.bytes(rec, f->def.reclen);
    impl_->key_params(*f, rec, p);
    std::uint32_t pos = 0;
    // With a unique key the caller must learn of a duplicate at once, so such an add waits for the
    // server.
    if (impl_->in_tx && !f->unique) {
        // No unique key to refuse it: the save goes on while the server
        // adds it; its slot comes with the next answer.
        const int rc = impl_->run_later(impl_->call("kn_add", *f, 1), p, f, true);
        // Position 0 stands in until settle puts the real slot there; the record's bytes are known
        // already.
        if (rc == kIsamOk) impl_->make_current(*f, 0, rec);
        return rc;
    }
    const int rc = impl_->write_call(*f, impl_->call("kn_add", *f, 1), p, &pos);
    if (rc == kIsamOk) impl_->make_current(*f, pos, rec);
    return rc;
}

int PgStore::rewrite(int file, const void* record) {
    int k;
    PgFile* f = impl_->resolve(file, &k);
    if (!f) return kIsamBadNumber;
    const auto* rec = static_cast<const std::uint8_t*>(record);
    if (!rec || rec[0] == kFreeMark) return kIsamBadArgument;
    if (const int rc = impl_->settle_for(*f)) return rc;
    if (!f->cur_valid) return kIsamNoCurrent;
    Params p;
    p.int4(static_cast<std::int32_t>(f->cur_pos)).bytes(rec, f->def.reclen);
    impl_->key_params(*f, rec, p);
    std::uint32_t pos = 0;
    // An error that still comes up, such as a record gone meanwhile, shows with a later statement
    // or at commit, which then rolls back.
    if (impl_->in_tx && impl_->same_unique_keys(*f, f->cur_rec.data(), rec)) {
        // Its unique keys stay: nothing to refuse it, the save goes on.
        const int rc = impl_->run_later(impl_->call("kn_rw", *f, 2), p, f, false);
        if (rc == kIsamOk) impl_->make_current(*f, f->cur_pos, rec);
        return rc;
    }
    const int rc = impl_->write_call(*f, impl_->call("kn_rw", *f, 2), p, &pos);
    if (rc == kIsamOk) impl_->make_current(*f, pos, rec);
    return rc;
}

int PgStore::remove(int file) {
    int k;
    PgFile* f = impl_->resolve(file, &k);
    if (!f) return kIsamBadNumber;
    if (const int rc = impl_->settle_for(*f)) return rc;
    if (!f->cur_valid) return kIsamNoCurrent;
    Params p;
    p.int4(static_cast<std::int32_t>(f->cur_pos));
    std::uint32_t pos = 0;
    // The code of a delete that the server refuses comes later, from the next settle, and fails
    // the transaction.
    if (impl_->in_tx) {
        const int rc = impl_->run_later("SELECT kn_del_" + f->def.name + "($1)", p, f, false);
        if (rc == kIsamOk) f->cur_valid = false;
        return rc;
    }
    const int rc = impl_->write_call(*f, "SELECT kn_del_" + f->def.name + "($1)", p, &pos);
    if (rc == kIsamOk) f->cur_valid = false;  // cur_rec keeps its place for next/prev
    return rc;
}

int PgStore::reread(int file, void* record) {
    int k;
    PgFile* f = impl_->resolve(file, &k);
    if (!f) return kIsamBadNumber;
    if (!record) return kIsamBadArgument;
    if (const int rc = impl_->settle_for(*f)) return rc;
    if (!f->cur_valid) return kIsamNoCurrent;
    Result r;
    Params p;
    p.int4(static_cast<std::int32_t>(f->cur_pos));
    // Goes to the server each time, past the rows fetched ahead, so it shows what other seats have
    // committed.
    if (const int rc = impl_->run("SELECT live, rec FROM " + f->table + " WHERE pos = $1", p, &r)) return rc;
    if (r.rows() != 1 || r.at(0, 0)[0] == 0) return kIsamDeleted;
    if (r.len(0, 1) != f->def.reclen) return kIsamDamaged;
    impl_->make_current(*f, f->cur_pos, reinterpret_cast<const std::uint8_t*>(r.at(0, 1)));
    std::memcpy(record, f->cur_rec.data(), f->def.reclen);
    return kIsamOk;
}

int PgStore::first(int key, void* record) { return impl_->end_of(key, record, true); }
int PgStore::last(int key, void* record) { return impl_->end_of(key, record, false); }
int PgStore::next(int key, void* record) { return impl_->walk(key, record, true); }
int PgStore::prev(int key, void* record) { return impl_->walk(key, record, false); }

int PgStore::get_eq(int key, const void* value, void* record) {
    int k;
    PgFile* f = impl_->resolve(key, &k);
    if (!f) return kIsamBadNumber;
    if (!value || !record) return kIsamBadArgument;
    if (k == 0) return kIsamEnd;
    const KeyDef& kd = f->def.keys[k - 1];
    // value must have the key's full length; in a dup key that includes the four bytes of
    // position, which are then left out of the comparison. A length of 10 compares 6 bytes, and
    // with zeros for the position the first of the equal records is found.
    const int klen = key_value_length(kd);
    const int significant = kd.dup ? klen - 4 : klen;
    const auto* v = static_cast<const std::uint8_t*>(value);
    const Bytes from(v, v + klen);
    Rows rows;
    // The search is for the first value not below the one given, so the record found may have a
    // higher key; the comparison below turns that into kIsamEnd.
    if (const int rc = impl_->fetch(*f, k, true, &from, true, nullptr, 1, &rows)) return rc;
    if (rows.empty()) return kIsamEnd;
    Bytes got;
    Impl::anchor_into(*f, k, rows.pos[0], rows.rec(0), got);
    if (std::memcmp(got.data(), v, significant) != 0) return kIsamEnd;
    return impl_->deliver(*f, rows.pos[0], rows.rec(0), record);
}

int PgStore::get_ge(int key, const void* value, void* record) {
    int k;
    PgFile* f = impl_->resolve(key, &k);
    if (!f) return kIsamBadNumber;
    if (!value || !record) return kIsamBadArgument;
    if (k == 0) return kIsamEnd;
    const auto* v = static_cast<const std::uint8_t*>(value);
    const Bytes from(v, v + key_value_length(f->def.keys[k - 1]));
    // Uses the walk id of next on this key, so the calls of next that follow are served from this
    // batch.
    return impl_->start(*f, Impl::walk_id(k, true), k, true, &from, nullptr, record, nullptr);
}

int PgStore::open_set(int key, const void* value, void* record, int n, bool last) {
    int k;
    PgFile* f = impl_->resolve(key, &k);
    if (!f) return kIsamBadNumber;
    if (!value || !record || n < 0) return kIsamBadArgument;
    if (k == 0) return kIsamEnd;
    const int klen = key_value_length(f->def.keys[k - 1]);
    // n 0 makes a set of all records; a longer n is cut to the key's length.
    if (n > klen) n = klen;
    SetState& s = impl_->slot()[key];
    const auto* v = static_cast<const std::uint8_t*>(value);
    s.n = n;
    s.positioned = false;
    s.prefix.assign(v, v + n);
    std::string succ;
    // The prefix 41 42 is read as from 41 42 up to but not including 41 43. For a prefix of FF
    // bytes there is no upper end and the set runs to the end of the key.
    const bool bounded = successor(v, n, &succ);
    int rc;
    Bytes anchor;
    if (!last) {
        rc = impl_->start(*f, impl_->set_id(k, true), k, true, n > 0 ? &s.prefix : nullptr,
                          bounded ? &succ : nullptr, record, &anchor);
    } else {
        // Backward from the successor (exclusive), down to the prefix itself.
        const std::string low(s.prefix.begin(), s.prefix.end());
        const Bytes from(succ.begin(), succ.end());
        rc = impl_->start(*f, impl_->set_id(k, false), k, false, bounded ? &from : nullptr,
                          n > 0 ? &low : nullptr, record, &anchor, false);
    }
    if (rc == kIsamOk) {
        s.cursor = anchor;
        s.positioned = true;
    }
    return rc;
}

int PgStore::step_set(int key, void* record, bool forward) {
    int k;
    PgFile* f = impl_->resolve(key, &k);
    if (!f) return kIsamBadNumber;
    if (!record) return kIsamBadArgument;
    auto it = impl_->slot().find(key);
    if (k == 0 || it == impl_->slot().end()) return kIsamNoCurrent;
    SetState& s = it->second;
    // The set was opened but no record matched, so there is no place to step from.
    if (!s.positioned) return kIsamEnd;
    std::string bound;
    bool bounded;
    if (forward) {
        // The limits are worked out again from the prefix, so a set can be stepped either way
        // however it was opened.
        bounded = successor(s.prefix.data(), s.n, &bound);
    } else {
        bound.assign(s.prefix.begin(), s.prefix.end());
        bounded = s.n > 0;
    }
    // The cursor moves on only with a record read (step writes it last).
    return impl_->step(*f, impl_->set_id(k, forward), k, forward, s.cursor, false, bounded ? &bound : nullptr,
                       record, &s.cursor);
}

int PgStore::alloc_sets(int n) { return impl_->sets.alloc(n); }
int PgStore::change_set(int slot) { return impl_->sets.change(slot); }
int PgStore::free_sets() { return impl_->sets.free(); }

int PgStore::make_key(int key, const void* record, void* key_buf) {
    int k;
    PgFile* f = impl_->resolve(key, &k);
    if (!f || k == 0 || !record || !key_buf) return 0;
    // Built with position 0, so for a dup key the result sorts before every record with that value
    // and get_ge starts at the first of them.
    return build_key_value(f->def.keys[k - 1], static_cast<const std::uint8_t*>(record), 0,
                           static_cast<std::uint8_t*>(key_buf));
}

long PgStore::record_count(int file) {
    int k;
    PgFile* f = impl_->resolve(file, &k);
    if (!f) return -1;
    Result r;
    Params p;
    p.int4(f->id);
    // The count is kept by the write functions, so no rows are counted. It is cast because
    // Result::int4 reads four bytes.
    if (impl_->run("SELECT active::int4 FROM knjiga_files WHERE id = $1", p, &r) || r.rows() != 1) return -1;
    return r.int4(0, 0);
}

int PgStore::reclen(int no) {
    int k;
    PgFile* f = impl_->resolve(no, &k);
    return f ? f->def.reclen : -1;
}

int PgStore::begin() {
    if (impl_->in_tx) return kIsamBadArgument;
    if (!impl_->alive()) return kIsamIoError;
    // Nothing is sent yet: BEGIN travels with the first statement, so a transaction that does
    // nothing costs no trip.
    impl_->in_tx = true;
    impl_->begin_pending = true;
    impl_->tx_failed = 0;
    return kIsamOk;
}

int PgStore::commit() {
    if (!impl_->in_tx) return kIsamBadArgument;
    if (impl_->begin_pending) {  // nothing was sent
        impl_->end_tx(false);
        return kIsamOk;
    }
    impl_->settle(nullptr);  // a write that failed there dooms the transaction
    if (impl_->tx_failed) {
        const int code = impl_->tx_failed;
        // Cleared before the ROLLBACK, because script refuses to send anything while it is set.
        impl_->tx_failed = 0;
        impl_->script("ROLLBACK");
        impl_->end_tx(true);
        return code;
    }
    const int rc = impl_->script("COMMIT");
    // If the COMMIT fails, the files get back the current records they had before their first
    // write.
    impl_->end_tx(rc != kIsamOk);
    return rc;
}

int PgStore::rollback() {
    if (!impl_->in_tx) return kIsamBadArgument;
    int rc = kIsamOk;
    if (!impl_->begin_pending) {
        // The pipeline has to be read out although its results no longer matter, so that ROLLBACK
        // can be sent.
        impl_->settle(nullptr);
        impl_->tx_failed = 0;
        rc = impl_->script("ROLLBACK");
    }
    impl_->end_tx(true);
    return rc;
}

bool PgStore::in_transaction() const { return impl_->in_tx; }

int PgStore::lock_record(int file) {
    int k;
    PgFile* f = impl_->resolve(file, &k);
    if (!f) return kIsamBadNumber;
    if (const int rc = impl_->settle_for(*f)) return rc;
    if (!f->cur_valid) return kIsamNoCurrent;
    // The server counts how often a session takes an advisory lock and wants as many unlocks, so a
    // slot held already is not taken again.
    if (std::find(f->locked.begin(), f->locked.end(), f->cur_pos) != f->locked.end()) return kIsamOk;
    Result r;
    Params p;
    p.int4(kRecordClass + f->id).int4(static_cast<std::int32_t>(f->cur_pos));
    // Held by the session, so it outlasts commit and rollback until unlock_record or closing the
    // file. It is not waited for: when another seat has it the answer is kIsamInUse.
    if (const int rc = impl_->run("SELECT pg_try_advisory_lock($1, $2)", p, &r)) return rc;
    if (r.rows() != 1 || r.at(0, 0)[0] == 0) return kIsamInUse;
    f->locked.push_back(f->cur_pos);
    return kIsamOk;
}

int PgStore::unlock_record(int file) {
    int k;
    PgFile* f = impl_->resolve(file, &k);
    if (!f) return kIsamBadNumber;
    // Frees every slot locked in the file, not just the current one. The list is emptied only
    // after all unlocks went through.
    for (std::uint32_t pos : f->locked) {
        Params p;
        p.int4(kRecordClass + f->id).int4(static_cast<std::int32_t>(pos));
        if (const int rc = impl_->run("SELECT pg_advisory_unlock($1, $2)", p, nullptr)) return rc;
    }
    f->locked.clear();
    return kIsamOk;
}

int PgStore::lock_books(bool exclusive) {
    Params p;
    // Held exclusive, this makes the write functions of other sessions answer 11, while this
    // session's own writes pass, as a session does not block itself.
    p.int4(kBooksClass).int4(kBooksKey);
    if (!exclusive) return impl_->run("SELECT pg_advisory_unlock($1, $2)", p, nullptr);
    Result r;
    if (const int rc = impl_->run("SELECT pg_try_advisory_lock($1, $2)", p, &r)) return rc;
    return r.rows() == 1 && r.at(0, 0)[0] != 0 ? kIsamOk : kIsamInUse;
}

long PgStore::round_trips() const { return impl_->trips; }

int PgStore::database_empty(bool* empty) {
    Result r;
    // Counts the files that have had a slot; those created but never filled do not matter.
    if (const int rc = impl_->run("SELECT count(*)::int4 FROM knjiga_files WHERE last_used + 1 <> length(head)",
                                  Params(), &r)) {
        return rc;
    }
    *empty = r.rows() == 1 && r.int4(0, 0) == 0;
    return kIsamOk;
}

int PgStore::import_file(const FileDef& def, const std::string& dat) {
    if (!def_valid(def) || impl_->in_tx) return kIsamBadArgument;
    for (const auto& f : impl_->files) {
        if (f->def.name == def.name) return kIsamInUse;
    }
    const std::uint32_t h = data_header_size(def.reclen);
    const auto* u = reinterpret_cast<const std::uint8_t*>(dat.data());
    // The file is checked before the database is touched, so a damaged one changes nothing there.
    if (dat.size() < h || dat.size() < 64 || get16(u) != kFormatVersion || get16(u + 4) != def.reclen) {
        return kIsamDamaged;
    }
    const std::uint32_t active = get32(u + 20), free_head = get32(u + 24), last_used = get32(u + 28),
                        last_alloc = get32(u + 32), serial = get32(u + 36);
    // The file must be marked closed, be exactly last_alloc + 1 bytes long and hold whole slots
    // after the header: with h 512, records of 100 and last_used 711, 712 - 512 = 200 leaves no
    // remainder.
    if (u[16] != kFlagClosed || last_used + 1 < h || last_used > last_alloc ||
        static_cast<std::uint64_t>(last_alloc) + 1 != dat.size() || (last_used + 1 - h) % def.reclen != 0) {
        return kIsamDamaged;
    }
    // A file of ours the program made empty at its start gives way.
    if (const int rc = impl_->gives_way(def.name)) return rc;
    std::string head_hex, tail_hex;
    append_hex(u, h, head_hex);
    // The bytes after the last slot are kept as they are, so that an export can give them back.
    append_hex(u + last_used + 1, last_alloc - last_used, tail_hex);
    auto unquote = [](std::string s) { return s.substr(1); };  // "\\x" in SQL text is "\x"
    // This BEGIN is outside in_tx: dropping the old table, making the new one and copying the
    // records share one server transaction, which ends in copy_records on failure or in the COMMIT
    // below.
    std::string sql = "BEGIN;" + drop_sql(def.name) + file_sql(def) +
                      "INSERT INTO knjiga_files (name, layout, head, active, free_head, last_used,"
                      " last_alloc, serial, tail) VALUES ('" + def.name + "', '" + layout_text(def) +
                      "', '" + unquote(head_hex) + "', " + std::to_string(active) + ", " +
                      std::to_string(free_head) + ", " + std::to_string(last_used) + ", " +
                      std::to_string(last_alloc) + ", " + std::to_string(serial) + ", '" +
                      unquote(tail_hex) + "');";
    if (const int rc = impl_->script(sql)) {
        impl_->script("ROLLBACK");
        return rc;
    }
    if (const int rc = impl_->copy_records(def, u, h, last_used)) return rc;
    return impl_->script("COMMIT");
}

int PgStore::export_file(const FileDef& def, std::string* dat) {
    if (!def_valid(def)) return kIsamBadArgument;
    Result m;
    Params p;
    p.text(def.name);
    if (const int rc = impl_->run("SELECT head, active, free_head, last_used, last_alloc, serial, tail,"
                                  " layout FROM knjiga_files WHERE name = $1",
                                  p, &m)) {
        return rc;
    }
    if (m.rows() != 1) return kIsamNotFound;
    if (std::string(m.at(0, 7), static_cast<std::size_t>(m.len(0, 7))) != layout_text(def)) return kIsamOtherLength;
    const std::uint32_t h = data_header_size(def.reclen);
    if (static_cast<std::uint32_t>(m.len(0, 0)) != h) return kIsamDamaged;
    const std::int64_t last_used = get_be64(m.at(0, 3)), last_alloc = get_be64(m.at(0, 4));
    std::string out(m.at(0, 0), h);
    auto* u = reinterpret_cast<std::uint8_t*>(out.data());
    // The stored header has no current counters, so the closed flag and the columns' values are
    // written over it at the offsets import_file reads.
    u[16] = kFlagClosed;
    put32(u + 20, static_cast<std::uint32_t>(get_be64(m.at(0, 1))));
    put32(u + 24, static_cast<std::uint32_t>(get_be64(m.at(0, 2))));
    put32(u + 28, static_cast<std::uint32_t>(last_used));
    put32(u + 32, static_cast<std::uint32_t>(last_alloc));
    put32(u + 36, static_cast<std::uint32_t>(get_be64(m.at(0, 5))));
    out.reserve(static_cast<std::size_t>(last_alloc) + 1);
    // Slots in order, a batch at a time.
    std::int32_t after = 0;
    for (;;) {
        Result r;
        Params q;
        q.int4(after);
        if (const int rc = impl_->run("SELECT pos, rec FROM kd_" + def.name +
                                          " WHERE pos > $1 ORDER BY pos LIMIT 10000",
                                      q, &r)) {
            return rc;
        }
        if (r.rows() == 0) break;
        for (int i = 0; i < r.rows(); ++i) {
            const std::int32_t pos = r.int4(i, 0);
            // A slot's position is its offset, so it must equal the length written so far. After a
            // header of 512 the rows must be 512, 612 and so on for records of 100; a missing row
            // shows here. Free slots are written too.
            if (static_cast<std::size_t>(pos) != out.size() || r.len(i, 1) != def.reclen) return kIsamDamaged;
            out.append(r.at(i, 1), def.reclen);
            after = pos;
        }
    }
    if (static_cast<std::int64_t>(out.size()) != last_used + 1) return kIsamDamaged;
    // The kept tail fills the file from last_used up to last_alloc, and the test after it finds a
    // tail of the wrong length.
    out.append(m.at(0, 6), static_cast<std::size_t>(m.len(0, 6)));
    if (static_cast<std::int64_t>(out.size()) != last_alloc + 1) return kIsamDamaged;
    *dat = std::move(out);
    return kIsamOk;
}

// ---- the connection setting --------------------------------------------------

std::string pg_setting(const std::string& directory, std::string* source) {
    // The first line that is neither blank nor begins with # is the whole setting. A file that
    // cannot be opened is treated like an empty one, and the environment is asked next.
    std::ifstream in(directory + "/BAZA.CFG");
    std::string line;
    while (in && std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        std::size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line[at] == '#') continue;
        if (source) *source = directory + "/BAZA.CFG";
        return line.substr(at);
    }
    const char* env = std::getenv("KNJIGA_DB");
    if (env && *env) {
        if (source) *source = "KNJIGA_DB";
        return env;
    }
    // An empty source and an empty string tell the caller that neither place gave a setting.
    if (source) source->clear();
    return {};
}

namespace {
// Calls f for each option the string itself sets. libpq does the parsing, so the form with
// key=value and the URI form both work; for a string it cannot read, f is not called.
template <typename F>
void each_option(const std::string& conninfo, F f) {
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(conninfo.c_str(), &err);
    if (err) PQfreemem(err);
    if (!opts) return;
    for (PQconninfoOption* o = opts; o->keyword; ++o) {
        if (o->val) f(o->keyword, o->val);
    }
    PQconninfoFree(opts);
}
}  // namespace

// A string that cannot be parsed gives false, the same as one without a password.
bool pg_names_password(const std::string& conninfo) {
    bool named = false;
    each_option(conninfo, [&](const char* k, const char*) { named = named || std::strcmp(k, "password") == 0; });
    return named;
}

std::string pg_redacted(const std::string& conninfo) {
    std::string out;
    // The password option is left out entirely, name and value. Values are joined without quoting,
    // so the text is for showing, not for connecting again.
    each_option(conninfo, [&](const char* k, const char* v) {
        if (std::strcmp(k, "password") == 0) return;
        if (!out.empty()) out += ' ';
        out += std::string(k) + "=" + v;
    });
    return out.empty() ? "(ne da se procitati)" : out;
}

}  // namespace knjiga
