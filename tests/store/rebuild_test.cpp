// Rebuilds that keep what is sound: a data file of another record length
// is refused untouched, a lost index leaves the data file's layout alone,
// the serial number never goes back, any failing index is rebuilt, a record
// cut short is reported, and the index stops at its position limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "store/index_file.h"
#include "store/isam_codes.h"
#include "store_fixture.h"

namespace knjiga {
namespace {

using test::article_def;
using test::article_rec;
using test::read_file;
using test::TempDir;
using test::write_file;
using Bytes = std::vector<std::uint8_t>;

class Rebuild : public ::testing::Test {
protected:
    // Ten articles, the 3rd, 6th and 8th deleted: a free chain of three.
    void SetUp() override {
        Isam isam(dir.path());
        FileDef d = article_def();
        ASSERT_EQ(isam.isam_create_files(d), 0);
        for (int i = 0; i < 10; ++i) {
            ASSERT_EQ(isam.isam_add(d.file_no, article_rec("ART" + std::to_string(i), std::to_string(i))), 0);
        }
        for (int i : {2, 5, 7}) {
            Bytes r(238);
            const Bytes want = article_rec("ART" + std::to_string(i), "");
            ASSERT_EQ(isam.isam_get_eq(d.file_no + 1, want.data(), r), 0);
            ASSERT_EQ(isam.isam_delete(d.file_no), 0);
        }
        ASSERT_EQ(isam.isam_close_files(d), 0);
    }
    std::string dat() const { return dir.file("sklad.dat"); }
    std::string idx() const { return dir.file("sklad.idx"); }
    // Opens and walks the name key: the seven articles left.
    void expect_seven() {
        Isam isam(dir.path());
        FileDef d = article_def();
        ASSERT_EQ(isam.isam_open_files(d), 0);
        EXPECT_EQ(test::walk(isam, d.file_no + 1, 238).size(), 7u);
        EXPECT_EQ(test::walk(isam, d.file_no + 2, 238).size(), 7u);
    }
    TempDir dir;
};

TEST_F(Rebuild, DataFileOfAnotherRecordLengthIsLeftUntouched) {
    // A 100-byte file copied over the article file.
    FileDef other;
    other.name = "other";
    other.reclen = 100;
    other.keys.push_back(test::make_key({{0, 8, 0}}, false));
    {
        Isam isam(dir.path());
        ASSERT_EQ(isam.isam_create_files(other), 0);
        for (int i = 0; i < 30; ++i) ASSERT_EQ(isam.isam_add(other.file_no, Bytes(100, static_cast<std::uint8_t>('a' + i % 20))), i < 20 ? 0 : kIsamDuplicate);
    }
    std::filesystem::copy_file(dir.file("other.dat"), dat(), std::filesystem::copy_options::overwrite_existing);
    const Bytes before = read_file(dat());
    Isam isam(dir.path());
    FileDef d = article_def();
    EXPECT_EQ(isam.isam_open_files(d), kIsamDamaged);
    EXPECT_EQ(isam.isam_rebuild_files(d), kIsamOtherLength);
    EXPECT_EQ(read_file(dat()), before);
}

TEST_F(Rebuild, LostIndexKeepsTheFreeChainAndEndOfData) {
    const Bytes before = read_file(dat());
    for (const bool removed : {true, false}) {
        if (removed) std::filesystem::remove(idx());
        else write_file(idx(), Bytes(8192, 0));
        Isam isam(dir.path());
        FileDef d = article_def();
        EXPECT_EQ(isam.isam_rebuild_files(d), 0);
        EXPECT_EQ(read_file(dat()), before) << "the data file was changed";
    }
    expect_seven();
    // The next add reuses the slot freed last (the 8th), as before.
    Isam isam(dir.path());
    FileDef d = article_def();
    ASSERT_EQ(isam.isam_open_files(d), 0);
    ASSERT_EQ(isam.isam_add(d.file_no, article_rec("NEW", "N")), 0);
    ASSERT_EQ(isam.isam_close_files(d), 0);
    const Bytes after = read_file(dat());
    EXPECT_EQ(std::memcmp(after.data() + 238 + 7 * 238, "NEW", 3), 0);
}

TEST_F(Rebuild, FailingIndexIsRebuiltLikeAnyDamage) {
    std::mt19937 g(5);
    Bytes noise(3 * 2048);
    for (auto& b : noise) b = static_cast<std::uint8_t>(g());
    for (const Bytes& bad : {Bytes(4096, 0), noise, Bytes(100, 0x61)}) {
        write_file(idx(), bad);
        Isam isam(dir.path());
        FileDef d = article_def();
        EXPECT_EQ(isam.isam_open_files(d), kIsamDamaged);
        EXPECT_EQ(isam.isam_rebuild_files(d), 0);
        expect_seven();
    }
}

TEST_F(Rebuild, SerialNumberNeverGoesBack) {
    TempDir copy;
    {
        Isam isam(dir.path());
        FileDef d = article_def();
        ASSERT_EQ(isam.isam_open_files(d), 0);
        // Three more adds (serial 13), then the last slots freed: a rebuild
        // of a copy taken while the file is open finds fewer slots in use.
        for (int i = 10; i < 13; ++i) {
            ASSERT_EQ(isam.isam_add(d.file_no, article_rec("ART" + std::to_string(i), std::to_string(i))), 0);
        }
        Bytes r(238);
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(isam.isam_last(d.file_no, r), 0);
            ASSERT_EQ(isam.isam_delete(d.file_no), 0);
        }
        std::filesystem::copy_file(dat(), copy.file("sklad.dat"));
        std::filesystem::copy_file(idx(), copy.file("sklad.idx"));
    }
    Isam isam(copy.path());
    FileDef d = article_def();
    ASSERT_EQ(isam.isam_open_files(d), kIsamDamaged);
    ASSERT_EQ(isam.isam_rebuild_files(d), 0);
    EXPECT_EQ(test::le32(read_file(copy.file("sklad.dat")), 36), 13u);
}

TEST_F(Rebuild, RecordCutShortIsReported) {
    const Bytes whole = read_file(dat());
    const std::size_t h = 238, end = h + 10 * 238;
    struct Case {
        std::size_t size;
        bool cut;
    } cases[] = {{end - 100, true}, {end, false}, {end - 238, false}};
    for (const Case& c : cases) {
        write_file(dat(), Bytes(whole.begin(), whole.begin() + static_cast<long>(c.size)));
        Isam isam(dir.path());
        FileDef d = article_def();
        EXPECT_EQ(isam.isam_open_files(d), kIsamDamaged);
        RebuildNotes notes;
        EXPECT_EQ(isam.isam_rebuild_files(d, &notes), 0);
        EXPECT_EQ(notes.record_cut_short, c.cut) << c.size;
        ASSERT_EQ(isam.isam_open_files(d), 0);
    }
}

// Two records with one value of a unique key (a code typed twice, a copy
// merged by hand): the rebuild keeps both, the later under a value made
// unique, rewritten in its slot and named in the notes; every other byte
// of it stays. Whether only the index was lost or the data file was left
// open (repaired from its slots) makes no difference.
TEST(RebuildDuplicates, LaterRecordIsKeptUnderAKeyMadeUnique) {
    struct Rec {
        std::string name, code;
    };
    struct Kept {
        long number;
        int key;
        std::string old_value, new_value;
    };
    const struct Case {
        const char* what;
        std::vector<Rec> records;
        std::vector<Kept> kept;
        std::vector<Rec> after;  // the records, in their slots
    } cases[] = {
        {"one code twice", {{"A", "X1"}, {"B", "Y"}, {"C", "X1"}}, {{3, 2, "X1", "X1#2"}},
         {{"A", "X1"}, {"B", "Y"}, {"C", "X1#2"}}},
        {"the first free mark taken", {{"A", "X1"}, {"B", "X1#2"}, {"C", "X1"}}, {{3, 2, "X1", "X1#3"}},
         {{"A", "X1"}, {"B", "X1#2"}, {"C", "X1#3"}}},
        {"a code of the whole length", {{"A", "123456789"}, {"B", "123456789"}}, {{2, 2, "123456789", "1234567#2"}},
         {{"A", "123456789"}, {"B", "1234567#2"}}},
        {"both keys, three times", {{"A", "X1"}, {"a", "X1"}, {"A", "X1"}},
         {{2, 1, "A", "A#2"}, {3, 1, "A", "A#3"}, {2, 2, "X1", "X1#2"}, {3, 2, "X1", "X1#3"}},
         {{"A", "X1"}, {"a#2", "X1#2"}, {"A#3", "X1#3"}}},
    };
    for (const Case& c : cases) {
        for (const bool left_open : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (left_open ? ", left open" : ", index lost"));
            TempDir dir;
            FileDef d = article_def();
            {
                // Written with distinct codes, then the codes as the case has them.
                Isam isam(dir.path());
                ASSERT_EQ(isam.isam_create_files(d), 0);
                for (std::size_t i = 0; i < c.records.size(); ++i) {
                    Bytes r = article_rec("TEMP" + std::to_string(i), std::to_string(i));
                    r[200] = static_cast<std::uint8_t>(7 + i);  // a stock figure of its own
                    ASSERT_EQ(isam.isam_add(d.file_no, r), 0);
                }
                ASSERT_EQ(isam.isam_close_all(), 0);
            }
            Bytes file = read_file(dir.file("sklad.dat"));
            for (std::size_t i = 0; i < c.records.size(); ++i) {
                const Bytes r = article_rec(c.records[i].name, c.records[i].code);
                std::copy(r.begin(), r.begin() + 51, file.begin() + static_cast<long>(238 * (i + 1)));
            }
            if (left_open) file[16] = 0xFF;
            write_file(dir.file("sklad.dat"), file);
            std::filesystem::remove(dir.file("sklad.idx"));

            Isam isam(dir.path());
            RebuildNotes notes;
            ASSERT_EQ(isam.isam_rebuild_files(d, &notes), 0);
            EXPECT_EQ(notes.records_given_up, 0);
            ASSERT_EQ(notes.kept.size(), c.kept.size());
            for (std::size_t i = 0; i < c.kept.size(); ++i) {
                EXPECT_EQ(notes.kept[i].number, c.kept[i].number) << i;
                EXPECT_EQ(notes.kept[i].key, c.kept[i].key) << i;
                EXPECT_EQ(notes.kept[i].old_value, c.kept[i].old_value) << i;
                EXPECT_EQ(notes.kept[i].new_value, c.kept[i].new_value) << i;
            }
            ASSERT_EQ(isam.isam_open_files(d), 0);
            EXPECT_EQ(isam.isam_record_count(d.file_no), static_cast<long>(c.records.size()));
            const Bytes rebuilt = read_file(dir.file("sklad.dat"));
            for (std::size_t i = 0; i < c.after.size(); ++i) {
                const Bytes want = article_rec(c.after[i].name, c.after[i].code);
                const auto at = rebuilt.begin() + static_cast<long>(238 * (i + 1));
                EXPECT_TRUE(std::equal(want.begin(), want.begin() + 51, at)) << "record " << i + 1;
                EXPECT_EQ(at[200], 7 + i) << "record " << i + 1;
                Bytes r(238);
                EXPECT_EQ(isam.isam_get_eq(d.file_no + 2, want.data() + 41, r), 0) << c.after[i].code;
                EXPECT_EQ(r[200], 7 + i);
            }
            EXPECT_EQ(test::walk(isam, d.file_no + 1, 238).size(), c.records.size());
            ASSERT_EQ(isam.isam_close_all(), 0);
        }
    }
}

TEST(IndexLimit, NodeAllocationStopsAtThePositionLimit) {
    TempDir dir;
    IndexFile index;
    ASSERT_EQ(index.create(dir.file("x.idx"), {IndexKeyInfo{100, false}}, 120), 0);
    index.set_node_limit(6);  // the header node and five more
    std::uint8_t key[100] = {};
    int added = 0;
    int rc = 0;
    for (; added < 10000; ++added) {
        std::snprintf(reinterpret_cast<char*>(key), sizeof key, "%08d", added);
        if ((rc = index.insert(0, key, static_cast<std::uint32_t>(1000 + added))) != 0) break;
    }
    EXPECT_EQ(rc, kIsamDiskFull);
    EXPECT_FALSE(index.room_for_inserts());
    EXPECT_EQ(index.count(0), static_cast<std::uint32_t>(added));
    int seen = 0;
    IndexCursor c = index.first(0);
    for (bool more = c.node != 0; more; more = index.next(0, c)) {
        ASSERT_EQ(index.pos_at(0, c), static_cast<std::uint32_t>(1000 + seen));
        ++seen;
    }
    EXPECT_EQ(seen, added);
    // Space taken back by erases is used again.
    std::snprintf(reinterpret_cast<char*>(key), sizeof key, "%08d", 0);
    ASSERT_EQ(index.erase(0, key, 1000), 0);
}

}  // namespace
}  // namespace knjiga
