// Benchmark of the data store against SQLite 3: 200,000 postings shaped
// like the ledger's posting records (106 bytes, four keys); a 60-line
// document saved in one transaction with 100,000 documents on file,
// unsynced and synced, against SQLite in WAL mode (synchronous=OFF and
// FULL), with the syncs per save; the transaction's cost against the same
// writes outside one; start-up and recovery after a kill with a large
// posting file (1,000,000 by default).
// Not a test: it prints timings and the ratios SQLite time / store time
// (above 1 means the store is faster).
//   bench_store [postings] [postings of the large file]
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "store/file_io.h"
#include "store/filedef.h"
#include "bench_server.h"
#include "bench_sqlite.h"
#include "store/isam.h"
#include "store/pg_copy.h"
#include "store/wal.h"

namespace {

using namespace knjiga;
using namespace knjiga::bench;

// Posting layout: voucher number (0, 8), date "ddmmyy" (8, 7), account
// (15, 7), description (22, 41), partner (73, 7), line number (87, 1),
// voucher type (88, 1), debit (90, 8), credit (98, 8).
constexpr std::uint16_t kReclen = 106;

// The key length is the sum of the segment lengths, plus 4 bytes when duplicates are allowed.
// Posting key 1 (1 + 7 + 1, unique) comes to 9 bytes, and key 3 (6 + 2 + 2 + 2 + 7 + 1,
// duplicates) to 20 + 4 = 24. The 128-byte key buffers used below must stay larger than the
// longest such length.
KeyDef key(std::vector<KeySegment> segs, bool dup) {
    KeyDef k;
    k.segments = std::move(segs);
    k.dup = dup;
    for (auto& s : k.segments) k.length = static_cast<std::uint16_t>(k.length + s.length);
    if (dup) k.length = static_cast<std::uint16_t>(k.length + 4);
    return k;
}

// The four keys match the SQLite indexes ft1 to ft4 column by column, so both sides maintain the
// same orders. Calls below address key k as file_no + k, which makes the push order part of the
// contract: key 3 has to remain the one that starts with the account.
FileDef posting_def() {
    FileDef d;
    d.name = "ftrans";
    d.reclen = kReclen;
    // The date lies in the record as ddmmyy from byte 8, so the year is at 12, the month at 10 and
    // the day at 8. Listing the segments in year, month, day order makes the key sort by time
    // without a separate field in the record.
    const KeySegment year{12, 2, 0}, month{10, 2, 0}, day{8, 2, 0}, nalog{0, 7, 0}, rbr{87, 1, 0};
    d.keys.push_back(key({{88, 1, 0}, nalog, rbr}, false));
    d.keys.push_back(key({year, month, day, nalog, rbr}, true));
    d.keys.push_back(key({{15, 6, 0}, year, month, day, nalog, rbr}, true));
    d.keys.push_back(key({{15, 6, 0}, {73, 6, 0}, year, month, day, nalog, rbr}, true));
    return d;
}

struct Posting {
    char nalog[8], date[7], konto[7], opis[41], kupdob[7];
    int rbr;
    char ntip;
    double dug, pot;
    // Turns ddmmyy into yymmdd: "150398" becomes "980315". SQLite needs this as a column of its
    // own, because its indexes compare the text from the left and the stored date starts with the
    // day.
    std::string dkey() const { return std::string{date[4], date[5], date[2], date[3], date[0], date[1]}; }
    void to_record(std::uint8_t* r) const {
        // Clearing first gives byte 89, which no field covers, a fixed value, so equal postings
        // produce equal records.
        std::memset(r, 0, kReclen);
        std::memcpy(r + 0, nalog, 8);
        std::memcpy(r + 8, date, 7);
        std::memcpy(r + 15, konto, 7);
        std::memcpy(r + 22, opis, 41);
        std::memcpy(r + 73, kupdob, 7);
        // The line number has one byte in the record. It fits because a generated voucher has at
        // most 18 lines.
        r[87] = static_cast<std::uint8_t>(rbr);
        r[88] = static_cast<std::uint8_t>(ntip);
        // Copied as raw bytes because offset 90 is not a multiple of 8, so a double cannot be
        // stored there through a pointer. The second amount ends at 98 + 8 = 106, exactly the
        // record length.
        std::memcpy(r + 90, &dug, 8);
        std::memcpy(r + 98, &pot, 8);
    }
};

constexpr int kAccounts = 500;

// The generator's seed is fixed, so a build works on the same postings from run to run, and a
// longer list begins with the same postings as a shorter one. Elements start out zeroed, which
// leaves the text fields zero-filled after their terminators.
std::vector<Posting> make_postings(int n) {
    std::mt19937 rng(42);
    std::vector<Posting> out(n);
    int voucher = 0, line = 0, lines_in_voucher = 0;
    for (int i = 0; i < n; ++i) {
        // Both counters start at 0, so the first pass opens voucher 1. A voucher gets 2 + (0 to
        // 16) lines, that is 2 to 18, and the last one may be cut short when n runs out.
        if (line == lines_in_voucher) {
            ++voucher;
            line = 0;
            lines_in_voucher = 2 + static_cast<int>(rng() % 17);
        }
        Posting& p = out[i];
        // The remainder keeps the number to 7 digits, which with the terminator fills the 8-byte
        // field. Number and line number together make key 1 unique as long as there are fewer than
        // 10,000,000 vouchers.
        std::snprintf(p.nalog, sizeof p.nalog, "%07u", static_cast<unsigned>(voucher) % 10000000u);
        // Days stop at 28 so that the date exists in any month. Years are 97 to 99, so a two-digit
        // year still sorts in time order.
        std::snprintf(p.date, sizeof p.date, "%02u%02u%02u", 1 + static_cast<unsigned>(rng() % 28),
                      1 + static_cast<unsigned>(rng() % 12), static_cast<unsigned>(97 + rng() % 3) % 100);
        // Accounts are 100000, 100007 and so on up to 100000 + 499 * 7 = 103493. The set walks
        // rebuild the same list from this formula and expect to meet all postings, so it must be
        // changed in step with them.
        std::snprintf(p.konto, sizeof p.konto, "%06u", 100000 + static_cast<unsigned>(rng() % kAccounts) * 7);
        std::snprintf(p.opis, sizeof p.opis, "Knjizenje %d stavka %d", voucher, line + 1);
        std::snprintf(p.kupdob, sizeof p.kupdob, "%06u", static_cast<unsigned>(rng() % 2000));
        p.rbr = ++line;
        // The type depends on the voucher alone, so the lines of one voucher share it: voucher 1
        // gives 'U', voucher 4 gives 'P'.
        p.ntip = "PUIK"[voucher % 4];
        p.dug = (rng() % 100000) / 100.0;
        p.pot = (rng() % 100000) / 100.0;
    }
    return out;
}

// The columns are in the order in which sqlite_load binds them and read_row tells numbers from
// text, so a new or moved column means changing both.
const char* kCreateTable =
    "CREATE TABLE ftrans(nalog TEXT, date TEXT, dkey TEXT, konto TEXT, opis TEXT, kupdob TEXT,"
    " rbr INTEGER, ntip TEXT, dug REAL, pot REAL)";
const char* kIndexes[] = {
    "CREATE UNIQUE INDEX ft1 ON ftrans(ntip, nalog, rbr)",
    "CREATE INDEX ft2 ON ftrans(dkey, nalog, rbr)",
    "CREATE INDEX ft3 ON ftrans(konto, dkey, nalog, rbr)",
    "CREATE INDEX ft4 ON ftrans(konto, kupdob, dkey, nalog, rbr)",
};

// Starts from an empty database: remove() does not mind a missing file, and the -wal and -shm
// files go too, so that no old log is applied to the new file. The indexes exist before the load,
// so inserts pay for keeping them up, as adds do in the store.
sqlite3* open_sqlite(const std::string& path) {
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::exit(1);
    sql(db, "PRAGMA journal_mode=WAL");
    sql(db, "PRAGMA synchronous=OFF");
    sql(db, kCreateTable);
    for (const char* s : kIndexes) sql(db, s);
    return db;
}

// Without the surrounding transaction, SQLite commits after every INSERT. The clock starts once
// the statement is prepared and stops after the last insert or the COMMIT, so preparing and
// finalizing are not counted.
double sqlite_load(sqlite3* db, const std::vector<Posting>& ps, bool one_transaction) {
    sqlite3_stmt* ins = prepare(db, "INSERT INTO ftrans VALUES(?,?,?,?,?,?,?,?,?,?)");
    const auto t = Clock::now();
    if (one_transaction) sql(db, "BEGIN");
    for (const Posting& p : ps) {
        const std::string dk = p.dkey();
        sqlite3_bind_text(ins, 1, p.nalog, -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 2, p.date, -1, SQLITE_STATIC);
        // dk ends with the loop pass, so SQLite is told to take its own copy. The other texts live
        // in ps, which outlasts the statement, and are bound without one.
        sqlite3_bind_text(ins, 3, dk.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 4, p.konto, -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 5, p.opis, -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 6, p.kupdob, -1, SQLITE_STATIC);
        sqlite3_bind_int(ins, 7, p.rbr);
        // ntip is a single character with no terminator, so the length has to be given as 1. With
        // -1 SQLite would read on into the bytes after it.
        sqlite3_bind_text(ins, 8, &p.ntip, 1, SQLITE_STATIC);
        sqlite3_bind_double(ins, 9, p.dug);
        sqlite3_bind_double(ins, 10, p.pot);
        if (sqlite3_step(ins) != SQLITE_DONE) std::exit(1);
        // A statement that has been stepped must be reset before new values can be bound to it for
        // the next posting.
        sqlite3_reset(ins);
    }
    if (one_transaction) sql(db, "COMMIT");
    const double s = seconds_since(t);
    sqlite3_finalize(ins);
    return s;
}

// Reads every column of a result row, as a program copying a record would.
double read_row(sqlite3_stmt* st, std::uint8_t* sink) {
    // The numbers are summed and the sum returned so that the caller can use it, which keeps the
    // column reads from being dropped as dead work.
    double sum = 0;
    for (int c = 0; c < 10; ++c) {
        // Column 6 is the line number and columns 8 and 9 the amounts; the rest are text.
        if (c == 6 || c >= 8) {
            sum += sqlite3_column_double(st, c);
        } else {
            // The text is asked for before its byte count, so that the count belongs to the form
            // just returned. At most 40 bytes are copied, which the caller's 64-byte sink can
            // hold.
            const unsigned char* s = sqlite3_column_text(st, c);
            const int n = sqlite3_column_bytes(st, c);
            std::memcpy(sink, s, std::min(n, 40));
        }
    }
    return sum;
}

// Both figures are seconds for the same workload. The table printed at the end of main divides
// sqlite by store.
struct Row {
    const char* name;
    double store, sqlite;
};

// ---- saving a document in one transaction -------------------------------------

// A document register's files: headers (64 bytes, key: number), lines
// (106 bytes, keys: number + line, article dup) and stock cards (238
// bytes, keys: code, name). A save adds the header, adds 60 lines and
// rewrites the 60 cards the lines name.
constexpr int kDocsOnFile = 100000;
// Divided by kDocsOnFile this gives the lines per loaded document, 10 here. Keep it an exact
// multiple, or the line count printed in the heading will not match what is loaded.
constexpr int kLinesOnFile = 1000000;
constexpr int kCardsOnFile = 20000;
constexpr int kDocLines = 60;

// Describes the three document files for one engine. Creating or opening sets up the FileDefs for
// that engine and file_no is read from them afterwards, so two engines used side by side each get
// a DocFiles of their own.
struct DocFiles {
    FileDef hdr, lin, crd;
    DocFiles() {
        hdr.name = "dhdr";
        hdr.reclen = 64;
        hdr.keys.push_back(key({{0, 8, 0}}, false));
        lin.name = "dlin";
        lin.reclen = 106;
        // The line number has two digits in the key, so a document can have at most 99 lines. The
        // field offsets here are those line_of prints at.
        lin.keys.push_back(key({{0, 8, 0}, {8, 2, 0}}, false));
        lin.keys.push_back(key({{10, 8, 0}}, true));
        crd.name = "dcrd";
        crd.reclen = 238;
        crd.keys.push_back(key({{0, 8, 0}}, false));
        crd.keys.push_back(key({{8, 40, 2}}, true));
    }
};

// Fills the record with blanks and prints over the start. snprintf also puts a zero byte after the
// 30 characters of text, well clear of the key in bytes 0 to 7. A document number of more than 8
// digits would push the later fields along.
void header_of(int doc, std::uint8_t* r) {
    std::memset(r, ' ', 64);
    std::snprintf(reinterpret_cast<char*>(r), 64, "%08d 221226 partner %06d", doc, doc % 5000);
}
void line_of(int doc, int line, int card, std::uint8_t* r) {
    std::memset(r, ' ', 106);
    std::snprintf(reinterpret_cast<char*>(r), 106, "%08d%02d%08d qty %6d price %10d", doc, line, card,
                  line * 3, doc % 1000);
}
// The code goes to bytes 0 to 7 and the name from byte 8, the two key fields. The version is
// printed from byte 100, outside both, so rewriting a card with a new version changes its contents
// and leaves its keys alone.
void card_of(int card, int version, std::uint8_t* r) {
    std::memset(r, ' ', 238);
    std::snprintf(reinterpret_cast<char*>(r), 238, "%08dARTICLE %08d", card, card);
    std::snprintf(reinterpret_cast<char*>(r) + 100, 40, "on hand %10d", version);
}

// Owns the connection and three prepared statements that the load and the timed saves share
// through add_doc. By the time the constructor returns, the database is filled, its log is emptied
// and the requested sync mode is set.
struct SqliteDocs {
    sqlite3* db = nullptr;
    sqlite3_stmt *hdr = nullptr, *lin = nullptr, *crd = nullptr;
    SqliteDocs(const std::string& path, const char* sync_mode) {
        std::filesystem::remove(path);
        std::filesystem::remove(path + "-wal");
        std::filesystem::remove(path + "-shm");
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::exit(1);
        sqlite_strongest(db, false);
        // WITHOUT ROWID keeps the row in the primary key's own tree, so SQLite has no second
        // structure to maintain for the table.
        sql(db, "CREATE TABLE hdr(doc TEXT PRIMARY KEY, body BLOB) WITHOUT ROWID");
        sql(db, "CREATE TABLE lin(doc TEXT, line INTEGER, card TEXT, body BLOB, PRIMARY KEY(doc, line))"
                " WITHOUT ROWID");
        sql(db, "CREATE INDEX lin2 ON lin(card)");
        sql(db, "CREATE TABLE crd(code TEXT PRIMARY KEY, name TEXT, body BLOB) WITHOUT ROWID");
        sql(db, "CREATE INDEX crd2 ON crd(name)");
        hdr = prepare(db, "INSERT INTO hdr VALUES(?,?)");
        lin = prepare(db, "INSERT INTO lin VALUES(?,?,?,?)");
        crd = prepare(db, "UPDATE crd SET body=? WHERE code=?");
        std::uint8_t r[238];
        // One transaction covers the cards and the documents; otherwise each of the more than a
        // million inserts would be a commit of its own.
        sql(db, "BEGIN");
        sqlite3_stmt* add_crd = prepare(db, "INSERT INTO crd VALUES(?,?,?)");
        for (int c = 0; c < kCardsOnFile; ++c) {
            card_of(c, 0, r);
            sqlite3_bind_text(add_crd, 1, reinterpret_cast<char*>(r), 8, SQLITE_TRANSIENT);
            sqlite3_bind_text(add_crd, 2, reinterpret_cast<char*>(r) + 8, 40, SQLITE_TRANSIENT);
            sqlite3_bind_blob(add_crd, 3, r, 238, SQLITE_TRANSIENT);
            sqlite3_step(add_crd);
            sqlite3_reset(add_crd);
        }
        sqlite3_finalize(add_crd);
        for (int d = 1; d <= kDocsOnFile; ++d) {
            // Loaded documents get 1,000,000 / 100,000 = 10 lines and leave the cards at version
            // 0. Card updates belong to the timed saves.
            add_doc(d, kLinesOnFile / kDocsOnFile, false);
        }
        sql(db, "COMMIT");
        // Moves the load out of the write-ahead log into the database file and cuts the log to
        // nothing, so the first timed saves do not pay for it.
        sql(db, "PRAGMA wal_checkpoint(TRUNCATE)");
        ::sync();
        // Set last, so the mode applies to the timed saves and not to the load. SQLite does not
        // accept this change inside a transaction, so it has to follow the COMMIT.
        sql(db, (std::string("PRAGMA synchronous=") + sync_mode).c_str());
    }
    // The statements go before the connection, because sqlite3_close refuses to close while any of
    // them is still alive.
    ~SqliteDocs() {
        sqlite3_finalize(hdr);
        sqlite3_finalize(lin);
        sqlite3_finalize(crd);
        sqlite3_close(db);
    }
    // Adds one document inside whatever transaction the caller has open. Header numbers are the
    // primary key, so a number already on file ends the run with code 2. With cards set, the card
    // named by each line gets the document number as its new version.
    void add_doc(int doc, int lines, bool cards) {
        std::uint8_t r[238];
        header_of(doc, r);
        // The buffer r is filled again for the lines and cards, so the bound values are copied by
        // SQLite.
        sqlite3_bind_text(hdr, 1, reinterpret_cast<char*>(r), 8, SQLITE_TRANSIENT);
        sqlite3_bind_blob(hdr, 2, r, 64, SQLITE_TRANSIENT);
        if (sqlite3_step(hdr) != SQLITE_DONE) std::exit(2);
        sqlite3_reset(hdr);
        for (int l = 1; l <= lines; ++l) {
            const int card = (doc * 7919 + l * 104729) % kCardsOnFile;
            line_of(doc, l, card, r);
            sqlite3_bind_text(lin, 1, reinterpret_cast<char*>(r), 8, SQLITE_TRANSIENT);
            sqlite3_bind_int(lin, 2, l);
            sqlite3_bind_text(lin, 3, reinterpret_cast<char*>(r) + 10, 8, SQLITE_TRANSIENT);
            sqlite3_bind_blob(lin, 4, r, 106, SQLITE_TRANSIENT);
            if (sqlite3_step(lin) != SQLITE_DONE) std::exit(2);
            sqlite3_reset(lin);
            if (!cards) continue;
            card_of(card, doc, r);
            sqlite3_bind_blob(crd, 1, r, 238, SQLITE_TRANSIENT);
            sqlite3_bind_text(crd, 2, reinterpret_cast<char*>(r), 8, SQLITE_TRANSIENT);
            // An UPDATE that matches no row also ends in SQLITE_DONE, so this check does not
            // notice a missing card. It relies on the constructor having added all 20,000 codes.
            if (sqlite3_step(crd) != SQLITE_DONE) std::exit(2);
            sqlite3_reset(crd);
        }
    }
    // Saves documents from to from + count - 1 and returns the mean seconds per save. The syncs
    // per save come from the running counter syncs, read before and after. The numbers must be new
    // to this database, so callers start above kDocsOnFile.
    double saves(int from, int count, double* syncs_per_save) {
        sqlite3_stmt* begin = prepare(db, "BEGIN");
        sqlite3_stmt* commit = prepare(db, "COMMIT");
        const long syncs0 = syncs;
        const auto t = Clock::now();
        for (int d = from; d < from + count; ++d) {
            sqlite3_step(begin);
            sqlite3_reset(begin);
            add_doc(d, kDocLines, true);
            if (sqlite3_step(commit) != SQLITE_DONE) std::exit(2);
            sqlite3_reset(commit);
        }
        const double per = seconds_since(t) / count;
        *syncs_per_save = static_cast<double>(syncs - syncs0) / count;
        sqlite3_finalize(begin);
        sqlite3_finalize(commit);
        return per;
    }
};

// One save in the store; in a transaction or written through.
void store_save(Isam& isam, DocFiles& f, int doc, bool in_tx) {
    // The buffer has the size of the largest record, the card. The header and the line use its
    // first 64 and 106 bytes.
    std::uint8_t r[238], kv[128];
    // Without a transaction the same calls run one by one, which is what the transaction's cost is
    // compared with.
    if (in_tx) check(isam.isam_begin(), "begin");
    header_of(doc, r);
    check(isam.isam_add(f.hdr.file_no, r), "add header");
    for (int l = 1; l <= kDocLines; ++l) {
        // The same formula as in SqliteDocs::add_doc, so a given document touches the same cards
        // on both sides.
        const int card = (doc * 7919 + l * 104729) % kCardsOnFile;
        line_of(doc, l, card, r);
        check(isam.isam_add(f.lin.file_no, r), "add line");
        // Built just to derive the key from it; the version does not matter, since it lies outside
        // the key. The read then replaces r with the card on file.
        card_of(card, 0, r);
        isam.isam_make_key(f.crd.file_no + 1, r, kv);
        check(isam.isam_get_eq(f.crd.file_no + 1, kv, r), "read card");
        card_of(card, doc, r);
        // The rewrite is handed the file and the new bytes but no key. The card it is for is the
        // one read just above, so the two calls belong together.
        check(isam.isam_rewrite(f.crd.file_no, r), "rewrite card");
    }
    if (in_tx) check(isam.isam_commit(), "commit");
}

// The counterpart of SqliteDocs::saves: mean seconds per save, with the syncs taken from the same
// counter. The document numbers must not be on file yet, because the header key is unique.
double store_saves(Isam& isam, DocFiles& f, int from, int count, bool in_tx, double* syncs_per_save) {
    const long syncs0 = syncs;
    const auto t = Clock::now();
    for (int d = from; d < from + count; ++d) store_save(isam, f, d, in_tx);
    const double per = seconds_since(t) / count;
    *syncs_per_save = static_cast<double>(syncs - syncs0) / count;
    return per;
}

// Loads the store once and takes three measures on it in turn: unsynced in a transaction, unsynced
// without one, then synced. SQLite gets a freshly filled database for each of its two modes. The
// files stay in dir, where server_runs later picks them up.
void document_saves(const std::string& dir) {
    std::printf("\nsaving a %d-line document (header add, %d line adds, %d card rewrites) in one\n"
                "transaction, %d documents with %d lines and %d cards on file:\n",
                kDocLines, kDocLines, kDocLines, kDocsOnFile, kLinesOnFile, kCardsOnFile);
    Isam isam(dir);
    DocFiles f;
    check(isam.isam_create_files(f.hdr), "create");
    check(isam.isam_create_files(f.lin), "create");
    check(isam.isam_create_files(f.crd), "create");
    isam.isam_set_sync(false);
    std::uint8_t r[238];
    // One transaction holds the whole load of 20,000 cards, 100,000 headers and 1,000,000 lines.
    check(isam.isam_begin(), "begin");
    for (int c = 0; c < kCardsOnFile; ++c) {
        card_of(c, 0, r);
        check(isam.isam_add(f.crd.file_no, r), "add card");
    }
    for (int d = 1; d <= kDocsOnFile; ++d) {
        header_of(d, r);
        check(isam.isam_add(f.hdr.file_no, r), "add header");
        for (int l = 1; l <= kLinesOnFile / kDocsOnFile; ++l) {
            line_of(d, l, (d * 7919 + l * 104729) % kCardsOnFile, r);
            check(isam.isam_add(f.lin.file_no, r), "add line");
        }
    }
    check(isam.isam_commit(), "commit");
    // The load's own writes reach the disk before the timed saves (its
    // pages written at a checkpoint), as SQLite's do below.
    check(isam.isam_checkpoint(), "checkpoint");
    ::sync();
    // next moves past each batch so that no number is used twice: 100001 to 100300 in
    // transactions, 100301 to 100600 without, 100601 untimed, then 100602 to 100661 synced.
    int next = kDocsOnFile + 1;
    // Fewer synced saves are run than unsynced ones. The results are means per save, so they can
    // still be set side by side.
    constexpr int kNoSync = 300, kSync = 60;
    double y_off, y_loose, y_full;
    const double store_off = store_saves(isam, f, next, kNoSync, true, &y_off);
    next += kNoSync;
    const double store_loose = store_saves(isam, f, next, kNoSync, false, &y_loose);
    next += kNoSync;
    isam.isam_set_sync(true);
    store_save(isam, f, next++, true);  // the log's name reaches the disk at the first durable save
    const double store_full = store_saves(isam, f, next, kSync, true, &y_full);
    check(isam.isam_close_all(), "close");

    double sqlite_off, sqlite_full, z_off, z_full;
    {
        // The block closes this database before the next one is built, so the two do not share the
        // machine during a measure.
        SqliteDocs s(dir + "/docs_off.db", "OFF");
        sqlite_off = s.saves(kDocsOnFile + 1, kNoSync, &z_off);
    }
    {
        SqliteDocs s(dir + "/docs_full.db", "FULL");
        sqlite_full = s.saves(kDocsOnFile + 1, kSync, &z_full);
    }
    std::printf("%-46s %11s %11s %8s %16s\n", "", "store ms", "SQLite ms", "ratio", "syncs per save");
    std::printf("%-46s %11.3f %11.3f %7.2fx %7.2f %7.2f\n", "a. no sync (SQLite WAL, synchronous=OFF)",
                store_off * 1e3, sqlite_off * 1e3, sqlite_off / store_off, y_off, z_off);
    std::printf("%-46s %11.3f %11.3f %7.2fx %7.2f %7.2f\n", "b. synced (SQLite WAL, synchronous=FULL)",
                store_full * 1e3, sqlite_full * 1e3, sqlite_full / store_full, y_full, z_full);
    std::printf("transaction cost: %.3f ms in a transaction against %.3f ms written through"
                " without one: %.2fx\n",
                store_off * 1e3, store_loose * 1e3, store_off / store_loose);
}

// ---- start-up and recovery with a large posting file ----------------------------

long resident_kb() {
    // The second number in /proc/self/statm is the resident size in pages, so with 4096-byte pages
    // each counts as 4 KB. A file that cannot be read gives 0. Callers use the difference between
    // two readings.
    long pages = 0, rss = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &rss) != 2) rss = 0;
    std::fclose(f);
    return rss * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The steps build on each other: load the file, time header reads and opens, measure memory under
// look-ups, leave a committed transaction in the log, play it back, then rebuild. Recovery has to
// precede the rebuild, as it is the step that needs the pending log.
void start_up_and_recovery(const std::string& dir, int big) {
    std::printf("\nstart-up and recovery with %d postings on file:\n", big);
    const std::vector<Posting> ps = make_postings(big);
    FileDef def = posting_def();
    // A name of its own keeps this file apart from the ftrans file that main has left in the same
    // directory.
    def.name = "fbig";
    {
        Isam isam(dir);
        isam.isam_set_sync(false);
        check(isam.isam_create_files(def), "create");
        std::vector<std::uint8_t> rec(kReclen);
        check(isam.isam_begin(), "begin");
        for (const Posting& p : ps) {
            p.to_record(rec.data());
            check(isam.isam_add(def.file_no, rec), "add");
        }
        check(isam.isam_commit(), "commit");
    }
    ::sync();
    const std::string dat = dir + "/fbig.dat", idx = dir + "/fbig.idx";
    std::printf("  fbig.dat %.0f MB, fbig.idx %.0f MB\n",
                std::filesystem::file_size(dat) / 1e6, std::filesystem::file_size(idx) / 1e6);
    // A plain read of the header pages: the data file's header slot and the
    // index file's header node. Both measures: the best of five.
    double headers = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = Clock::now();
        for (const std::string& path : {dat, idx}) {
            FILE* f = std::fopen(path.c_str(), "rb");
            char buf[2048];
            if (!f || std::fread(buf, 1, sizeof buf, f) != sizeof buf) std::exit(3);
            std::fclose(f);
        }
        // The smallest of five passes counts, so a pass that had to wait for the disk or another
        // process does not set the yardstick for the opens below.
        headers = std::min(headers, seconds_since(t0));
    }
    double open_s = 1e9;
    long rss_open = 0;
    // Every pass uses a new engine, so nothing is carried over from an earlier open. The time
    // includes constructing the Isam but not closing it. For time the smallest pass is kept, for
    // memory the largest.
    for (int i = 0; i < 5; ++i) {
        const long rss0 = resident_kb();
        const auto t0 = Clock::now();
        Isam isam(dir);
        FileDef d = def;
        check(isam.isam_open_files(d), "open");
        open_s = std::min(open_s, seconds_since(t0));
        rss_open = std::max(rss_open, resident_kb() - rss0);
    }
    std::printf("  open: %.6f s against %.6f s to read the header pages (%.1fx, goal under 3x);"
                " memory +%ld KB\n",
                open_s, headers, open_s / headers, rss_open);
    // What the memory follows: 10,000 look-ups of random postings by key 1.
    {
        const long rss0 = resident_kb();
        Isam isam(dir);
        FileDef d = def;
        check(isam.isam_open_files(d), "open");
        std::vector<std::uint8_t> rec(kReclen), key(128);
        std::mt19937 rng(5);
        auto t0 = Clock::now();
        for (int i = 0; i < 10000; ++i) {
            // The postings in ps were already in memory when rss0 was read, so the growth reported
            // does not include them.
            ps[rng() % ps.size()].to_record(rec.data());
            isam.isam_make_key(d.file_no + 1, rec.data(), key.data());
            check(isam.isam_get_eq(d.file_no + 1, key.data(), rec), "look-up");
        }
        std::printf("  after 10,000 random look-ups by key 1 (%.3f s): memory +%ld MB (bound: 256 MB"
                    " per file)\n",
                    seconds_since(t0), (resident_kb() - rss0) / 1024);
    }

    // A kill after committing one more voucher of 60 lines: the log holds
    // it, the files do not.
    const pid_t child = ::fork();
    // The child leaves through _exit on every path. That skips the Isam destructor, which is how
    // the kill is imitated, and it also keeps output buffered by the parent before the fork from
    // being printed twice. The code tells the failed step: 2 open, 3 add, 4 commit.
    if (child == 0) {
        Isam isam(dir);
        FileDef d = def;
        if (isam.isam_open_files(d) != 0) _exit(2);
        std::vector<std::uint8_t> rec(kReclen);
        isam.isam_begin();
        for (int l = 0; l < 60; ++l) {
            // Entries 0 to 59 exist because main does not let the large file go below 10,000
            // postings.
            Posting p = ps[static_cast<std::size_t>(l)];
            // Copies of existing postings would clash on the unique key 1, so they get numbers
            // 9999000 to 9999059. At the default size the generator stays far below that:
            // 1,000,000 postings with at least 2 lines each make at most about 500,000 vouchers.
            std::snprintf(p.nalog, sizeof p.nalog, "%07d", 9999000 + l);
            p.to_record(rec.data());
            if (isam.isam_add(d.file_no, rec) != 0) _exit(3);
        }
        _exit(isam.isam_commit() == 0 ? 0 : 4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the killed save ended with %d\n", status);
        std::exit(1);
    }
    ::sync();  // the load's own writes are not the recovery's to flush
    // A failed look at the log counts as pending too. After the recovery, a log that cannot be
    // examined therefore stops the run instead of passing for one that was played back.
    auto pending = [&dir] {
        bool p = false;
        return WriteAheadLog::pending(dir, &p) != 0 || p;
    };
    if (!pending()) {
        std::fprintf(stderr, "no log to play back\n");
        std::exit(1);
    }
    auto t = Clock::now();
    {
        Isam isam(dir);
        check(isam.isam_recover(nullptr), "recover");
    }
    // Read after the block has ended, so closing the engine is part of the recovery time. The
    // rebuild below is measured the same way.
    const double recover_s = seconds_since(t);
    if (pending()) {
        std::fprintf(stderr, "the log was not played back\n");
        std::exit(1);
    }
    t = Clock::now();
    {
        Isam isam(dir);
        FileDef d = def;
        check(isam.isam_rebuild_files(d), "rebuild");
    }
    const double rebuild_s = seconds_since(t);
    std::printf("  recovery after a kill: %.4f s (log played back) against %.4f s for a full"
                " rebuild (%.0fx)\n",
                recover_s, rebuild_s, rebuild_s / recover_s);
}

// ---- the same on PostgreSQL -------------------------------------------------------

struct ServerRow {
    // Seconds on both sides, with files left at 0 where the file store was not timed; the table
    // then prints a dash and no ratio. The round trips are the server's.
    const char* name;
    double files, server;
    long trips, records;
};

[[noreturn]] void mismatch(const char* what, const long* got) {
    std::fprintf(stderr, "%s: the files gave %ld records, the server %ld\n", what, got[0], got[1]);
    std::exit(1);
}

// Every account's postings through the key 3 set: seconds; *trips the
// round trips it took (on the server).
double set_walk(Isam& isam, int k3, long* rows, long* trips) {
    // Walks the 500 accounts one after another: a prefix search on the first 6 bytes of key 3
    // finds the first posting, and isam_next_in_set goes on from there until it returns non-zero.
    // *rows is added to and not cleared, so the caller sets it to 0; *trips is overwritten. An
    // error ends a walk just like the end of a set, which is why the callers check the row counts.
    std::uint8_t kv[128];
    std::vector<std::uint8_t> rec(kReclen);
    const long t0 = round_trips(isam);
    const auto t = Clock::now();
    for (int a = 0; a < kAccounts; ++a) {
        std::memset(kv, 0, sizeof kv);
        std::snprintf(reinterpret_cast<char*>(kv), 7, "%06u", 100000 + static_cast<unsigned>(a) * 7);
        for (int rc = isam.isam_get_ge_prefix(k3, kv, rec, 6); rc == 0;
             rc = isam.isam_next_in_set(k3, rec)) {
            ++*rows;
        }
    }
    *trips = round_trips(isam) - t0;
    return seconds_since(t);
}

// Takes the file number itself, not a key number, and reads record by record until the first
// non-zero return. Rows and round trips are handed back as in set_walk.
double scan(Isam& isam, int file, long* rows, long* trips) {
    std::vector<std::uint8_t> rec(kReclen);
    const long t0 = round_trips(isam);
    const auto t = Clock::now();
    for (int rc = isam.isam_first(file, rec); rc == 0; rc = isam.isam_next(file, rec)) ++*rows;
    *trips = round_trips(isam) - t0;
    return seconds_since(t);
}

// The posting workloads, the document save and the reports over the large
// file on the server, against the file store in the same run. The large
// file and the document files come in by `knjiga baza uvoz`'s copy.
void server_runs(const std::string& dir, const std::vector<Posting>& ps, int big) {
    // Runs last in main because it reads what the earlier steps left in dir: ftrans from main,
    // fbig from the recovery test and the three document files. Without a server to connect to, it
    // says so and leaves the rest of the benchmark's results standing.
    BenchDatabase db("store");
    if (!db.ok()) {
        std::printf("\nPostgreSQL: not run (set KNJIGA_BENCH_DB to a server's connection string)\n");
        return;
    }
    std::printf("\nthe same on PostgreSQL (%s):\n", pg_redacted(db.conninfo()).c_str());
    std::vector<ServerRow> rows;
    std::vector<std::uint8_t> rec(kReclen);
    const int n = static_cast<int>(ps.size());
    {
        Isam files(dir);
        FileDef fdef = posting_def();
        check(files.isam_open_files(fdef), "open");
        Isam pg(".");
        db.connect(pg);
        FileDef def = posting_def();
        check(pg.isam_create_files(def), "create");
        auto t = Clock::now();
        long trips0 = round_trips(pg);
        // The last transaction may be shorter: 2,500 postings go in as 1,000, 1,000 and 500.
        for (int i = 0; i < n; i += 1000) {
            check(pg.isam_begin(), "begin");
            for (int j = i; j < std::min(n, i + 1000); ++j) {
                ps[static_cast<std::size_t>(j)].to_record(rec.data());
                check(pg.isam_add(def.file_no, rec), "add");
            }
            check(pg.isam_commit(), "commit");
        }
        const double load = seconds_since(t);
        rows.push_back({"1. load (1,000 adds per transaction)", 0, load, round_trips(pg) - trips0, n});
        std::mt19937 rng(7);
        std::uint8_t kv[128];
        // Fewer look-ups than in the SQLite comparison, at most 20,000, with the same random picks
        // for both engines.
        const int picks = std::min(n, 20000);
        std::vector<int> pick(picks);
        for (int& i : pick) i = static_cast<int>(rng() % ps.size());
        double times[2];
        long trips[2] = {0, 0};
        // Index 0 is the file store and index 1 the server, here and in times, trips and got.
        // mismatch() relies on this order too.
        Isam* both[2] = {&files, &pg};
        // Each engine has its own file number, so the key numbers are kept per engine. From key 1,
        // adding 2 gives key 3 and subtracting 1 gives the file itself.
        const int k1[2] = {fdef.file_no + 1, def.file_no + 1};
        for (int b = 0; b < 2; ++b) {
            trips0 = round_trips(*both[b]);
            t = Clock::now();
            for (int i : pick) {
                ps[static_cast<std::size_t>(i)].to_record(rec.data());
                both[b]->isam_make_key(k1[b], rec.data(), kv);
                check(both[b]->isam_get_eq(k1[b], kv, rec), "get_eq");
            }
            times[b] = seconds_since(t);
            trips[b] = round_trips(*both[b]) - trips0;
        }
        rows.push_back({"2. random look-ups on key 1", times[0], times[1], trips[1], picks});
        long got[2] = {0, 0};
        for (int b = 0; b < 2; ++b) times[b] = set_walk(*both[b], k1[b] + 2, &got[b], &trips[b]);
        if (got[0] != n || got[1] != n) mismatch("set walk", got);
        rows.push_back({"3. every account's postings (key 3 set)", times[0], times[1], trips[1], n});
        // Both walks add to the counts, so they are cleared between them.
        got[0] = got[1] = 0;
        for (int b = 0; b < 2; ++b) times[b] = scan(*both[b], k1[b] - 1, &got[b], &trips[b]);
        if (got[0] != n || got[1] != n) mismatch("scan", got);
        rows.push_back({"4. physical scan of all records", times[0], times[1], trips[1], n});
    }
    // The large posting file and the document files, copied into a
    // database of their own (a copy goes into an empty one only).
    BenchDatabase copied("big");
    if (!copied.ok()) std::exit(1);
    std::string why;
    FileDef bigdef = posting_def();
    bigdef.name = "fbig";
    DocFiles f;
    auto t = Clock::now();
    // The definitions name the files to copy, so they must agree with the ones fbig and the
    // document files were created with.
    if (pg_import_directory(copied.conninfo(), dir, {bigdef, f.hdr, f.lin, f.crd}, &why) != 0) {
        std::fprintf(stderr, "server: %s\n", why.c_str());
        std::exit(1);
    }
    const double copy_in = seconds_since(t);
    {
        Isam files(dir), pg(".");
        copied.connect(pg);
        FileDef a = bigdef, b = bigdef;
        check(files.isam_open_files(a), "open");
        check(pg.isam_open_files(b), "open");
        double times[2];
        long got[2] = {0, 0}, trips[2];
        Isam* both[2] = {&files, &pg};
        const int k3[2] = {a.file_no + 3, b.file_no + 3};
        for (int i = 0; i < 2; ++i) times[i] = set_walk(*both[i], k3[i], &got[i], &trips[i]);
        // Compared with each other and not with big, since the file also holds the 60 postings
        // that were played back after the kill.
        if (got[0] != got[1]) mismatch("large set walk", got);
        rows.push_back({"5. report over the large file (key 3 set)", times[0], times[1], trips[1], got[1]});
        got[0] = got[1] = 0;
        for (int i = 0; i < 2; ++i) times[i] = scan(*both[i], k3[i] - 3, &got[i], &trips[i]);
        rows.push_back({"6. physical scan of the large file", times[0], times[1], trips[1], got[1]});
    }
    double save_files = 0, save_server = 0, save_quick = 0;
    long save_trips = 0;
    {
        Isam files(dir), pg(".");
        copied.connect(pg);
        DocFiles ff, fp;
        for (FileDef* d : {&ff.hdr, &ff.lin, &ff.crd}) check(files.isam_open_files(*d), "open");
        for (FileDef* d : {&fp.hdr, &fp.lin, &fp.crd}) check(pg.isam_open_files(*d), "open");
        files.isam_set_sync(true);
        // Documents 150000 to 150099 go to both engines, above the last number document_saves
        // used. The saves with synchronous_commit off start at 160000, because they go into the
        // same server database.
        constexpr int kSaves = 100;
        double syncs_each = 0;  // the file store's syncs (the server's are its own)
        save_files = store_saves(files, ff, 150000, kSaves, true, &syncs_each);
        const long t0 = round_trips(pg);
        save_server = store_saves(pg, fp, 150000, kSaves, true, &syncs_each);
        // A whole-number mean; a fraction of a round trip is dropped.
        save_trips = (round_trips(pg) - t0) / kSaves;
        // Commits not waiting for the server's log to reach the disk: a
        // crash of the server may lose the last saves, never half of one.
        Isam quick(".");
        copied.connect(quick, "options='-c synchronous_commit=off'");
        DocFiles fq;
        for (FileDef* d : {&fq.hdr, &fq.lin, &fq.crd}) check(quick.isam_open_files(*d), "open");
        save_quick = store_saves(quick, fq, 160000, kSaves, true, &syncs_each);
    }
    std::printf("%-44s %10s %10s %8s %12s\n", "", "files s", "server s", "ratio", "round trips");
    for (const ServerRow& r : rows) {
        if (r.files > 0) {
            std::printf("%-44s %10.4f %10.4f %7.2fx %12ld\n", r.name, r.files, r.server, r.server / r.files, r.trips);
        } else {
            std::printf("%-44s %10s %10.4f %8s %12ld\n", r.name, "-", r.server, "", r.trips);
        }
    }
    std::printf("(ratio = server time / file store time; goal for the reports (3, 5): under 3x;\n"
                " round trips of a walk: records / %d at most, never one per record)\n", kPgBatch);
    std::printf("copy in (COPY) of %d + document files: %.2f s\n", big, copy_in);
    std::printf("a %d-line document saved in one transaction, synced: files %.3f ms, server %.3f ms"
                " (goal under 2 ms), %ld round trips a save\n",
                kDocLines, save_files * 1e3, save_server * 1e3, save_trips);
    std::printf("the same with synchronous_commit=off: %.3f ms\n", save_quick * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number counts as 0 and is raised to 1,000.
    const int n = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 200000;
    // mkdtemp writes the chosen name into this array and returns a pointer to it, so it cannot be
    // a string literal.
    char tmpl[] = "/tmp/knjiga_bench_XXXXXX";
    const char* dir_c = ::mkdtemp(tmpl);
    if (!dir_c) return 1;
    const std::string dir = dir_c;
    std::printf("store benchmark: %d postings of %d bytes, 4 keys, in %s\n", n, kReclen, dir.c_str());
    const std::vector<Posting> ps = make_postings(n);
    std::vector<Row> rows;
    std::vector<std::uint8_t> rec(kReclen);
    std::uint8_t sink[64];
    // Results read from both engines are added in here. Being volatile, it forces the additions to
    // happen, so the compiler cannot drop the reads that feed them.
    volatile double keep = 0;

    // 1. Load one by one (the files are closed at the end: the time includes
    // writing the indexes back).
    Isam isam(dir);
    FileDef def = posting_def();
    auto t = Clock::now();
    check(isam.isam_create_files(def), "create");
    for (const Posting& p : ps) {
        p.to_record(rec.data());
        check(isam.isam_add(def.file_no, rec), "add");
    }
    check(isam.isam_close_files(def), "close");
    const double store_load = seconds_since(t);
    sqlite3* db = open_sqlite(dir + "/one_by_one.db");
    const double sqlite_each = sqlite_load(db, ps, false);
    sqlite3_close(db);
    db = open_sqlite(dir + "/bench.db");
    const double sqlite_txn = sqlite_load(db, ps, true);
    rows.push_back({"1. load, vs one INSERT per statement", store_load, sqlite_each});
    rows.push_back({"1. load, vs one transaction", store_load, sqlite_txn});

    check(isam.isam_open_files(def), "open");
    // Taken after the file has been reopened, from the def that the open call was given.
    const int k1 = def.file_no + 1, k3 = def.file_no + 3;

    // 2. Random look-ups on key 1.
    std::mt19937 rng(7);
    // Picks are drawn once, before the clock starts, and used for both engines, so both look up
    // the same postings in the same order.
    std::vector<int> picks(n);
    for (int& i : picks) i = static_cast<int>(rng() % ps.size());
    std::uint8_t kv[128];
    t = Clock::now();
    for (int i : picks) {
        // The record serves as the source of the key and is then overwritten by the one found.
        ps[i].to_record(rec.data());
        isam.isam_make_key(k1, rec.data(), kv);
        check(isam.isam_get_eq(k1, kv, rec), "get_eq");
        keep = keep + rec[87];
    }
    const double store_get = seconds_since(t);
    sqlite3_stmt* sel = prepare(db, "SELECT * FROM ftrans WHERE ntip=? AND nalog=? AND rbr=?");
    t = Clock::now();
    for (int i : picks) {
        const Posting& p = ps[i];
        sqlite3_bind_text(sel, 1, &p.ntip, 1, SQLITE_STATIC);
        sqlite3_bind_text(sel, 2, p.nalog, -1, SQLITE_STATIC);
        sqlite3_bind_int(sel, 3, p.rbr);
        if (sqlite3_step(sel) != SQLITE_ROW) return 1;
        keep = keep + read_row(sel, sink);
        sqlite3_reset(sel);
    }
    const double sqlite_get = seconds_since(t);
    sqlite3_finalize(sel);
    rows.push_back({"2. random look-ups on key 1", store_get, sqlite_get});

    // 3. Every account's postings through a key 3 prefix set.
    std::vector<std::string> accounts;
    // The list is built ahead so that formatting the numbers is not timed on either side.
    for (int a = 0; a < kAccounts; ++a) {
        char k[8];
        std::snprintf(k, sizeof k, "%06u", 100000 + static_cast<unsigned>(a) * 7);
        accounts.push_back(k);
    }
    long store_rows = 0, sqlite_rows = 0;
    t = Clock::now();
    for (const std::string& a : accounts) {
        std::memset(kv, 0, sizeof kv);
        std::memcpy(kv, a.data(), 6);
        for (int rc = isam.isam_get_ge_prefix(k3, kv, rec, 6); rc == 0;
             rc = isam.isam_next_in_set(k3, rec)) {
            ++store_rows;
        }
    }
    const double store_set = seconds_since(t);
    // The ORDER BY repeats the columns of ft3, so SQLite can read the rows in order from that
    // index, as the store does with key 3.
    sel = prepare(db, "SELECT * FROM ftrans WHERE konto=? ORDER BY konto, dkey, nalog, rbr");
    t = Clock::now();
    for (const std::string& a : accounts) {
        sqlite3_bind_text(sel, 1, a.c_str(), -1, SQLITE_STATIC);
        while (sqlite3_step(sel) == SQLITE_ROW) {
            keep = keep + read_row(sel, sink);
            ++sqlite_rows;
        }
        sqlite3_reset(sel);
    }
    const double sqlite_set = seconds_since(t);
    sqlite3_finalize(sel);
    // The list covers every account the generator can produce, so both walks must meet each
    // posting once. Any other total means the times do not measure the same work.
    if (store_rows != n || sqlite_rows != n) {
        std::fprintf(stderr, "set walk found %ld / %ld rows\n", store_rows, sqlite_rows);
        return 1;
    }
    rows.push_back({"3. every account's postings (key 3 set)", store_set, sqlite_set});

    // 4. Physical scan.
    long count = 0;
    t = Clock::now();
    for (int rc = isam.isam_first(def.file_no, rec); rc == 0;
         rc = isam.isam_next(def.file_no, rec)) {
        ++count;
    }
    const double store_scan = seconds_since(t);
    // With no ORDER BY or condition SQLite reads the table itself, the nearest match to the
    // store's scan in file order.
    sel = prepare(db, "SELECT * FROM ftrans");
    t = Clock::now();
    while (sqlite3_step(sel) == SQLITE_ROW) keep = keep + read_row(sel, sink);
    const double sqlite_scan = seconds_since(t);
    sqlite3_finalize(sel);
    if (count != n) return 1;
    rows.push_back({"4. physical scan of all records", store_scan, sqlite_scan});

    // 5. Rebuild of all four indexes.
    check(isam.isam_close_files(def), "close");
    t = Clock::now();
    check(isam.isam_rebuild_files(def), "rebuild");
    const double store_rebuild = seconds_since(t);
    // The drops stay outside the timing, so the figure covers building the indexes from the rows,
    // as the store's rebuild does.
    sql(db, "DROP INDEX ft1");
    sql(db, "DROP INDEX ft2");
    sql(db, "DROP INDEX ft3");
    sql(db, "DROP INDEX ft4");
    t = Clock::now();
    for (const char* s : kIndexes) sql(db, s);
    const double sqlite_rebuild = seconds_since(t);
    rows.push_back({"5. rebuild of the four indexes", store_rebuild, sqlite_rebuild});
    sqlite3_close(db);

    std::printf("\n%-42s %12s %12s %10s\n", "", "store s", "SQLite s", "ratio");
    for (const Row& r : rows) {
        std::printf("%-42s %12.4f %12.4f %9.1fx\n", r.name, r.store, r.sqlite, r.sqlite / r.store);
    }
    std::printf("\n(ratio = SQLite time / store time; above 1 the store is faster)\n");

    // The lower limit of 10,000 also ensures that the recovery test finds the 60 postings it
    // copies.
    const int big = argc > 2 ? std::max(10000, std::atoi(argv[2])) : 1000000;
    // The order matters: server_runs copies the files that the two calls before it leave in dir.
    document_saves(dir);
    start_up_and_recovery(dir, big);
    server_runs(dir, ps, big);
    std::error_code ec;
    // The overload with an error code does not throw, so a directory that cannot be removed does
    // not turn a finished run into a failed one.
    std::filesystem::remove_all(dir, ec);
    // The values added to keep are not negative, so the result is 0. The comparison is there to
    // use keep once more.
    return keep < -1 ? 1 : 0;
}
