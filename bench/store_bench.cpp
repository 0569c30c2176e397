// Benchmark of the data store against SQLite 3 on one workload: 200,000
// postings shaped like the ledger's posting records (106 bytes, four keys).
// Not a test: it prints timings and the ratios SQLite time / store time
// (above 1 means the store is faster).
//   bench_store [postings]
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "store/filedef.h"
#include "bench_sqlite.h"
#include "store/isam.h"

namespace {

using namespace knjiga;
using namespace knjiga::bench;

// Posting layout: voucher number (0, 8), date "ddmmyy" (8, 7), account
// (15, 7), description (22, 41), partner (73, 7), line number (87, 1),
// voucher type (88, 1), debit (90, 8), credit (98, 8).
constexpr std::uint16_t kReclen = 106;

KeyDef key(std::vector<KeySegment> segs, bool dup) {
    KeyDef k;
    k.segments = std::move(segs);
    k.dup = dup;
    for (auto& s : k.segments) k.length = static_cast<std::uint16_t>(k.length + s.length);
    if (dup) k.length = static_cast<std::uint16_t>(k.length + 4);
    return k;
}

FileDef posting_def() {
    FileDef d;
    d.name = "ftrans";
    d.reclen = kReclen;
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
    std::string dkey() const { return std::string{date[4], date[5], date[2], date[3], date[0], date[1]}; }
    void to_record(std::uint8_t* r) const {
        std::memset(r, 0, kReclen);
        std::memcpy(r + 0, nalog, 8);
        std::memcpy(r + 8, date, 7);
        std::memcpy(r + 15, konto, 7);
        std::memcpy(r + 22, opis, 41);
        std::memcpy(r + 73, kupdob, 7);
        r[87] = static_cast<std::uint8_t>(rbr);
        r[88] = static_cast<std::uint8_t>(ntip);
        std::memcpy(r + 90, &dug, 8);
        std::memcpy(r + 98, &pot, 8);
    }
};

constexpr int kAccounts = 500;

std::vector<Posting> make_postings(int n) {
    std::mt19937 rng(42);
    std::vector<Posting> out(n);
    int voucher = 0, line = 0, lines_in_voucher = 0;
    for (int i = 0; i < n; ++i) {
        if (line == lines_in_voucher) {
            ++voucher;
            line = 0;
            lines_in_voucher = 2 + static_cast<int>(rng() % 17);
        }
        Posting& p = out[i];
        std::snprintf(p.nalog, sizeof p.nalog, "%07u", static_cast<unsigned>(voucher) % 10000000u);
        std::snprintf(p.date, sizeof p.date, "%02u%02u%02u", 1 + static_cast<unsigned>(rng() % 28),
                      1 + static_cast<unsigned>(rng() % 12), static_cast<unsigned>(97 + rng() % 3) % 100);
        std::snprintf(p.konto, sizeof p.konto, "%06u", 100000 + static_cast<unsigned>(rng() % kAccounts) * 7);
        std::snprintf(p.opis, sizeof p.opis, "Knjizenje %d stavka %d", voucher, line + 1);
        std::snprintf(p.kupdob, sizeof p.kupdob, "%06u", static_cast<unsigned>(rng() % 2000));
        p.rbr = ++line;
        p.ntip = "PUIK"[voucher % 4];
        p.dug = (rng() % 100000) / 100.0;
        p.pot = (rng() % 100000) / 100.0;
    }
    return out;
}

const char* kCreateTable =
    "CREATE TABLE ftrans(nalog TEXT, date TEXT, dkey TEXT, konto TEXT, opis TEXT, kupdob TEXT,"
    " rbr INTEGER, ntip TEXT, dug REAL, pot REAL)";
const char* kIndexes[] = {
    "CREATE UNIQUE INDEX ft1 ON ftrans(ntip, nalog, rbr)",
    "CREATE INDEX ft2 ON ftrans(dkey, nalog, rbr)",
    "CREATE INDEX ft3 ON ftrans(konto, dkey, nalog, rbr)",
    "CREATE INDEX ft4 ON ftrans(konto, kupdob, dkey, nalog, rbr)",
};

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

double sqlite_load(sqlite3* db, const std::vector<Posting>& ps, bool one_transaction) {
    sqlite3_stmt* ins = prepare(db, "INSERT INTO ftrans VALUES(?,?,?,?,?,?,?,?,?,?)");
    const auto t = Clock::now();
    if (one_transaction) sql(db, "BEGIN");
    for (const Posting& p : ps) {
        const std::string dk = p.dkey();
        sqlite3_bind_text(ins, 1, p.nalog, -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 2, p.date, -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 3, dk.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 4, p.konto, -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 5, p.opis, -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 6, p.kupdob, -1, SQLITE_STATIC);
        sqlite3_bind_int(ins, 7, p.rbr);
        sqlite3_bind_text(ins, 8, &p.ntip, 1, SQLITE_STATIC);
        sqlite3_bind_double(ins, 9, p.dug);
        sqlite3_bind_double(ins, 10, p.pot);
        if (sqlite3_step(ins) != SQLITE_DONE) std::exit(1);
        sqlite3_reset(ins);
    }
    if (one_transaction) sql(db, "COMMIT");
    const double s = seconds_since(t);
    sqlite3_finalize(ins);
    return s;
}

// Reads every column of a result row, as a program copying a record would.
double read_row(sqlite3_stmt* st, std::uint8_t* sink) {
    double sum = 0;
    for (int c = 0; c < 10; ++c) {
        if (c == 6 || c >= 8) {
            sum += sqlite3_column_double(st, c);
        } else {
            const unsigned char* s = sqlite3_column_text(st, c);
            const int n = sqlite3_column_bytes(st, c);
            std::memcpy(sink, s, std::min(n, 40));
        }
    }
    return sum;
}

struct Row {
    const char* name;
    double store, sqlite;
};

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 200000;
    char tmpl[] = "/tmp/knjiga_bench_XXXXXX";
    const char* dir_c = ::mkdtemp(tmpl);
    if (!dir_c) return 1;
    const std::string dir = dir_c;
    std::printf("store benchmark: %d postings of %d bytes, 4 keys, in %s\n", n, kReclen, dir.c_str());
    const std::vector<Posting> ps = make_postings(n);
    std::vector<Row> rows;
    std::vector<std::uint8_t> rec(kReclen);
    std::uint8_t sink[64];
    volatile double keep = 0;

    // 1. Load one by one (the files are closed at the end: the time includes
    // writing the indexes back).
    Isam isam(dir);
    FileDef def = posting_def();
    auto t = Clock::now();
    check(isam.isam_create_files(def), "create");
    for (const Posting& p : ps) {
        p.to_record(rec.data());
        check(isam.isam_add(def.file_no, rec.data()), "add");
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
    const int k1 = def.file_no + 1, k3 = def.file_no + 3;

    // 2. Random look-ups on key 1.
    std::mt19937 rng(7);
    std::vector<int> picks(n);
    for (int& i : picks) i = static_cast<int>(rng() % ps.size());
    std::uint8_t kv[128];
    t = Clock::now();
    for (int i : picks) {
        ps[i].to_record(rec.data());
        isam.isam_make_key(k1, rec.data(), kv);
        check(isam.isam_get_eq(k1, kv, rec.data()), "get_eq");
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
        for (int rc = isam.isam_get_ge_prefix(k3, kv, rec.data(), 6); rc == 0;
             rc = isam.isam_next_in_set(k3, rec.data())) {
            ++store_rows;
        }
    }
    const double store_set = seconds_since(t);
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
    if (store_rows != n || sqlite_rows != n) {
        std::fprintf(stderr, "set walk found %ld / %ld rows\n", store_rows, sqlite_rows);
        return 1;
    }
    rows.push_back({"3. every account's postings (key 3 set)", store_set, sqlite_set});

    // 4. Physical scan.
    long count = 0;
    t = Clock::now();
    for (int rc = isam.isam_first(def.file_no, rec.data()); rc == 0;
         rc = isam.isam_next(def.file_no, rec.data())) {
        ++count;
    }
    const double store_scan = seconds_since(t);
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
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return keep < -1 ? 1 : 0;
}
