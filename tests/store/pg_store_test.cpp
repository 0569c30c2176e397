// The store on a database server: what only a server has (transactions
// between seats, record and books locks, numbers drawn by two seats, the
// schema version, a connection lost in the middle of a save, a refused
// connection), the copies in and out byte for byte, and the round trips
// a walk costs.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <stdlib.h>

#include <cstring>
#include <random>
#include <thread>

#include "common/pg_database.h"
#include "store/file_defs.h"
#include "store/isam_codes.h"
#include "store/pg_copy.h"
#include "store/pg_store.h"
#include "store_fixture.h"

namespace knjiga {
namespace {

using test::line_def;
using test::line_rec;
using test::PgDatabase;
using test::TempDir;
using Rec = std::vector<std::uint8_t>;

// A seat: one program's store on the test's database, the line file open.
struct Seat {
    Isam isam{"."};
    FileDef lines = line_def();
    explicit Seat(const PgDatabase& db, bool create = false) {
        std::string why;
        EXPECT_EQ(isam.isam_connect(db.conninfo(), &why), 0) << why;
        EXPECT_EQ(create ? isam.isam_create_files(lines) : isam.isam_open_files(lines), 0);
    }
    int add(const std::string& doc, int line, const std::string& partner = "p") {
        return isam.isam_add(lines.file_no, line_rec(doc, line, partner));
    }
    int find(const std::string& doc, int line, Rec* r) {
        std::uint8_t k[128];
        isam.isam_make_key(lines.file_no + 1, line_rec(doc, line, "").data(), k);
        return isam.isam_get_eq(lines.file_no + 1, k, *r);
    }
};

class PgStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.ok()); }
    PgDatabase db;
};

TEST_F(PgStoreTest, ASaveIsSeenByTheOtherSeatOnlyWhenCommitted) {
    Seat a(db, true), b(db);
    Rec r(32);
    ASSERT_EQ(a.isam.isam_begin(), 0);
    ASSERT_EQ(a.add("D1", 1), 0);
    ASSERT_EQ(a.add("D1", 2), 0);
    EXPECT_EQ(a.find("D1", 2, &r), 0) << "the saving seat reads its own save";
    EXPECT_EQ(b.find("D1", 1, &r), 101);
    ASSERT_EQ(a.isam.isam_commit(), 0);
    EXPECT_EQ(b.find("D1", 2, &r), 0);
    EXPECT_EQ(b.isam.isam_record_count(b.lines.file_no), 2);
}

TEST_F(PgStoreTest, RollbackUndoesTheSaveAndPutsTheCurrentRecordBack) {
    Seat a(db, true);
    ASSERT_EQ(a.add("D1", 1), 0);
    Rec r(32), current(32);
    ASSERT_EQ(a.isam.isam_first(a.lines.file_no + 1, current), 0);
    ASSERT_EQ(a.isam.isam_begin(), 0);
    ASSERT_EQ(a.add("D2", 1), 0);
    ASSERT_EQ(a.isam.isam_delete(a.lines.file_no), 0);
    EXPECT_EQ(a.isam.isam_add(a.lines.file_no, line_rec("D1", 1, "x")), kIsamDuplicate);
    EXPECT_TRUE(a.isam.isam_in_transaction()) << "a refused add leaves the save to the caller";
    ASSERT_EQ(a.isam.isam_rollback(), 0);
    EXPECT_EQ(a.isam.isam_record_count(a.lines.file_no), 1);
    ASSERT_EQ(a.isam.isam_reread(a.lines.file_no, r), 0);
    EXPECT_EQ(r, current);
    EXPECT_EQ(a.isam.isam_commit(), kIsamBadArgument);
    EXPECT_EQ(a.isam.isam_rollback(), kIsamBadArgument);
    ASSERT_EQ(a.isam.isam_begin(), 0);
    EXPECT_EQ(a.isam.isam_begin(), kIsamBadArgument);
    EXPECT_EQ(a.isam.isam_close_files(a.lines), 0) << "nothing was changed in it yet";
}

TEST_F(PgStoreTest, ARecordHeldByOneSeatIsRefusedToTheOther) {
    Seat a(db, true), b(db);
    ASSERT_EQ(a.add("D1", 1), 0);
    Rec r(32);
    ASSERT_EQ(a.find("D1", 1, &r), 0);
    ASSERT_EQ(b.find("D1", 1, &r), 0);
    ASSERT_EQ(a.isam.isam_lock_record(a.lines.file_no), 0);
    EXPECT_EQ(b.isam.isam_lock_record(b.lines.file_no), kIsamInUse);
    ASSERT_EQ(a.isam.isam_unlock_record(a.lines.file_no), 0);
    EXPECT_EQ(b.isam.isam_lock_record(b.lines.file_no), 0);
    // A seat that ends lets go of what it held.
    {
        Seat c(db);
        ASSERT_EQ(c.add("D2", 1), 0);
        ASSERT_EQ(c.isam.isam_lock_record(c.lines.file_no), 0);
        ASSERT_EQ(a.find("D2", 1, &r), 0);
        EXPECT_EQ(a.isam.isam_lock_record(a.lines.file_no), kIsamInUse);
    }
    EXPECT_EQ(a.isam.isam_lock_record(a.lines.file_no), 0);
}

TEST_F(PgStoreTest, BooksHeldAloneStopTheOthersSaves) {
    Seat a(db, true), b(db);
    ASSERT_EQ(a.isam.isam_lock_books(true), 0);
    EXPECT_EQ(b.isam.isam_lock_books(true), kIsamInUse);
    EXPECT_EQ(b.add("D1", 1), kIsamInUse);
    EXPECT_EQ(a.add("D2", 1), 0) << "the seat that holds the books saves";
    ASSERT_EQ(a.isam.isam_lock_books(false), 0);
    EXPECT_EQ(b.add("D1", 1), 0);
    // A save in flight keeps the books from a bulk run.
    ASSERT_EQ(b.isam.isam_begin(), 0);
    ASSERT_EQ(b.add("D3", 1), 0);
    EXPECT_EQ(a.isam.isam_lock_books(true), kIsamInUse);
    ASSERT_EQ(b.isam.isam_commit(), 0);
    EXPECT_EQ(a.isam.isam_lock_books(true), 0);
}

// Two seats drawing document numbers as a register does (the last number
// plus one, again on a duplicate): every number once, every document whole.
TEST_F(PgStoreTest, TwoSeatsDrawingNumbersNeverShareOne) {
    { Seat make(db, true); }
    constexpr int kEach = 40;
    auto clerk = [&](const char* partner, int* saved) {
        Seat s(db);
        Rec r(32);
        for (int i = 0; i < kEach; ++i) {
            for (int attempt = 0; attempt < 50; ++attempt) {
                int next = 1;
                if (s.isam.isam_last(s.lines.file_no + 1, r) == 0) next = std::atoi(reinterpret_cast<char*>(r.data())) + 1;
                char doc[12];
                std::snprintf(doc, sizeof doc, "%07d", next);
                ASSERT_EQ(s.isam.isam_begin(), 0);
                int rc = s.add(doc, 1, partner);
                if (rc == 0) rc = s.add(doc, 2, partner);
                if (rc == 0) rc = s.isam.isam_commit();
                else s.isam.isam_rollback();
                if (rc == 0) {
                    ++*saved;
                    break;
                }
                ASSERT_TRUE(rc == kIsamDuplicate || rc == kIsamInUse) << rc;
            }
        }
    };
    int saved_a = 0, saved_b = 0;
    std::thread ta(clerk, "alfa", &saved_a), tb(clerk, "beta", &saved_b);
    ta.join();
    tb.join();
    EXPECT_EQ(saved_a, kEach);
    EXPECT_EQ(saved_b, kEach);
    Seat check(db);
    const auto all = test::walk(check.isam, check.lines.file_no + 1, 32);
    ASSERT_EQ(all.size(), 4u * kEach);
    for (std::size_t i = 0; i < all.size(); i += 2) {
        // Both lines of one number, of one clerk.
        EXPECT_EQ(std::memcmp(all[i].data(), all[i + 1].data(), 8), 0);
        EXPECT_EQ(std::memcmp(all[i].data() + 10, all[i + 1].data() + 10, 12), 0);
        EXPECT_EQ(std::atoi(reinterpret_cast<const char*>(all[i].data())), static_cast<int>(i / 2 + 1));
    }
}

TEST_F(PgStoreTest, ADatabaseOfAnotherVersionIsRefused) {
    { Seat make(db, true); }
    ASSERT_TRUE(db.sql("UPDATE knjiga_schema SET version = 99"));
    Isam isam(".");
    std::string why;
    EXPECT_EQ(isam.isam_connect(db.conninfo(), &why), kIsamVersion);
    EXPECT_NE(why.find("99"), std::string::npos) << why;
    FileDef d = line_def();
    EXPECT_EQ(isam.isam_open_files(d), kIsamNotFound) << "still on the (empty) directory";
    // Tables of someone else's without our version table: refused too.
    PgDatabase other;
    ASSERT_TRUE(other.sql("CREATE TABLE knjiga_files (x int)"));
    Isam second(".");
    EXPECT_EQ(second.isam_connect(other.conninfo(), &why), kIsamVersion);
}

TEST_F(PgStoreTest, AConnectionLostInTheMiddleOfASaveLeavesNothingOfIt) {
    Seat a(db, true);
    ASSERT_EQ(a.add("D1", 1), 0);
    ASSERT_EQ(a.isam.isam_begin(), 0);
    ASSERT_EQ(a.add("D2", 1), 0);
    ASSERT_EQ(a.add("D2", 2), 0);
    // The server ends the seat's session, as when it is stopped.
    ASSERT_TRUE(db.sql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                       " WHERE datname = current_database() AND pid <> pg_backend_pid()"));
    EXPECT_EQ(a.add("D2", 3), kIsamIoError);
    EXPECT_EQ(a.isam.isam_commit(), kIsamIoError);
    EXPECT_FALSE(a.isam.isam_in_transaction());
    Rec r(32);
    EXPECT_EQ(a.isam.isam_first(a.lines.file_no + 1, r), kIsamIoError);
    EXPECT_EQ(a.isam.isam_close_all(), 0) << "the program can still end cleanly";
    Seat b(db);
    EXPECT_EQ(b.isam.isam_record_count(b.lines.file_no), 1);
    EXPECT_EQ(b.find("D2", 1, &r), 101);
}

// A save's writes that nothing but a failed transaction can refuse (adds
// to a file without a unique key, rewrites that keep the unique keys,
// deletes) go out in one pipeline; one that fails there fails the commit,
// and nothing of the save is kept.
TEST_F(PgStoreTest, ASaveGoesOutInOnePipelineAndAFailureThereFailsTheCommit) {
    Seat a(db, true), b(db);
    FileDef log = line_def("log");
    for (KeyDef& k : log.keys) {
        if (!k.dup) k.length = static_cast<std::uint16_t>(k.length + 4);
        k.dup = true;
    }
    ASSERT_EQ(a.isam.isam_create_files(log), 0);
    ASSERT_EQ(a.add("D1", 1), 0);
    Rec r(32);
    // Once: each statement is prepared at its first use on a connection.
    ASSERT_EQ(a.isam.isam_begin(), 0);
    ASSERT_EQ(a.isam.isam_add(log.file_no, line_rec("K", 1, "p")), 0);
    ASSERT_EQ(a.isam.isam_reread(log.file_no, r), 0);
    ASSERT_EQ(a.find("D1", 1, &r), 0);
    ASSERT_EQ(a.isam.isam_rewrite(a.lines.file_no, r), 0);
    ASSERT_EQ(a.isam.isam_rollback(), 0);
    ASSERT_EQ(a.find("D1", 1, &r), 0);
    const long before = a.isam.isam_server()->round_trips();
    ASSERT_EQ(a.isam.isam_begin(), 0);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.isam.isam_add(log.file_no, line_rec("L", i, "p")), 0);
    Rec changed = line_rec("D1", 1, "novi");
    ASSERT_EQ(a.isam.isam_rewrite(a.lines.file_no, changed), 0);
    ASSERT_EQ(a.isam.isam_reread(log.file_no, r), 0) << "the last add is current";
    EXPECT_EQ(r, line_rec("L", 99, "p"));
    ASSERT_EQ(a.isam.isam_commit(), 0);
    EXPECT_LE(a.isam.isam_server()->round_trips() - before, 3);
    EXPECT_EQ(a.isam.isam_record_count(log.file_no), 100);
    ASSERT_EQ(b.find("D1", 1, &r), 0);
    EXPECT_EQ(r, changed);

    // The books held by another seat: the adds are refused only at the
    // server, and the commit says so.
    ASSERT_EQ(b.isam.isam_lock_books(true), 0);
    ASSERT_EQ(a.isam.isam_begin(), 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.isam.isam_add(log.file_no, line_rec("M", i, "p")), 0);
    EXPECT_EQ(a.isam.isam_commit(), kIsamInUse);
    EXPECT_FALSE(a.isam.isam_in_transaction());
    ASSERT_EQ(b.isam.isam_lock_books(false), 0);
    EXPECT_EQ(a.isam.isam_record_count(log.file_no), 100);
}

TEST(PgStoreSetting, ARefusedConnectionNamesTheSettingWithoutThePassword) {
    Isam isam(".");
    std::string why;
    EXPECT_EQ(isam.isam_connect("host=/nonexistent-socket-dir port=1 dbname=knjiga connect_timeout=2", &why),
              kIsamIoError);
    EXPECT_NE(why.find("/nonexistent-socket-dir"), std::string::npos) << why;
    const std::string secret = "host=db.ured user=knjiga password=tajna dbname=knjiga";
    EXPECT_TRUE(pg_names_password(secret));
    EXPECT_FALSE(pg_names_password("host=db.ured user=knjiga"));
    EXPECT_EQ(pg_redacted(secret).find("tajna"), std::string::npos);
    EXPECT_NE(pg_redacted(secret).find("host=db.ured"), std::string::npos);
    EXPECT_NE(pg_redacted("postgresql://knjiga:tajna@db.ured/knjiga").find("db.ured"), std::string::npos);
    EXPECT_EQ(pg_redacted("postgresql://knjiga:tajna@db.ured/knjiga").find("tajna"), std::string::npos);
}

TEST(PgStoreSetting, BazaCfgComesBeforeTheEnvironment) {
    TempDir dir;
    std::string source;
    ::setenv("KNJIGA_DB", "dbname=iz_okoline", 1);
    EXPECT_EQ(pg_setting(dir.path(), &source), "dbname=iz_okoline");
    EXPECT_EQ(source, "KNJIGA_DB");
    test::write_file(dir.file("BAZA.CFG"), {'#', ' ', 'u', 'r', 'e', 'd', '\n', '\n', ' ', 'd', 'b', 'n', 'a',
                                            'm', 'e', '=', 'u', 'r', 'e', 'd', '\r', '\n'});
    EXPECT_EQ(pg_setting(dir.path(), &source), "dbname=ured");
    EXPECT_EQ(source, dir.path() + "/BAZA.CFG");
    ::unsetenv("KNJIGA_DB");
    std::remove(dir.file("BAZA.CFG").c_str());
    EXPECT_EQ(pg_setting(dir.path(), &source), "");
}

// The same random work on the files and on the server, with slots freed
// and taken again: exported, the server's data files are the files' own,
// byte for byte; imported and exported again, a directory comes back
// unchanged, index files too.
TEST_F(PgStoreTest, CopiesInAndOutGiveTheBytesOfTheFiles) {
    TempDir files, exported, again;
    Isam on_files(files.path());
    Seat server(db, true);
    FileDef d = line_def();
    ASSERT_EQ(on_files.isam_create_files(d), 0);
    std::mt19937 rng(11);
    Rec r(32);
    for (int op = 0; op < 600; ++op) {
        const std::string doc = std::to_string(rng() % 150);
        const int line = 1 + static_cast<int>(rng() % 3);
        const Rec rec = line_rec(doc, line, "p" + std::to_string(rng() % 7));
        std::uint8_t k[128];
        on_files.isam_make_key(d.file_no + 1, rec.data(), k);
        const int found = on_files.isam_get_eq(d.file_no + 1, k, r);
        ASSERT_EQ(server.isam.isam_get_eq(server.lines.file_no + 1, k, r), found);
        if (found != 0) {
            ASSERT_EQ(on_files.isam_add(d.file_no, rec), 0);
            ASSERT_EQ(server.isam.isam_add(server.lines.file_no, rec), 0);
        } else if (rng() % 2) {
            ASSERT_EQ(on_files.isam_delete(d.file_no), 0);
            ASSERT_EQ(server.isam.isam_delete(server.lines.file_no), 0);
        } else {
            Rec changed = rec;
            changed[30] = static_cast<std::uint8_t>('a' + rng() % 20);
            ASSERT_EQ(on_files.isam_rewrite(d.file_no, changed), 0);
            ASSERT_EQ(server.isam.isam_rewrite(server.lines.file_no, changed), 0);
        }
    }
    ASSERT_EQ(on_files.isam_close_all(), 0);
    ASSERT_EQ(on_files.isam_rebuild_files(d), 0);  // the index as an export builds it
    std::string why;
    ASSERT_EQ(pg_export_directory(db.conninfo(), exported.path(), {line_def()}, &why), 0) << why;
    EXPECT_EQ(test::read_file(exported.file("lines.dat")), test::read_file(files.file("lines.dat")));
    EXPECT_EQ(test::read_file(exported.file("lines.idx")), test::read_file(files.file("lines.idx")));
    EXPECT_EQ(pg_export_directory(db.conninfo(), exported.path(), {line_def()}, &why), kIsamExists);

    PgDatabase fresh;
    EXPECT_EQ(pg_import_directory(fresh.conninfo(), files.path(), {line_def()}, &why), 0) << why;
    EXPECT_EQ(pg_import_directory(fresh.conninfo(), files.path(), {line_def()}, &why), kIsamExists)
        << "only into an empty database";
    ASSERT_EQ(pg_export_directory(fresh.conninfo(), again.path(), {line_def()}, &why), 0) << why;
    EXPECT_EQ(test::read_file(again.file("lines.dat")), test::read_file(files.file("lines.dat")));
    EXPECT_EQ(test::read_file(again.file("lines.idx")), test::read_file(files.file("lines.idx")));
}

// The program's own files too: every file of make_file_defs() comes back
// byte for byte, an empty one, one with a record and one with a freed slot.
TEST_F(PgStoreTest, EveryFileOfTheProgramGoesInAndOutByteForByte) {
    TempDir files, exported;
    std::vector<FileDef> defs = make_file_defs();
    {
        Isam on_files(files.path());
        ASSERT_EQ(on_files.isam_init(6, kIsamFileNumbers, 16), 0);
        for (std::size_t i = 0; i < defs.size(); ++i) {
            FileDef& d = defs[i];
            ASSERT_EQ(on_files.isam_create_files(d), 0) << d.name;
            if (i % 3 == 0) continue;
            Rec rec(d.reclen, 0);
            rec[0] = 'A';
            ASSERT_EQ(on_files.isam_add(d.file_no, rec), 0) << d.name;
            if (i % 3 == 2) {
                ASSERT_EQ(on_files.isam_delete(d.file_no), 0) << d.name;
            }
        }
        ASSERT_EQ(on_files.isam_close_all(), 0);
    }
    for (FileDef& d : defs) {
        Isam on_files(files.path());
        ASSERT_EQ(on_files.isam_rebuild_files(d), 0) << d.name;  // the index as an export builds it
    }
    std::string why;
    ASSERT_EQ(pg_import_directory(db.conninfo(), files.path(), make_file_defs(), &why), 0) << why;
    ASSERT_EQ(pg_export_directory(db.conninfo(), exported.path(), make_file_defs(), &why), 0) << why;
    for (const FileDef& d : defs) {
        for (const char* ext : {".dat", ".idx"}) {
            EXPECT_EQ(test::read_file(exported.file(d.name + ext)), test::read_file(files.file(d.name + ext)))
                << d.name << ext;
        }
    }
}

TEST_F(PgStoreTest, AFileLeftOpenIsNotImported) {
    TempDir files;
    {
        Isam on_files(files.path());
        FileDef d = line_def();
        ASSERT_EQ(on_files.isam_create_files(d), 0);
        ASSERT_EQ(on_files.isam_add(d.file_no, line_rec("D1", 1, "p")), 0);
        // Left open: the update flag stays set, as after a crash.
        auto bytes = test::read_file(files.file("lines.dat"));
        ASSERT_EQ(bytes[16], 0xFF);
        TempDir copy;
        test::write_file(copy.file("lines.dat"), bytes);
        test::write_file(copy.file("lines.idx"), test::read_file(files.file("lines.idx")));
        std::string why;
        EXPECT_EQ(pg_import_directory(db.conninfo(), copy.path(), {line_def()}, &why), kIsamDamaged);
        EXPECT_NE(why.find("lines.dat"), std::string::npos) << why;
    }
}

// A report's walk over a file pays a round trip per batch, not per record.
TEST_F(PgStoreTest, AWalkFetchesAheadInBatches) {
    Seat a(db, true);
    ASSERT_EQ(a.isam.isam_begin(), 0);
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(a.add(std::to_string(100000 + i), 1, "p" + std::to_string(i % 9)), 0);
    ASSERT_EQ(a.isam.isam_commit(), 0);
    for (int k = 0; k <= 3; ++k) {
        const long before = a.isam.isam_server()->round_trips();
        EXPECT_EQ(test::walk(a.isam, a.lines.file_no + k, 32).size(), 3000u);
        EXPECT_LT(a.isam.isam_server()->round_trips() - before, 15) << "key " << k;
    }
    // A set of one partner's lines: about a batch per kPgBatch records too.
    Rec r(32);
    std::uint8_t v[128] = {'P', '3'};
    const long before = a.isam.isam_server()->round_trips();
    int n = 0;
    for (int rc = a.isam.isam_get_ge_prefix(a.lines.file_no + 2, v, r, 2); rc == 0;
         rc = a.isam.isam_next_in_set(a.lines.file_no + 2, r)) {
        ++n;
    }
    EXPECT_EQ(n, 333);  // i = 3, 12, ... 2994
    EXPECT_LT(a.isam.isam_server()->round_trips() - before, 8);
}

}  // namespace
}  // namespace knjiga
