// Benchmark of `knjiga export` against SQLite: 1,000,000 postings (the
// ledger's posting file, 106 bytes, four keys) are loaded into the store
// and into an SQLite table of the same columns (the same texts, dates as
// the records hold them); then the store's posting file is exported to
// CSV, and an in-process sqlite3_step loop over the table writes the same
// CSV with the same writer (each row put into the record's bytes and
// written by csv_record, through a 64 kB buffer, the file synced and
// renamed as the export does), in the same run; the two files are
// compared. The sqlite3 shell's own CSV output of the table is timed too.
// Not a test: it prints the timings and the ratio SQLite time / export
// time (above 1 means the export is faster).
//   bench_export [postings]
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/csv_export.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/records.h"

namespace {

using namespace knjiga;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The array sizes include the terminating zero and are the byte counts that to_record copies, so
// the two have to change together.
struct Posting {
    char nalog[8], date[7], konto[7], opis[51], kupdob[7], valuta[7], ntip[2];
    int rbr;
    double dug, pot;
};

// Depends on i alone, so the two loads can each call it and get the same rows without keeping a
// million of them in memory. The zeroed struct also fixes the bytes behind each text, which
// to_record copies too.
Posting posting(long i) {
    Posting p{};
    // 250 postings share one number, in step with rbr, which runs from 1 to 250: i = 249 gives
    // 0000001 with rbr 250, i = 250 gives 0000002 with rbr 1.
    std::snprintf(p.nalog, sizeof p.nalog, "%07ld", (i / 250 + 1) % 10000000);
    // The day changes with each posting, the month every 28 and the year every 336 (28 x 12): i =
    // 0 gives 010190, i = 336 gives 010191. The year wraps from 99 to 00.
    std::snprintf(p.date, sizeof p.date, "%02ld%02ld%02ld", i % 28 + 1, i / 28 % 12 + 1, (i / 336 + 90) % 100);
    std::snprintf(p.konto, sizeof p.konto, "%ld", 1000 + i % 900 % 100000);
    std::snprintf(p.opis, sizeof p.opis, "Uplata po ra~unu %ld, {tedionica", i);
    std::snprintf(p.kupdob, sizeof p.kupdob, "%06ld", i % 5000);
    std::snprintf(p.valuta, sizeof p.valuta, "%02ld%02ld%02ld", i % 28 + 1, i / 28 % 12 + 1, 99L);
    p.ntip[0] = 'A';
    p.rbr = static_cast<int>(i % 250) + 1;
    // At most one of the two amounts is nonzero: i = 3 gives dug 0.03 and pot 0, i = 4 gives dug 0
    // and pot -0.04.
    p.dug = (i % 3 == 0) ? static_cast<double>(i % 100000) / 100 : 0;
    p.pot = (i % 3 == 0) ? 0 : -static_cast<double>(i % 77777) / 100;
    return p;
}

// Places each value at the offset the descriptor gives for its name, so the layout is not repeated
// here. The record is cleared first, since the caller reuses one buffer for all postings.
void to_record(const Posting& p, const RecordDesc& d, unsigned char* r) {
    std::memset(r, 0, d.length);
    auto put = [&](const char* name, const void* v, std::size_t n) { std::memcpy(r + d.find(name)->offset, v, n); };
    put("t_nalog", p.nalog, 8);
    put("t_date", p.date, 7);
    put("t_konto", p.konto, 7);
    put("t_opis", p.opis, 51);
    put("t_kupdob_cd", p.kupdob, 7);
    put("t_valuta", p.valuta, 7);
    r[d.find("t_rbr")->offset] = static_cast<unsigned char>(p.rbr);
    put("t_ntip", p.ntip, 2);
    // The amounts go in as the eight raw bytes of a double, the form in which sqlite_loop_csv
    // rebuilds them.
    put("t_dug", &p.dug, 8);
    put("t_pot", &p.pot, 8);
}

// Reports an error and returns false instead of ending the program. The message is allocated by
// SQLite and has to be released with sqlite3_free.
bool exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", err ? err : "?");
        sqlite3_free(err);
        return false;
    }
    return true;
}

// sqlite3 -csv -header DB QUERY > out; the exit status, -1 when it cannot run.
int sqlite_shell_csv(const std::string& db, const std::string& out) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The child leaves through _exit so that it does not write out the buffered output it
        // inherited from the parent a second time. The codes 126 and 127 reach the caller as the
        // exit status.
        if (fd < 0) ::_exit(126);
        ::dup2(fd, 1);
        ::execlp("sqlite3", "sqlite3", "-csv", "-header", db.c_str(), "SELECT * FROM ftrans;", nullptr);
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) < 0) return -1;
    // A shell that was killed by a signal has no exit status and counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The table written as the export writes a data file: every row put into
// the record's bytes and written by csv_record (the same writer), through a
// 64 kB buffer into a temporary file, synced and renamed. The statement is
// prepared before the time starts. Seconds, or -1 on a failure.
double sqlite_loop_csv(const std::string& db_path, const RecordDesc& desc, const std::string& out) {
    sqlite3* db = nullptr;
    if (sqlite3_open(db_path.c_str(), &db) != SQLITE_OK) return -1;
    exec(db, ("PRAGMA cache_size=-" + std::to_string(256 * 1024)).c_str());
    sqlite3_stmt* st = nullptr;
    // In the order of the first six columns of the SELECT, because the loop matches them by
    // position.
    const char* fields[] = {"t_nalog", "t_date", "t_konto", "t_opis", "t_kupdob_cd", "t_valuta"};
    if (sqlite3_prepare_v2(db, "SELECT t_nalog, t_date, t_konto, t_opis, t_kupdob_cd, t_valuta, t_rbr, t_ntip,"
                               " t_dug, t_pot FROM ftrans", -1, &st, nullptr) != SQLITE_OK) {
        return -1;
    }
    struct Place {
        std::size_t at, room;
    };
    std::vector<Place> text;
    // One byte of each field is kept back for the terminating zero: a field of 8 bytes takes at
    // most 7 of text.
    for (const char* f : fields) text.push_back({desc.find(f)->offset, desc.find(f)->size - 1u});
    const std::size_t rbr = desc.find("t_rbr")->offset, ntip = desc.find("t_ntip")->offset,
                      dug = desc.find("t_dug")->offset, pot = desc.find("t_pot")->offset;
    const auto t0 = Clock::now();
    const std::string tmp = out + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    std::string buf = csv_header(desc);
    // The buffer is written out once it reaches 64 kB, so it can exceed that by one line; the
    // extra 4096 bytes let that line fit without a reallocation.
    buf.reserve((1 << 16) + 4096);
    bool ok = true;
    auto flush = [&] {
        // A short write counts as a failure. The loop still runs to its end, but the result is
        // then -1 instead of a time.
        if (!buf.empty() && ::write(fd, buf.data(), buf.size()) != static_cast<ssize_t>(buf.size())) ok = false;
        buf.clear();
    };
    std::vector<unsigned char> rec(desc.length);
    while (sqlite3_step(st) == SQLITE_ROW) {
        // Without this, a text shorter than the one in the row before would keep the tail of the
        // old one.
        std::memset(rec.data(), 0, rec.size());
        for (int c = 0; c < 6; ++c) {
            const int n = std::min<int>(sqlite3_column_bytes(st, c), static_cast<int>(text[c].room));
            std::memcpy(rec.data() + text[c].at, sqlite3_column_text(st, c), static_cast<std::size_t>(n));
        }
        rec[rbr] = static_cast<unsigned char>(sqlite3_column_int(st, 6));
        // Copies one byte at most; the byte after it stays zero from the memset.
        std::memcpy(rec.data() + ntip, sqlite3_column_text(st, 7), std::min(1, sqlite3_column_bytes(st, 7)));
        const double d = sqlite3_column_double(st, 8), q = sqlite3_column_double(st, 9);
        std::memcpy(rec.data() + dug, &d, 8);
        std::memcpy(rec.data() + pot, &q, 8);
        csv_record(desc, rec.data(), buf);
        if (buf.size() >= (1 << 16)) flush();
    }
    // Writes the rest that never filled the buffer; with few rows this is the whole file.
    flush();
    // The sync comes before the rename, so that the final name never stands for a file whose data
    // has not reached the disk. It is inside the measured time.
    if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(tmp.c_str(), out.c_str()) != 0) ok = false;
    const double t = seconds_since(t0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok ? t : -1;
}

long count_lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    long n = 0;
    char buf[1 << 16];
    // The last read usually comes up short and fails, yet gcount still says how much it got; the
    // second condition lets that tail be counted. The loop ends when nothing more was read.
    while (in.read(buf, sizeof buf) || in.gcount() > 0)
        for (std::streamsize i = 0; i < in.gcount(); ++i) n += buf[i] == '\n';
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 1 ? std::atol(argv[1]) : 1000000;
    char tmpl[] = "/tmp/knjiga-bench-export-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) return 1;
    const std::string dir = tmpl;
    const RecordDesc& desc = *find_record("ftrans");

    std::printf("bench_export: %ld postings (ftrans, %u bytes, four keys)\n", n, desc.length);
    {
        // The store lives in this block alone, so it is closed and gone before export_data opens
        // the same directory.
        Isam isam(dir);
        std::vector<FileDef> defs = make_file_defs();
        FileDef& def = defs[kFtrans];
        if (isam.isam_init(6, kIsamFileNumbers, 16) != 0 || isam.isam_create_files(def) != 0) return 1;
        std::vector<unsigned char> rec(desc.length);
        const auto t0 = Clock::now();
        for (long i = 0; i < n; ++i) {
            to_record(posting(i), desc, rec.data());
            // The add includes the entries in the file's keys, while the SQLite table has no
            // index; the two load times are therefore not a comparison.
            if (int rc = isam.isam_add(def.file_no, rec); rc != 0) {
                std::fprintf(stderr, "isam_add %ld: %d\n", i, rc);
                return 1;
            }
        }
        isam.isam_close_all();
        std::printf("  loaded into the store in %.2f s\n", seconds_since(t0));
    }
    const std::string db_path = dir + "/ftrans.db";
    {
        sqlite3* db = nullptr;
        if (sqlite3_open(db_path.c_str(), &db) != SQLITE_OK) return 1;
        exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;");
        exec(db, "CREATE TABLE ftrans(t_nalog TEXT, t_date TEXT, t_konto TEXT, t_opis TEXT, t_kupdob_cd TEXT,"
                 " t_valuta TEXT, t_rbr INTEGER, t_ntip TEXT, t_dug REAL, t_pot REAL)");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO ftrans VALUES(?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
        const auto t0 = Clock::now();
        // One transaction for all rows; otherwise each insert would be a commit of its own.
        exec(db, "BEGIN");
        for (long i = 0; i < n; ++i) {
            const Posting p = posting(i);
            // The texts as the records hold them: the writer decodes them
            // on both sides.
            sqlite3_bind_text(st, 1, p.nalog, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, p.date, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, p.konto, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, p.opis, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 5, p.kupdob, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 6, p.valuta, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 7, p.rbr);
            sqlite3_bind_text(st, 8, p.ntip, -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 9, p.dug);
            sqlite3_bind_double(st, 10, p.pot);
            sqlite3_step(st);
            // Needed before the next round can bind new values to the statement.
            sqlite3_reset(st);
        }
        exec(db, "COMMIT");
        sqlite3_finalize(st);
        // Moves the rows from the write-ahead log into the database file, so that the timed loop
        // and the shell read them from there.
        exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
        sqlite3_close(db);
        std::printf("  loaded into SQLite in %.2f s\n", seconds_since(t0));
    }

    const std::string out_dir = dir + "/csv";
    std::ostringstream log;
    auto t0 = Clock::now();
    const int rc = export_data(dir, out_dir, log);
    // Covers the whole call, opening the store's files included, whereas the SQLite loop's clock
    // starts after its database is open and its statement prepared.
    const double t_export = seconds_since(t0);
    if (rc != 0) {
        std::fprintf(stderr, "export failed:\n%s", log.str().c_str());
        // The export's own messages are shown only when it fails; otherwise the log is dropped.
        return 1;
    }
    const std::string csv = out_dir + "/ftrans.csv";
    std::printf("  knjiga export:        %.3f s  %8.1f MB  %ld lines\n", t_export,
                static_cast<double>(std::filesystem::file_size(csv)) / 1e6, count_lines(csv));

    const std::string loop_csv = dir + "/sqlite_loop.csv";
    const double t_loop = sqlite_loop_csv(db_path, desc, loop_csv);
    if (t_loop < 0) {
        std::fprintf(stderr, "the SQLite loop failed\n");
        return 1;
    }
    // Reads a whole file into memory, so the comparison below holds both CSV files at once.
    auto bytes_of = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    // The ratio means something only when both sides wrote the same bytes, hence the word
    // "ANOTHER" when they did not.
    std::printf("  SQLite, sqlite3_step loop and the same writer: %.3f s  %8.1f MB  %s output\n", t_loop,
                static_cast<double>(std::filesystem::file_size(loop_csv)) / 1e6,
                bytes_of(loop_csv) == bytes_of(csv) ? "the same" : "ANOTHER");
    // With 3.0 s for the loop and 1.5 s for the export this prints 2.00x.
    std::printf("  ratio (SQLite loop time / export time): %.2fx (goal: at least 1x)\n", t_loop / t_export);

    const std::string sqlite_csv = dir + "/sqlite.csv";
    t0 = Clock::now();
    // This time includes starting the process and opening the database. The result is shown by
    // size and number of lines and is not compared byte for byte.
    const int src = sqlite_shell_csv(db_path, sqlite_csv);
    const double t_sqlite = seconds_since(t0);
    // A missing shell gives status 127 here. That only leaves out this part, and the benchmark
    // still ends with 0.
    if (src != 0) {
        std::printf("  sqlite3 shell not available (status %d): no comparison\n", src);
    } else {
        std::printf("  sqlite3 -csv -header: %.3f s  %8.1f MB  %ld lines\n", t_sqlite,
                    static_cast<double>(std::filesystem::file_size(sqlite_csv)) / 1e6, count_lines(sqlite_csv));
        std::printf("  ratio (shell time / export time): %.2fx\n", t_sqlite / t_export);
    }
    // With an error_code the removal does not throw, so leftover files cannot turn a finished run
    // into a failure.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
