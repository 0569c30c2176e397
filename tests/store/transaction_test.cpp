// Transactions: all-or-nothing saves across a rollback, a failed commit or
// checkpoint, a killed process, a power cut (a file layer that forgets
// unsynced writes) and a full disk (a file-size limit); the write-ahead log
// they go through, torn or crafted.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <functional>
#include <random>

#include "store/file_io.h"
#include "store/isam_codes.h"
#include "store/log_format.h"
#include "store/wal.h"
#include "store_fixture.h"
#include "tx_workload.h"

namespace knjiga {
namespace {

using test::TempDir;
using test::TxFiles;
using Bytes = std::vector<std::uint8_t>;

struct FileBytes {
    std::map<std::string, Bytes> files;
    explicit FileBytes(const TempDir& dir) {
        for (const char* n : {"hdr.dat", "hdr.idx", "lin.dat", "lin.idx", "crd.dat", "crd.idx"}) {
            files[n] = test::read_file(dir.file(n));
        }
    }
    bool operator==(const FileBytes&) const = default;
};

class Transaction : public ::testing::Test {
protected:
    void SetUp() override {
        test::create_tx_files(dir.path());
        ASSERT_EQ(f.open(isam), 0);
        isam.isam_set_sync(false);
        ASSERT_EQ(test::save_document(isam, f, 1), 0);
    }
    TempDir dir;
    Isam isam{dir.path()};
    TxFiles f;
};

// Every file of a directory into another (a copy taken while it is in use).
void copy_dir(const TempDir& from, const TempDir& to) {
    for (const auto& e : std::filesystem::directory_iterator(from.path())) {
        std::filesystem::copy(e.path(), to.file(e.path().filename()));
    }
}

TEST_F(Transaction, CommittedSaveIsInTheLogAndInTheFilesAtTheEnd) {
    const FileBytes before(dir);
    ASSERT_EQ(test::save_document(isam, f, 2), 0);
    // The files lag behind; the log holds the save, and a copy of the
    // directory with it opens on the save, with nothing to rebuild.
    EXPECT_EQ(FileBytes(dir), before);
    EXPECT_EQ(test::read_file(dir.file("lin.dat"))[16], 0);
    EXPECT_EQ(test::read_file(dir.file("lin.idx"))[16], 0);
    TempDir copy;
    copy_dir(dir, copy);
    EXPECT_EQ(test::check_state(copy.path(), 2, 2), 2);
    EXPECT_FALSE(copy.exists(kLogName)) << "the copy's log was played back and removed";
    // A checkpoint writes the files; closing then has nothing left to write.
    ASSERT_EQ(isam.isam_checkpoint(), 0);
    const FileBytes written(dir);
    EXPECT_NE(written, before);
    ASSERT_EQ(isam.isam_close_all(), 0);
    EXPECT_EQ(FileBytes(dir), written) << "closing had something left to write";
    EXPECT_EQ(test::check_state(dir.path(), 2, 2), 2);
    EXPECT_FALSE(dir.exists(kLogName)) << "the emptied log is removed";
}

// Counts the syncs and the writes of each file name.
class CountingLayer : public FileLayer {
public:
    std::map<std::string, int> writes, syncs;
    ssize_t write_at(int fd, const void* p, std::size_t n, off_t at) override {
        ++writes[name(fd)];
        return FileLayer::write_at(fd, p, n, at);
    }
    int sync(int fd) override {
        ++syncs[name(fd)];
        return FileLayer::sync(fd);
    }
    int total_syncs() const {
        int n = 0;
        for (const auto& [k, v] : syncs) n += v;
        return n;
    }

private:
    static std::string name(int fd) {
        char buf[512];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
        if (n <= 0) return "?";
        buf[n] = 0;
        return std::filesystem::path(buf).filename().string();
    }
};

TEST(TransactionLog, DurableSaveOfThreeFilesMakesOneSyncOfTheLogAndWritesNoFile) {
    TempDir dir;
    test::create_tx_files(dir.path());
    Isam isam(dir.path());
    CountingLayer layer;
    isam.isam_set_file_layer(&layer);
    TxFiles f;
    ASSERT_EQ(f.open(isam), 0);
    for (int doc = 1; doc <= 20; ++doc) {
        layer.writes.clear();
        layer.syncs.clear();
        ASSERT_EQ(test::save_document(isam, f, doc), 0);
        EXPECT_EQ(layer.total_syncs(), 1) << "save " << doc;
        EXPECT_EQ(layer.syncs[kLogName], 1) << "save " << doc;
        for (const auto& [name, n] : layer.writes) EXPECT_EQ(name, kLogName) << "save " << doc;
    }
    // The end writes the files and syncs each of them once.
    layer.syncs.clear();
    ASSERT_EQ(isam.isam_close_all(), 0);
    for (const char* n : {"hdr.dat", "hdr.idx", "lin.dat", "lin.idx", "crd.dat", "crd.idx"}) {
        EXPECT_EQ(layer.syncs[n], 1) << n;
    }
    EXPECT_EQ(test::check_state(dir.path(), 20, 20), 20);
}

// The files alone (without the log): the state they hold.
int files_alone(const TempDir& dir, int lo, int hi) {
    TempDir copy;
    for (const char* n : {"hdr.dat", "hdr.idx", "lin.dat", "lin.idx", "crd.dat", "crd.idx"}) {
        std::filesystem::copy(dir.file(n), copy.file(n));
    }
    return test::check_state(copy.path(), lo, hi);
}

TEST(TransactionLog, ARunIsCheckpointedInTheMiddleWhenPinnedPagesOrTheLogPassTheirBounds) {
    // A cache of four pages: the pinned pages pass half of it at every save.
    {
        TempDir dir;
        test::create_tx_files(dir.path());
        Isam isam(dir.path());
        isam.isam_set_sync(false);
        isam.isam_set_cache_pages(4);
        TxFiles f;
        ASSERT_EQ(f.open(isam), 0);
        for (int doc = 1; doc <= 30; ++doc) {
            ASSERT_EQ(test::save_document(isam, f, doc), 0);
            ASSERT_EQ(files_alone(dir, doc, doc), doc);
        }
    }
    // The default cache: the log passes its 16 MB after about 500 saves.
    TempDir dir;
    test::create_tx_files(dir.path());
    Isam isam(dir.path());
    isam.isam_set_sync(false);
    TxFiles f;
    ASSERT_EQ(f.open(isam), 0);
    for (int doc = 1; doc <= 100; ++doc) ASSERT_EQ(test::save_document(isam, f, doc), 0);
    EXPECT_EQ(files_alone(dir, 0, 0), 0) << "no checkpoint below the bounds";
    for (int doc = 101; doc <= 800; ++doc) ASSERT_EQ(test::save_document(isam, f, doc), 0);
    EXPECT_GE(files_alone(dir, 300, 800), 300);
    ASSERT_EQ(isam.isam_close_all(), 0);
    EXPECT_EQ(test::check_state(dir.path(), 800, 800), 800);
}

TEST(TransactionLog, DamageFoundAfterACommitStillLetsTheCheckpointWriteItAndMarksTheIndex) {
    TempDir dir;
    test::create_tx_files(dir.path());
    {
        Isam isam(dir.path());
        isam.isam_set_check_limit(0);  // nodes checked as they are read
        TxFiles f;
        ASSERT_EQ(f.open(isam), 0);
        ASSERT_EQ(test::save_document(isam, f, 1), 0);
        // Nodes the save did not change go bad on the disk and are read.
        Bytes idx = test::read_file(dir.file("crd.idx"));
        ASSERT_GT(idx.size(), 3u * 2048);
        std::fill(idx.begin() + 2 * 2048, idx.end(), 0x77);
        test::write_file(dir.file("crd.idx"), idx);
        Bytes r(96);
        int rc = isam.isam_first(f.crd.file_no + 2, r);
        while (rc == 0) rc = isam.isam_next(f.crd.file_no + 2, r);
        ASSERT_EQ(rc, kIsamDamaged);
        EXPECT_EQ(isam.isam_close_all(), 0);
    }
    EXPECT_FALSE(dir.exists(kLogName)) << "the save is in the files";
    EXPECT_EQ(test::read_file(dir.file("crd.idx"))[16], 0xFF) << "the index is rebuilt at the next opening";
    Isam isam(dir.path());
    FileDef crd = test::TxFiles{}.crd;
    EXPECT_EQ(isam.isam_open_files(crd), kIsamDamaged);
    ASSERT_EQ(isam.isam_rebuild_files(crd), 0);
    ASSERT_EQ(isam.isam_close_all(), 0);
    EXPECT_EQ(test::check_state(dir.path(), 1, 1), 1);
}

TEST_F(Transaction, RollbackPutsMemoryAndDiskBack) {
    const FileBytes before(dir);
    Bytes r(96);
    ASSERT_EQ(isam.isam_first(f.crd.file_no + 1, r), 0);
    const Bytes current = r;
    ASSERT_EQ(isam.isam_begin(), 0);
    ASSERT_EQ(isam.isam_add(f.hdr.file_no, test::header_rec(2)), 0);
    for (int l = 1; l <= 99; ++l) ASSERT_EQ(isam.isam_add(f.lin.file_no, test::line_of(2, l)), 0);
    ASSERT_EQ(isam.isam_rewrite(f.crd.file_no, test::card_rec(0, 77)), 0);
    ASSERT_EQ(isam.isam_first(f.crd.file_no + 1, r), 0);
    ASSERT_EQ(isam.isam_delete(f.crd.file_no), 0);
    EXPECT_EQ(isam.isam_record_count(f.crd.file_no), test::kCards - 1);
    ASSERT_EQ(isam.isam_rollback(), 0);
    EXPECT_FALSE(isam.isam_in_transaction());
    EXPECT_EQ(FileBytes(dir), before);
    EXPECT_EQ(isam.isam_record_count(f.crd.file_no), test::kCards);
    EXPECT_EQ(isam.isam_reread(f.crd.file_no, r), 0);
    EXPECT_EQ(r, current) << "the current record is the one before the transaction";
    // Memory agrees with the disk: the same save again succeeds.
    ASSERT_EQ(test::save_document(isam, f, 2), 0);
    ASSERT_EQ(isam.isam_close_all(), 0);
    EXPECT_EQ(test::check_state(dir.path(), 2, 2), 2);
}

TEST_F(Transaction, DuplicateInsideASaveLetsTheCallerRollBack) {
    ASSERT_EQ(isam.isam_begin(), 0);
    ASSERT_EQ(isam.isam_add(f.hdr.file_no, test::header_rec(2)), 0);
    EXPECT_EQ(isam.isam_add(f.hdr.file_no, test::header_rec(1)), kIsamDuplicate);
    EXPECT_TRUE(isam.isam_in_transaction());
    ASSERT_EQ(isam.isam_rollback(), 0);
    ASSERT_EQ(isam.isam_close_all(), 0);
    EXPECT_EQ(test::check_state(dir.path(), 1, 1), 1);
}

TEST_F(Transaction, CallsTheStateDoesNotAllow) {
    EXPECT_EQ(isam.isam_commit(), kIsamBadArgument);
    EXPECT_EQ(isam.isam_rollback(), kIsamBadArgument);
    ASSERT_EQ(isam.isam_begin(), 0);
    EXPECT_EQ(isam.isam_begin(), kIsamBadArgument);
    ASSERT_EQ(isam.isam_add(f.hdr.file_no, test::header_rec(2)), 0);
    EXPECT_EQ(isam.isam_close_files(f.hdr), kIsamBadArgument);
    EXPECT_EQ(isam.isam_rebuild_files(f.lin), kIsamBadArgument);
    EXPECT_EQ(isam.isam_recover(nullptr), kIsamBadArgument);
    EXPECT_EQ(isam.isam_checkpoint(), kIsamBadArgument);
    // A file the transaction did not change cannot be closed either while
    // the log holds saves: its checkpoint would write the open changes.
    EXPECT_EQ(isam.isam_close_files(f.crd), kIsamBadArgument);
    EXPECT_EQ(isam.isam_record_count(f.crd.file_no), test::kCards) << "still open";
    // Closing everything rolls the open transaction back.
    ASSERT_EQ(isam.isam_close_all(), 0);
    EXPECT_EQ(test::check_state(dir.path(), 1, 1), 1);
}

TEST_F(Transaction, ChangesOutsideATransactionAreMadeWholeAtBegin) {
    // Written through with the update flags set, as the old program did.
    ASSERT_EQ(isam.isam_add(f.hdr.file_no, test::header_rec(2)), 0);
    EXPECT_EQ(test::read_file(dir.file("hdr.dat"))[16], 0xFF);
    ASSERT_EQ(isam.isam_delete(f.hdr.file_no), 0);
    ASSERT_EQ(isam.isam_begin(), 0);
    EXPECT_EQ(test::read_file(dir.file("hdr.dat"))[16], 0);
    EXPECT_EQ(test::read_file(dir.file("hdr.idx"))[16], 0);
    ASSERT_EQ(isam.isam_rollback(), 0);
    // A copy taken now opens without a rebuild.
    TempDir copy;
    copy_dir(dir, copy);
    EXPECT_EQ(test::check_state(copy.path(), 1, 1), 1);
}

// Records of another length than the file's are refused before anything.
TEST_F(Transaction, ShortBuffersAreRefused) {
    Bytes small(63), value(128, '0');
    const int h = f.hdr.file_no, k = f.hdr.file_no + 1;
    const std::size_t n = small.size();
    const int codes[] = {
        isam.isam_add(h, {small.data(), n}),
        isam.isam_rewrite(h, {small.data(), n}),
        isam.isam_reread(h, {small.data(), n}),
        isam.isam_first(k, {small.data(), n}),
        isam.isam_last(k, {small.data(), n}),
        isam.isam_next(k, {small.data(), n}),
        isam.isam_prev(k, {small.data(), n}),
        isam.isam_get_eq(k, value.data(), {small.data(), n}),
        isam.isam_get_ge(k, value.data(), {small.data(), n}),
        isam.isam_get_ge_prefix(k, value.data(), {small.data(), n}, 1),
        isam.isam_get_le_prefix(k, value.data(), {small.data(), n}, 1),
        isam.isam_next_in_set(k, {small.data(), n}),
        isam.isam_prev_in_set(k, {small.data(), n}),
    };
    for (std::size_t i = 0; i < std::size(codes); ++i) EXPECT_EQ(codes[i], kIsamBadArgument) << "call " << i;
    EXPECT_EQ(isam.isam_record_count(h), 1);
    Bytes r(64);
    EXPECT_EQ(isam.isam_first(k, r), 0);
    EXPECT_EQ(r, test::header_rec(1));
    EXPECT_EQ(isam.isam_add(h, {test::header_rec(2).data(), 64}), 0);
    EXPECT_EQ(isam.isam_first(99, r), kIsamBadNumber);
}

// Random adds, rewrites and deletes in transactions, a third of them rolled
// back, against a model: memory follows the model at every step, and a copy
// of the files taken at any moment between transactions opens without a
// rebuild and holds exactly the committed records. Also with a cache of a
// few pages, checked as read, which checkpoints after almost every commit:
// rolled-back pages come back from their committed copies or the files.
class TransactionModel : public ::testing::TestWithParam<bool> {};

TEST_P(TransactionModel, RandomSavesAndRollbacksAgreeWithTheModel) {
    TempDir dir;
    Isam isam(dir.path());
    isam.isam_set_sync(false);
    if (GetParam()) {
        isam.isam_set_cache_pages(4);
        isam.isam_set_check_limit(0);
    }
    FileDef d = test::line_def();
    ASSERT_EQ(isam.isam_create_files(d), 0);
    std::mt19937 rng(99);
    using Model = std::map<std::string, Bytes>;  // key 1 value -> record
    Model model;
    auto k1 = [](const Bytes& r) { return std::string(r.begin(), r.begin() + 9); };
    auto random_rec = [&] {
        char doc[8];
        std::snprintf(doc, sizeof doc, "%05u", static_cast<unsigned>(rng() % 4000));
        const std::string partners[] = {"alfa", "Beta", "gama", "DELTA", "eps"};
        char date[7];
        std::snprintf(date, sizeof date, "%02u%02u%02u", static_cast<unsigned>(1 + rng() % 28),
                      static_cast<unsigned>(1 + rng() % 12), static_cast<unsigned>(rng() % 100));
        return test::line_rec(doc, 1 + static_cast<int>(rng() % 5), partners[rng() % 5], date);
    };
    auto expect_files_hold = [&](const Model& m, const std::string& where) {
        std::vector<Bytes> want;
        for (auto& [k, v] : m) want.push_back(v);
        Isam other(where);
        if (GetParam()) other.isam_set_check_limit(0);
        FileDef o = test::line_def();
        ASSERT_EQ(other.isam_open_files(o), 0);
        ASSERT_EQ(test::walk(other, o.file_no + 1, 32), want);
        std::sort(want.begin(), want.end());
        for (int k = 2; k <= 3; ++k) ASSERT_EQ(test::sorted_walk(other, o.file_no + k, 32), want);
        ASSERT_EQ(test::sorted_walk(other, o.file_no, 32), want);
    };
    Bytes r(32);
    for (int group = 0; group < 300; ++group) {
        const Model before = model;
        ASSERT_EQ(isam.isam_begin(), 0);
        const int ops = 1 + static_cast<int>(rng() % 60);
        for (int op = 0; op < ops; ++op) {
            const unsigned what = rng() % 10;
            if (what < 5 || model.empty()) {
                const Bytes n = random_rec();
                const int rc = isam.isam_add(d.file_no, n);
                ASSERT_EQ(rc, model.count(k1(n)) ? kIsamDuplicate : 0);
                if (rc == 0) model[k1(n)] = n;
                continue;
            }
            auto it = model.begin();
            std::advance(it, rng() % model.size());
            ASSERT_EQ(isam.isam_get_eq(d.file_no + 1, it->second.data(), r), 0);
            ASSERT_EQ(r, it->second);
            if (what < 8) {
                ASSERT_EQ(isam.isam_delete(d.file_no), 0);
                model.erase(it);
            } else {
                const Bytes n = random_rec();
                const bool clash = model.count(k1(n)) && k1(n) != it->first;
                ASSERT_EQ(isam.isam_rewrite(d.file_no, n), clash ? kIsamDuplicate : 0);
                if (!clash) {
                    model.erase(it);
                    model[k1(n)] = n;
                }
            }
        }
        if (rng() % 3 == 0) {
            ASSERT_EQ(isam.isam_rollback(), 0);
            model = before;
        } else {
            ASSERT_EQ(isam.isam_commit(), 0);
        }
        ASSERT_EQ(isam.isam_record_count(d.file_no), static_cast<long>(model.size()));
        if (group % 50 == 49) {
            std::vector<Bytes> want;
            for (auto& [k, v] : model) want.push_back(v);
            ASSERT_EQ(test::walk(isam, d.file_no + 1, 32), want) << "group " << group;
            TempDir copy;
            copy_dir(dir, copy);
            expect_files_hold(model, copy.path());
        }
    }
    EXPECT_GT(model.size(), 100u);
}

// ---- a file layer that fails or crashes ---------------------------------------

// Counts every write, sync and truncation; at operation `crash_at` it
// either fails with `fail_errno` from then on, or (power cut) puts back the
// old bytes of unsynced writes (each lost with probability 1/2, from a
// seed) and ends the process.
class TestLayer : public FileLayer {
public:
    long crash_at = -1;
    int fail_errno = 0;
    bool fail_once = false;  // only operation crash_at fails
    bool power_cut = false;
    unsigned seed = 1;
    long ops = 0;

    ssize_t write_at(int fd, const void* p, std::size_t n, off_t at) override {
        if (step()) return -1;
        if (power_cut) remember(fd, at, n);
        return FileLayer::write_at(fd, p, n, at);
    }
    int sync(int fd) override {
        if (step()) return -1;
        std::erase_if(pending_, [fd](const Pending& w) { return w.fd == fd; });
        return 0;  // the real disk is not needed to keep it
    }
    int truncate(int fd, off_t size) override {
        if (step()) return -1;
        if (power_cut) {
            const off_t old = file_size(fd);
            if (size < old) remember(fd, size, static_cast<std::size_t>(old - size));
            else pending_.push_back(Pending{fd, size, {}, old});
        }
        return FileLayer::truncate(fd, size);
    }

private:
    struct Pending {
        int fd;
        off_t at;
        Bytes old;     // bytes that were there
        off_t size;    // the file's size before
    };
    static off_t file_size(int fd) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 ? st.st_size : 0;
    }
    void remember(int fd, off_t at, std::size_t n) {
        Pending w{fd, at, {}, file_size(fd)};
        if (at < w.size) {
            w.old.resize(std::min<std::size_t>(n, static_cast<std::size_t>(w.size - at)));
            if (::pread(fd, w.old.data(), w.old.size(), at) != static_cast<ssize_t>(w.old.size())) _exit(90);
        }
        pending_.push_back(std::move(w));
    }
    bool step() {
        if (crash_at < 0 || ++ops < crash_at) return false;
        if (fail_once && ops > crash_at) return false;
        if (power_cut) {
            std::mt19937 g(seed);
            for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
                if (g() % 2) continue;  // this one reached the disk
                if (!it->old.empty() && ::pwrite(it->fd, it->old.data(), it->old.size(), it->at) < 0) _exit(91);
                if (file_size(it->fd) > it->size && ::ftruncate(it->fd, it->size) != 0) _exit(92);
                if (file_size(it->fd) < it->size && ::ftruncate(it->fd, it->size) != 0) _exit(92);
            }
            _exit(0);
        }
        errno = fail_errno;
        return true;
    }
    std::vector<Pending> pending_;
};

INSTANTIATE_TEST_SUITE_P(Caches, TransactionModel, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? std::string("FewPages") : std::string("Default");
                         });

// Puts the six files back as they were and removes the log.
void restore(const TempDir& dir, const FileBytes& b) {
    for (const auto& [name, bytes] : b.files) test::write_file(dir.file(name), bytes);
    std::filesystem::remove(dir.file(kLogName));
}

TEST(TransactionFailing, EveryStepOfACommitAndOfItsCheckpointFailingInTurn) {
    // Every operation of a save and of the checkpoint at the end fails in
    // turn (the log's record and its sync, each file's writes, size and
    // sync, the log's reset): once, as a full disk does, or from then on,
    // as a failing disk does. A save that failed is not there (the files
    // were never touched); one that returned 0 is, even when the
    // checkpoint failed (the log then stays and the next opening plays it
    // back, also in the same handler once the disk works).
    for (const bool once : {true, false}) {
        TempDir dir;
        test::create_tx_files(dir.path());
        {
            Isam isam(dir.path());
            TxFiles f;
            ASSERT_EQ(f.open(isam), 0);
            ASSERT_EQ(test::save_document(isam, f, 1), 0);
        }
        const FileBytes before(dir);
        int failed_saves = 0, failed_checkpoints = 0;
        for (long at = 1;; ++at) {
            ASSERT_LT(at, 1000);
            restore(dir, before);
            TestLayer layer;
            layer.crash_at = at;
            layer.fail_once = once;
            layer.fail_errno = once ? ENOSPC : EIO;
            const int code = once ? kIsamDiskFull : kIsamIoError;
            int rc = 0;
            {
                Isam other(dir.path());
                other.isam_set_file_layer(&layer);
                TxFiles g;
                ASSERT_EQ(g.open(other), 0);
                rc = test::save_document(other, g, 2);
                EXPECT_FALSE(other.isam_in_transaction());
                if (rc != 0) {
                    ++failed_saves;
                    EXPECT_EQ(rc, code) << "operation " << at;
                    EXPECT_EQ(other.isam_record_count(g.hdr.file_no), 1) << "operation " << at;
                    EXPECT_EQ(FileBytes(dir), before) << "operation " << at;
                }
                const int closed = other.isam_close_all();
                if (rc == 0 && closed != 0) {
                    ++failed_checkpoints;
                    EXPECT_EQ(closed, code) << "operation " << at;
                    EXPECT_TRUE(dir.exists(kLogName)) << "operation " << at;
                    // Let go: the same handler opens them again once the
                    // disk works, playing the log back first.
                    other.isam_set_file_layer(nullptr);
                    TxFiles again;
                    ASSERT_EQ(again.open(other), 0) << "operation " << at;
                    EXPECT_EQ(other.isam_record_count(again.hdr.file_no), 2) << "operation " << at;
                }
            }
            // A disk that fails for good right after the record was written
            // may keep the save, though the commit said it failed.
            const int t = test::check_state(dir.path(), rc == 0 ? 2 : 1, rc == 0 || !once ? 2 : 1);
            ASSERT_GE(t, 1) << "operation " << at;
            if (layer.ops < at) break;  // past the last operation
        }
        EXPECT_GT(failed_saves, 0);
        EXPECT_GT(failed_checkpoints, 3);
        EXPECT_EQ(test::check_state(dir.path(), 2, 2), 2);
    }
}

TEST_F(Transaction, LogHeldByAnotherProcessIsLeftAlone) {
    // Another process holds the log (it is saving in this directory).
    ASSERT_EQ(isam.isam_close_all(), 0);
    ASSERT_EQ(f.open(isam), 0);
    const Bytes theirs(300, 'J');
    test::write_file(dir.file(kLogName), theirs);
    const int fd = ::open(dir.file(kLogName).c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const FileBytes before(dir);
    EXPECT_EQ(test::save_document(isam, f, 2), kIsamInUse);
    EXPECT_EQ(test::read_file(dir.file(kLogName)), theirs);
    EXPECT_EQ(FileBytes(dir), before);
    EXPECT_EQ(isam.isam_record_count(f.hdr.file_no), 1);
    ::close(fd);
    EXPECT_EQ(test::save_document(isam, f, 2), 0) << "once it is free";
    ASSERT_EQ(isam.isam_close_all(), 0);
    EXPECT_EQ(test::check_state(dir.path(), 2, 2), 2);
}

// ---- killed and cut off ---------------------------------------------------------

// The child saves documents from `next` on and reports each commit; with
// a layer it ends after four saves (with `close`, through closing: the
// checkpoint). A cache of few pages checkpoints after almost every save.
[[noreturn]] void saver(const std::string& dir, int next, int out, TestLayer* layer, bool sync,
                        std::size_t cache_pages, bool close) {
    Isam isam(dir);
    isam.isam_set_sync(sync);
    isam.isam_set_cache_pages(cache_pages);
    if (layer) isam.isam_set_file_layer(layer);
    TxFiles f;
    if (f.open(isam) != 0) _exit(3);
    for (int doc = next;; ++doc) {
        if (test::save_document(isam, f, doc) != 0) _exit(4);
        const std::int32_t done = doc;
        if (::write(out, &done, sizeof done) != sizeof done) _exit(5);
        if (layer && doc >= next + 3) {
            if (close && isam.isam_close_all() != 0) _exit(7);
            _exit(6);
        }
    }
}

struct Child {
    pid_t pid;
    int fd;
};

Child start_saver(const std::string& dir, int next, TestLayer* layer, bool sync,
                  std::size_t cache_pages = 0, bool close = false) {
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        saver(dir, next, fds[1], layer, sync, cache_pages, close);
    }
    ::close(fds[1]);
    return Child{pid, fds[0]};
}

// The last commit the child reported (0 for none).
int last_reported(int fd, int committed) {
    std::int32_t v;
    while (::read(fd, &v, sizeof v) == sizeof v) committed = v;
    ::close(fd);
    return committed;
}

TEST(TransactionCrash, KilledAtRandomInstantsEverySaveIsWholeOrAbsent) {
    TempDir dir;
    test::create_tx_files(dir.path());
    std::mt19937 rng(77);
    int committed = 0;
    int replayed = 0;
    for (int round = 0; round < 40; ++round) {
        Child c = start_saver(dir.path(), committed + 1, nullptr, true, round % 2 ? 8 : 0);
        // Once the saver has committed a save, at a random instant.
        std::int32_t first = 0;
        pollfd p{c.fd, POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 20000), 1);
        ASSERT_EQ(::read(c.fd, &first, sizeof first), static_cast<ssize_t>(sizeof first));
        committed = first;
        ::usleep(rng() % 20000);
        ::kill(c.pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(c.pid, &status, 0), c.pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself: " << WEXITSTATUS(status);
        committed = last_reported(c.fd, committed);
        const Bytes log = test::read_file(dir.file(kLogName));
        std::vector<LogRecord> records;
        parse_log(log.data(), log.size(), records);
        if (!records.empty()) ++replayed;
        const int t = test::check_state(dir.path(), committed, committed + 1);
        ASSERT_GE(t, 0) << "round " << round;
        committed = t;
    }
    EXPECT_GT(committed, 40);
    EXPECT_GT(replayed, 0) << "no kill left saves that only the log held";
}

TEST(TransactionCrash, PowerCutAtRandomMomentsKeepsEveryCommittedSave) {
    TempDir dir;
    test::create_tx_files(dir.path());
    std::mt19937 rng(4242);
    int committed = 0;
    for (int round = 0; round < 80; ++round) {
        TestLayer layer;
        layer.power_cut = true;
        layer.crash_at = 1 + static_cast<long>(rng() % 120);
        layer.seed = static_cast<unsigned>(rng());
        Child c = start_saver(dir.path(), committed + 1, &layer, true, round % 2 ? 4 : 0, round % 3 == 0);
        int status = 0;
        ASSERT_EQ(::waitpid(c.pid, &status, 0), c.pid);
        ASSERT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 6))
            << "the saver failed: " << status;
        committed = last_reported(c.fd, committed);
        const int t = test::check_state(dir.path(), committed, committed + 1);
        ASSERT_GE(t, 0) << "round " << round << " cut at " << layer.crash_at;
        committed = t;
    }
    EXPECT_GT(committed, 20);
}

TEST(TransactionCrash, PowerCutAtEveryStepOfSavesAndCheckpoints) {
    // Four saves with a checkpoint after each (a cache of four pages) and
    // the one at the end: cut at every write, sync and size change in turn,
    // losing a different half of the unsynced writes each time.
    TempDir dir;
    test::create_tx_files(dir.path());
    int committed = 0;
    for (long at = 1;; ++at) {
        ASSERT_LT(at, 2000);
        TestLayer layer;
        layer.power_cut = true;
        layer.crash_at = at;
        layer.seed = static_cast<unsigned>(at * 2654435761u);
        Child c = start_saver(dir.path(), committed + 1, &layer, true, 4, true);
        int status = 0;
        ASSERT_EQ(::waitpid(c.pid, &status, 0), c.pid);
        ASSERT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 6))
            << "the saver failed: " << status;
        committed = last_reported(c.fd, committed);
        const int t = test::check_state(dir.path(), committed, committed + 1);
        ASSERT_GE(t, 0) << "cut at " << at;
        committed = t;
        if (WEXITSTATUS(status) == 6) break;  // it ran to its end: every step was cut once
    }
    EXPECT_GT(committed, 50);
}

// The length of the log's first record (0 when it has none).
std::size_t first_record(const Bytes& log) {
    std::uint64_t salt = 0;
    if (!parse_log_header(log.data(), log.size(), &salt)) return 0;
    LogRecord r;
    std::size_t used = 0;
    const RecordStatus st = parse_log_record(log.data() + kLogHeaderSize, log.size() - kLogHeaderSize, salt, r, &used);
    return st == RecordStatus::kWhole ? used : 0;
}

TEST(TransactionCrash, TornLogTailIsDroppedAndWholeRecordsPlayedBack) {
    TempDir dir;
    test::create_tx_files(dir.path());
    const FileBytes before(dir);
    // Cut off at the second save's first write (the first save wrote the
    // log's header, its record and the zeros after it, and synced): the
    // log holds the first save; the files are untouched.
    TestLayer layer;
    layer.crash_at = 5;
    layer.power_cut = true;
    Child c = start_saver(dir.path(), 1, &layer, true);
    int status = 0;
    ASSERT_EQ(::waitpid(c.pid, &status, 0), c.pid);
    ::close(c.fd);
    ASSERT_EQ(FileBytes(dir), before);
    const Bytes log = test::read_file(dir.file(kLogName));
    const std::size_t n = first_record(log);
    ASSERT_GT(n, 1000u);
    const std::size_t end = kLogHeaderSize + n;
    struct Case {
        const char* what;
        Bytes log;
        bool dropped;  // a torn record
        int state;
    };
    Bytes flipped = log;
    flipped[kLogHeaderSize + n / 2] ^= 1;
    Bytes second = Bytes(log.begin(), log.begin() + static_cast<long>(end));
    second.insert(second.end(), log.begin() + kLogHeaderSize, log.begin() + static_cast<long>(kLogHeaderSize + n / 2));
    const std::vector<Case> cases = {
        {"cut before its last byte", Bytes(log.begin(), log.begin() + static_cast<long>(end - 1)), true, 0},
        {"cut in the middle", Bytes(log.begin(), log.begin() + static_cast<long>(kLogHeaderSize + n / 2)), true, 0},
        {"cut inside the header", Bytes(log.begin(), log.begin() + 10), false, 0},
        {"a byte changed", flipped, true, 0},
        {"a torn second record", second, true, 1},
        {"whole", log, false, 1},
    };
    for (const Case& k : cases) {
        restore(dir, before);
        test::write_file(dir.file(kLogName), k.log);
        bool dropped = !k.dropped;
        {
            Isam isam(dir.path());
            ASSERT_EQ(isam.isam_recover(&dropped), 0) << k.what;
        }
        EXPECT_EQ(dropped, k.dropped) << k.what;
        EXPECT_FALSE(dir.exists(kLogName)) << k.what;
        if (k.state == 0) {
            EXPECT_EQ(FileBytes(dir), before) << k.what;
        }
        EXPECT_EQ(test::check_state(dir.path(), k.state, k.state), k.state) << k.what;
    }
}

// The log's name taken by something that is not a plain file of the
// directory: a symbolic link (to a file outside, or dangling), a second
// name of a file outside, a directory, a FIFO. Neither the playback at the
// start nor a commit writes through it or removes it; both say 16.
TEST(TransactionCrash, LogThatIsNotAPlainFileIsLeftAlone) {
    const Bytes precious = {'P', 'R', 'E', 'C', 'I', 'O', 'U', 'S'};
    enum Kind { kLink, kDangling, kHardLink, kDirectory, kFifo };
    for (const Kind kind : {kLink, kDangling, kHardLink, kDirectory, kFifo}) {
        SCOPED_TRACE(kind);
        TempDir parent;
        const std::string data = parent.file("data");
        const std::string target = parent.file("precious.txt");
        const std::string jnl = data + "/" + kLogName;
        std::filesystem::create_directory(data);
        test::create_tx_files(data);
        test::write_file(target, precious);
        switch (kind) {
        case kLink: std::filesystem::create_symlink(target, jnl); break;
        case kDangling: std::filesystem::create_symlink(parent.file("none"), jnl); break;
        case kHardLink: std::filesystem::create_hard_link(target, jnl); break;
        case kDirectory: std::filesystem::create_directory(jnl); break;
        case kFifo: ASSERT_EQ(::mkfifo(jnl.c_str(), 0600), 0); break;
        }
        const auto type = std::filesystem::symlink_status(jnl).type();
        {
            Isam isam(data);
            bool undone = true;
            EXPECT_EQ(isam.isam_recover(&undone), kIsamNotPlainFile);
            EXPECT_FALSE(undone);
        }
        if (kind == kLink || kind == kHardLink) {
            // The same name put there while the program runs: the commit
            // refuses it and changes nothing.
            std::filesystem::rename(jnl, parent.file("aside"));
            Isam isam(data);
            isam.isam_set_sync(false);
            TxFiles f;
            ASSERT_EQ(f.open(isam), 0);
            std::filesystem::rename(parent.file("aside"), jnl);
            EXPECT_EQ(test::save_document(isam, f, 1), kIsamNotPlainFile);
            EXPECT_EQ(isam.isam_record_count(f.hdr.file_no), 0);
        }
        EXPECT_EQ(test::read_file(target), precious);
        EXPECT_EQ(std::filesystem::symlink_status(jnl).type(), type) << "left where it was";
    }
}

// A log with a correct checksum: one record naming one file of `size`
// bytes and one region.
Bytes crafted_log(const std::string& name, std::uint32_t size, std::uint32_t at, const std::string& bytes) {
    Bytes log(kLogHeaderSize);
    write_log_header(log.data(), 7);
    RecordBuilder r;
    r.start(7);
    r.add_region(r.add_file(name, size), at, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                 static_cast<std::uint32_t>(bytes.size()));
    r.finish();
    log.insert(log.end(), r.bytes().begin(), r.bytes().end());
    return log;
}

TEST(TransactionCrash, CraftedLogCanOnlyWriteWhatACommitCouldHave) {
    TempDir parent;
    const std::string data = parent.file("data");
    std::filesystem::create_directory(data);
    const Bytes good(128, 'G');  // a data file's smallest header
    test::write_file(parent.file("evil.dat"), good);
    test::write_file(data + "/notes.txt", good);
    struct Case {
        const char* what;
        const char* name;
        std::uint32_t size, at;
        bool played;
    } cases[] = {
        {"outside the directory", "../evil.dat", 128, 0, false},
        {"not a data or index file", "notes.txt", 128, 0, false},
        {"a hidden name", ".dat", 128, 0, false},
        {"a region past the size", "f.dat", 128, 126, false},
        {"a size below the header", "f.dat", 40, 0, false},
        {"a size above the file and its regions", "f.dat", 200, 0, false},
        {"an index below its header node", "f.idx", 128, 0, false},
        {"a region that grows the file", "f.dat", 132, 128, true},
        {"a region inside the file", "f.dat", 128, 0, true},
    };
    for (const Case& c : cases) {
        test::write_file(data + "/f.dat", good);
        test::write_file(data + "/f.idx", good);
        const Bytes log = crafted_log(c.name, c.size, c.at, "EVIL");
        test::write_file(data + "/" + kLogName, log);
        Isam isam(data);
        bool dropped = true;
        const int rc = isam.isam_recover(&dropped);
        EXPECT_EQ(rc, c.played ? 0 : kIsamBadLog) << c.what;
        if (c.played) {
            EXPECT_FALSE(std::filesystem::exists(data + "/" + kLogName)) << c.what;
            Bytes want = good;
            want.resize(c.size);
            std::memcpy(want.data() + c.at, "EVIL", 4);
            EXPECT_EQ(test::read_file(data + "/f.dat"), want) << c.what;
        } else {
            EXPECT_EQ(test::read_file(data + "/" + kLogName), log) << c.what << ": left alone";
            EXPECT_EQ(test::read_file(data + "/f.dat"), good) << c.what;
            EXPECT_EQ(test::read_file(data + "/f.idx"), good) << c.what;
        }
    }
    EXPECT_EQ(test::read_file(parent.file("evil.dat")), good);
    EXPECT_EQ(test::read_file(data + "/notes.txt"), good);
}

TEST(TransactionCrash, LogThatIsNoPlainFileOfTheDirectoryIsRefusedAndLeftAlone) {
    TempDir parent;
    const std::string data = parent.file("data");
    std::filesystem::create_directory(data);
    const std::string log = data + "/" + kLogName;
    const Bytes outside = crafted_log("f.dat", 100, 0, "EVIL");
    test::write_file(parent.file("elsewhere"), outside);
    test::write_file(data + "/f.dat", Bytes(100, 'g'));
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a link", [&] { std::filesystem::create_symlink(parent.file("elsewhere"), log); }},
        {"a second name of another file", [&] { std::filesystem::create_hard_link(parent.file("elsewhere"), log); }},
        {"a directory", [&] { std::filesystem::create_directory(log); }},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0); }},
    };
    for (const auto& [what, make] : cases) {
        make();
        {
            Isam isam(data);
            EXPECT_EQ(isam.isam_recover(nullptr), kIsamNotPlainFile) << what;
            FileDef d = test::line_def();
            d.name = "f";
            EXPECT_EQ(isam.isam_open_files(d), kIsamNotPlainFile) << what;
        }
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(log))) << what;
        std::filesystem::remove(log);
        EXPECT_EQ(test::read_file(parent.file("elsewhere")), outside) << what;
        EXPECT_EQ(test::read_file(data + "/f.dat"), Bytes(100, 'g')) << what;
    }
}

// A log whose checksum holds may still state a size no commit could have
// recorded: below the file's header (0 empties the file) or past what the
// file and the regions written into it reach (0xFFFFFFFF makes a 4 GB
// sparse file). Such a log is refused whole: nothing is written, the log
// stays for the user to look at.
TEST(TransactionCrash, LogSettingASizeNoCommitCouldRecordIsRefused) {
    TempDir dir;
    const Bytes dat(200, 'D');
    const Bytes idx(2048, 'I');  // one header node
    struct Case {
        const char* name;
        std::uint32_t size, at;
        const char* bytes;
        bool played;
    } cases[] = {
        {"f.dat", 0, 0, "", false},
        {"f.dat", 0xFFFFFFFFu, 0, "EVIL", false},
        {"f.dat", 127, 0, "EVIL", false},   // below the smallest header
        {"f.dat", 201, 0, "EVIL", false},   // past the file, no region reaches it
        {"f.idx", 2047, 0, "EVIL", false},  // below the header node
        {"f.dat", 128, 0, "EVIL", true},    // a smaller size, above the header
        {"f.dat", 204, 200, "EVIL", true},  // a region past the file's end
        {"f.idx", 2048, 0, "EVIL", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.size));
        test::write_file(dir.file("f.dat"), dat);
        test::write_file(dir.file("f.idx"), idx);
        const Bytes log = crafted_log(c.name, c.size, c.at, c.bytes);
        test::write_file(dir.file(kLogName), log);
        Isam isam(dir.path());
        const int rc = isam.isam_recover(nullptr);
        if (c.played) {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(dir.size(c.name), static_cast<long>(c.size));
            EXPECT_FALSE(dir.exists(kLogName));
            continue;
        }
        EXPECT_EQ(rc, kIsamBadLog);
        EXPECT_EQ(test::read_file(dir.file("f.dat")), dat);
        EXPECT_EQ(test::read_file(dir.file("f.idx")), idx);
        EXPECT_EQ(test::read_file(dir.file(kLogName)), log) << "the log is kept";
        // Opening a file meets the same refusal: nothing is opened over it.
        FileDef d = test::line_def("f");
        EXPECT_EQ(isam.isam_open_files(d), kIsamBadLog);
    }
}

// ---- a full disk ------------------------------------------------------------------

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit r = old_;
        r.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }

private:
    rlimit old_{};
};

TEST_F(Transaction, FullDiskFailsTheSaveAndChangesNothing) {
    ASSERT_EQ(isam.isam_checkpoint(), 0);  // the files hold the first save
    const FileBytes before(dir);
    {
        FileSizeLimit limit(static_cast<rlim_t>(dir.size("lin.dat")));
        // Lines that need a new extension of the line file.
        ASSERT_EQ(isam.isam_begin(), 0);
        for (int l = 0; l < 400; ++l) {
            ASSERT_EQ(isam.isam_add(f.lin.file_no, test::line_of(9 + l / 99, 1 + l % 99)), 0);
        }
        EXPECT_EQ(isam.isam_commit(), kIsamDiskFull);
        EXPECT_FALSE(isam.isam_in_transaction());
        EXPECT_EQ(isam.isam_record_count(f.lin.file_no), test::kLinesPerDoc);
        EXPECT_EQ(FileBytes(dir), before);
        // The same outside a transaction: the add that needs room fails
        // and leaves the file as it was.
        int added = 0, rc = 0;
        while ((rc = isam.isam_add(f.lin.file_no, test::line_of(9, added + 1))) == 0) ++added;
        EXPECT_EQ(rc, kIsamDiskFull);
        EXPECT_EQ(isam.isam_record_count(f.lin.file_no), test::kLinesPerDoc + added);
        for (int l = 1; l <= added; ++l) {
            Bytes r(48);
            ASSERT_EQ(isam.isam_get_eq(f.lin.file_no + 1, test::line_of(9, l).data(), r), 0);
            ASSERT_EQ(isam.isam_delete(f.lin.file_no), 0);
        }
    }
    // The program goes on: the next save succeeds, and a checkpoint that
    // finds the disk full keeps the save in the log until there is room.
    ASSERT_EQ(test::save_document(isam, f, 2), 0);
    ASSERT_EQ(isam.isam_begin(), 0);
    for (int l = 0; l < 400; ++l) {
        ASSERT_EQ(isam.isam_add(f.lin.file_no, test::line_of(20 + l / 99, 1 + l % 99)), 0);
    }
    ASSERT_EQ(isam.isam_commit(), 0);
    {
        FileSizeLimit limit(static_cast<rlim_t>(dir.size("lin.dat")));
        EXPECT_EQ(isam.isam_checkpoint(), kIsamDiskFull);
    }
    Bytes r(48);
    EXPECT_EQ(isam.isam_get_eq(f.lin.file_no + 1, test::line_of(24, 1).data(), r), 0);
    EXPECT_EQ(r, test::line_of(24, 1));
    ASSERT_EQ(isam.isam_checkpoint(), 0);
    for (int l = 0; l < 400; ++l) {
        ASSERT_EQ(isam.isam_get_eq(f.lin.file_no + 1, test::line_of(20 + l / 99, 1 + l % 99).data(), r), 0);
        ASSERT_EQ(isam.isam_delete(f.lin.file_no), 0);
    }
    ASSERT_EQ(isam.isam_close_all(), 0);
    EXPECT_EQ(test::check_state(dir.path(), 2, 2), 2);
}

}  // namespace
}  // namespace knjiga
