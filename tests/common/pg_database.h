#pragma once
// A database of its own for one test on the test server (./test starts
// it and exports KNJIGA_TEST_DB, see scripts/pg_test_server.sh); dropped
// at the end. Without the server the test fails: it never skips.
//
// Store tests run on both backends: Backend names one, and open_store
// points an Isam at it (the server: this test's database).
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ostream>
#include <string>

#include "store/isam.h"

namespace knjiga::test {

inline std::string test_server() {
    const char* s = std::getenv("KNJIGA_TEST_DB");
    return s ? s : "";
}

class PgDatabase {
public:
    PgDatabase() {
        static std::atomic<int> counter{0};
        name_ = "kt_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        if (test_server().empty()) {
            ADD_FAILURE() << "KNJIGA_TEST_DB is not set: run the tests through ./test, which starts "
                             "the test server";
            return;
        }
        ok_ = exec(test_server(), "CREATE DATABASE " + name_);
        if (!ok_) ADD_FAILURE() << "cannot make the test database " << name_;
    }
    ~PgDatabase() {
        if (ok_) exec(test_server(), "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    }
    PgDatabase(const PgDatabase&) = delete;
    PgDatabase& operator=(const PgDatabase&) = delete;

    bool ok() const { return ok_; }
    std::string conninfo() const { return test_server() + " dbname=" + name_; }
    // Runs SQL on this database (each statement as given); true when it went.
    bool sql(const std::string& text) const { return exec(conninfo(), text); }

    static bool exec(const std::string& conninfo, const std::string& text) {
        PGconn* c = PQconnectdb(conninfo.c_str());
        bool good = PQstatus(c) == CONNECTION_OK;
        if (good) {
            for (std::size_t at = 0; at < text.size();) {
                std::size_t end = text.find("; ", at);
                if (end == std::string::npos) end = text.size();
                PGresult* r = PQexec(c, text.substr(at, end - at).c_str());
                const ExecStatusType st = PQresultStatus(r);
                good = good && (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK);
                PQclear(r);
                at = end + 2;
            }
        }
        PQfinish(c);
        return good;
    }

private:
    std::string name_;
    bool ok_ = false;
};

enum class Backend { kFiles, kServer };

inline std::ostream& operator<<(std::ostream& os, Backend b) {
    return os << (b == Backend::kFiles ? "Files" : "Server");
}

inline std::string backend_name(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::kFiles ? "Files" : "Server";
}

// Points isam at the backend: nothing for the files, this test's database
// for the server. 0 or the connection's code.
inline int open_store(Isam& isam, Backend b, const PgDatabase* db) {
    if (b == Backend::kFiles) return 0;
    if (!db || !db->ok()) return kIsamIoError;
    std::string why;
    const int rc = isam.isam_connect(db->conninfo(), &why);
    if (rc != 0) ADD_FAILURE() << "connect: " << why;
    return rc;
}

}  // namespace knjiga::test
