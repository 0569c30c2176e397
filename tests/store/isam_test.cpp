// The ISAM operations: keys and their order, duplicates, current record,
// sets and nested sets, error codes and exclusive use.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "common/pg_database.h"
#include "store_fixture.h"

namespace knjiga {
namespace {

using test::article_def;
using test::article_rec;
using test::line_def;
using test::line_rec;
using test::Backend;
using test::TempDir;
using Rec = std::vector<std::uint8_t>;

// The operations on either backend (the data files, or a database).
class IsamOps : public ::testing::TestWithParam<Backend> {
protected:
    // Order matters here: the store is opened first, then the line file is created before the
    // article file, and so the line file gets number 0 and the articles 4. The database exists for
    // the server backend alone; otherwise open_store is handed a null pointer.
    void SetUp() override {
        if (GetParam() == Backend::kServer) db = std::make_unique<test::PgDatabase>();
        ASSERT_EQ(test::open_store(isam, GetParam(), db.get()), 0);
        ASSERT_EQ(isam.isam_create_files(lines), 0);
        ASSERT_EQ(isam.isam_create_files(articles), 0);
    }
    // The code of the add is returned unchecked, so a test can expect a refusal (2) as well as
    // success.
    int add_line(const std::string& doc, int line, const std::string& partner,
                 const std::string& date = "010100") {
        return isam.isam_add(lines.file_no, line_rec(doc, line, partner, date));
    }
    // k is a number within the store, such as lines.file_no + 1, not the key's place in the
    // definition. A number without a key makes isam_make_key return 0, which fails the expectation
    // here.
    std::vector<std::uint8_t> key(int k, const Rec& rec) {
        std::vector<std::uint8_t> buf(128);
        EXPECT_GT(isam.isam_make_key(k, rec.data(), buf.data()), 0);
        return buf;
    }
    // Docs and lines of a walk, as "doc/line" strings.
    static std::string names(const std::vector<Rec>& recs) {
        std::string s;
        for (const Rec& r : recs) {
            if (!s.empty()) s += ' ';
            s += reinterpret_cast<const char*>(r.data());
            s += '/' + std::to_string(r[8]);
        }
        return s;
    }

    TempDir dir;
    std::unique_ptr<test::PgDatabase> db;
    // Members are built in the order they are declared, so dir must stand above isam, which takes
    // its path. They are destroyed in reverse: the store goes before the database and the
    // directory it uses.
    Isam isam{dir.path()};
    FileDef lines = line_def();
    FileDef articles = article_def();
    // Sized for a line record (32 bytes). Article records take 238, so the tests that read them
    // bring their own buffer.
    Rec r = Rec(32);
};

TEST_P(IsamOps, NumbersFollowTheDefinitionOrder) {
    EXPECT_EQ(lines.file_no, 0);
    EXPECT_EQ(articles.file_no, 4);  // the line file and its three keys
    FileDef third = line_def("third");
    ASSERT_EQ(isam.isam_create_files(third), 0);
    // The articles take 4 for the file and 5 and 6 for their two keys, which leaves 7 as the next
    // number.
    EXPECT_EQ(third.file_no, 7);
}

TEST_P(IsamOps, NamesDifferingInCaseCollide) {
    Rec a(238);
    ASSERT_EQ(isam.isam_add(articles.file_no, article_rec("Vijak", "1")), 0);
    EXPECT_EQ(isam.isam_add(articles.file_no, article_rec("VIJAK", "2")), 2);
    // The name is new this time, but the second key already holds "1": a clash in any one unique
    // key refuses the whole add.
    EXPECT_EQ(isam.isam_add(articles.file_no, article_rec("Matica", "1")), 2);
    EXPECT_EQ(isam.isam_record_count(articles.file_no), 1);
    // Nothing of a refused add reaches any key.
    EXPECT_EQ(isam.isam_get_eq(articles.file_no + 2, key(articles.file_no + 2, article_rec("", "2")).data(), a), 101);
    ASSERT_EQ(isam.isam_get_eq(articles.file_no + 1, key(articles.file_no + 1, article_rec("vIJAK", "")).data(), a), 0);
    // The case is folded in the key value alone; the record comes back spelled as it was added.
    EXPECT_EQ(a, article_rec("Vijak", "1"));
    std::uint8_t k[128];
    // The length is the full 40 bytes of the key even for a five-character name. The '{' follows
    // 'z' directly in ASCII, so it shows that folding stops at the last letter.
    EXPECT_EQ(isam.isam_make_key(articles.file_no + 1, article_rec("abc{z", "").data(), k), 40);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(k)), "ABC{Z");
}

TEST_P(IsamOps, DuplicatesKeepEntryOrder) {
    ASSERT_EQ(add_line("D1", 1, "Firma"), 0);
    ASSERT_EQ(add_line("D2", 1, "Alfa"), 0);
    ASSERT_EQ(add_line("D3", 1, "FIRMA"), 0);
    // Refused by key 1 (doc and line), although key 2 would accept the new partner. The walk below
    // shows that no entry for X was left behind.
    ASSERT_EQ(add_line("D1", 1, "X"), 2);
    EXPECT_EQ(names(test::walk(isam, lines.file_no + 2, 32)), "D2/1 D1/1 D3/1");
    // get_eq on a dup key with zero position bytes: the first of the value.
    ASSERT_EQ(isam.isam_get_eq(lines.file_no + 2, key(lines.file_no + 2, line_rec("", 0, "firma")).data(), r), 0);
    EXPECT_EQ(names({r}), "D1/1");
    ASSERT_EQ(isam.isam_next(lines.file_no + 2, r), 0);
    EXPECT_EQ(names({r}), "D3/1");
    // Running off the end gives 101 and leaves the buffer as the last good read filled it, hence
    // D3/1 again.
    EXPECT_EQ(isam.isam_next(lines.file_no + 2, r), 101);
    EXPECT_EQ(names({r}), "D3/1");
}

TEST_P(IsamOps, DatesSortByYearThenMonthThenDay) {
    ASSERT_EQ(add_line("A", 1, "p", "311299"), 0);
    ASSERT_EQ(add_line("B", 1, "p", "010100"), 0);
    ASSERT_EQ(add_line("C", 1, "p", "150699"), 0);
    // Dates are day, month, year with two digits each. Year 00 sorts before 99, so B leads, and
    // within 99 June comes before December.
    EXPECT_EQ(names(test::walk(isam, lines.file_no + 3, 32)), "B/1 C/1 A/1");
}

TEST_P(IsamOps, LinesComeBackInLineOrderAfterReAdding) {
    for (int i : {3, 1, 2}) ASSERT_EQ(add_line("DOC", i, "p"), 0);
    ASSERT_EQ(isam.isam_get_eq(lines.file_no + 1, key(lines.file_no + 1, line_rec("DOC", 1, "")).data(), r), 0);
    // The delete takes the data file's number and no key: it acts on the current record, which the
    // search by key 1 has just set.
    ASSERT_EQ(isam.isam_delete(lines.file_no), 0);
    ASSERT_EQ(add_line("DOC", 1, "p"), 0);
    EXPECT_EQ(names(test::walk(isam, lines.file_no + 1, 32)), "DOC/1 DOC/2 DOC/3");
}

// The searches from a record holding the key's values: the key value is
// built from it (it may be the record read into) and the reads are the
// keyed ones.
TEST_P(IsamOps, FindsBuildTheKeyFromARecord) {
    for (const char* d : {"B", "D", "F"})
        for (int i : {1, 2}) ASSERT_EQ(add_line(d, i, "p"), 0);
    const int k1 = lines.file_no + 1;
    Rec probe = line_rec("D", 2, "");
    // The probe is both the source of the key value and the target of the read, so the value has
    // to be complete before the record is copied over it.
    ASSERT_EQ(isam.isam_find_eq(k1, probe.data(), probe), 0);
    EXPECT_EQ(names({probe}), "D/2");
    EXPECT_EQ(probe[10], 'p');  // the stored record, read over the probe
    // No C exists: the exact search fails, while the one below moves up to the next higher value,
    // D/1.
    EXPECT_EQ(isam.isam_find_eq(k1, line_rec("C", 1, "").data(), r), 101);
    ASSERT_EQ(isam.isam_find_ge(k1, line_rec("C", 0, "").data(), r), 0);
    EXPECT_EQ(names({r}), "D/1");
    // Seven bytes lie within the 8-byte doc, so the line number in the probe is not compared. From
    // the same kind of prefix, ge gives the first record of the set (F/1) and le the last (B/2).
    ASSERT_EQ(isam.isam_find_ge_prefix(k1, line_rec("F", 0, "").data(), r, 7), 0);
    EXPECT_EQ(names({r}), "F/1");
    ASSERT_EQ(isam.isam_find_le_prefix(k1, line_rec("B", 9, "").data(), r, 7), 0);
    EXPECT_EQ(names({r}), "B/2");
    // No key value without a key: a data file number, a number not open.
    EXPECT_EQ(isam.isam_find_eq(lines.file_no, probe.data(), r), 22);
    EXPECT_EQ(isam.isam_find_ge(99, probe.data(), r), 22);
    // A buffer shorter than the record.
    EXPECT_EQ(isam.isam_find_eq(k1, probe.data(), {r.data(), 8}), 22);
}

TEST_P(IsamOps, GetGeAndEnds) {
    for (const char* d : {"B", "D", "F"}) ASSERT_EQ(add_line(d, 1, "p"), 0);
    const int k1 = lines.file_no + 1;
    ASSERT_EQ(isam.isam_get_ge(k1, key(k1, line_rec("C", 0, "")).data(), r), 0);
    EXPECT_EQ(names({r}), "D/1");
    ASSERT_EQ(isam.isam_get_ge(k1, key(k1, line_rec("D", 1, "")).data(), r), 0);
    EXPECT_EQ(names({r}), "D/1");
    // G lies past the last key value, so there is nothing greater or equal to land on.
    EXPECT_EQ(isam.isam_get_ge(k1, key(k1, line_rec("G", 0, "")).data(), r), 101);
    EXPECT_EQ(isam.isam_get_eq(k1, key(k1, line_rec("C", 1, "")).data(), r), 101);
    ASSERT_EQ(isam.isam_last(k1, r), 0);
    EXPECT_EQ(names({r}), "F/1");
    ASSERT_EQ(isam.isam_prev(k1, r), 0);
    ASSERT_EQ(isam.isam_prev(k1, r), 0);
    EXPECT_EQ(names({r}), "B/1");
    // Two steps back from F/1 led over D/1 to B/1, the first entry; a third has nowhere to go.
    EXPECT_EQ(isam.isam_prev(k1, r), 101);
    // A data file number: keyed searches find nothing.
    EXPECT_EQ(isam.isam_get_ge(lines.file_no, key(k1, line_rec("A", 0, "")).data(), r), 101);
}

TEST_P(IsamOps, NoCurrentRecord) {
    // Two codes are kept apart: 100 means there is no position to work from, 101 means a search
    // found nothing. isam_first needs no position, so on an empty key it gives 101 where its
    // neighbours give 100.
    EXPECT_EQ(isam.isam_reread(lines.file_no, r), 100);
    EXPECT_EQ(isam.isam_next(lines.file_no + 1, r), 100);
    EXPECT_EQ(isam.isam_prev(lines.file_no, r), 100);
    EXPECT_EQ(isam.isam_rewrite(lines.file_no, line_rec("A", 1, "p")), 100);
    EXPECT_EQ(isam.isam_delete(lines.file_no), 100);
    EXPECT_EQ(isam.isam_first(lines.file_no + 1, r), 101);
    EXPECT_EQ(isam.isam_next_in_set(lines.file_no + 1, r), 100);
}

TEST_P(IsamOps, NextAfterDeleteGoesOnFromTheDeletedRecord) {
    for (const char* d : {"A", "B", "C"}) ASSERT_EQ(add_line(d, 1, "p"), 0);
    const int k1 = lines.file_no + 1;
    ASSERT_EQ(isam.isam_get_eq(k1, key(k1, line_rec("B", 1, "")).data(), r), 0);
    ASSERT_EQ(isam.isam_delete(lines.file_no), 0);
    // After a delete the record can't be read or deleted again, but its place in the key is
    // remembered: next goes on from where B was and reaches C.
    EXPECT_EQ(isam.isam_reread(lines.file_no, r), 100);
    EXPECT_EQ(isam.isam_delete(lines.file_no), 100);
    ASSERT_EQ(isam.isam_next(k1, r), 0);
    EXPECT_EQ(names({r}), "C/1");
    ASSERT_EQ(isam.isam_get_eq(k1, key(k1, line_rec("C", 1, "")).data(), r), 0);
    ASSERT_EQ(isam.isam_delete(lines.file_no), 0);
    // B is gone already, so the step back from the deleted C lands on A.
    ASSERT_EQ(isam.isam_prev(k1, r), 0);
    EXPECT_EQ(names({r}), "A/1");
}

TEST_P(IsamOps, RewriteMovesKeysAndRefusesDuplicates) {
    ASSERT_EQ(add_line("A", 1, "p"), 0);
    ASSERT_EQ(add_line("B", 1, "q"), 0);
    // No read is needed before this: the add has made B the current record. The refused rewrite
    // leaves B both current and unchanged, as the reread shows.
    EXPECT_EQ(isam.isam_rewrite(lines.file_no, line_rec("A", 1, "z")), 2);
    ASSERT_EQ(isam.isam_reread(lines.file_no, r), 0);
    EXPECT_EQ(r, line_rec("B", 1, "q"));
    ASSERT_EQ(isam.isam_rewrite(lines.file_no, line_rec("C", 1, "a")), 0);
    EXPECT_EQ(names(test::walk(isam, lines.file_no + 1, 32)), "A/1 C/1");
    EXPECT_EQ(names(test::walk(isam, lines.file_no + 2, 32)), "C/1 A/1");
    // The same slot keeps the record.
    EXPECT_EQ(names(test::walk(isam, lines.file_no, 32)), "A/1 C/1");
    EXPECT_EQ(isam.isam_record_count(lines.file_no), 2);
}

TEST_P(IsamOps, RecordStartingWithFFIsRefused) {
    Rec bad = line_rec("A", 1, "p");
    bad[0] = 0xFF;
    EXPECT_EQ(isam.isam_add(lines.file_no, bad), 22);
    // The good add gives the file a current record, so the rewrite below is refused for its
    // contents (22) and not for lack of a position (100).
    ASSERT_EQ(add_line("A", 1, "p"), 0);
    EXPECT_EQ(isam.isam_rewrite(lines.file_no, bad), 22);
    EXPECT_EQ(isam.isam_record_count(lines.file_no), 1);
}

TEST_P(IsamOps, BadNumbersAndArguments) {
    EXPECT_EQ(isam.isam_first(39, r), 9);
    EXPECT_EQ(isam.isam_first(-1, r), 9);
    EXPECT_EQ(isam.isam_add(400, r), 9);
    // A count can't carry an error code, since 9 would be a valid count; a bad number therefore
    // gives -1.
    EXPECT_EQ(isam.isam_record_count(39), -1);
    // A data file has no key, so the length of its key value is 0.
    EXPECT_EQ(isam.isam_make_key(lines.file_no, r.data(), r.data()), 0);
    EXPECT_EQ(isam.isam_get_ge_prefix(lines.file_no + 1, r.data(), r, -1), 22);
    // No sets have been allocated, so slot 1 does not exist yet.
    EXPECT_EQ(isam.isam_change_set(1), 22);
    EXPECT_EQ(isam.isam_init(6, 40, 16), 22);  // files are open
    FileDef bad = line_def("bad");
    bad.keys[0].segments[0].offset = 30;  // past the record
    EXPECT_EQ(isam.isam_create_files(bad), 22);
    FileDef unknown = line_def("nothing");
    EXPECT_EQ(isam.isam_close_files(unknown), 9);
}

TEST_P(IsamOps, EmptiedTreesShrinkAndGrowAgain) {
    // Enough lines for several node levels, deleted in a scattered order.
    const int n = 2000;
    for (int i = 0; i < n; ++i) {
        // The partner repeats every 50 lines, which gives key 2 runs of 40 equal values, while key
        // 1 stays unique.
        ASSERT_EQ(add_line(std::to_string(100000 + i), 1, "p" + std::to_string(i % 50)), 0);
    }
    const int k1 = lines.file_no + 1;
    for (int step = 0; step < n; ++step) {
        // 7919 shares no factor with 2000, so every i comes up exactly once: 0, 1919, 1838 and so
        // on. If n is changed to a multiple of 7919, lines would repeat and the search below would
        // fail.
        const int i = (step * 7919) % n;
        ASSERT_EQ(isam.isam_get_eq(k1, key(k1, line_rec(std::to_string(100000 + i), 1, "")).data(), r), 0);
        ASSERT_EQ(isam.isam_delete(lines.file_no), 0);
    }
    // Number 0 is the data file and 1 to 3 are its keys; each must be empty by itself.
    for (int k = 0; k <= 3; ++k) EXPECT_EQ(isam.isam_first(lines.file_no + k, r), 101);
    ASSERT_EQ(isam.isam_close_files(lines), 0);
    ASSERT_EQ(isam.isam_open_files(lines), 0);
    EXPECT_EQ(isam.isam_record_count(lines.file_no), 0);
    // All 300 lines share one partner and one date, so keys 2 and 3 consist of a single long run
    // of duplicates, which must also survive the reopening.
    for (int i = 0; i < 300; ++i) ASSERT_EQ(add_line(std::to_string(i), 2, "q"), 0);
    EXPECT_EQ(test::walk(isam, lines.file_no + 2, 32).size(), 300u);
    ASSERT_EQ(isam.isam_close_files(lines), 0);
    ASSERT_EQ(isam.isam_open_files(lines), 0);
    EXPECT_EQ(test::walk(isam, lines.file_no + 3, 32).size(), 300u);
}

// Each IsamOps test runs once per backend, including those defined further down, because
// googletest pairs tests with parameters at start-up.
INSTANTIATE_TEST_SUITE_P(Backends, IsamOps, ::testing::Values(Backend::kFiles, Backend::kServer),
                         test::backend_name);

TEST(IsamInit, NumbersAndNodeSize) {
    TempDir dir;
    Isam isam(dir.path());
    EXPECT_EQ(isam.isam_init(6, 40, 17), 40);
    ASSERT_EQ(isam.isam_init(6, 7, 16), 0);
    FileDef a = line_def("a"), b = line_def("b");
    ASSERT_EQ(isam.isam_create_files(a), 0);
    EXPECT_EQ(isam.isam_create_files(b), 46);  // 3 numbers left, 4 needed
    // A new init is refused with 22 while files are open, so everything has to be closed first.
    ASSERT_EQ(isam.isam_close_all(), 0);
    ASSERT_EQ(isam.isam_init(6, 40, 16), 0);
}

TEST_P(IsamOps, PrefixSets) {
    ASSERT_EQ(add_line("AB1", 1, "p"), 0);
    ASSERT_EQ(add_line("AB1", 2, "p"), 0);
    ASSERT_EQ(add_line("AB2", 1, "p"), 0);
    ASSERT_EQ(add_line("AC1", 1, "p"), 0);
    ASSERT_EQ(add_line("AA9", 1, "p"), 0);
    const int k1 = lines.file_no + 1;
    const auto v = key(k1, line_rec("AB", 0, ""));
    std::vector<Rec> got;
    // The prefix search starts the set and isam_next_in_set continues it. Of the five records the
    // two bytes "AB" select three; AC1 ends the walk with a code other than 0.
    for (int rc = isam.isam_get_ge_prefix(k1, v.data(), r, 2); rc == 0;
         rc = isam.isam_next_in_set(k1, r)) {
        got.push_back(r);
    }
    EXPECT_EQ(names(got), "AB1/1 AB1/2 AB2/1");
    got.clear();
    // The same prefix started from its far end: the first read gives the last record of the set,
    // and the walk goes backwards.
    for (int rc = isam.isam_get_le_prefix(k1, v.data(), r, 2); rc == 0;
         rc = isam.isam_prev_in_set(k1, r)) {
        got.push_back(r);
    }
    EXPECT_EQ(names(got), "AB2/1 AB1/2 AB1/1");
    EXPECT_EQ(isam.isam_get_ge_prefix(k1, key(k1, line_rec("AD", 0, "")).data(), r, 2), 101);
    // After a start that found nothing, going on gives 101, whereas a key on which no set was
    // started gives 100.
    EXPECT_EQ(isam.isam_next_in_set(k1, r), 101);
    EXPECT_EQ(isam.isam_get_le_prefix(k1, key(k1, line_rec("A0", 0, "")).data(), r, 2), 101);
    // Prefix of length 1 over everything from the end; length 0 is all.
    ASSERT_EQ(isam.isam_get_le_prefix(k1, key(k1, line_rec("A", 0, "")).data(), r, 1), 0);
    EXPECT_EQ(names({r}), "AC1/1");
    // With length 0 no byte of v is compared, so the read lands on the first record of the key,
    // AA9, although v says "AB".
    ASSERT_EQ(isam.isam_get_ge_prefix(k1, v.data(), r, 0), 0);
    EXPECT_EQ(names({r}), "AA9/1");
    // A longer n than the key counts as the whole key.
    ASSERT_EQ(isam.isam_get_ge_prefix(k1, key(k1, line_rec("AB2", 1, "")).data(), r, 99), 0);
    // Key 1 is unique, so a set over its whole value holds one record.
    EXPECT_EQ(isam.isam_next_in_set(k1, r), 101);
}

TEST_P(IsamOps, SetGoesOnAfterDeleteAndRewriteOfItsRecords) {
    for (int i = 1; i <= 4; ++i) ASSERT_EQ(add_line("DOC", i, "p"), 0);
    ASSERT_EQ(add_line("DOD", 1, "p"), 0);
    const int k1 = lines.file_no + 1;
    int seen = 0;
    // Delete every line of the set while walking it.
    for (int rc = isam.isam_get_ge_prefix(k1, key(k1, line_rec("DOC", 0, "")).data(), r, 8);
         rc == 0; rc = isam.isam_next_in_set(k1, r)) {
        ++seen;
        // The deleted record is the one the set stands on, so the next step has to start from a
        // place that no longer has a record.
        ASSERT_EQ(isam.isam_delete(lines.file_no), 0);
    }
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(names(test::walk(isam, k1, 32)), "DOD/1");
    // Renumber while walking: records leave the set, the walk goes on.
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(add_line("OLD", i, "p"), 0);
    seen = 0;
    for (int rc = isam.isam_get_ge_prefix(k1, key(k1, line_rec("OLD", 0, "")).data(), r, 8);
         rc == 0; rc = isam.isam_next_in_set(k1, r)) {
        ++seen;
        Rec moved = r;
        // NEW sorts before OLD, so each moved record lands behind the walk and is not met again.
        // OLD/1 becomes NEW/1 and the next step gives OLD/2. Only three bytes change; the line
        // number stays.
        std::memcpy(moved.data(), "NEW", 3);
        ASSERT_EQ(isam.isam_rewrite(lines.file_no, moved), 0);
    }
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(names(test::walk(isam, k1, 32)), "DOD/1 NEW/1 NEW/2 NEW/3");
}

TEST_P(IsamOps, SetSurvivesOtherReadsOfItsFile) {
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(add_line("S", i, "p"), 0);
    ASSERT_EQ(add_line("T", 1, "p"), 0);
    const int k1 = lines.file_no + 1;
    ASSERT_EQ(isam.isam_get_ge_prefix(k1, key(k1, line_rec("S", 0, "")).data(), r, 8), 0);
    Rec other(32);
    ASSERT_EQ(isam.isam_last(k1, other), 0);
    // isam_last has moved the file's position to T/1 on this same key, yet the set goes on from
    // S/1: it keeps a place of its own.
    ASSERT_EQ(isam.isam_next_in_set(k1, r), 0);
    EXPECT_EQ(names({r}), "S/2");
}

TEST_P(IsamOps, NestedSets) {
    // Slot 0 walks the articles starting with "K", slot 1 the lines of each.
    for (const char* a : {"K1", "K2", "L1"}) {
        ASSERT_EQ(isam.isam_add(articles.file_no, article_rec(a, a)), 0);
    }
    for (const char* d : {"K1", "K2", "K2"}) {
        ASSERT_EQ(add_line(d, d[1] == '2' && isam.isam_record_count(lines.file_no) == 2 ? 2 : 1, "p"), 0);
    }
    ASSERT_EQ(isam.isam_alloc_sets(2), 0);
    const int ak = articles.file_no + 1, lk = lines.file_no + 1;
    Rec a(238);
    std::string trace;
    ASSERT_EQ(isam.isam_change_set(0), 0);
    // The raw record serves as the key value because a single byte is compared, and the capital K
    // needs no folding.
    for (int rc = isam.isam_get_ge_prefix(ak, article_rec("K", "").data(), a, 1); rc == 0;) {
        trace += std::string(reinterpret_cast<char*>(a.data())) + ":";
        ASSERT_EQ(isam.isam_change_set(1), 0);
        const auto v = key(lk, line_rec(reinterpret_cast<char*>(a.data()), 0, ""));
        for (int rc2 = isam.isam_get_ge_prefix(lk, v.data(), r, 8); rc2 == 0;
             rc2 = isam.isam_next_in_set(lk, r)) {
            trace += std::to_string(r[8]);
        }
        // The same key in the inner slot does not disturb the outer one.
        ASSERT_EQ(isam.isam_get_ge_prefix(ak, article_rec("L", "").data(), a, 1), 0);
        // The search for L has overwritten a, so its name must be used before that point.
        // Switching back to slot 0 lets the outer walk continue from its own article.
        ASSERT_EQ(isam.isam_change_set(0), 0);
        rc = isam.isam_next_in_set(ak, a);
        trace += ' ';
    }
    EXPECT_EQ(trace, "K1:1 K2:12 ");
    EXPECT_EQ(isam.isam_change_set(2), 22);
    ASSERT_EQ(isam.isam_free_sets(), 0);
    EXPECT_EQ(isam.isam_change_set(1), 22);
}

TEST_P(IsamOps, FreeSetsReturnsToTheFirstSlot) {
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(add_line("S", i, "p"), 0);
    const int k1 = lines.file_no + 1;
    ASSERT_EQ(isam.isam_get_ge_prefix(k1, key(k1, line_rec("S", 0, "")).data(), r, 8), 0);
    ASSERT_EQ(isam.isam_alloc_sets(1), 0);
    EXPECT_EQ(isam.isam_next_in_set(k1, r), 100);  // a fresh slot
    // The set started before the allocation was put aside, not lost: once the slots are freed it
    // continues at S/2.
    ASSERT_EQ(isam.isam_free_sets(), 0);
    ASSERT_EQ(isam.isam_next_in_set(k1, r), 0);
    EXPECT_EQ(names({r}), "S/2");
}

TEST(IsamExclusive, SecondOpenerGetsInUse) {
    TempDir dir;
    Isam first(dir.path());
    FileDef d = line_def();
    ASSERT_EQ(first.isam_create_files(d), 0);
    {
        Isam second(dir.path());
        FileDef d2 = line_def();
        EXPECT_EQ(second.isam_open_files(d2), 11);
        // A rebuild needs the files to itself just as an opening does.
        EXPECT_EQ(second.isam_rebuild_files(d2), 11);
        EXPECT_EQ(first.isam_open_files(d2), 11);  // the same object, again
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Isam other(dir.path());
        FileDef d3 = line_def();
        // _exit skips destructors and exit handlers, so the child's copies of first and dir are
        // never torn down under the parent. The result travels as the exit status, which holds a
        // small code such as 11.
        _exit(other.isam_open_files(d3));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 11);
    ASSERT_EQ(first.isam_close_files(d), 0);
    Isam third(dir.path());
    EXPECT_EQ(third.isam_open_files(d), 0);
}

// Random adds, rewrites and deletes against a model, with the files closed
// and opened again between rounds: every key walks in the model's order.
// Also with a cache of a few pages, checked as read: pages come and go
// all the time; and on the server.
class IsamModel : public ::testing::TestWithParam<std::tuple<std::size_t, bool, Backend>> {};

// Each round makes 3000 random changes to the store and to a map alike, comparing codes as it
// goes, then reopens the files and compares every key's walk with the map. Rounds build on each
// other, so the trees keep their history over all six.
TEST_P(IsamModel, RandomChangesAgreeWithModel) {
    TempDir dir;
    const bool small_cache = std::get<1>(GetParam());
    const Backend backend = std::get<2>(GetParam());
    std::unique_ptr<test::PgDatabase> db;
    if (backend == Backend::kServer) db = std::make_unique<test::PgDatabase>();
    auto fresh = [&] {
        auto i = std::make_unique<Isam>(dir.path());
        EXPECT_EQ(test::open_store(*i, backend, db.get()), 0);
        if (small_cache) {
            i->isam_set_cache_pages(4);
            i->isam_set_check_limit(0);
        }
        return i;
    };
    auto isam = fresh();
    const std::size_t reclen = std::get<0>(GetParam());
    FileDef d = line_def();
    if (reclen > 32) {
        // A wide fourth key: few entries per node, so trees grow deep.
        d.reclen = static_cast<std::uint16_t>(reclen);
        // 90 bytes from offset 32 and 9 from offset 0 make a value of 99 bytes, the length
        // compared for key 4 below. The last nine are key 1's own bytes, so no two records share a
        // value.
        d.keys.push_back(test::make_key({{32, 90, 0}, {0, 9, 0}}, false));
    }
    ASSERT_EQ(isam->isam_create_files(d), 0);
    // The fixed seed makes a failing run repeatable.
    std::mt19937 rng(7);
    std::map<std::string, Rec> model;  // key 1 value -> record
    // The range keeps zero bytes inside the value: 8 bytes of doc, then the line number.
    // std::string compares them as unsigned bytes, so the map sorts as memcmp would.
    auto k1_of = [](const Rec& r) { return std::string(r.begin(), r.begin() + 9); };
    auto random_rec = [&] {
        char doc[8];
        std::snprintf(doc, sizeof doc, "%05u", static_cast<unsigned>(rng() % 3000));
        (void)doc;
        const std::string partners[] = {"alfa", "Beta", "gama", "DELTA", "eps"};
        char date[7];
        std::snprintf(date, sizeof date, "%02u%02u%02u", static_cast<unsigned>(1 + rng() % 28),
                      static_cast<unsigned>(1 + rng() % 12), static_cast<unsigned>(rng() % 100));
        // 3000 docs with 5 lines each allow 15000 values of key 1, few enough for adds and
        // rewrites to clash now and then. Five partners make long runs of duplicates in key 2.
        Rec rec = line_rec(doc, 1 + static_cast<int>(rng() % 5), partners[rng() % 5], date);
        rec.resize(reclen, 0);
        // Wide records are filled from byte 32 with three letters, leaving the last byte zero; at
        // 32 bytes the loop does not run.
        for (std::size_t i = 32; i + 1 < reclen; ++i) rec[i] = static_cast<std::uint8_t>('a' + rng() % 3);
        return rec;
    };
    Rec r(reclen);
    for (int round = 0; round < 6; ++round) {
        for (int op = 0; op < 3000; ++op) {
            const unsigned what = rng() % 10;
            // Of ten draws five add, three delete and two rewrite, so the store grows on the
            // whole. An empty model forces an add, since there is no record to pick and the modulo
            // below would divide by zero.
            if (what < 5 || model.empty()) {
                const Rec n = random_rec();
                const int rc = isam->isam_add(d.file_no, n);
                ASSERT_EQ(rc, model.count(k1_of(n)) ? 2 : 0);
                if (rc == 0) model[k1_of(n)] = n;
            } else {
                auto it = model.begin();
                std::advance(it, rng() % model.size());
                std::uint8_t kv[128];
                ASSERT_EQ(isam->isam_make_key(d.file_no + 1, it->second.data(), kv), 9);
                // Besides checking the stored record, this read makes it current, which the delete
                // or rewrite below depends on.
                ASSERT_EQ(isam->isam_get_eq(d.file_no + 1, kv, r), 0);
                ASSERT_EQ(r, it->second);
                if (what < 8) {
                    ASSERT_EQ(isam->isam_delete(d.file_no), 0);
                    model.erase(it);
                } else {
                    const Rec n = random_rec();
                    // Keeping its own key 1 value is no clash for a record; only a value held by
                    // another record is refused.
                    const bool clash = model.count(k1_of(n)) && k1_of(n) != it->first;
                    ASSERT_EQ(isam->isam_rewrite(d.file_no, n), clash ? 2 : 0);
                    if (!clash) {
                        // The old entry must go before the new one is stored: when key 1 is
                        // unchanged both share one map entry, and erasing afterwards would drop
                        // the new record.
                        model.erase(it);
                        model[k1_of(n)] = n;
                    }
                }
            }
        }
        ASSERT_EQ(isam->isam_record_count(d.file_no), static_cast<long>(model.size()));
        ASSERT_EQ(isam->isam_close_files(d), 0);
        // The new store is built before the old one is destroyed by the assignment, so the files
        // must already be closed; otherwise the opening below could find them in use.
        isam = fresh();
        ASSERT_EQ(isam->isam_open_files(d), 0) << "round " << round;
        // Key 1 in model order; keys 2 and 3 ordered by value then slot.
        std::vector<Rec> want;
        for (auto& [k, v] : model) want.push_back(v);
        ASSERT_EQ(test::walk(*isam, d.file_no + 1, reclen), want);
        for (int k = 2; k <= static_cast<int>(d.keys.size()); ++k) {
            const auto got = test::walk(*isam, d.file_no + k, reclen);
            ASSERT_EQ(got.size(), model.size());
            for (std::size_t i = 1; i < got.size(); ++i) {
                std::uint8_t a[128], b[128];
                isam->isam_make_key(d.file_no + k, got[i - 1].data(), a);
                isam->isam_make_key(d.file_no + k, got[i].data(), b);
                // Only the value of each key is compared: 12 bytes for the partner, 6 for the
                // date, 99 for the wide key. Equal neighbours are allowed because partners and
                // dates repeat.
                ASSERT_LE(std::memcmp(a, b, k == 2 ? 12 : k == 3 ? 6 : 99), 0);
            }
            std::vector<Rec> back;
            for (int rc = isam->isam_last(d.file_no + k, r); rc == 0;
                 rc = isam->isam_prev(d.file_no + k, r)) {
                back.push_back(r);
            }
            std::reverse(back.begin(), back.end());
            // Walking back from the end must meet the same records in exactly the reverse order,
            // runs of duplicates included.
            ASSERT_EQ(back, got);
        }
        // A rebuild gives the same orders.
        if (round == 3) {
            ASSERT_EQ(isam->isam_rebuild_files(d), 0);
            // The rebuild was called with the files open and leaves them closed: this opening
            // succeeds, where opening files already open gives 11. The remaining rounds then work
            // on the rebuilt files.
            ASSERT_EQ(isam->isam_open_files(d), 0);
            ASSERT_EQ(test::walk(*isam, d.file_no + 1, reclen), want);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RecordSizes, IsamModel,
                         ::testing::Combine(::testing::Values(std::size_t{32}, std::size_t{128}),
                                            ::testing::Bool(), ::testing::Values(Backend::kFiles)));
// Two runs on the server, one per record length, without the small cache; the data files above get
// four, with and without it.
INSTANTIATE_TEST_SUITE_P(Server, IsamModel,
                         ::testing::Combine(::testing::Values(std::size_t{32}, std::size_t{128}),
                                            ::testing::Values(false), ::testing::Values(Backend::kServer)));

}  // namespace
}  // namespace knjiga
