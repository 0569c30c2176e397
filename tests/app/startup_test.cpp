// Start-up, the opening of the data files, and the end of the program.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <map>
#include <regex>

#include "address/address_area.h"
#include "app/start_position.h"
#include "assets/assets_area.h"
#include "interest/interest_area.h"
#include "ledger/ledger_area.h"
#include "stock/stock_area.h"
#include "app_fixture.h"
#include "common/dying_disk.h"
#include "common/pg_database.h"
#include "store/data_file.h"
#include "store/file_defs.h"
#include "store/file_io.h"
#include "store/isam.h"
#include "store/log_format.h"
#include "store/records.h"

namespace knjiga::test {
namespace {

const char* const kFiles[] = {"sklad", "faktur", "trans", "fsklad", "nalog", "ftrans",
                              "fkupdob", "osred", "otrans", "kamate", "ktrans"};

// Overwrites bytes of a file in place.
void patch(const std::string& path, long offset, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// A record of the file at `pos` whose first text field starts with `text`.
std::vector<unsigned char> record_of(const FileDef& def, const std::string& text, std::size_t at = 0) {
    std::vector<unsigned char> r(def.reclen, 0);
    std::memcpy(r.data() + at, text.data(), text.size());
    return r;
}

// Every register of the program, with the file it shows and the key its
// browsing starts along (0: physical order).
struct ProgramRegister {
    const char* file;
    Register* reg;
    int key;
};

template <class Area>
Area& area_of(Application& app) {
    for (const auto& a : app.areas())
        if (auto* found = dynamic_cast<Area*>(a.get())) return *found;
    throw std::logic_error("no such work area");
}

std::vector<ProgramRegister> program_registers(Application& app) {
    return {
        {"sklad", &area_of<StockArea>(app).articles(), 1},
        {"faktur", &area_of<StockArea>(app).documents(), 0},
        {"fsklad", &area_of<LedgerArea>(app).accounts(), 1},
        {"nalog", &area_of<LedgerArea>(app).vouchers(), 1},
        {"fkupdob", &area_of<AddressArea>(app).book(), 1},
        {"osred", &area_of<AssetsArea>(app).cards(), 1},
        {"kamate", &area_of<InterestArea>(app).calculations(), 1},
    };
}

using StartupTest = AppFixture;

TEST_F(StartupTest, FirstStartInAnEmptyDirectoryCreatesEveryFile) {
    make_app();
    ASSERT_EQ(app().start(), Application::kRunning) << out_.str();
    for (const char* f : kFiles) {
        EXPECT_TRUE(dir_.exists(std::string(f) + ".dat")) << f;
        EXPECT_TRUE(dir_.exists(std::string(f) + ".idx")) << f;
    }
    EXPECT_EQ(dir_.size("CONFIG.ZUR"), 0);
    EXPECT_EQ(out_.str(), "");  // nothing to report on a clean first start
    // Settings empty: monochrome, box-drawing frames.
    EXPECT_FALSE(app().config().colour());
    EXPECT_EQ(app().config().frame_ascii, 0);
    // Every data file is open with its own numbers.
    for (const FileDef& d : app().file_defs()) EXPECT_GE(d.file_no, 0) << d.name;
    // The registers show nothing.
    for (const ProgramRegister& r : program_registers(app())) EXPECT_FALSE(r.reg->has_record()) << r.file;
    for (unsigned char b : app().config().rate_table) ASSERT_EQ(b, 0);
    app().shutdown();
}

// A disk that keeps what was synced only: cut() puts back the bytes and
// size each file had at its last sync (or before its first write), as a
// power cut would. Files are told apart by name, as they are closed and
// opened again in between.
class PowerCutDisk : public FileLayer {
public:
    ssize_t write_at(int fd, const void* p, std::size_t n, off_t at) override {
        remember(fd);
        return FileLayer::write_at(fd, p, n, at);
    }
    int truncate(int fd, off_t size) override {
        remember(fd);
        return FileLayer::truncate(fd, size);
    }
    int sync(int fd) override {
        synced_.erase(name_of(fd));
        return FileLayer::sync(fd);
    }
    // The power goes: every file as it was at its last sync.
    void cut() {
        for (const auto& [name, bytes] : synced_) {
            std::ofstream out(name, std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        synced_.clear();
    }

private:
    static std::string name_of(int fd) {
        return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd)).string();
    }
    void remember(int fd) {
        const std::string name = name_of(fd);
        if (synced_.count(name)) return;
        std::ifstream in(name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        synced_[name] = bytes.str();
    }
    std::map<std::string, std::string> synced_;  // unsynced files: their synced bytes
};

// A power cut right after the first start: the files it created were
// synced, so the next start finds them whole and rebuilds nothing.
TEST_F(StartupTest, PowerCutAfterTheFirstStartNeedsNoRebuild) {
    PowerCutDisk disk;
    make_app();
    app().isam().isam_set_file_layer(&disk);
    ASSERT_EQ(app().start(), Application::kRunning) << out_.str();
    disk.cut();
    app().isam().isam_set_file_layer(nullptr);
    app_.reset();  // what it writes at the end is lost with the power anyway
    disk.cut();
    make_app("xxxxxxxxxxxx");
    ASSERT_EQ(app().start(), Application::kRunning) << out_.str();
    EXPECT_EQ(out_.str(), "") << "a rebuild after the power cut";
    app().shutdown();
}

TEST_F(StartupTest, BrowseKeysFollowTheStartTable) {
    make_app();
    ASSERT_EQ(app().start(), Application::kRunning);
    auto& defs = app().file_defs();
    const auto regs = program_registers(app());
    ASSERT_EQ(regs.size(), 7u);
    for (const ProgramRegister& r : regs) {
        const FileDef* d = find_file_def(defs, r.file);
        ASSERT_NE(d, nullptr) << r.file;
        EXPECT_EQ(r.reg->data_file(), d->file_no) << r.file;
        EXPECT_EQ(r.reg->browse_key(), d->file_no + r.key) << r.file;
    }
    app().shutdown();
}

// Every area is built before any uses another: the program hands them the
// look-ups the address book and the articles offer.
TEST_F(StartupTest, TheAreasFindEachOtherThroughTheLookUps) {
    make_app();
    const Lookups* l = &app().context().lookups;
    ASSERT_EQ(l, &app().lookups());
    EXPECT_NE(l->partner, nullptr);
    EXPECT_NE(l->article, nullptr);
}

TEST_F(StartupTest, DeletedIndexIsRebuiltFromTheDataFile) {
    first_start();
    {
        Isam isam(dir_.path());
        auto defs = make_file_defs();
        ASSERT_EQ(isam.isam_open_files(defs[kFkupdob]), 0);
        auto r = record_of(defs[kFkupdob], "000042");
        ASSERT_EQ(isam.isam_add(defs[kFkupdob].file_no, r), 0);
        ASSERT_EQ(isam.isam_close_all(), 0);
    }
    std::filesystem::remove(dir_.file("fkupdob.idx"));

    make_app("x");
    ASSERT_EQ(app().start(), Application::kRunning) << out_.str();
    EXPECT_EQ(out_.str(), "\nCREIFIL 19  6\nDatoteke su ostecene ...\nRekonstruiram index...");
    EXPECT_EQ(in_->tellg(), 1);  // the key was read
    EXPECT_TRUE(dir_.exists("fkupdob.idx"));
    const FileDef* d = find_file_def(app().file_defs(), "fkupdob");
    std::vector<unsigned char> rec(d->reclen);
    EXPECT_EQ(app().isam().isam_first(d->file_no + 1, rec), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rec.data()), 6), "000042");
    app().shutdown();
}

TEST_F(StartupTest, IndexBuiltForFewerKeysIsRebuilt) {
    {
        // fkupdob made by a definition that knows only its first key.
        Isam isam(dir_.path());
        auto defs = make_file_defs();
        FileDef old = defs[kFkupdob];
        old.keys.resize(1);
        ASSERT_EQ(isam.isam_create_files(old), 0);
        auto r = record_of(old, "000007");
        ASSERT_EQ(isam.isam_add(old.file_no, r), 0);
        ASSERT_EQ(isam.isam_close_all(), 0);
    }
    make_app();
    ASSERT_EQ(app().start(), Application::kRunning) << out_.str();
    EXPECT_EQ(out_.str(), "\nDatoteke su ostecene ...\nRekonstruiram index...");
    const FileDef* d = find_file_def(app().file_defs(), "fkupdob");
    std::vector<unsigned char> rec(d->reclen);
    EXPECT_EQ(app().isam().isam_first(d->file_no + 4, rec), 0);  // the fourth key works
    EXPECT_EQ(app().isam().isam_record_count(d->file_no), 1);
    app().shutdown();
}

TEST_F(StartupTest, FileNotClosedProperlyIsRebuiltAndTheProgramGoesOn) {
    first_start();
    patch(dir_.file("sklad.dat"), 16, std::string(1, '\xff'));  // update flag: left open
    make_app();
    ASSERT_EQ(app().start(), Application::kRunning) << out_.str();
    EXPECT_EQ(out_.str(), "\nDatoteke su ostecene ...\nRekonstruiram index...");
    app().shutdown();
    // Repaired for good: the next start says nothing.
    make_app();
    ASSERT_EQ(app().start(), Application::kRunning);
    EXPECT_EQ(out_.str(), "");
    app().shutdown();
}

// A child adds one article in a save; with `left` >= 0 its disk takes that
// many writes and it dies half way through the next (the log's header is
// the first write, the save's record the second), else it ends right after
// the commit, before any checkpoint.
void save_and_end(const std::string& dir, int left) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DyingDisk layer(left);
        Isam isam(dir);
        if (left >= 0) isam.isam_set_file_layer(&layer);
        std::vector<FileDef> defs = make_file_defs();
        FileDef& d = *find_file_def(defs, "sklad");
        if (isam.isam_open_files(d) != 0 || isam.isam_begin() != 0) _exit(2);
        if (isam.isam_add(d.file_no, record_of(d, "NOVI ARTIKL")) != 0) _exit(3);
        if (isam.isam_commit() == 0) _exit(0);  // the files are never written
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == (left >= 0 ? DyingDisk::kKilled : 0)) << status;
}

TEST_F(StartupTest, SaveCutOffByACrashIsUndoneWithOneLineAndNoRebuild) {
    first_start();
    const std::string before = dir_.read("sklad.dat") + dir_.read("sklad.idx");
    save_and_end(dir_.path(), 1);  // killed half way through its record
    ASSERT_GT(dir_.size(kLogName), 0);
    term_.type(" ");  // the message waits for the space bar
    make_app();
    ASSERT_EQ(app().start(), Application::kRunning) << out_.str();
    EXPECT_EQ(out_.str(), "") << "nothing was rebuilt";
    bool shown = false;
    for (const std::string& screen : term_.seen()) {
        shown = shown || screen.find("Prekinuto snimanje je ponisteno.") != std::string::npos;
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(app().isam().isam_record_count(find_file_def(app().file_defs(), "sklad")->file_no), 0);
    app().shutdown();
    EXPECT_EQ(dir_.read("sklad.dat") + dir_.read("sklad.idx"), before);
    EXPECT_EQ(dir_.size(kLogName), -1);
}

TEST_F(StartupTest, SaveCommittedBeforeACrashIsThereAtTheNextStartWithoutAWord) {
    first_start();
    const std::string before = dir_.read("sklad.dat") + dir_.read("sklad.idx");
    save_and_end(dir_.path(), -1);  // ended after its commit
    EXPECT_EQ(dir_.read("sklad.dat") + dir_.read("sklad.idx"), before) << "the files lag behind the log";
    make_app();
    ASSERT_EQ(app().start(), Application::kRunning) << out_.str();
    EXPECT_EQ(out_.str(), "");
    for (const std::string& screen : term_.seen()) {
        EXPECT_EQ(screen.find("Prekinuto snimanje"), std::string::npos);
    }
    EXPECT_EQ(app().isam().isam_record_count(find_file_def(app().file_defs(), "sklad")->file_no), 1);
    app().shutdown();
    EXPECT_NE(dir_.read("sklad.dat") + dir_.read("sklad.idx"), before);
    EXPECT_EQ(dir_.size(kLogName), -1);
}

TEST_F(StartupTest, FileOfAnotherRecordLengthIsNamedLeftAloneAndEndsWithStatusOne) {
    first_start();
    {
        Isam isam(dir_.path());
        auto defs = make_file_defs();
        ASSERT_EQ(isam.isam_open_files(defs[kFkupdob]), 0);
        ASSERT_EQ(isam.isam_add(defs[kFkupdob].file_no, record_of(defs[kFkupdob], "000042")), 0);
        ASSERT_EQ(isam.isam_close_all(), 0);
    }
    // The partner file copied over the articles.
    std::filesystem::copy_file(dir_.file("fkupdob.dat"), dir_.file("sklad.dat"),
                               std::filesystem::copy_options::overwrite_existing);
    const std::string before = dir_.read("sklad.dat");
    make_app("xk");
    EXPECT_EQ(app().start(), 1);
    const std::string out = out_.str();
    EXPECT_NE(out.find("Datoteka sklad.dat ima zapise druge duzine"), std::string::npos) << out;
    EXPECT_NE(out.find("Err: 41"), std::string::npos) << out;
    EXPECT_EQ(dir_.read("sklad.dat"), before);
}

TEST_F(StartupTest, RecordCutShortIsNamedAndTheRestIsKept) {
    first_start();
    auto defs = make_file_defs();
    const FileDef& d = defs[kSklad];
    {
        Isam isam(dir_.path());
        ASSERT_EQ(isam.isam_open_files(defs[kSklad]), 0);
        for (const char c : {'A', 'B'}) {  // every key differs
            const std::vector<unsigned char> r(d.reclen, static_cast<unsigned char>(c));
            ASSERT_EQ(isam.isam_add(defs[kSklad].file_no, r), 0);
        }
        ASSERT_EQ(isam.isam_close_all(), 0);
    }
    // The file ends in the middle of its second record.
    const long h = static_cast<long>(data_header_size(d.reclen));
    std::filesystem::resize_file(dir_.file("sklad.dat"), h + d.reclen + d.reclen / 2);
    make_app("xx");
    ASSERT_EQ(app().start(), Application::kRunning) << out_.str();
    EXPECT_NE(out_.str().find("Datoteka sklad.dat: zadnji zapis je bio odrezan"), std::string::npos)
        << out_.str();
    const FileDef* open = find_file_def(app().file_defs(), "sklad");
    EXPECT_EQ(app().isam().isam_record_count(open->file_no), 1);
    app().shutdown();
}

// An article code typed twice (here: written into the data file, its
// index gone): the start rebuilds the index, keeps both articles, the later
// under the code "X1#2", says so naming the file and the record, and waits
// for a key. The article with 7 in stock is there afterwards.
TEST_F(StartupTest, DuplicateArticleCodeIsKeptAndNamedAtStart) {
    first_start();
    auto defs = make_file_defs();
    const FileDef& d = defs[kSklad];
    const RecordDesc* layout = find_record("sklad");
    const std::size_t name_at = layout->find("s_artikl")->offset;
    const std::size_t code_at = layout->find("s_artikl_cdl")->offset;
    const std::size_t stock_at = layout->find("s_kol")->offset;
    auto article = [&](const std::string& name, const std::string& code, double stock) {
        std::vector<unsigned char> r(d.reclen, 0);
        std::memcpy(r.data() + name_at, name.data(), name.size());
        std::memcpy(r.data() + code_at, code.data(), code.size());
        std::memcpy(r.data() + stock_at, &stock, sizeof stock);
        return r;
    };
    {
        Isam isam(dir_.path());
        ASSERT_EQ(isam.isam_open_files(defs[kSklad]), 0);
        for (const auto& r : {article("BRASNO", "X1", 3), article("SECER", "Y2", 5), article("SOL", "X3", 7)})
            ASSERT_EQ(isam.isam_add(defs[kSklad].file_no, r), 0);
        ASSERT_EQ(isam.isam_close_all(), 0);
    }
    // The third article's code made the first's, as the old program let it be typed.
    const long third = static_cast<long>(data_header_size(d.reclen) + 2 * d.reclen);
    patch(dir_.file("sklad.dat"), third + static_cast<long>(code_at), std::string("X1", 2));
    std::filesystem::remove(dir_.file("sklad.idx"));

    make_app("xk");
    ASSERT_EQ(app().start(), Application::kRunning) << out_.str();
    EXPECT_EQ(out_.str(),
              "\nCREIFIL 19  0\nDatoteke su ostecene ...\nRekonstruiram index..."
              "\nDatoteka sklad.dat: zapis br. 3 ima isti kljuc \"X1\" kao raniji zapis; sacuvan je pod "
              "kljucem \"X1#2\". Ispravite ga ili obrisite.\n");
    EXPECT_EQ(in_->tellg(), 2) << "a key after the rebuild's message too";
    const FileDef* open = find_file_def(app().file_defs(), "sklad");
    EXPECT_EQ(app().isam().isam_record_count(open->file_no), 3);
    std::vector<unsigned char> r(d.reclen);
    char code[10] = "X1#2";
    ASSERT_EQ(app().isam().isam_get_eq(open->file_no + 2, code, r), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.data() + name_at)), "SOL");
    double stock = 0;
    std::memcpy(&stock, r.data() + stock_at, sizeof stock);
    EXPECT_EQ(stock, 7);
    std::memcpy(code, "X1\0\0", 4);
    ASSERT_EQ(app().isam().isam_get_eq(open->file_no + 2, code, r), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.data() + name_at)), "BRASNO");
    app().shutdown();
}

TEST_F(StartupTest, UnreadableFileEndsWithOpenErrorAndStatusOne) {
    first_start();
    patch(dir_.file("nalog.dat"), 0, std::string("\x60\x00", 2));  // another format version
    make_app("k");
    EXPECT_EQ(app().start(), 1);
    const std::string out = out_.str();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("OPEN ERROR: (\\d+)\n")) ) << out;
    const std::string code = m[1];
    EXPECT_NE(code, "14");
    // The file named and the code said in words; after the key, a line
    // feed: the shell's prompt does not run on after the code.
    EXPECT_EQ(out, "OPEN ERROR: " + code + "\n" +
                       "Datoteka nalog.dat: nije datoteka ovog programa (drugi tip ili inacica zaglavlja).\n" +
                       Application::kFarewell + "Err: " + code + "\n");
    EXPECT_EQ(in_->tellg(), 1);  // waited for one character
    EXPECT_TRUE(term_.suspended());  // the screen was restored first
    // The file was left as it was: not rebuilt.
    EXPECT_EQ(dir_.read("nalog.dat").substr(0, 2), std::string("\x60\x00", 2));
}

// "OPEN ERROR: n" alone names no file: the line under it says which file
// and what the code means.
TEST_F(StartupTest, OpenErrorNamesTheFileAndWhatItMeans) {
    first_start();
    const struct {
        const char* file;
        long at;
        std::string bytes;
        std::string line;
    } cases[] = {
        {"osred.dat", 10, std::string("\x07\x00", 2),
         "Datoteka osred.dat: nije datoteka ovog programa (drugi tip ili inacica zaglavlja).\n"},
        {"fsklad.dat", 16, std::string(1, '\x63'), "Datoteka fsklad.dat: oznacena je kao sazeta i ne moze se koristiti.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string before = dir_.read(c.file);
        patch(dir_.file(c.file), c.at, c.bytes);
        make_app("k");
        EXPECT_EQ(app().start(), 1);
        const std::string out = out_.str();
        std::smatch m;
        ASSERT_TRUE(std::regex_search(out, m, std::regex("OPEN ERROR: (\\d+)\n"))) << out;
        EXPECT_EQ(out.substr(m.position(0) + m.length(0), c.line.size()), c.line) << out;
        app_.reset();
        dir_.write(c.file, before);
    }
}

// A data or index file the user may not write: "OPEN ERROR: 5" and the
// file named, with what is wrong. Root may write any file, so the program
// then runs in a child as the user nobody, with every other file his.
TEST_F(StartupTest, FileWithoutPermissionIsNamed) {
    first_start();
    for (const char* file : {"sklad.idx", "trans.dat"}) {
        SCOPED_TRACE(file);
        const bool root = ::geteuid() == 0;
        constexpr uid_t kNobody = 65534;
        if (root) {
            ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
            for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
                ASSERT_EQ(::chown(e.path().c_str(), e.path().filename() == file ? 0 : kNobody, 0), 0);
        }
        ASSERT_EQ(::chmod(dir_.file(file).c_str(), 0444), 0);
        int out_pipe[2];
        ASSERT_EQ(::pipe(out_pipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(out_pipe[0]);
            if (root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) _exit(3);
            std::ostringstream out;
            std::istringstream in("k");
            ScriptTerminal term;
            int status = 0;
            {
                Application program(term, dir_.path(), out, in);
                status = program.start();
            }
            const std::string text = out.str();
            if (::write(out_pipe[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(4);
            _exit(status == 1 ? 0 : 2);
        }
        ::close(out_pipe[1]);
        std::string out;
        char buf[512];
        for (ssize_t n; (n = ::read(out_pipe[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
        ::close(out_pipe[0]);
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << out;
        EXPECT_NE(out.find(std::string("OPEN ERROR: 5\nDatoteka ") + file + ": nema dozvole za citanje i pisanje.\n"),
                  std::string::npos)
            << out;
        ASSERT_EQ(::chmod(dir_.file(file).c_str(), 0644), 0);
    }
}

// The log's name taken by a symbolic link to a file outside the data
// directory: the start says so and ends; the file and the link stay.
TEST_F(StartupTest, LogThatIsALinkIsNamedAndItsTargetKept) {
    first_start();
    TempDir elsewhere;
    elsewhere.write("precious.txt", "PRECIOUS");
    std::filesystem::create_symlink(elsewhere.file("precious.txt"), dir_.file(kLogName));
    make_app("k");
    EXPECT_EQ(app().start(), 1);
    const std::string out = out_.str();
    EXPECT_NE(out.find("OPEN ERROR: 16\nDatoteka knjiga.wal: nije obicna datoteka"), std::string::npos) << out;
    EXPECT_NE(out.find("Err: 16"), std::string::npos) << out;
    app_.reset();
    EXPECT_EQ(elsewhere.read("precious.txt"), "PRECIOUS");
    EXPECT_TRUE(std::filesystem::is_symlink(dir_.file(kLogName)));
}

TEST_F(StartupTest, FailedCreateEndsWithCreifilAndStatusOne) {
    // The index of the first file cannot be made: a directory has its name.
    std::filesystem::create_directory(dir_.file("sklad.idx"));
    make_app();
    EXPECT_EQ(app().start(), 1);
    const std::string out = out_.str();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("^\nCREIFIL (\\d+)  0")) ) << out;
    const std::string code = m[1];
    EXPECT_NE(code, "19");
    EXPECT_NE(out.find(std::string("Err: ") + code), std::string::npos) << out;
    EXPECT_EQ(out.find("Datoteke su ostecene"), std::string::npos);
}

TEST_F(StartupTest, NoStdinDoesNotHang) {
    first_start();
    patch(dir_.file("sklad.dat"), 16, std::string(1, '\xff'));
    make_app("");  // the wait for a key meets the end of input
    EXPECT_EQ(app().start(), Application::kRunning);
    app().shutdown();
}

TEST_F(StartupTest, SecondCopyOnTheSameDirectoryStopsAndLeavesTheDataAlone) {
    make_app();
    ASSERT_EQ(app().start(), Application::kRunning);
    Application& first = app();

    ScriptTerminal term2;
    std::ostringstream out2;
    std::istringstream in2;
    {
        Application second(term2, dir_.path(), out2, in2);
        EXPECT_EQ(second.start(), 1);
    }
    const std::string out = out2.str();
    EXPECT_NE(out.find(Application::kInUse), std::string::npos) << out;
    EXPECT_NE(out.find("OPEN ERROR: 11\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Err: 11"), std::string::npos) << out;
    EXPECT_EQ(out.find("Datoteke su ostecene"), std::string::npos) << out;

    // The first copy goes on working with its files.
    const FileDef* d = find_file_def(first.file_defs(), "fsklad");
    auto r = record_of(*d, "1200");
    ASSERT_EQ(first.isam().isam_add(d->file_no, r), 0);
    first.shutdown();
    app_.reset();

    make_app();
    ASSERT_EQ(app().start(), Application::kRunning);
    EXPECT_EQ(out_.str(), "");  // closed properly: no rebuild
    d = find_file_def(app().file_defs(), "fsklad");
    EXPECT_EQ(app().isam().isam_record_count(d->file_no), 1);
    app().shutdown();
}

TEST_F(StartupTest, ConfigurationThatCannotBeOpenedLeavesItEmptyAndGoesOn) {
    std::filesystem::create_directory(dir_.file("CONFIG.ZUR"));
    term_.type(" ");  // the settings
    term_.type(" ");  // the rate table
    make_app();
    ASSERT_EQ(app().start(), Application::kRunning);
    EXPECT_TRUE(term_.ever_showed("DOS Greska: 21"));  // a directory has its name
    EXPECT_EQ(app().config().c_naziv(), "");
    EXPECT_EQ(term_.keys_left(), 0u);
    app().shutdown();
}

TEST_F(StartupTest, SettingsAndRateTableAreReadAtStart) {
    std::string bytes(533, '\0');
    bytes.replace(33, 5, "Firma");
    bytes[84] = 'C';
    bytes[88] = 'O';
    bytes.replace(101, 6, "010124");
    dir_.write("CONFIG.ZUR", bytes);
    make_app();
    ASSERT_EQ(app().start(), Application::kRunning);
    EXPECT_EQ(app().config().c_naziv(), "Firma");
    EXPECT_TRUE(app().config().colour());
    EXPECT_EQ(app().config().frame_ascii, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(app().config().rate_table.data()), 6), "010124");
    app().shutdown();
}

TEST_F(StartupTest, EscAndYesEndTheProgramWithStatusZero) {
    term_.key(PKey::Esc).type("d");
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(term_.ever_showed("Da li zaista zelite zavrsiti (da/ne)? "));
    EXPECT_EQ(out_.str(), Application::kFarewell);
    EXPECT_EQ(term_.keys_left(), 0u);
}

TEST_F(StartupTest, AnsweringNoKeepsTheProgramRunning) {
    // No, then the last row "X) IZLAZ U DOS" (^sm_exit) and yes.
    term_.key(PKey::Esc).type("n");
    term_.key(PKey::Up).key(PKey::Enter).type("D");
    EXPECT_EQ(run(), 0);
    // After the no the main menu was still there, waiting for a key.
    const auto& seen = term_.seen();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_NE(seen[2].find("A) MATERIJALNO KNJIGOVODSTVO"), std::string::npos) << seen[2];
    EXPECT_EQ(term_.keys_left(), 0u);
}

TEST_F(StartupTest, ShutdownClosesTheFilesCleanly) {
    term_.key(PKey::Esc).type("d");
    ASSERT_EQ(run(), 0);
    app_.reset();
    // Every file was closed with its update flag cleared.
    for (const char* f : kFiles) {
        const std::string dat = dir_.read(std::string(f) + ".dat");
        ASSERT_GT(dat.size(), 16u) << f;
        EXPECT_EQ(dat[16], 0) << f;
    }
}

// A terminal that hangs up once its keys are used: every further read says
// the keyboard is gone.
class HangingUpTerminal : public ScriptTerminal {
public:
    KeyEvent read_key() override {
        if (keys_left() == 0) {
            ++reads_after_hangup;
            throw TerminalLost();
        }
        return ScriptTerminal::read_key();
    }
    int reads_after_hangup = 0;
};

TEST(TerminalHangup, EndsTheProgramWithTheFilesClosed) {
    TempDir dir;
    HangingUpTerminal term;
    std::ostringstream out;
    std::istringstream in;
    term.key(PKey::Enter);  // into the stock menu, then the line drops
    Application app(term, dir.path(), out, in);
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(term.reads_after_hangup, 1);  // asked once, not again and again
    EXPECT_NE(out.str().find(Application::kFarewell), std::string::npos) << out.str();

    // The files were let go: a new start, with the first still in memory,
    // finds them closed and in order.
    ScriptTerminal term2;
    std::ostringstream out2;
    Application second(term2, dir.path(), out2, in);
    EXPECT_EQ(second.start(), Application::kRunning) << out2.str();
    EXPECT_EQ(out2.str(), "");
    second.shutdown();
}

// The books on a server, named by BAZA.CFG beside CONFIG.ZUR: the files
// are made there and nothing in the directory; a server that cannot be
// reached, a setting with a password and tables of another version each
// end the start-up with a message naming the setting, status 1.
TEST_F(StartupTest, BazaCfgPutsTheBooksOnTheServer) {
    PgDatabase db;
    ASSERT_TRUE(db.ok());
    dir_.write("BAZA.CFG", "# the office's server\n" + db.conninfo() + "\n");
    make_app();
    ASSERT_EQ(app().start(), Application::kRunning) << out_.str();
    EXPECT_NE(app().isam().isam_server(), nullptr);
    for (const char* f : kFiles) EXPECT_FALSE(dir_.exists(std::string(f) + ".dat")) << f;
    app().shutdown();
    EXPECT_TRUE(db.sql("SELECT 1 FROM kd_sklad"));
}

TEST_F(StartupTest, AServerThatCannotBeUsedIsNamedAndEndsWithStatusOne) {
    PgDatabase db;
    ASSERT_TRUE(db.ok());
    {
        Isam isam(".");
        std::string why;
        ASSERT_EQ(isam.isam_connect(db.conninfo(), &why), 0) << why;
    }
    ASSERT_TRUE(db.sql("UPDATE knjiga_schema SET version = 7"));
    const struct {
        std::string setting, wanted;
    } cases[] = {
        {"host=/nonexistent-socket-dir port=5 dbname=knjiga",
         "Ne mogu raditi s bazom podataka (" + dir_.file("BAZA.CFG") +
             ": dbname=knjiga host=/nonexistent-socket-dir port=5)"},
        {"host=/nonexistent-socket-dir password=tajna dbname=knjiga", "sadrzi lozinku"},
        {db.conninfo(), "druge verzije (7)"},
    };
    for (const auto& c : cases) {
        dir_.write("BAZA.CFG", c.setting + "\n");
        out_.str("");
        make_app();
        EXPECT_EQ(app().start(), 1) << c.setting;
        const std::string out = out_.str();
        EXPECT_NE(out.find(c.wanted), std::string::npos) << out;
        EXPECT_EQ(out.find("tajna"), std::string::npos) << out;
        EXPECT_FALSE(dir_.exists("sklad.dat")) << "no data files made instead";
    }
}

}  // namespace
}  // namespace knjiga::test
