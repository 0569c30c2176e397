// Benchmark of the general ledger against SQLite 3, both in the same run on
// the same data: 1,000 accounts and 10,000 vouchers of 100 postings each
// (1,000,000 postings), with their booking dates in random order.
//
//   reconcile   adjust_accounts' run (every account's totals from its
//               postings, in one transaction) vs one GROUP BY and the
//               UPDATEs in one transaction
//   save        the save of a 250-line voucher (its old lines taken back,
//               the 250 lines written, 500 account totals changed, one
//               durable transaction) through the voucher form, vs the same
//               DELETE, INSERTs and UPDATEs in one transaction
//   renumber    renumbering every voucher by date (both passes, every
//               posting moved twice, one transaction) vs the same two passes
//               of UPDATEs in one transaction
//
// Not a test: it prints timings and the ratios SQLite time / ledger time
// (above 1 means the ledger is faster). SQLite runs in WAL mode with
// synchronous=FULL, the store syncs every commit; the save is measured a
// second time with neither syncing (SQLite synchronous=OFF).
//   bench_ledger [vouchers] [postings per voucher]
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/context.h"
#include "app/function_registry.h"
#include "app/lookups.h"
#include "ledger/ledger_area.h"
#include "report/report.h"
#include "app/screen_report_host.h"
#include "screen/keyset.h"
#include "screen/memory_terminal.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/records.h"
#include "bench_sqlite.h"

namespace {

using namespace knjiga;
using Clock = std::chrono::steady_clock;

constexpr int kAccounts = 1000;
// Each save touches this many rows and, since 7 and 1000 share no factor, the same number of
// different accounts: 250 taken back plus 250 posted gives the 500 total changes of one save.
constexpr int kSaveLines = 250;
// Both sides divide their time and their sync count by this number. The printed label of the
// result row spells out "mean of 20", so the two have to change together.
constexpr int kSaves = 20;

// steady_clock does not jump when the system time is set, so a difference between two readings is
// a real duration.
double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Zero padding makes text order equal to number order, as the keys compare text: 42 becomes
// "0000042". Up to 999999 the first digit stays '0', and the SQLite renumbering below uses that
// digit as its mark for a temporary number.
std::string seven(long n) {
    char b[24];
    std::snprintf(b, sizeof b, "%07ld", n);
    return b;
}
// The index wraps round, so callers may pass any running count from 0 up: 0 and 1000 both give
// "1000", 999 gives "1999". Every number has four digits, so no account is the beginning of
// another.
std::string konto_of(int i) { return std::to_string(1000 + i % kAccounts); }
// Turns ddmmyy into yymmdd so that text order is date order: "150626" becomes "260615". The
// argument must have its six digits, because substr throws when the start lies past the end.
std::string date_key(const std::string& ddmmyy) { return ddmmyy.substr(4, 2) + ddmmyy.substr(2, 2) + ddmmyy.substr(0, 2); }

struct Voucher {
    std::string number, date;
};

// --- SQLite --------------------------------------------------------------------------

void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", err ? err : "?");
        std::exit(1);
    }
}
// The caller owns the statement and has to finalize it before the connection is closed. Any SQL
// error ends the program, so callers use the result without testing it.
sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    return st;
}
// For statements that return no rows; a returned row counts as a failure here too. The reset makes
// the statement ready for new values and the next run, which is how one prepared INSERT serves a
// whole load loop.
void step_done(sqlite3_stmt* st) {
    if (sqlite3_step(st) != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite step failed\n");
        std::exit(1);
    }
    sqlite3_reset(st);
}
// SQLITE_TRANSIENT makes SQLite take its own copy before the call returns, so a temporary such as
// seven(v) may be passed. Parameters count from 1.
void text(sqlite3_stmt* st, int i, const std::string& s) { sqlite3_bind_text(st, i, s.c_str(), -1, SQLITE_TRANSIENT); }

class Sql {
public:
    explicit Sql(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) std::exit(1);
        knjiga::bench::sqlite_strongest(db_, true);
        // n_dkey and t_dkey hold the date as yymmdd beside the ddmmyy text, so that an index can
        // run in date order. The unique ftrans1 finds a voucher's rows by type and number; it also
        // refuses two rows with the same type, number and row number, which fixes the order of
        // steps in the save and the renumbering below.
        exec(db_,
             "CREATE TABLE fsklad(s_konto TEXT PRIMARY KEY, s_naziv TEXT, s_tip TEXT, s_dug REAL, s_pot REAL);"
             "CREATE TABLE nalog(n_tip TEXT, n_nalog TEXT, n_date TEXT, n_dkey TEXT, PRIMARY KEY(n_tip, n_nalog));"
             "CREATE INDEX nalog2 ON nalog(n_dkey);"
             "CREATE TABLE ftrans(t_ntip TEXT, t_nalog TEXT, t_rbr INTEGER, t_date TEXT, t_dkey TEXT, t_konto TEXT,"
             " t_opis TEXT, t_kupdob_cd TEXT, t_valuta TEXT, t_dug REAL, t_pot REAL);"
             "CREATE UNIQUE INDEX ftrans1 ON ftrans(t_ntip, t_nalog, t_rbr);"
             "CREATE INDEX ftrans2 ON ftrans(t_dkey, t_nalog, t_rbr);"
             "CREATE INDEX ftrans3 ON ftrans(t_konto, t_dkey, t_nalog, t_rbr);"
             "CREATE INDEX ftrans4 ON ftrans(t_konto, t_kupdob_cd, t_dkey, t_nalog, t_rbr);");
    }
    // SQLite refuses to close a connection that still has unfinalized statements, so each block in
    // main finalizes its own before it ends.
    ~Sql() { sqlite3_close(db_); }
    sqlite3* db() { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// --- the ledger on a store --------------------------------------------------------------

struct Ledger {
    // Builds a complete ledger without a real terminal: keys and forms first, then the files. Any
    // step that fails ends the program, so main can use the object without checking it.
    explicit Ledger(const std::string& dir)
        : isam(dir), screen(term), host(screen), report(host, ReportSettings{}),
          ctx{isam, screen, defs, config, report, &toggle, dir, lookups}, area(ctx) {
        screen.load_keyset(keyset_normal());
        // The area first enters its functions in the registry; only then does install have them to
        // pass on to the screen.
        area.register_functions(registry);
        registry.install(screen);
        const auto forms = area.forms();
        std::string error;
        if (!screen.install_forms(forms.data(), forms.size(), &error)) {
            std::fprintf(stderr, "forms: %s\n", error.c_str());
            std::exit(1);
        }
        if (isam.isam_init(6, kIsamFileNumbers, 16) != 0) std::exit(1);
        for (FileDef& d : defs)
            if (isam.isam_create_files(d) != 0 || isam.isam_close_files(d) != 0 || isam.isam_open_files(d) != 0) {
                std::fprintf(stderr, "cannot create %s\n", d.name.c_str());
                std::exit(1);
            }
    }
    // Translates a position in defs, such as kFsklad, into the file number the store's calls
    // expect. The position is not checked, so it must lie within defs.
    int file(int pos) const { return defs[static_cast<std::size_t>(pos)].file_no; }

    // Members are constructed in the order they are declared, whatever the initializer list says.
    // The terminal must stand before the screen, the screen before the report host, the host
    // before the report, and all of them before ctx and area, which are built from them.
    MemoryTerminal term;
    std::vector<FileDef> defs = make_file_defs();
    Isam isam;
    Screen screen;
    Config config;
    ScreenReportHost host;
    Report report;
    int toggle = 0;
    Lookups lookups;
    AppContext ctx;
    LedgerArea area;
    FunctionRegistry registry;
};

// The ratio is SQLite time over ledger time: 0.5 s against 1.0 s prints 2.00x. A ledger time of
// zero prints 0.00x instead of dividing by zero.
void row(const char* what, double store_s, double sql_s) {
    std::printf("| %-58s | %8.4f | %8.4f | %6.2fx |\n", what, store_s, sql_s, store_s > 0 ? sql_s / store_s : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int vouchers = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int per_voucher = argc > 2 ? std::atoi(argv[2]) : 100;
    // atoi gives 0 for text that is not a number, so the lower bounds also catch a mistyped
    // argument.
    if (vouchers < 1 || per_voucher < 1 || per_voucher > 250) {
        std::fprintf(stderr, "usage: bench_ledger [vouchers] [postings per voucher, 1..250]\n");
        return 2;
    }
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/knjiga-bench-ledger-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) return 1;
    const std::string dir = tmpl;

    // The data: vouchers numbered in order of entry, dated at random.
    std::mt19937 rng(7);
    std::vector<Voucher> list;
    for (int v = 1; v <= vouchers; ++v) {
        char d[8];
        // Days stop at 28 so that every month accepts them, February included. The text is six
        // digits, ddmmyy, and fits with its terminator in the eight bytes.
        std::snprintf(d, sizeof d, "%02d%02d26", 1 + static_cast<int>(rng() % 28), 1 + static_cast<int>(rng() % 12));
        list.push_back({seven(v), d});
    }
    // The cast comes before the multiplication, so a large pair of arguments is multiplied as long
    // and not as int.
    const long postings = static_cast<long>(vouchers) * per_voucher;
    std::printf("ledger benchmark: %d accounts, %d vouchers, %ld postings\n\n", kAccounts, vouchers, postings);

    Ledger led(dir);
    // The SQLite file lies in the same directory as the ledger's files, so both sides write to the
    // same disk and file system.
    Sql sql(dir + "/bench.sqlite");
    {
        // Loading (not timed against each other).
        const auto t0 = Clock::now();
        RecordBuffer a(find_record("fsklad")), n(find_record("nalog")), p(find_record("ftrans"));
        for (int i = 0; i < kAccounts; ++i) {
            a.clear();
            a.set_text("s_konto", konto_of(i));
            a.set_text("s_naziv", "KONTO " + konto_of(i));
            a.set_text("s_tip", "A");
            led.isam.isam_add(led.file(kFsklad), a);
        }
        // k counts postings across all vouchers and picks the account and the amount. With 100
        // postings a voucher, the first voucher uses accounts 1000 to 1099 and the eleventh starts
        // at 1000 again, so a default run gives each account 1,000 postings.
        int k = 0;
        for (const Voucher& v : list) {
            n.clear();
            n.set_text("n_tip", "N");
            n.set_text("n_nalog", v.number);
            n.set_text("n_date", v.date);
            led.isam.isam_add(led.file(kNalog), n);
            for (int r = 1; r <= per_voucher; ++r, ++k) {
                // One buffer serves every posting. Without the clear, the t_dug of row 1 would
                // still be in it when row 2 sets only t_pot.
                p.clear();
                p.set_text("t_ntip", "N");
                p.set_text("t_nalog", v.number);
                p.set_text("t_date", v.date);
                p.set_text("t_konto", konto_of(k));
                p.set_text("t_opis", "STAVKA");
                p.set_integer("t_rbr", r);
                // Odd rows debit and even rows credit. The amounts are whole numbers from 1 to 97
                // (k = 96 gives 97, k = 97 gives 1 again), so sums of them are exact in a double.
                p.set_number(r % 2 ? "t_dug" : "t_pot", 1 + k % 97);
                led.isam.isam_add(led.file(kFtrans), p);
            }
        }
        // The loading wrote outside a transaction: the first transaction
        // makes those files whole on disk first (part of the loading).
        led.isam.isam_begin();
        led.isam.isam_commit();
        const double store_load = seconds_since(t0);

        const auto t1 = Clock::now();
        sqlite3* db = sql.db();
        // The whole load is one transaction; without it each INSERT would be a commit of its own.
        exec(db, "BEGIN");
        sqlite3_stmt* ia = prepare(db, "INSERT INTO fsklad VALUES(?, ?, 'A', 0, 0)");
        for (int i = 0; i < kAccounts; ++i) {
            text(ia, 1, konto_of(i));
            text(ia, 2, "KONTO " + konto_of(i));
            step_done(ia);
        }
        sqlite3_stmt* in = prepare(db, "INSERT INTO nalog VALUES('N', ?, ?, ?)");
        sqlite3_stmt* ip = prepare(db, "INSERT INTO ftrans VALUES('N', ?, ?, ?, ?, ?, 'STAVKA', '', '', ?, ?)");
        // Starting again from 0 gives SQLite the same account and amount for each posting as the
        // store received.
        k = 0;
        for (const Voucher& v : list) {
            text(in, 1, v.number);
            text(in, 2, v.date);
            text(in, 3, date_key(v.date));
            step_done(in);
            for (int r = 1; r <= per_voucher; ++r, ++k) {
                text(ip, 1, v.number);
                sqlite3_bind_int(ip, 2, r);
                text(ip, 3, v.date);
                text(ip, 4, date_key(v.date));
                text(ip, 5, konto_of(k));
                sqlite3_bind_double(ip, 6, r % 2 ? 1 + k % 97 : 0);
                sqlite3_bind_double(ip, 7, r % 2 ? 0 : 1 + k % 97);
                step_done(ip);
            }
        }
        exec(db, "COMMIT");
        sqlite3_finalize(ia);
        sqlite3_finalize(in);
        sqlite3_finalize(ip);
        // Both sides' loads reach the disk before anything is timed.
        exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
        led.isam.isam_checkpoint();
        ::sync();
        // The SQLite figure is read only here, after both checkpoints and the sync, so it contains
        // them; the store's figure was taken before.
        std::printf("loaded: store %.2f s, SQLite %.2f s\n\n", store_load, seconds_since(t1));
    }

    std::printf("| %-58s | %8s | %8s | %7s |\n", "workload", "ledger s", "SQLite s", "ratio");
    std::printf("|%s|----------|----------|---------|\n", std::string(60, '-').c_str());

    // --- reconcile -----------------------------------------------------------------
    {
        const auto t0 = Clock::now();
        bool differed = false;
        // The accounts were loaded without totals, so a run that did its work must report a
        // difference. An unexpected result is only printed, and the benchmark goes on.
        if (led.area.accounts().reconcile({}, &differed) != 0 || !differed) std::fprintf(stderr, "reconcile?\n");
        const double store_s = seconds_since(t0);

        sqlite3* db = sql.db();
        const auto t1 = Clock::now();
        exec(db, "BEGIN");
        sqlite3_stmt* sums = prepare(db, "SELECT t_konto, SUM(t_dug), SUM(t_pot) FROM ftrans GROUP BY t_konto");
        sqlite3_stmt* up = prepare(db, "UPDATE fsklad SET s_dug = ?, s_pot = ? WHERE s_konto = ?");
        // The open SELECT reads ftrans while the UPDATE writes fsklad, so the walk is not
        // disturbed by its own changes. The sums replace the old totals and are not added to them.
        while (sqlite3_step(sums) == SQLITE_ROW) {
            sqlite3_bind_double(up, 1, sqlite3_column_double(sums, 1));
            sqlite3_bind_double(up, 2, sqlite3_column_double(sums, 2));
            sqlite3_bind_text(up, 3, reinterpret_cast<const char*>(sqlite3_column_text(sums, 0)), -1, SQLITE_TRANSIENT);
            step_done(up);
        }
        exec(db, "COMMIT");
        sqlite3_finalize(sums);
        sqlite3_finalize(up);
        row("adjust_accounts: 1,000 accounts from every posting", store_s, seconds_since(t1));
    }

    // --- the save of a 250-line voucher ----------------------------------------------
    {
        // The next number after the loaded vouchers, "0010001" in a default run, so it cannot
        // collide with one of them.
        const std::string number = seven(vouchers + 1);
        // Row r: account konto_of(7 r); an odd row debits 10 + r, the row
        // after it credits the same.
        std::vector<std::string> konto(kSaveLines + 1);
        // Element 0 stays unused so that the index equals the row number on the form, which counts
        // from 1.
        std::vector<double> debit(kSaveLines + 1, 0), credit(kSaveLines + 1, 0);
        for (int r = 1; r <= kSaveLines; ++r) {
            // Stepping by 7 scatters the rows over the chart: row 1 gets "1007" and row 143 gets
            // "1001" (7 * 143 = 1001, wrapped at 1000). No account occurs twice within the 250
            // rows.
            konto[static_cast<std::size_t>(r)] = konto_of(r * 7);
            (r % 2 ? debit : credit)[static_cast<std::size_t>(r)] = 10.0 + (r % 2 ? r : r - 1);
        }
        // The header on file, shown on the voucher form, the rows typed in.
        Vouchers& vr = led.area.vouchers();
        RecordBuffer h(find_record("nalog"));
        h.set_text("n_tip", "N");
        h.set_text("n_nalog", number);
        h.set_text("n_date", "150626");
        led.isam.isam_add(led.file(kNalog), h);
        led.screen.sm_form_display("nalog");
        vr.read_equal(1, h);
        vr.show();
        for (int r = 1; r <= kSaveLines; ++r) {
            const auto i = static_cast<std::size_t>(r);
            led.screen.sm_field_put_occ("t_konto", r, konto[i]);
            led.screen.sm_field_put_occ("t_opis", r, "STAVKA");
            // Only the side that has an amount is filled in, so the other field of the row stays
            // as the form had it.
            if (debit[i] != 0) led.screen.sm_field_put_double("t_dug", r, debit[i]);
            if (credit[i] != 0) led.screen.sm_field_put_double("t_pot", r, credit[i]);
        }
        // Every save is End on the shown voucher (edit): the stored lines
        // taken back, the 250 rows written, 500 account totals changed.
        led.term.type("<End>");
        vr.edit();  // the first save writes the 250 lines
        // This first save is left out of the timing: it finds no old lines to take back. The count
        // proves that the form really wrote its rows, 1,000,250 in a default run.
        if (led.isam.isam_record_count(led.file(kFtrans)) != postings + kSaveLines)
            std::fprintf(stderr, "the voucher was not saved\n");
        double syncs_store = 0, syncs_sql = 0;  // per durable save
        // Returns the mean seconds of one save and leaves the mean number of syncs in syncs_store.
        // The shared counter only grows, so the difference from its value at the start is what
        // counts.
        auto store_saves = [&] {
            const long syncs0 = knjiga::bench::syncs;
            const auto t0 = Clock::now();
            for (int i = 0; i < kSaves; ++i) {
                // Each edit uses up one End, so the key has to be queued again before every call.
                led.term.type("<End>");
                vr.edit();
            }
            const double per = seconds_since(t0) / kSaves;
            syncs_store = static_cast<double>(knjiga::bench::syncs - syncs0) / kSaves;
            return per;
        };
        const double store_s = store_saves();
        // Kept aside now, because the next call of store_saves overwrites syncs_store with the
        // figure of the run without syncing.
        const double durable_syncs_store = syncs_store;
        led.isam.isam_set_sync(false);
        const double store_nosync = store_saves();
        led.isam.isam_set_sync(true);

        sqlite3* db = sql.db();
        {
            exec(db, "BEGIN");
            // '260615' is date_key of '150626', written out. The header is committed ahead of the
            // timing, so a save only updates it, as the form's save works on a header already on
            // file.
            sqlite3_stmt* in = prepare(db, "INSERT INTO nalog VALUES('N', ?, '150626', '260615')");
            text(in, 1, number);
            step_done(in);
            sqlite3_finalize(in);
            exec(db, "COMMIT");
        }
        sqlite3_stmt* lines = prepare(db, "SELECT t_konto, t_dug, t_pot FROM ftrans WHERE t_ntip = 'N' AND t_nalog = ?");
        sqlite3_stmt* take = prepare(db, "UPDATE fsklad SET s_dug = s_dug - ?, s_pot = s_pot - ? WHERE s_konto = ?");
        sqlite3_stmt* del = prepare(db, "DELETE FROM ftrans WHERE t_ntip = 'N' AND t_nalog = ?");
        sqlite3_stmt* add = prepare(db, "INSERT INTO ftrans VALUES('N', ?, ?, '150626', '260615', ?, 'STAVKA', '', '', ?, ?)");
        sqlite3_stmt* post = prepare(db, "UPDATE fsklad SET s_dug = s_dug + ?, s_pot = s_pot + ? WHERE s_konto = ?");
        sqlite3_stmt* head = prepare(db, "UPDATE nalog SET n_date = '150626' WHERE n_tip = 'N' AND n_nalog = ?");
        // The same work as the form's save, in an order that matters: the old amounts are taken
        // off the accounts while the old lines still exist, then the lines are deleted, then the
        // new ones are inserted and posted.
        auto save = [&] {
            exec(db, "BEGIN");
            text(head, 1, number);
            step_done(head);
            text(lines, 1, number);
            while (sqlite3_step(lines) == SQLITE_ROW) {
                sqlite3_bind_double(take, 1, sqlite3_column_double(lines, 1));
                sqlite3_bind_double(take, 2, sqlite3_column_double(lines, 2));
                sqlite3_bind_text(take, 3, reinterpret_cast<const char*>(sqlite3_column_text(lines, 0)), -1,
                                  SQLITE_TRANSIENT);
                step_done(take);
            }
            // A statement that has been stepped must be reset before it can be bound again, which
            // the next save does.
            sqlite3_reset(lines);
            text(del, 1, number);
            // The delete has to come before the inserts: the new lines carry the same type, number
            // and row numbers, and the unique index ftrans1 would refuse them.
            step_done(del);
            for (int r = 1; r <= kSaveLines; ++r) {
                const auto i = static_cast<std::size_t>(r);
                const double d = debit[i], p = credit[i];
                text(add, 1, number);
                sqlite3_bind_int(add, 2, r);
                text(add, 3, konto[i]);
                sqlite3_bind_double(add, 4, d);
                sqlite3_bind_double(add, 5, p);
                step_done(add);
                sqlite3_bind_double(post, 1, d);
                sqlite3_bind_double(post, 2, p);
                text(post, 3, konto[i]);
                step_done(post);
            }
            exec(db, "COMMIT");
        };
        save();  // the first save writes the 250 lines
        auto sql_saves = [&] {
            const long syncs0 = knjiga::bench::syncs;
            const auto t1 = Clock::now();
            for (int i = 0; i < kSaves; ++i) save();
            const double per = seconds_since(t1) / kSaves;
            syncs_sql = static_cast<double>(knjiga::bench::syncs - syncs0) / kSaves;
            return per;
        };
        const double sql_s = sql_saves();
        const double durable_syncs_sql = syncs_sql;
        // SQLite does not change this setting inside a transaction; here every save has committed.
        // FULL is restored afterwards so that the renumbering is measured with durable commits
        // again.
        exec(db, "PRAGMA synchronous=OFF");
        const double sql_nosync = sql_saves();
        exec(db, "PRAGMA synchronous=FULL");
        for (sqlite3_stmt* st : {lines, take, del, add, post, head}) sqlite3_finalize(st);
        row("save of a 250-line voucher, durable (mean of 20)", store_s, sql_s);
        row("the same save without syncing to the disk", store_nosync, sql_nosync);
        std::printf("| %-58s | %8.2f | %8.2f | %7s |\n", "syncs per durable save", durable_syncs_store,
                    durable_syncs_sql, "");
    }

    // --- renumbering ----------------------------------------------------------------------
    {
        const auto t0 = Clock::now();
        const RenumberResult r = led.area.renumbering().run();
        const double store_s = seconds_since(t0);
        // A stopped run is reported but still gets its table row, so a time printed after this
        // message does not stand for a complete renumbering.
        if (r.stop != RenumberResult::Stop::None) std::fprintf(stderr, "renumbering stopped (%d)\n", r.code);

        sqlite3* db = sql.db();
        const auto t1 = Clock::now();
        exec(db, "BEGIN");
        // The rowid breaks ties between vouchers of the same day, which keeps them in order of
        // entry.
        sqlite3_stmt* walk = prepare(db, "SELECT rowid, n_tip, n_nalog FROM nalog ORDER BY n_dkey, rowid");
        sqlite3_stmt* head = prepare(db, "UPDATE nalog SET n_nalog = ? WHERE rowid = ?");
        sqlite3_stmt* move = prepare(db, "UPDATE ftrans SET t_nalog = ? WHERE t_ntip = ? AND t_nalog = ?");
        // The last field has two uses: in the list `all` it holds the voucher's present number, in
        // `moved` the temporary one given by the first pass.
        struct Moved {
            long long rowid;
            std::string type, temporary;
        };
        std::vector<Moved> moved;
        std::vector<Moved> all;
        // The whole order is read into memory before the first UPDATE, so the walk does not read a
        // table that is being changed.
        while (sqlite3_step(walk) == SQLITE_ROW)
            all.push_back({sqlite3_column_int64(walk, 0), reinterpret_cast<const char*>(sqlite3_column_text(walk, 1)),
                           reinterpret_cast<const char*>(sqlite3_column_text(walk, 2))});
        // One voucher to `to`, its postings following it.
        auto renumber = [&](const Moved& v, const std::string& from, const std::string& to) {
            text(head, 1, to);
            sqlite3_bind_int64(head, 2, v.rowid);
            step_done(head);
            text(move, 1, to);
            text(move, 2, v.type);
            text(move, 3, from);
            step_done(move);
        };
        long counter = 0;
        for (const Moved& v : all) {
            ++counter;
            // A voucher that already has its right number is left alone, but the counter has moved
            // on, so the numbers after it still come out right.
            if (std::atol(v.temporary.c_str()) == counter) continue;
            std::string temp = seven(counter);
            // The first pass parks each voucher on a number starting with 9, since its final
            // number may still belong to another voucher and the unique keys would refuse it. If
            // "0000042" has the earliest date, it goes to "9000001" now and to "0000001" in the
            // second pass. This needs fewer than 1,000,000 vouchers, so that the first digit is
            // free.
            temp[0] = '9';
            renumber(v, v.temporary, temp);
            moved.push_back({v.rowid, v.type, temp});
        }
        // By now every voucher that had to move has left its old number, so each final number is
        // free when it is taken.
        for (const Moved& m : moved) {
            std::string final_number = m.temporary;
            final_number[0] = '0';
            renumber(m, m.temporary, final_number);
        }
        exec(db, "COMMIT");
        for (sqlite3_stmt* st : {walk, head, move}) sqlite3_finalize(st);
        row("renumbering every voucher by date, postings moved", store_s, seconds_since(t1));
        std::printf("\n(%ld vouchers renumbered, %ld postings moved twice)\n", r.renumbered, r.postings_moved);
    }

    led.isam.isam_close_all();
    std::error_code ec;
    // The error_code form does not throw, so a directory that cannot be removed does not turn a
    // finished run into a failure.
    std::filesystem::remove_all(dir, ec);
    return 0;
}
