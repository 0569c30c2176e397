#pragma once
// Shared by the benchmarks that also run on PostgreSQL: a fresh database
// on the server KNJIGA_BENCH_DB names (a libpq connection string to a
// database the role may create databases from, e.g. a local socket:
// "host=/run/postgresql dbname=postgres"), dropped at the end. Without
// KNJIGA_BENCH_DB the server part is left out and says so.
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "store/isam.h"
#include "store/pg_store.h"

namespace knjiga::bench {

inline bool server_sql(const std::string& conninfo, const std::string& text) {
    PGconn* c = PQconnectdb(conninfo.c_str());
    bool ok = PQstatus(c) == CONNECTION_OK;
    if (ok) {
        PGresult* r = PQexec(c, text.c_str());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        if (!ok) std::fprintf(stderr, "server: %s: %s", text.c_str(), PQerrorMessage(c));
        PQclear(r);
    } else {
        std::fprintf(stderr, "server: %s", PQerrorMessage(c));
    }
    PQfinish(c);
    return ok;
}

class BenchDatabase {
public:
    explicit BenchDatabase(const char* tag) {
        const char* s = std::getenv("KNJIGA_BENCH_DB");
        if (!s || !*s) return;
        server_ = s;
        name_ = std::string("knjiga_bench_") + tag + "_" + std::to_string(::getpid());
        ok_ = server_sql(server_, "CREATE DATABASE " + name_);
    }
    ~BenchDatabase() {
        if (ok_) server_sql(server_, "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    }
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;
    bool ok() const { return ok_; }
    std::string conninfo() const { return server_ + " dbname=" + name_; }
    // Points isam at the database; ends the benchmark when it cannot.
    // `options`: more of the connection string (e.g. "options='-c synchronous_commit=off'").
    void connect(Isam& isam, const std::string& options = "") const {
        std::string why;
        if (isam.isam_connect(conninfo() + " " + options, &why) != 0) {
            std::fprintf(stderr, "server: %s\n", why.c_str());
            std::exit(1);
        }
    }

private:
    std::string server_, name_;
    bool ok_ = false;
};

inline long round_trips(Isam& isam) { return isam.isam_server() ? isam.isam_server()->round_trips() : 0; }

}  // namespace knjiga::bench
