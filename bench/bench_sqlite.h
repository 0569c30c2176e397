#pragma once
// Shared by the benchmarks that race the store against SQLite: timing, and
// the calls whose failure ends the benchmark with a message.
#include <sqlite3.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "report/row_format.h"

namespace knjiga::bench {

// Every fdatasync and fsync of the process, the store's and SQLite's alike
// (each benchmark is one translation unit; the libc calls are taken below).
inline long syncs = 0;

// The page cache SQLite gets: as large as one of the store's files has
// (256 MB), given as KiB.
inline constexpr int kSqliteCacheKib = 256 * 1024;

// SQLite at its strongest for saves: write-ahead logging, synced at every
// commit when `durable` (synchronous=FULL), not at all otherwise, and the
// store's cache size.
inline void sqlite_strongest(sqlite3* db, bool durable);

// A report row written through the report engine's row formatter (the one
// the store's side prints with), so a report's ratio does not measure two
// formatters.
inline void rowf(std::FILE* f, const char* format, ...) __attribute__((format(printf, 2, 3)));

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// A store call that must succeed.
inline void check(int rc, const char* what) {
    if (rc != 0) {
        std::fprintf(stderr, "store: %s failed with %d\n", what, rc);
        std::exit(1);
    }
}

// A whole file's bytes (a report's output, to compare both sides').
inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void sql(sqlite3* db, const char* s) {
    char* err = nullptr;
    if (sqlite3_exec(db, s, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s: %s\n", s, err ? err : "?");
        std::exit(1);
    }
}

inline sqlite3_stmt* prepare(sqlite3* db, const char* s) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, s, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s: %s\n", s, sqlite3_errmsg(db));
        std::exit(1);
    }
    return st;
}

inline void rowf(std::FILE* f, const char* format, ...) {
    static std::string row;
    row.clear();
    va_list args;
    va_start(args, format);
    append_format(row, format, args);
    va_end(args);
    std::fwrite(row.data(), 1, row.size(), f);
}

inline void sqlite_strongest(sqlite3* db, bool durable) {
    sql(db, "PRAGMA journal_mode=WAL");
    sql(db, durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
    sql(db, ("PRAGMA cache_size=-" + std::to_string(kSqliteCacheKib)).c_str());
}

}  // namespace knjiga::bench

extern "C" int fdatasync(int fd) {
    ++knjiga::bench::syncs;
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}
extern "C" int fsync(int fd) {
    ++knjiga::bench::syncs;
    return static_cast<int>(::syscall(SYS_fsync, fd));
}
