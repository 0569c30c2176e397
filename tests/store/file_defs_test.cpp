// The file definitions against the published file and key tables, and the
// choice of a search key on real files.
#include "store/file_defs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/temp_dir.h"
#include "store/isam.h"
#include "store/records.h"

namespace knjiga {
namespace {

// Compares the definitions from make_file_defs with hand-written tables, then uses them on real
// files. The table tests check names, record lengths and key segments without touching the disk.
// SearchKeyTest creates all the files in a temporary directory, fills records by field name
// through Rec, and lets pick_search_key build a key value in a shared buffer. The later tests add
// such records and read them back through the keys, which shows that the segment order gives the
// sorting the program relies on.
struct Seg {
    std::uint16_t offset, length;
    bool upper;
};

// pos indexes the list from make_file_defs, and k counts from 1, so the definition is
// defs[pos].keys[k - 1]. length is the sum of the segments, plus 4 if dup: the first faktur key
// has 1 + 30 + 4 = 35.
struct ExpectedKey {
    int pos;
    int k;
    std::vector<Seg> segs;
    int length;
    bool dup;
};

// Short names keep the table readable; U is expected as segment mode 2, N as mode 0.
constexpr bool U = true;
constexpr bool N = false;

// The key table: (offset, length) of every segment, upper-case segments,
// key length (with the 4 position bytes of dup keys) and duplicates.
const std::vector<ExpectedKey> kKeys = {
    {kSklad, 1, {{0, 40, U}}, 40, false},
    {kSklad, 2, {{41, 10, N}}, 10, false},
    {kFaktur, 1, {{31, 1, N}, {0, 30, U}}, 35, true},
    {kFaktur, 2, {{31, 1, N}, {45, 2, N}, {43, 2, N}, {41, 2, N}}, 11, true},
    {kFaktur, 3, {{31, 1, N}, {33, 7, N}}, 8, false},
    {kTrans, 1, {{41, 1, N}, {43, 7, N}, {171, 1, N}}, 13, true},
    {kTrans, 2, {{41, 1, N}, {0, 40, U}}, 45, true},
    {kTrans, 3, {{41, 1, N}, {58, 30, U}, {0, 40, U}}, 75, true},
    {kFsklad, 1, {{0, 6, N}}, 6, false},
    {kFsklad, 2, {{7, 30, U}}, 34, true},
    {kNalog, 1, {{0, 1, N}, {2, 7, N}}, 8, false},
    {kNalog, 2, {{14, 2, N}, {12, 2, N}, {10, 2, N}}, 10, true},
    {kNalog, 3, {{14, 2, N}, {12, 2, N}, {10, 2, N}, {2, 7, N}}, 17, true},
    {kFtrans, 1, {{88, 1, N}, {0, 7, N}, {87, 1, N}}, 9, false},
    {kFtrans, 2, {{12, 2, N}, {10, 2, N}, {8, 2, N}, {0, 7, N}, {87, 1, N}}, 18, true},
    {kFtrans, 3, {{15, 6, N}, {12, 2, N}, {10, 2, N}, {8, 2, N}, {0, 7, N}, {87, 1, N}}, 24, true},
    {kFtrans, 4,
     {{15, 6, N}, {73, 6, N}, {12, 2, N}, {10, 2, N}, {8, 2, N}, {0, 7, N}, {87, 1, N}}, 30, true},
    {kFkupdob, 1, {{0, 6, N}}, 6, false},
    {kFkupdob, 2, {{7, 30, U}}, 34, true},
    {kFkupdob, 3, {{144, 24, U}}, 28, true},
    {kFkupdob, 4, {{94, 24, U}, {7, 30, U}}, 58, true},
    {kOsred, 1, {{0, 40, U}}, 40, false},
    {kOsred, 2, {{41, 10, N}}, 10, false},
    {kOsred, 3, {{52, 6, N}, {63, 2, N}, {61, 2, N}, {59, 2, N}, {41, 10, N}}, 22, false},
    {kOtrans, 1, {{0, 10, N}, {11, 1, N}}, 11, false},
    {kKamate, 1, {{0, 30, U}}, 34, true},
    {kKamate, 2, {{33, 7, N}}, 7, false},
    {kKtrans, 1, {{0, 7, N}, {25, 1, N}}, 8, false},
    {kKtrans, 2, {{8, 1, N}, {17, 7, N}, {0, 7, N}, {25, 1, N}}, 16, false},
    {kEfirma, 1, {{0, 1, N}}, 1, false},
    {kEpartner, 1, {{0, 6, N}}, 6, false},
    {kEpartner, 2, {{7, 11, N}}, 15, true},
    {kEartikl, 1, {{0, 10, N}}, 10, false},
    {kEartikl, 2, {{11, 8, N}}, 12, true},
    {kEdokum, 1, {{0, 1, N}, {2, 7, N}}, 8, false},
    {kEdokum, 2, {{100, 11, N}, {112, 40, N}}, 55, true},
    {kEtarifa, 1, {{0, 7, N}}, 7, false},
    {kBankizv, 1, {{0, 35, N}}, 35, false},
    {kEuro, 1, {{0, 4, N}}, 4, false},
};

// name is the file's name and record the name of its descriptor. They differ for fkupdob, whose
// descriptor is kupdob.
struct ExpectedFile {
    std::string_view name;
    std::string_view record;
    int reclen;
    int keys;
};

// Row order counts: row i is compared with definition i, and the file positions such as kKtrans
// index the same list.
constexpr ExpectedFile kFiles[] = {
    {"sklad", "sklad", 238, 2},    {"faktur", "faktur", 244, 3}, {"trans", "trans", 176, 3},
    {"fsklad", "fsklad", 140, 2},  {"nalog", "nalog", 57, 3},    {"ftrans", "ftrans", 106, 4},
    {"fkupdob", "kupdob", 401, 4}, {"osred", "osred", 120, 3},   {"otrans", "otrans", 100, 1},
    {"kamate", "kamate", 197, 2},  {"ktrans", "ktrans", 132, 2},
    {"efirma", "efirma", 395, 1},  {"epartner", "epartner", 144, 2}, {"eartikl", "eartikl", 24, 2},
    {"edokum", "edokum", 160, 2},  {"etarifa", "etarifa", 143, 1},
    {"bankizv", "bankizv", 53, 1}, {"euro", "euro", 24, 1},
};

TEST(FileDefs, EveryFileInOrderWithItsRecord) {
    const std::vector<FileDef> defs = make_file_defs();
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(defs.size(), std::size(kFiles));
    ASSERT_EQ(defs.size(), static_cast<std::size_t>(kFileCount));
    int keys = 0;
    for (std::size_t i = 0; i < defs.size(); ++i) {
        SCOPED_TRACE(kFiles[i].name);
        EXPECT_EQ(defs[i].name, kFiles[i].name);
        EXPECT_EQ(defs[i].reclen, kFiles[i].reclen);
        const RecordDesc* rec = find_record(kFiles[i].record);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(defs[i].reclen, rec->length);
        EXPECT_EQ(static_cast<int>(defs[i].keys.size()), kFiles[i].keys);
        EXPECT_EQ(defs[i].file_no, -1);
        keys += static_cast<int>(defs[i].keys.size());
    }
    EXPECT_EQ(keys, 39);
    // A file takes one number for its data and one for each key, so 18 files with 39 keys need 57.
    // Adding a file or key means raising this constant as well.
    EXPECT_EQ(kFileCount + keys, kIsamFileNumbers);
    EXPECT_EQ(kOldFileCount, 11);
    // Spot checks that the position constants name the right entries, at the seventh and the
    // eleventh place.
    EXPECT_EQ(defs[kFkupdob].name, "fkupdob");
    EXPECT_EQ(defs[kKtrans].name, "ktrans");
}

TEST(FileDefs, KeysMatchTheKeyTable) {
    const std::vector<FileDef> defs = make_file_defs();
    // With 39 distinct rows here and 39 keys counted in the test above, no key goes unchecked. A
    // new key needs a row in the table.
    ASSERT_EQ(kKeys.size(), 39u);
    for (const ExpectedKey& e : kKeys) {
        SCOPED_TRACE(defs[e.pos].name + " key " + std::to_string(e.k));
        ASSERT_LE(static_cast<std::size_t>(e.k), defs[e.pos].keys.size());
        const KeyDef& key = defs[e.pos].keys[e.k - 1];
        EXPECT_EQ(key.length, e.length);
        EXPECT_EQ(key.dup, e.dup);
        ASSERT_EQ(key.segments.size(), e.segs.size());
        int sum = 0;
        for (std::size_t s = 0; s < e.segs.size(); ++s) {
            EXPECT_EQ(key.segments[s].offset, e.segs[s].offset) << "segment " << s;
            EXPECT_EQ(key.segments[s].length, e.segs[s].length) << "segment " << s;
            EXPECT_EQ(key.segments[s].mode, e.segs[s].upper ? 2 : 0) << "segment " << s;
            // A segment must end inside the record, or building the key would read past it.
            EXPECT_LE(key.segments[s].offset + key.segments[s].length, defs[e.pos].reclen);
            sum += key.segments[s].length;
        }
        // Ties the stored length to the segments themselves, so a wrong length is caught even if
        // the table repeats it.
        EXPECT_EQ(key.length, sum + (key.dup ? 4 : 0));
    }
}

// --- pick_search_key and the keys on real files ----------------------------

// Writes field values into a record by field name.
class Rec {
public:
    // The record starts as all zero bytes, so fields that a test leaves out count as empty in the
    // keys. The name must be one that find_record knows, since the field methods use desc_
    // directly.
    explicit Rec(std::string_view record) : desc_(find_record(record)) {
        if (desc_) bytes_.assign(desc_->length, 0);
    }
    // The value must be shorter than the field, leaving room for the closing NUL. Returning the
    // record allows calls to be chained.
    Rec& text(std::string_view field, std::string_view value) {
        const FieldDesc* f = desc_->find(field);
        EXPECT_NE(f, nullptr) << field;
        if (f) {
            EXPECT_LT(value.size(), f->size) << field;
            // Clearing the whole field first matters because keys take fixed-length segments:
            // leftovers of a longer old value would make equal texts compare as different.
            std::memset(&bytes_[f->offset], 0, f->size);
            std::memcpy(&bytes_[f->offset], value.data(), std::min<std::size_t>(value.size(), f->size - 1u));
        }
        return *this;
    }
    // For fields that hold a raw number in one byte, such as t_rbr; text would store the digit
    // character and keep a byte for the NUL.
    Rec& byte(std::string_view field, unsigned char value) {
        const FieldDesc* f = desc_->find(field);
        EXPECT_NE(f, nullptr) << field;
        if (f) bytes_[f->offset] = value;
        return *this;
    }
    // Stops at the first NUL or at the field's end, so a field filled to its last byte is read
    // without running on into the next one.
    std::string get(std::string_view field) const {
        const FieldDesc* f = desc_->find(field);
        if (!f) return "?";
        return std::string(reinterpret_cast<const char*>(&bytes_[f->offset]),
                           strnlen(reinterpret_cast<const char*>(&bytes_[f->offset]), f->size));
    }
    // The field must exist; there is no check as in get.
    unsigned char at(std::string_view field) const { return bytes_[desc_->find(field)->offset]; }
    // The reads write into the record through this overload, while adds and key building only need
    // the const one.
    unsigned char* data() { return bytes_.data(); }
    const unsigned char* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }

private:
    const RecordDesc* desc_;
    std::vector<unsigned char> bytes_;
};

// Gives each test a fresh set of all the files, open and empty, with their numbers in defs_.
class SearchKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        isam_ = std::make_unique<Isam>(dir_.path());
        // Must come before the files are created, and asks for enough numbers to have every file
        // and key open at once.
        ASSERT_EQ(isam_->isam_init(6, kIsamFileNumbers, 16), 0);
        defs_ = make_file_defs();
        for (FileDef& def : defs_) {
            ASSERT_EQ(isam_->isam_create_files(def), 0) << def.name;
            ASSERT_GE(def.file_no, 0) << def.name;
        }
    }
    // Closes the files and drops the Isam here, before the members are destroyed and the directory
    // goes with them.
    void TearDown() override {
        if (isam_) isam_->isam_close_all();
        isam_.reset();
    }
    int file(int pos) const { return defs_[pos].file_no; }
    // Key numbers follow the file's number directly: key 3 of a file numbered n is n + 3.
    int key(int pos, int k) const { return defs_[pos].file_no + k; }
    // The buffer is filled with 0xEE first, so a later check for a zero byte proves that the key
    // builder wrote it. pos goes on unchecked, which lets a test pass one outside the list.
    int pick(int pos, const Rec& r, int choice, int minimum) {
        std::memset(buf_, 0xEE, sizeof buf_);
        return pick_search_key(*isam_, defs_, pos, r.data(), buf_, 0, choice, minimum);
    }

    test::TempDir dir_;  // declared first: removed after the files are closed
    std::unique_ptr<Isam> isam_;
    std::vector<FileDef> defs_;
    // Ample for the keys in use, the longest of which takes 75 bytes.
    unsigned char buf_[256];
};

// With a choice other than 0 the result is the length of the key built, not a key number, and 0 if
// the file has no such key.
TEST_F(SearchKeyTest, ChoiceBuildsThatKeyOnly) {
    Rec f("faktur");
    f.text("f_firma", "Abc d.o.o.").text("f_tip", "U").text("f_br", "      5").text("f_date", "311299");
    EXPECT_EQ(pick(kFaktur, f, 3, 0), 8);
    EXPECT_EQ(std::memcmp(buf_, "U      5", 8), 0);
    EXPECT_EQ(pick(kFaktur, f, 2, 0), 11);
    // The date is stored as day, month, year, and the key takes its parts in reverse: 311299
    // becomes 991231. Only 1 + 6 bytes are compared, since the last 4 of the 11 belong to the
    // record position.
    EXPECT_EQ(std::memcmp(buf_, "U991231", 7), 0);
    EXPECT_EQ(pick(kFaktur, f, 1, 0), 35);
    EXPECT_EQ(std::memcmp(buf_, "UABC D.O.O.", 11), 0);  // upper case, NUL padded
    EXPECT_EQ(buf_[11], 0);
    EXPECT_EQ(pick(kFaktur, f, 4, 0), 0);  // faktur has three keys
}

// fields lists what a user would have typed in; the rest of the record stays empty.
struct PickCase {
    const char* what;
    int pos;
    std::vector<std::pair<const char*, const char*>> fields;
    int minimum;
    int expected_key;  // 0: the data file itself
};

TEST_F(SearchKeyTest, ChoiceZeroPicksTheFirstKeyHoldingMoreThanMinimum) {
    const std::vector<PickCase> cases = {
        {"article name", kSklad, {{"s_artikl", "vijak"}}, 0, 1},
        {"article code only", kSklad, {{"s_artikl_cdl", "V100"}}, 0, 2},
        {"empty article search", kSklad, {}, 0, 0},
        {"document type only", kFaktur, {{"f_tip", "U"}}, 1, 0},
        {"type and partner", kFaktur, {{"f_tip", "U"}, {"f_firma", "X"}}, 1, 1},
        {"type and date", kFaktur, {{"f_tip", "I"}, {"f_date", "010100"}}, 1, 2},
        {"type and number", kFaktur, {{"f_tip", "I"}, {"f_br", "      7"}}, 1, 3},
        {"voucher type only", kNalog, {{"n_tip", "N"}}, 1, 0},
        {"voucher number", kNalog, {{"n_tip", "N"}, {"n_nalog", "0000012"}}, 1, 1},
        {"voucher date", kNalog, {{"n_tip", "N"}, {"n_date", "150398"}}, 1, 2},
        {"account name", kFsklad, {{"s_naziv", "Blagajna"}}, 0, 2},
        {"partner code", kFkupdob, {{"k_kupdob_cd", "000001"}, {"k_prezime", "H"}}, 0, 1},
        {"contact surname", kFkupdob, {{"k_prezime", "Horvat"}}, 0, 3},
        {"city only", kFkupdob, {{"k_adr2", "Split"}}, 0, 4},
        {"asset account", kOsred, {{"os_konto", "020"}}, 0, 3},
        {"calculation number", kKamate, {{"ka_br", "0000003"}}, 0, 2},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Definitions and descriptors share their names except for this one file.
        const RecordDesc* rec = find_record(defs_[c.pos].name == "fkupdob" ? "kupdob" : defs_[c.pos].name);
        ASSERT_NE(rec, nullptr);
        Rec r(rec->name);
        for (const auto& [field, value] : c.fields) r.text(field, value);
        const int got = pick(c.pos, r, 0, c.minimum);
        // Key 0 in the table stands for the data file, whose number the caller can use to read in
        // physical order.
        EXPECT_EQ(got, c.expected_key ? key(c.pos, c.expected_key) : file(c.pos));
    }
}

TEST_F(SearchKeyTest, ChosenKeyValueIsLeftInTheBuffer) {
    Rec k("kupdob");
    k.text("k_prezime", "Horvat");
    // The caller searches with the buffer right after the choice, so it must hold the value of the
    // chosen key 3, in upper case and zero-filled, and nothing from keys 1 and 2.
    ASSERT_EQ(pick(kFkupdob, k, 0, 0), key(kFkupdob, 3));
    EXPECT_EQ(std::memcmp(buf_, "HORVAT", 6), 0);
    EXPECT_EQ(buf_[6], 0);
}

// Positions just below and just above the list are refused, and so is a definition whose file_no
// is still -1.
TEST_F(SearchKeyTest, BadArgumentsAndUnopenedFilesAreReported) {
    Rec r("sklad");
    r.text("s_artikl", "x");
    EXPECT_EQ(pick(-1, r, 0, 0), kSearchKeyFailed);
    EXPECT_EQ(pick(kFileCount, r, 0, 0), kSearchKeyFailed);
    std::vector<FileDef> closed = make_file_defs();  // never opened
    EXPECT_EQ(pick_search_key(*isam_, closed, kSklad, r.data(), buf_, 0, 0, 0), kSearchKeyFailed);
}

TEST_F(SearchKeyTest, KeyBuildFailureIsReported) {
    // A definition whose number no longer names an open file: building its
    // key value fails.
    std::vector<FileDef> stale = defs_;
    ASSERT_EQ(isam_->isam_close_files(defs_[kSklad]), 0);
    Rec r("sklad");
    r.text("s_artikl", "x");
    EXPECT_EQ(pick_search_key(*isam_, stale, kSklad, r.data(), buf_, 0, 0, 0), kSearchKeyFailed);
}

// Both names become VIJAK M8 in key 1, which allows no duplicates, so the second add gives 2. The
// codes differ, which leaves the name as the only possible clash. The count of 1 shows that the
// refused record was not kept.
TEST_F(SearchKeyTest, ArticleNamesDifferingInCaseCollide) {
    Rec a("sklad");
    a.text("s_artikl", "Vijak M8").text("s_artikl_cdl", "V1");
    Rec b("sklad");
    b.text("s_artikl", "VIJAK m8").text("s_artikl_cdl", "V2");
    EXPECT_EQ(isam_->isam_add(file(kSklad), a), 0);
    EXPECT_EQ(isam_->isam_add(file(kSklad), b), 2);
    EXPECT_EQ(isam_->isam_record_count(file(kSklad)), 1);
}

TEST_F(SearchKeyTest, DocumentLinesComeBackInLineOrder) {
    // Builds one document line; type, number and line number together make up key 1 of trans.
    auto line = [](const char* tip, const char* br, unsigned char rbr, const char* art) {
        Rec t("trans");
        t.text("t_tip", tip).text("t_br", br).byte("t_rbr", rbr).text("t_artikl", art);
        return t;
    };
    // Lines stored out of order, another document in between.
    const int tf = file(kTrans);
    ASSERT_EQ(isam_->isam_add(tf, line("U", "      1", 3, "c")), 0);
    ASSERT_EQ(isam_->isam_add(tf, line("U", "      2", 1, "x")), 0);
    ASSERT_EQ(isam_->isam_add(tf, line("U", "      1", 1, "a")), 0);
    ASSERT_EQ(isam_->isam_add(tf, line("I", "      1", 2, "y")), 0);
    ASSERT_EQ(isam_->isam_add(tf, line("U", "      1", 2, "b")), 0);

    // An edit deletes the document's lines and writes them anew, the
    // first line last.
    Rec probe = line("U", "      1", 1, "a");
    // The key value has 1 type, 7 number, 1 line number and 4 position bytes, 13 in all.
    ASSERT_EQ(pick(kTrans, probe, 1, 0), 13);
    Rec got("trans");
    // A prefix of 8 covers type and number but not the line number, so the set is all the lines of
    // document U 1.
    ASSERT_EQ(isam_->isam_get_ge_prefix(key(kTrans, 1), buf_, got, 8), 0);
    int deleted = 0;
    do {
        ASSERT_EQ(isam_->isam_delete(tf), 0);
        ++deleted;
    } while (isam_->isam_next_in_set(key(kTrans, 1), got) == 0);
    ASSERT_EQ(deleted, 3);
    // Written in the order 3, 2, 1, so that neither the order of adding nor the slots reused can
    // give the expected result by chance.
    ASSERT_EQ(isam_->isam_add(tf, line("U", "      1", 3, "c")), 0);
    ASSERT_EQ(isam_->isam_add(tf, line("U", "      1", 2, "b")), 0);
    ASSERT_EQ(isam_->isam_add(tf, line("U", "      1", 1, "a")), 0);

    ASSERT_EQ(pick(kTrans, probe, 1, 0), 13);
    std::string order;
    int rc = isam_->isam_get_ge_prefix(key(kTrans, 1), buf_, got, 8);
    while (rc == 0) {
        order += got.get("t_artikl");
        order += static_cast<char>('0' + got.at("t_rbr"));
        rc = isam_->isam_next_in_set(key(kTrans, 1), got);
    }
    EXPECT_EQ(order, "a1b2c3");
}

// Years have two digits: a posting of 31.12.99 sorts after one of 01.01.00
// in every key on a date.
TEST_F(SearchKeyTest, DateKeysOrderByYearMonthDay) {
    // Neither day order nor physical order gives the date order.
    const char* dates[] = {"311299", "310100", "020699", "150100"};
    const char* expected = "150100310100020699311299";
    int n = 0;
    for (const char* d : dates) {
        ++n;
        // Seven characters, filling the key's number segment; a counter above 9 would make it too
        // long. The number also keeps the keys without duplicates distinct.
        const std::string num = "000000" + std::to_string(n);
        Rec f("faktur");
        f.text("f_tip", "U").text("f_br", ("      " + std::to_string(n)).c_str()).text("f_date", d);
        ASSERT_EQ(isam_->isam_add(file(kFaktur), f), 0);
        Rec h("nalog");
        h.text("n_tip", "N").text("n_nalog", num).text("n_date", d);
        ASSERT_EQ(isam_->isam_add(file(kNalog), h), 0);
        Rec p("ftrans");
        // Account and partner code are the same in all the postings. Keys 3 and 4 start with them,
        // so the date is left to decide the order.
        p.text("t_ntip", "N").text("t_nalog", num).byte("t_rbr", 1).text("t_date", d)
            .text("t_konto", "1000").text("t_kupdob_cd", "000001");
        ASSERT_EQ(isam_->isam_add(file(kFtrans), p), 0);
        Rec o("osred");
        o.text("os_osred", ("asset " + std::to_string(n)).c_str())
            .text("os_osred_cd", ("A" + std::to_string(n)).c_str()).text("os_konto", "020").text("os_date", d);
        ASSERT_EQ(isam_->isam_add(file(kOsred), o), 0);
    }
    struct DateKey {
        int pos;
        int k;
        const char* record;
        const char* field;
    };
    // These seven are the keys in the table that contain a date; a new one belongs here too.
    const DateKey keys[] = {
        {kFaktur, 2, "faktur", "f_date"}, {kNalog, 2, "nalog", "n_date"},
        {kNalog, 3, "nalog", "n_date"},   {kFtrans, 2, "ftrans", "t_date"},
        {kFtrans, 3, "ftrans", "t_date"}, {kFtrans, 4, "ftrans", "t_date"},
        {kOsred, 3, "osred", "os_date"},
    };
    for (const DateKey& dk : keys) {
        SCOPED_TRACE(defs_[dk.pos].name + " key " + std::to_string(dk.k));
        Rec r(dk.record);
        std::string order;
        int rc = isam_->isam_first(key(dk.pos, dk.k), r);
        while (rc == 0) {
            order += r.get(dk.field);
            rc = isam_->isam_next(key(dk.pos, dk.k), r);
        }
        // 101 is the normal end of a walk along a key. Checking it tells a complete walk from one
        // cut short by an error.
        EXPECT_EQ(rc, 101);
        EXPECT_EQ(order, expected);
    }
}

}  // namespace
}  // namespace knjiga
