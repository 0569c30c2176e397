// Damaged data and index files: opening, or reading the damaged part,
// answers with a code, never a crash or a wrong record; a rebuild keeps
// every intact record and the keys agree with it. Every case runs twice:
// with the files checked whole at opening, and with them checked node by
// node as they are read (as large files are).
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "store_fixture.h"

namespace knjiga {
namespace {

using test::le16;
using test::le32;
using test::line_def;
using test::line_rec;
using test::put_le32;
using test::read_file;
using test::TempDir;
using test::write_file;
using Bytes = std::vector<std::uint8_t>;

constexpr int kRecords = 400;
constexpr std::uint32_t kH = 32 * 4;  // header area of a 32-byte record

class Damaged : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override {
        Isam isam(dir.path());
        FileDef d = line_def();
        ASSERT_EQ(isam.isam_create_files(d), 0);
        for (int i = 0; i < kRecords; ++i) {
            char doc[8];
            std::snprintf(doc, sizeof doc, "%06d", i * 7 % kRecords);
            ASSERT_EQ(isam.isam_add(d.file_no, line_rec(doc, 1, "p" + std::to_string(i % 13))), 0);
        }
        ASSERT_EQ(isam.isam_close_files(d), 0);
        dat0 = read_file(dat());
        idx0 = read_file(idx());
    }
    std::string dat() const { return dir.file("lines.dat"); }
    std::string idx() const { return dir.file("lines.idx"); }

    bool checked_as_read() const { return GetParam() == 0; }

    // Opens; when that works, reads everything every way. The open code,
    // else the first code other than end-of-file a walk ended with.
    int open_and_read() {
        const int rc = open_and_read_once();
        if (rc == 14 && checked_as_read()) {
            // Damage found while reading sets the update flag: the next
            // opening rebuilds.
            Isam isam(dir.path());
            FileDef d = line_def();
            EXPECT_EQ(isam.isam_open_files(d), 14);
        }
        return rc;
    }
    int open_and_read_once() {
        Isam isam(dir.path());
        isam.isam_set_check_limit(GetParam());
        FileDef d = line_def();
        const int rc = isam.isam_open_files(d);
        if (rc != 0) {
            EXPECT_EQ(d.file_no, -1);
            return rc;
        }
        int found = 0;
        for (int k = 0; k <= 3; ++k) {
            Bytes r(32), key(128), prev_key;
            std::size_t n = 0;
            int c = isam.isam_first(d.file_no + k, r);
            for (; c == 0 && n <= 1000000; c = isam.isam_next(d.file_no + k, r)) {
                ++n;
                if (k == 0) continue;
                // Whatever a walk gives comes in key order.
                const int len = isam.isam_make_key(d.file_no + k, r.data(), key.data());
                key.resize(static_cast<std::size_t>(len));
                if (!prev_key.empty()) {
                    EXPECT_LE(prev_key, key) << "key " << k;
                }
                prev_key = key;
                key.resize(128);
            }
            if (c != 101) {
                if (found == 0) found = c;
                continue;
            }
            // Checked whole at opening, a file that opened reads whole.
            if (!checked_as_read()) {
                EXPECT_EQ(static_cast<long>(n), isam.isam_record_count(d.file_no)) << "key " << k;
            }
        }
        return found;
    }
    // Rebuilds, then checks that the file opens and every key agrees with
    // the physical order. The records found.
    std::set<Bytes> rebuild_and_check() {
        Isam isam(dir.path());
        FileDef d = line_def();
        EXPECT_EQ(isam.isam_rebuild_files(d), 0);
        EXPECT_EQ(isam.isam_open_files(d), 0);
        std::set<Bytes> records;
        if (d.file_no < 0) return records;
        for (const Bytes& r : test::walk(isam, d.file_no, 32)) records.insert(r);
        EXPECT_EQ(static_cast<long>(records.size()), isam.isam_record_count(d.file_no));
        for (int k = 1; k <= 3; ++k) {
            const auto got = test::walk(isam, d.file_no + k, 32);
            EXPECT_EQ(std::set<Bytes>(got.begin(), got.end()), records) << "key " << k;
        }
        return records;
    }
    std::set<Bytes> slots_of(const Bytes& dat, std::size_t size) const {
        std::set<Bytes> out;
        for (std::size_t p = kH; p + 32 <= size && p + 32 <= dat.size(); p += 32) {
            if (dat[p] != 0xFF) out.insert(Bytes(dat.begin() + p, dat.begin() + p + 32));
        }
        return out;
    }
    std::uint32_t root(const Bytes& idx, int key) const { return le32(idx, 64 * key + 40); }

    TempDir dir;
    Bytes dat0, idx0;
};

TEST_P(Damaged, TruncatedDataFile) {
    const std::size_t sizes[] = {0, 10, 63, kH - 1, kH, kH + 32 * 100 + 7, kH + 32 * (kRecords - 1),
                                 kH + 32 * kRecords, dat0.size() - 1};
    for (std::size_t size : sizes) {
        write_file(dat(), Bytes(dat0.begin(), dat0.begin() + size));
        write_file(idx(), idx0);
        EXPECT_NE(open_and_read(), 0) << size;
        const auto kept = rebuild_and_check();
        const std::size_t whole = size < kH ? 0 : (std::min<std::size_t>(size, kH + 32 * kRecords) - kH) / 32;
        EXPECT_EQ(kept.size(), whole) << size;
        EXPECT_EQ(kept, slots_of(dat0, size)) << size;
        // The repaired file is its header area or whole extensions, so it
        // goes on growing by whole extensions.
        const auto repaired = std::filesystem::file_size(dat());
        EXPECT_TRUE(repaired == kH || repaired % 4096 == 0) << size << " -> " << repaired;
    }
}

TEST_P(Damaged, TruncatedIndexFile) {
    for (std::size_t size : {std::size_t{0}, std::size_t{100}, std::size_t{2048}, std::size_t{4096}, idx0.size() / 2, idx0.size() - 2048}) {
        write_file(dat(), dat0);
        write_file(idx(), Bytes(idx0.begin(), idx0.begin() + size));
        EXPECT_NE(open_and_read(), 0) << size;
        EXPECT_EQ(rebuild_and_check().size(), static_cast<std::size_t>(kRecords)) << size;
    }
}

TEST_P(Damaged, NodePointersOutOfRangeOrInACycle) {
    // The first key's root is a branch: its child pointers are at 4 and in
    // each entry after the 9 key bytes.
    const std::uint32_t r = root(idx0, 0);
    ASSERT_GT(le16(idx0, 52), 1);
    ASSERT_EQ(idx0[r], 2);
    const std::uint32_t first_leaf = le32(idx0, 44);
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    } cases[] = {
        {"child past the end", r + 4, 0x7FFFF800},
        {"child not at a node", r + 4, 2048 + 100},
        {"child is the header", r + 4, 0},
        {"child is the root", r + 4, r},
        {"second child is the first", r + 14 + 9, le32(idx0, r + 4)},
        {"leaf chain loops", first_leaf + 4, first_leaf},
        {"leaf chain skips", first_leaf + 4, 0},
        {"entry count too big", r + 2, 500},
        {"record position off slot", first_leaf + 14 + 9, kH + 1},
        {"record position past end", first_leaf + 14 + 9, 0x7FFFFF00},
        {"free node chain", 24, r},
    };
    for (const Case& c : cases) {
        Bytes x = idx0;
        if (c.what == std::string("entry count too big")) {
            test::put_le16(x, c.at, static_cast<std::uint16_t>(c.value));
        } else {
            put_le32(x, c.at, c.value);
        }
        write_file(dat(), dat0);
        write_file(idx(), x);
        EXPECT_EQ(open_and_read(), 14) << c.what;
        EXPECT_EQ(rebuild_and_check().size(), static_cast<std::size_t>(kRecords)) << c.what;
    }
}

TEST_P(Damaged, FreeChainThatLoops) {
    {
        Isam isam(dir.path());
        FileDef d = line_def();
        ASSERT_EQ(isam.isam_open_files(d), 0);
        Bytes r(32);
        ASSERT_EQ(isam.isam_first(d.file_no, r), 0);
        ASSERT_EQ(isam.isam_delete(d.file_no), 0);
        ASSERT_EQ(isam.isam_last(d.file_no, r), 0);
        ASSERT_EQ(isam.isam_delete(d.file_no), 0);
        ASSERT_EQ(isam.isam_close_files(d), 0);
    }
    Bytes d = read_file(dat());
    const std::uint32_t head = le32(d, 24);
    ASSERT_NE(head, 0u);
    put_le32(d, head + 1, head);  // the head points to itself
    write_file(dat(), d);
    EXPECT_EQ(open_and_read(), 14);
    EXPECT_EQ(rebuild_and_check().size(), static_cast<std::size_t>(kRecords - 2));
}

TEST_P(Damaged, RecordBytesChangedUnderTheIndex) {
    Bytes d = dat0;
    d[kH + 32 * 5 + 2] ^= 0x20;  // a key byte of one record
    write_file(dat(), d);
    EXPECT_EQ(open_and_read(), 14);
    const auto kept = rebuild_and_check();
    EXPECT_EQ(kept, slots_of(d, d.size()));
}

// The first record copied over the tenth: both stay, the first as it was,
// the copy under its unique key made unique (its one-byte line number the
// next free one).
TEST_P(Damaged, TwoRecordsWithOneUniqueKeyKeepBoth) {
    Bytes d = dat0;
    std::copy(d.begin() + kH, d.begin() + kH + 32, d.begin() + kH + 32 * 9);
    write_file(dat(), d);
    EXPECT_EQ(open_and_read(), 14);
    const auto kept = rebuild_and_check();
    EXPECT_EQ(kept.size(), static_cast<std::size_t>(kRecords));
    const Bytes after = read_file(dat());
    EXPECT_TRUE(std::equal(d.begin() + kH, d.begin() + kH + 32, after.begin() + kH));
    Bytes copy(d.begin() + kH, d.begin() + kH + 32);
    copy[8] = 2;
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), after.begin() + kH + 32 * 9));
}

TEST_P(Damaged, RandomHeaderOfDataFile) {
    std::mt19937 rng(3);
    for (int round = 0; round < 20; ++round) {
        Bytes d = dat0;
        for (int i = 0; i < 64; ++i) d[i] = static_cast<std::uint8_t>(rng());
        write_file(dat(), d);
        write_file(idx(), idx0);
        EXPECT_NE(open_and_read(), 0);
        EXPECT_EQ(rebuild_and_check().size(), static_cast<std::size_t>(kRecords));
    }
}

// Random damage anywhere in either file: opening gives a code or a file
// that reads whole; a rebuild always gives a sound file.
TEST_P(Damaged, RandomBytesAnywhere) {
    std::mt19937 rng(11);
    for (int round = 0; round < 150; ++round) {
        Bytes d = dat0, x = idx0;
        const int changes = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < changes; ++i) {
            Bytes& b = (rng() % 2) ? d : x;
            b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
        }
        if (rng() % 4 == 0) x.resize(rng() % x.size());
        write_file(dat(), d);
        write_file(idx(), x);
        open_and_read();
        rebuild_and_check();
    }
}

INSTANTIATE_TEST_SUITE_P(Checks, Damaged, ::testing::Values(kDefaultCheckLimit, std::size_t{0}),
                         [](const ::testing::TestParamInfo<std::size_t>& p) {
                             return p.param == 0 ? std::string("AsRead") : std::string("WholeAtOpen");
                         });

}  // namespace
}  // namespace knjiga
