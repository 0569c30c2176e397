#pragma once
// Shared by the benchmarks that race the store against SQLite: timing, and
// the calls whose failure ends the benchmark with a message.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace knjiga::bench {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// A store call that must succeed.
inline void check(int rc, const char* what) {
    if (rc != 0) {
        std::fprintf(stderr, "store: %s failed with %d\n", what, rc);
        std::exit(1);
    }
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

}  // namespace knjiga::bench
