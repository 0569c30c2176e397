// The data file layout on disk: header area, header fields, slots, growth,
// free chain, update flag and the opening checks.
#include <gtest/gtest.h>

#include "store/data_file.h"
#include "store_fixture.h"

namespace knjiga {
namespace {

using test::article_def;
using test::article_rec;
using test::le16;
using test::le32;
using test::read_file;
using test::TempDir;

// Checks what the store leaves on disk, byte by byte, for one data file with two keys. The fixture
// tests drive an Isam through create, add, delete, rebuild and close, then read sklad.dat and
// sklad.idx back raw and compare little-endian header fields at fixed offsets. Most counts and end
// positions are read after isam_close_files, because byte 16 holds 0xFF while a changed file is
// open. The first test needs no file: the header size is the smallest multiple of the record
// length that reaches 128, so 57 gives 3 * 57 = 171 and 5 gives 26 * 5 = 130.
TEST(DataFormat, HeaderAreaCoversOneHundredTwentyEightBytes) {
    const struct {
        std::uint16_t reclen;
        std::uint32_t h;
    } cases[] = {{238, 238}, {57, 171}, {100, 200}, {106, 212}, {401, 401}, {128, 128}, {5, 130}};
    for (const auto& c : cases) EXPECT_EQ(data_header_size(c.reclen), c.h) << c.reclen;
}

// Member order matters: isam is built from dir.path() and, being declared later, is destroyed
// before dir. Create and open store the file number in def, so a test must do one of them before
// it uses def.file_no.
class DataFormatFile : public ::testing::Test {
protected:
    TempDir dir;
    Isam isam{dir.path()};
    FileDef def = article_def();
    std::string dat() const { return dir.file("sklad.dat"); }
};

TEST_F(DataFormatFile, NewFileIsOneHeaderArea) {
    ASSERT_EQ(isam.isam_create_files(def), 0);
    ASSERT_EQ(isam.isam_close_files(def), 0);
    const auto b = read_file(dat());
    ASSERT_EQ(b.size(), 238u);
    EXPECT_EQ(le16(b, 0), 97);
    EXPECT_EQ(le16(b, 2), 0);
    EXPECT_EQ(le16(b, 4), 238);
    EXPECT_EQ(le16(b, 6), 4096);
    EXPECT_EQ(le16(b, 8), 0);
    EXPECT_EQ(le16(b, 10), 0);
    EXPECT_EQ(b[16], 0);
    EXPECT_EQ(b[18], 1);
    EXPECT_EQ(le32(b, 20), 0u);
    EXPECT_EQ(le32(b, 24), 0u);
    // With no record yet, the last byte in use and the last byte of the file are the same: 238 - 1
    // = 237.
    EXPECT_EQ(le32(b, 28), 237u);
    EXPECT_EQ(le32(b, 32), 237u);
    EXPECT_EQ(le32(b, 36), 0u);
    const auto idx = read_file(dir.file("sklad.idx"));
    ASSERT_GE(idx.size(), 2048u);
    EXPECT_EQ(idx.size() % 4096, 0u);
    EXPECT_EQ(le16(idx, 0), 97);
    EXPECT_EQ(le16(idx, 2), 2048);
    EXPECT_EQ(le16(idx, 10), 1);
    // Key descriptions lie 64 bytes apart: byte 58 holds the first key's length, 64 + 58 the
    // second's. Byte 60 counts the keys beyond the first, hence 1 for two keys.
    EXPECT_EQ(le16(idx, 58), 40);
    EXPECT_EQ(le16(idx, 60), 1);
    EXPECT_EQ(le16(idx, 64 + 58), 10);
    EXPECT_EQ(idx[18], 0);
}

TEST_F(DataFormatFile, FirstRecordGrowsFileTo4096FilledWithFF) {
    ASSERT_EQ(isam.isam_create_files(def), 0);
    const auto rec = article_rec("Vijak M8", "A1");
    ASSERT_EQ(isam.isam_add(def.file_no, rec), 0);
    // Written through before close: the slot and the fill are on disk, the
    // header says the file is open.
    auto b = read_file(dat());
    ASSERT_EQ(b.size(), 4096u);
    EXPECT_EQ(b[16], 0xFF);
    EXPECT_TRUE(std::equal(rec.begin(), rec.end(), b.begin() + 238));
    // The record takes bytes 238 to 475, so the fill starts at 476. An unused slot thus begins
    // with 0xFF, as a deleted one does.
    for (std::size_t i = 476; i < 4096; ++i) ASSERT_EQ(b[i], 0xFF) << i;
    ASSERT_EQ(isam.isam_close_files(def), 0);
    b = read_file(dat());
    EXPECT_EQ(b[16], 0);
    EXPECT_EQ(le32(b, 20), 1u);
    // The two end positions part here: records end at 475, while the file itself ends at 4095.
    EXPECT_EQ(le32(b, 28), 475u);
    EXPECT_EQ(le32(b, 32), 4095u);
    EXPECT_EQ(le32(b, 36), 1u);
}

TEST_F(DataFormatFile, GrowsByOneExtensionAfterTheFirst) {
    ASSERT_EQ(isam.isam_create_files(def), 0);
    // 238 + 16 * 238 = 4046 bytes fit; the 17th record passes 4096.
    for (int i = 0; i < 17; ++i) {
        ASSERT_EQ(isam.isam_add(def.file_no, article_rec("A" + std::to_string(i), std::to_string(i))), 0);
    }
    EXPECT_EQ(read_file(dat()).size(), 8192u);
    ASSERT_EQ(isam.isam_close_files(def), 0);
    const auto b = read_file(dat());
    // 238 + 17 * 238 - 1 = 4283, well short of the file's last byte, 8191: growth moves the file
    // end by 4096, a record moves the used end by 238.
    EXPECT_EQ(le32(b, 28), 238u + 17 * 238 - 1);
    EXPECT_EQ(le32(b, 32), 8191u);
    for (std::size_t i = 238 + 17 * 238; i < 8192; ++i) ASSERT_EQ(b[i], 0xFF) << i;
}

// Free slots form a stack: a delete pushes its slot on the head and an add pops the head before
// the file is extended.
TEST_F(DataFormatFile, DeleteTwoAddOneReusesTheSecondDeletedSlot) {
    ASSERT_EQ(isam.isam_create_files(def), 0);
    std::vector<std::uint8_t> r(238);
    for (const char* n : {"A", "B", "C"}) {
        ASSERT_EQ(isam.isam_add(def.file_no, article_rec(n, n)), 0);
    }
    // The file's own number addresses the data file; adding 1 addresses its first key.
    const int k1 = def.file_no + 1;
    // isam_delete gets no key, only the file number, so this read is what selects the record to
    // delete.
    ASSERT_EQ(isam.isam_get_eq(k1, article_rec("A", "").data(), r), 0);
    ASSERT_EQ(isam.isam_delete(def.file_no), 0);
    ASSERT_EQ(isam.isam_get_eq(k1, article_rec("C", "").data(), r), 0);
    ASSERT_EQ(isam.isam_delete(def.file_no), 0);
    // The chain on disk: C's slot (head) -> A's slot -> 0.
    auto b = read_file(dat());
    // Slots follow the 238-byte header in order of adding: A at 238, B at 476, C at 714.
    const std::uint32_t a_pos = 238, c_pos = 238 + 2 * 238;
    EXPECT_EQ(b[c_pos], 0xFF);
    EXPECT_EQ(le32(b, c_pos + 1), a_pos);
    EXPECT_EQ(b[a_pos], 0xFF);
    EXPECT_EQ(le32(b, a_pos + 1), 0u);
    EXPECT_EQ(b[c_pos + 5], 0);  // the rest of the slot is left as it was

    // D lands in C's slot at 714, which was freed last, and A's slot becomes the head of the
    // chain.
    ASSERT_EQ(isam.isam_add(def.file_no, article_rec("D", "D")), 0);
    b = read_file(dat());
    EXPECT_EQ(b[c_pos], 'D');
    EXPECT_EQ(b[a_pos], 0xFF);
    EXPECT_EQ(isam.isam_record_count(def.file_no), 2);
    ASSERT_EQ(isam.isam_close_files(def), 0);
    b = read_file(dat());
    // Three adds, two deletes and one add leave 3 - 2 + 1 = 2 active records.
    EXPECT_EQ(le32(b, 20), 2u);
    EXPECT_EQ(le32(b, 24), a_pos);
    EXPECT_EQ(le32(b, 36), 4u);  // serial counts every add
}

TEST_F(DataFormatFile, PhysicalOrderSkipsFreeSlots) {
    ASSERT_EQ(isam.isam_create_files(def), 0);
    for (const char* n : {"A", "B", "C", "D"}) {
        ASSERT_EQ(isam.isam_add(def.file_no, article_rec(n, n)), 0);
    }
    std::vector<std::uint8_t> r(238);
    ASSERT_EQ(isam.isam_get_eq(def.file_no + 1, article_rec("B", "").data(), r), 0);
    ASSERT_EQ(isam.isam_delete(def.file_no), 0);
    std::string order;
    // Passing the file number instead of a key number walks the slots in physical order. B's freed
    // slot lies between A and C, so both directions must step over it.
    for (int rc = isam.isam_first(def.file_no, r); rc == 0; rc = isam.isam_next(def.file_no, r)) {
        order += static_cast<char>(r[0]);
    }
    EXPECT_EQ(order, "ACD");
    order.clear();
    for (int rc = isam.isam_last(def.file_no, r); rc == 0; rc = isam.isam_prev(def.file_no, r)) {
        order += static_cast<char>(r[0]);
    }
    EXPECT_EQ(order, "DCA");
}

TEST_F(DataFormatFile, FileLeftOpenReports14AndRebuildMendsIt) {
    ASSERT_EQ(isam.isam_create_files(def), 0);
    ASSERT_EQ(isam.isam_add(def.file_no, article_rec("Kept", "K1")), 0);
    // A copy taken while the file is open and changed.
    TempDir copy;
    std::filesystem::copy_file(dat(), copy.file("sklad.dat"));
    std::filesystem::copy_file(dir.file("sklad.idx"), copy.file("sklad.idx"));
    ASSERT_EQ(read_file(copy.file("sklad.dat"))[16], 0xFF);
    // A second Isam on the copy sees the files as they would be after a program stopped without
    // closing them.
    Isam other(copy.path());
    FileDef d2 = article_def();
    EXPECT_EQ(other.isam_open_files(d2), 14);
    // A failed open must leave no file number behind, so callers can test for -1.
    EXPECT_EQ(d2.file_no, -1);
    ASSERT_EQ(other.isam_rebuild_files(d2), 0);
    ASSERT_EQ(other.isam_open_files(d2), 0);
    std::vector<std::uint8_t> r(238);
    std::uint8_t key[128];
    // The function returns the key length, 10 for the code key. Finding the record through this
    // key shows that the second index was rebuilt too.
    ASSERT_EQ(other.isam_make_key(d2.file_no + 2, article_rec("", "K1").data(), key), 10);
    ASSERT_EQ(other.isam_get_eq(d2.file_no + 2, key, r), 0);
    EXPECT_EQ(r, article_rec("Kept", "K1"));
    EXPECT_EQ(other.isam_record_count(d2.file_no), 1);
    ASSERT_EQ(other.isam_close_files(d2), 0);
    const auto b = read_file(copy.file("sklad.dat"));
    EXPECT_EQ(b[16], 0);
    EXPECT_EQ(le32(b, 20), 1u);
    EXPECT_EQ(le32(b, 28), 475u);
    EXPECT_EQ(le32(b, 32), 4095u);
    // Only a lower bound is checked for the serial, unlike the exact count and end positions
    // above.
    EXPECT_GE(le32(b, 36), 1u);
}

TEST_F(DataFormatFile, ReadingDoesNotMarkTheFile) {
    ASSERT_EQ(isam.isam_create_files(def), 0);
    ASSERT_EQ(isam.isam_add(def.file_no, article_rec("A", "A")), 0);
    ASSERT_EQ(isam.isam_close_files(def), 0);
    ASSERT_EQ(isam.isam_open_files(def), 0);
    std::vector<std::uint8_t> r(238);
    ASSERT_EQ(isam.isam_first(def.file_no + 1, r), 0);
    // The flag is read while the file is still open, so opening and reading alone must leave it 0
    // in both files.
    EXPECT_EQ(read_file(dat())[16], 0);
    EXPECT_EQ(read_file(dir.file("sklad.idx"))[16], 0);
}

// Opening checks: one header field changed gives its code.
TEST_F(DataFormatFile, OpeningChecks) {
    ASSERT_EQ(isam.isam_create_files(def), 0);
    ASSERT_EQ(isam.isam_add(def.file_no, article_rec("A", "A")), 0);
    ASSERT_EQ(isam.isam_close_files(def), 0);
    const auto dat0 = read_file(dat());
    const auto idx0 = read_file(dir.file("sklad.idx"));
    // Each case overwrites width bytes at offset at, in the index if index is true, else in the
    // data file. The good files hold one record, so an active count of 2 disagrees, and a free
    // head of 238 points at a slot starting with 'A', not 0xFF. Root 2049 is no multiple of the
    // 2048-byte node size.
    struct Case {
        const char* what;
        bool index;
        std::size_t at;
        int width;
        std::uint32_t value;
        int code;
    } cases[] = {
        {"data file type 3", false, 10, 2, 3, 13},
        {"data node size 4096", false, 2, 2, 4096, 40},
        {"data version 96", false, 0, 2, 96, 43},
        {"data flag 0xFF", false, 16, 1, 0xFF, 14},
        {"data flag 99", false, 16, 1, 99, 15},
        {"data record length", false, 4, 2, 237, 14},
        {"data active count", false, 20, 4, 2, 14},
        {"data last byte in use", false, 28, 4, 9999, 14},
        {"data free head not free", false, 24, 4, 238, 14},
        // A bad index header is damage the data file repairs: 14.
        {"index file type 5", true, 10, 2, 5, 14},
        {"index node size 2049", true, 2, 2, 2049, 14},
        {"index version 1", true, 0, 2, 1, 14},
        {"index key length 129", true, 58, 2, 129, 14},
        {"second key length 200", true, 64 + 58, 2, 200, 14},
        {"32 further keys", true, 60, 2, 32, 14},
        {"no further key", true, 60, 2, 0, 124},
        {"two further keys", true, 60, 2, 2, 124},
        {"index flag 0xFF", true, 16, 1, 0xFF, 14},
        {"index flag 99", true, 16, 1, 99, 15},
        {"index key length 39", true, 58, 2, 39, 14},
        {"index entry count", true, 20, 4, 5, 14},
        {"root out of range", true, 40, 4, 2048 * 50, 14},
        {"root not a node start", true, 40, 4, 2049, 14},
    };
    // Both files are written afresh from the good images, so damage from one case can't reach the
    // next.
    for (const Case& c : cases) {
        auto d = dat0;
        auto x = idx0;
        auto& b = c.index ? x : d;
        if (c.width == 1) b[c.at] = static_cast<std::uint8_t>(c.value);
        if (c.width == 2) test::put_le16(b, c.at, static_cast<std::uint16_t>(c.value));
        if (c.width == 4) test::put_le32(b, c.at, c.value);
        test::write_file(dat(), d);
        test::write_file(dir.file("sklad.idx"), x);
        FileDef f = article_def();
        EXPECT_EQ(isam.isam_open_files(f), c.code) << c.what;
        // A case that opened by mistake is closed here, so that it doesn't hold the files when the
        // next case rewrites them.
        if (f.file_no >= 0) isam.isam_close_files(f);
    }
}

// One missing file is enough for 12 on open, and one existing file is enough for 19 on create.
// With only sklad.dat left, the rebuild makes the index again from the data.
TEST_F(DataFormatFile, MissingFiles) {
    ASSERT_EQ(isam.isam_open_files(def), 12);
    ASSERT_EQ(isam.isam_create_files(def), 0);
    ASSERT_EQ(isam.isam_close_files(def), 0);
    EXPECT_EQ(isam.isam_create_files(def), 19);
    std::filesystem::remove(dir.file("sklad.idx"));
    EXPECT_EQ(isam.isam_open_files(def), 12);
    EXPECT_EQ(isam.isam_create_files(def), 19);
    EXPECT_EQ(isam.isam_rebuild_files(def), 0);
    EXPECT_EQ(isam.isam_open_files(def), 0);
}

}  // namespace
}  // namespace knjiga
