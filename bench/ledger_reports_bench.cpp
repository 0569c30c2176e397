// Benchmark of the ledger's reports and its control run against SQLite 3,
// both in the same run on the same data: 1,000 accounts (990 analytic
// under 10 synthetic), 5,000 partners and 10,000 vouchers of 100 postings
// each (1,000,000 postings) with random dates and partners.
//
// Each report of the report window is written to a disk file by the
// ledger's own code, and by SQLite with indexed queries and the same
// row formats; the control run checks every posting against the chart and
// the vouchers (nothing to delete) against one joined query. Then the
// program's start-up on that directory (opening all eleven files) against
// reading the same bytes once.
//
// Not a test: it prints timings and the ratios SQLite time / ledger time
// (above 1 means the ledger is faster).
//   bench_ledger_reports [vouchers] [postings per voucher] [keep]
// With "keep" the data directory stays (its name is printed), closed and
// whole, for timing the program itself on the same data.
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/context.h"
#include "app/function_registry.h"
#include "app/lookups.h"
#include "bench_sqlite.h"
#include "ledger/ledger_area.h"
#include "ledger/report_walk.h"
#include "report/report.h"
#include "app/screen_report_host.h"
#include "screen/keyset.h"
#include "screen/memory_terminal.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/key_value.h"
#include "store/records.h"

namespace {

using namespace knjiga;
using namespace knjiga::bench;

constexpr int kSynthetic = 10;
// Must stay a multiple of kSynthetic for every synthetic account to have equally many below it:
// 990 / 10 = 99, the number that the label of the p_stanje_sk row states.
constexpr int kAnalytic = 990;
constexpr int kPartners = 5000;
constexpr unsigned char kBar = 179;

std::string seven(long n) {
    char b[24];
    std::snprintf(b, sizeof b, "%07ld", n);
    return b;
}
// Partner codes have a fixed width, so their text order is their number order: 42 becomes
// "000042".
std::string six(long n) {
    char b[24];
    std::snprintf(b, sizeof b, "%06ld", n);
    return b;
}
// Synthetic accounts 1 .. 10 ("1" .. "10" would nest: they are 21 .. 30),
// analytic accounts 2100 .. : account i lies under synthetic 21 + i % 10.
std::string synthetic(int s) { return std::to_string(21 + s); }
// Account 0 is "21100", account 13 is "24101" and the last, 989, is "30198". The part after the
// synthetic number runs from 100 to 198, so all numbers have five digits, and the first two name
// the synthetic account, which the balance relies on.
std::string analytic(int i) { return synthetic(i % kSynthetic) + std::to_string(100 + i / kSynthetic); }
// ddmmyy becomes yymmdd, so that comparing texts compares dates: "150326" gives "260315".
std::string date_key(const std::string& d) { return d.substr(4, 2) + d.substr(2, 2) + d.substr(0, 2); }
// The printed form of a date: "150326" gives "15.03.26". Like date_key, it needs all six digits.
std::string dots(const std::string& d) { return d.substr(0, 2) + "." + d.substr(2, 2) + "." + d.substr(4, 2); }

// The address book for the ledger: the partner cards read by code.
class StorePartners final : public PartnerLookup {
public:
    // Keeps a reference to the store, so the store has to outlive this object; in main both live
    // until the end.
    StorePartners(Isam& isam, int key) : isam_(isam), key_(key) {}
    // This and the next two give fixed answers without looking at their arguments. Only
    // partner_by_code reads the partner file.
    int lookup_partner(const PartnerFields&, int) override { return 0; }
    int check_partner_code(std::string*) override { return 0; }
    int choose_partner(RecordBuffer*) override { return -1; }
    // The card serves twice: first it holds just the code, from which the key is built, then the
    // record found is read into it. A code that yields no key returns 22 without reading;
    // otherwise the caller gets the store's own result code.
    int partner_by_code(std::string_view code, RecordBuffer* card) override {
        card->clear();
        card->set_text("k_kupdob_cd", code);
        unsigned char value[kMaxKeyLength + 4] = {};
        if (isam_.isam_make_key(key_, card->data(), value) <= 0) return 22;
        return isam_.isam_get_eq(key_, value, *card);
    }

private:
    Isam& isam_;
    int key_;
};

// Puts together the ledger with its lookups and a company name, which the headings of the partner
// ledgers print. Member order is construction order, so the terminal, screen, host and report must
// stay ahead of ctx and area.
struct Ledger {
    explicit Ledger(const std::string& dir)
        : isam(dir), screen(term), host(screen), report(host, ReportSettings{}),
          ctx{isam, screen, defs, config, report, &toggle, dir, lookups}, area(ctx) {
        screen.load_keyset(keyset_normal());
        area.register_functions(registry);
        // Fills in the area's own lookups. main puts its partner lookup in place after this
        // constructor has finished.
        area.offer_lookups(lookups);
        registry.install(screen);
        const auto forms = area.forms();
        std::string error;
        if (!screen.install_forms(forms.data(), forms.size(), &error)) {
            std::fprintf(stderr, "forms: %s\n", error.c_str());
            std::exit(1);
        }
        check(isam.isam_init(6, kIsamFileNumbers, 16), "isam_init");
        for (FileDef& d : defs) {
            // Each file is created, closed and opened again, so the benchmark works on files that
            // came through the ordinary opening.
            check(isam.isam_create_files(d), "create");
            check(isam.isam_close_files(d), "close");
            check(isam.isam_open_files(d), "open");
        }
        config.set_c_naziv("KNJIGOVODSTVO TEST d.o.o.");
    }
    int file(int pos) const { return defs[static_cast<std::size_t>(pos)].file_no; }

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

void text(sqlite3_stmt* st, int i, const std::string& s) { sqlite3_bind_text(st, i, s.c_str(), -1, SQLITE_TRANSIENT); }
// A NULL column comes back as an empty text. The LEFT JOINs below count on this: a posting whose
// partner has no card yields an empty card code. The copy is needed because SQLite's pointer is
// good only until the next step.
std::string col(sqlite3_stmt* st, int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? reinterpret_cast<const char*>(t) : "";
}
// Only for statements without result rows. The reset allows the next binding and run of the same
// statement.
void step_done(sqlite3_stmt* st) {
    if (sqlite3_step(st) != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite step failed\n");
        std::exit(1);
    }
    sqlite3_reset(st);
}

// The last column is SQLite time over ledger time, so 0.1 s against 0.4 s prints 4.0x; a ledger
// time of zero prints 0.0x.
void row(const char* what, double store_s, double sql_s) {
    std::printf("| %-52s | %8.4f | %8.4f | %6.1fx |\n", what, store_s, sql_s, store_s > 0 ? sql_s / store_s : 0.0);
}

// The two sides of a report must print the same bytes; a difference ends
// the benchmark with a failure (after the table).
int differ = 0;
// Compares the complete contents of the two files. A difference is counted instead of ending the
// run, so the remaining reports are still measured.
void same_output(const char* ours, const char* theirs) {
    if (slurp(ours) == slurp(theirs)) return;
    std::printf("  (%s and %s differ)\n", ours, theirs);
    ++differ;
}

double file_size_mb(const std::string& path) {
    std::error_code ec;
    return static_cast<double>(std::filesystem::file_size(path, ec)) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    const int vouchers = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int per_voucher = argc > 2 ? std::atoi(argv[2]) : 100;
    const bool keep = argc > 3 && std::string(argv[3]) == "keep";
    // A third argument other than "keep" is refused, so a misspelt word does not lead to the data
    // being deleted at the end.
    if (vouchers < 1 || per_voucher < 1 || per_voucher > 250 || (argc > 3 && !keep)) {
        std::fprintf(stderr, "usage: bench_ledger_reports [vouchers] [postings per voucher, 1..250] [keep]\n");
        return 2;
    }
    char tmpl[] = "/tmp/knjiga-bench-reports-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) return 1;
    const std::string dir = tmpl;
    const std::filesystem::path home = std::filesystem::current_path();
    // The reports are given bare file names, so they land in the current directory. dir is an
    // absolute path and stays valid after the change.
    std::filesystem::current_path(dir);  // the reports' files
    const long postings = static_cast<long>(vouchers) * per_voucher;
    std::printf("ledger reports benchmark: %d accounts, %d partners, %d vouchers, %ld postings\n\n",
                kSynthetic + kAnalytic, kPartners, vouchers, postings);

    Ledger led(dir);
    StorePartners partners(led.isam, led.file(kFkupdob) + 1);
    // Set after the ledger is built, since its constructor lets the area fill the same lookups.
    led.lookups.partner = &partners;
    sqlite3* db = nullptr;
    if (sqlite3_open((dir + "/bench.sqlite").c_str(), &db) != SQLITE_OK) return 1;
    sqlite_strongest(db, true);
    // Each large report has an index in its own order: ftrans2 for the journal, ftrans3 for the
    // balance and the cards, ftrans4 for one account by partner. SQLite can read the rows in
    // printing order and need not sort them.
    sql(db,
        "CREATE TABLE fsklad(s_konto TEXT PRIMARY KEY, s_naziv TEXT, s_tip TEXT, s_opis TEXT, s_dug REAL, s_pot REAL,"
        " s_dug_pg REAL, s_pot_pg REAL);"
        "CREATE TABLE kupdob(k_kupdob_cd TEXT PRIMARY KEY, k_kupdob TEXT, k_adr1 TEXT, k_adr2 TEXT, k_racun TEXT);"
        "CREATE TABLE nalog(n_tip TEXT, n_nalog TEXT, n_date TEXT, PRIMARY KEY(n_tip, n_nalog));"
        "CREATE TABLE ftrans(t_ntip TEXT, t_nalog TEXT, t_rbr INTEGER, t_date TEXT, t_dkey TEXT, t_konto TEXT,"
        " t_opis TEXT, t_kupdob_cd TEXT, t_dug REAL, t_pot REAL);"
        "CREATE UNIQUE INDEX ftrans1 ON ftrans(t_ntip, t_nalog, t_rbr);"
        "CREATE INDEX ftrans2 ON ftrans(t_dkey, t_nalog, t_rbr);"
        "CREATE INDEX ftrans3 ON ftrans(t_konto, t_dkey, t_nalog, t_rbr);"
        "CREATE INDEX ftrans4 ON ftrans(t_konto, t_kupdob_cd, t_dkey, t_nalog, t_rbr);");

    // --- the data (loading is not timed against each other) -------------------------------
    {
        // The fixed seed gives the same dates, accounts and partners on every run with the same
        // arguments.
        std::mt19937 rng(11);
        RecordBuffer a(find_record("fsklad")), k(find_record("kupdob")), n(find_record("nalog")),
            p(find_record("ftrans"));
        sql(db, "BEGIN");
        sqlite3_stmt* ia = prepare(db, "INSERT INTO fsklad VALUES(?, ?, ?, '', 0, 0, ?, 0)");
        sqlite3_stmt* ik = prepare(db, "INSERT INTO kupdob VALUES(?, ?, 'Ulica 1', 'GRAD', '2360000-1')");
        sqlite3_stmt* in = prepare(db, "INSERT INTO nalog VALUES('N', ?, ?)");
        sqlite3_stmt* ip = prepare(db, "INSERT INTO ftrans VALUES('N', ?, ?, ?, ?, ?, 'STAVKA', ?, ?, ?)");
        // Writes one account to both sides in one place, so the two charts cannot drift apart. The
        // debit and credit totals stay at zero, as nothing in this benchmark recomputes them from
        // the postings.
        auto account = [&](const std::string& konto, const char* tip, double pg) {
            a.clear();
            a.set_text("s_konto", konto);
            a.set_text("s_naziv", "KONTO " + konto);
            a.set_text("s_tip", tip);
            a.set_number("s_dug_pg", pg);
            check(led.isam.isam_add(led.file(kFsklad), a), "account");
            text(ia, 1, konto);
            text(ia, 2, "KONTO " + konto);
            text(ia, 3, tip);
            sqlite3_bind_double(ia, 4, pg);
            step_done(ia);
        };
        for (int s = 0; s < kSynthetic; ++s) account(synthetic(s), "S", 0);
        // Opening debits run from 0 to 60 in steps of ten: account 0 gets 0, account 6 gets 60,
        // account 7 gets 0 again.
        for (int i = 0; i < kAnalytic; ++i) account(analytic(i), "A", 10.0 * (i % 7));
        for (int c = 1; c <= kPartners; ++c) {
            k.clear();
            k.set_text("k_kupdob_cd", six(c));
            k.set_text("k_kupdob", "PARTNER " + six(c));
            k.set_text("k_adr1", "Ulica 1");
            k.set_text("k_adr2", "GRAD");
            k.set_text("k_racun", "2360000-1");
            check(led.isam.isam_add(led.file(kFkupdob), k), "partner");
            text(ik, 1, six(c));
            text(ik, 2, "PARTNER " + six(c));
            step_done(ik);
        }
        // Counts postings across all vouchers and sets the amount, so the amounts go on from one
        // voucher to the next.
        long kk = 0;
        for (int v = 1; v <= vouchers; ++v) {
            char d[8];
            std::snprintf(d, sizeof d, "%02d%02d26", 1 + static_cast<int>(rng() % 28), 1 + static_cast<int>(rng() % 12));
            n.clear();
            n.set_text("n_tip", "N");
            n.set_text("n_nalog", seven(v));
            n.set_text("n_date", d);
            check(led.isam.isam_add(led.file(kNalog), n), "voucher");
            text(in, 1, seven(v));
            text(in, 2, d);
            step_done(in);
            for (int r = 1; r <= per_voucher; ++r, ++kk) {
                // Account and partner are drawn once and kept in variables, because both sides
                // must get the same posting. Drawing again for SQLite would give other values.
                const std::string konto = analytic(static_cast<int>(rng() % kAnalytic));
                const std::string partner = six(1 + static_cast<long>(rng() % kPartners));
                // Whole amounts from 1 to 97 add up exactly in a double, so the order of adding
                // cannot make the two sides print different totals.
                const double amount = 1 + kk % 97;
                p.clear();
                p.set_text("t_ntip", "N");
                p.set_text("t_nalog", seven(v));
                p.set_text("t_date", d);
                p.set_text("t_konto", konto);
                p.set_text("t_opis", "STAVKA");
                p.set_text("t_kupdob_cd", partner);
                p.set_integer("t_rbr", r);
                // Odd rows are debits, even rows credits; the clear above leaves the other side
                // empty, where SQLite stores 0.
                p.set_number(r % 2 ? "t_dug" : "t_pot", amount);
                check(led.isam.isam_add(led.file(kFtrans), p), "posting");
                text(ip, 1, seven(v));
                sqlite3_bind_int(ip, 2, r);
                text(ip, 3, d);
                text(ip, 4, date_key(d));
                text(ip, 5, konto);
                text(ip, 6, partner);
                sqlite3_bind_double(ip, 7, r % 2 ? amount : 0);
                sqlite3_bind_double(ip, 8, r % 2 ? 0 : amount);
                step_done(ip);
            }
        }
        sql(db, "COMMIT");
        for (sqlite3_stmt* st : {ia, ik, in, ip}) sqlite3_finalize(st);
        // The adds ran outside a transaction. An empty one makes the files whole on disk now, so
        // that cost does not fall into the first measured report.
        led.isam.isam_begin();
        led.isam.isam_commit();
    }

    led.screen.sm_window_open("fizvjest", 6, 10);
    // Sets every field on each call, empty ones included, so no filter of the previous report
    // stays behind in the window, which is open for the whole run. The fixed system date keeps the
    // output the same from day to day.
    auto filters = [&](const char* file, const std::string& konto, const std::string& konto_do) {
        led.screen.sm_field_put("p_sys_date", "150326");
        led.screen.sm_field_put("p_konto", konto);
        led.screen.sm_field_put("p_konto_do", konto_do);
        led.screen.sm_field_put("p_kupdob_cd", "");
        led.screen.sm_field_put("dateod", "");
        led.screen.sm_field_put("datedo", "");
        led.screen.sm_field_put("file_name", file);
    };
    LedgerReports& rep = led.area.reports();
    const std::string busy = analytic(0);  // the partner ledgers' account

    std::printf("| %-52s | %8s | %8s | %7s |\n", "workload", "ledger s", "SQLite s", "ratio");
    std::printf("|%s|----------|----------|---------|\n", std::string(54, '-').c_str());

    // Runs f once and returns its seconds. Whatever f does counts, so the SQLite sides open, write
    // and close their file inside it, just as the ledger's report does its own writing.
    auto timed = [](auto&& f) {
        const auto t0 = Clock::now();
        f();
        return seconds_since(t0);
    };
    // A report of a few milliseconds: the best of five runs, on each side.
    auto best_of_five = [&](auto&& f) {
        // Starts far above any real time, so the first run replaces it. All five runs write the
        // same file, and the last one's output is what gets compared.
        double best = 1e9;
        for (int i = 0; i < 5; ++i) best = std::min(best, timed(f));
        return best;
    };
    // "wb" empties the file, so repeated runs do not append to each other. The caller closes it.
    auto out = [](const char* name) {
        std::FILE* f = std::fopen(name, "wb");
        if (f == nullptr) std::exit(1);
        return f;
    };

    // --- the balance ----------------------------------------------------------------------
    {
        filters("bil.txt", "", "");
        const double s = timed([&] { rep.p_bilanca(); });
        const double q = timed([&] {
            std::FILE* f = out("bil_sql.txt");
            // The date condition stands in the ON clause and not in a WHERE, so an account without
            // postings keeps its row; COALESCE then turns its missing sums into 0. The bounds
            // bound below take in every yymmdd date.
            sqlite3_stmt* st = prepare(db,
                                       "SELECT a.s_konto, a.s_tip, a.s_naziv, a.s_dug_pg, a.s_pot_pg,"
                                       " COALESCE(SUM(t.t_dug), 0), COALESCE(SUM(t.t_pot), 0) FROM fsklad a"
                                       " LEFT JOIN ftrans t ON t.t_konto = a.s_konto AND t.t_dkey BETWEEN ? AND ?"
                                       " GROUP BY a.s_konto ORDER BY a.s_konto");
            text(st, 1, "000000");
            text(st, 2, "999999");
            struct Row {
                std::string konto, tip, naziv;
                double pd, pp, d, c;
            };
            // The rows are gathered before printing because "21" sorts ahead of "21100": a
            // synthetic account is printed before the accounts whose totals it needs.
            std::vector<Row> rows;
            while (sqlite3_step(st) == SQLITE_ROW)
                rows.push_back({col(st, 0), col(st, 1), col(st, 2), sqlite3_column_double(st, 3),
                                sqlite3_column_double(st, 4), sqlite3_column_double(st, 5),
                                sqlite3_column_double(st, 6)});
            sqlite3_finalize(st);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                Row& r = rows[i];
                // A synthetic account receives the sums of the analytic accounts that begin with
                // its number: "21" collects "21100" to "21198", 99 accounts. Only rows of type A
                // are added, so no synthetic total is counted into another. The opening amounts
                // are not rolled up.
                if (r.tip == "S")
                    for (std::size_t j = 0; j < rows.size(); ++j)
                        if (rows[j].tip == "A" && rows[j].konto.compare(0, r.konto.size(), r.konto) == 0) {
                            r.d += rows[j].d;
                            r.c += rows[j].c;
                        }
                rowf(f, "%c %-6.6s %c %c %-30.30s %c %15.2f %c %15.2f %c %15.2f %c %15.2f %c %15.2f %c\n", kBar,
                             r.konto.c_str(), r.tip[0], kBar, r.naziv.c_str(), kBar, r.pd, kBar, r.pp, kBar, r.d, kBar,
                             r.c, kBar, r.d - r.c, kBar);
            }
            std::fclose(f);
        });
        row("p_bilanca: every account over every posting", s, q);
    }

    // --- the chart listing and the state of a synthetic account ---------------------------------
    {
        filters("plan.txt", "", "");
        const double s = timed([&] { rep.kontni_plan(); });
        const double q = timed([&] {
            std::FILE* f = out("plan_sql.txt");
            sqlite3_stmt* st = prepare(db, "SELECT s_konto, s_tip, s_naziv, s_dug, s_pot FROM fsklad ORDER BY s_konto");
            while (sqlite3_step(st) == SQLITE_ROW)
                rowf(f, "%c %-6.6s  %c  %-1.1s  %c %-29.29s %c %12.2f %c %12.2f %c\n", kBar, col(st, 0).c_str(),
                             kBar, col(st, 1).c_str(), kBar, col(st, 2).c_str(), kBar, sqlite3_column_double(st, 3),
                             kBar, sqlite3_column_double(st, 4), kBar);
            sqlite3_finalize(st);
            std::fclose(f);
        });
        row("kontni_plan: the chart", s, q);

        filters("sk.txt", synthetic(0), "");
        const double s2 = timed([&] { rep.p_stanje_sk(); });
        const double q2 = timed([&] {
            std::FILE* f = out("sk_sql.txt");
            sqlite3_stmt* st = prepare(db,
                                       "SELECT s_konto, s_naziv, s_dug, s_pot FROM fsklad WHERE s_konto >= ? AND"
                                       " s_konto < ? ORDER BY s_konto");
            text(st, 1, synthetic(0));
            // Makes a half-open range over the primary key that holds everything beginning with
            // "21". The byte 7f sorts after all digits, so "21100" to "21198" fall inside and "22"
            // outside. The synthetic account's own row comes out too, 100 rows in all.
            text(st, 2, synthetic(0) + "\x7f");
            while (sqlite3_step(st) == SQLITE_ROW)
                rowf(f, "%c %-6.6s  %c %-40.40s%c %10.2f %c %10.2f %c\n", kBar, col(st, 0).c_str(), kBar,
                             col(st, 1).c_str(), kBar, sqlite3_column_double(st, 2), kBar,
                             sqlite3_column_double(st, 3), kBar);
            sqlite3_finalize(st);
            std::fclose(f);
        });
        row("p_stanje_sk: a synthetic account's 99 accounts", s2, q2);
    }

    // --- the partner ledgers of one account --------------------------------------------------
    {
        // The same pages the ledger prints (heading, each partner's card
        // and totals or its row, the frames), compared byte for byte below.
        const std::string company = led.config.c_naziv();
        // Draws 77 line characters between two corners, 79 columns in all. The top edge and the
        // rule under the column titles differ only in their corners.
        auto frame = [](std::FILE* f, bool upper) {
            rowf(f, "%c%s%c\n", upper ? kFrameTopLeft : kFrameMidLeft, std::string(77, char(kFrameLine)).c_str(),
                 upper ? kFrameTopRight : kFrameMidRight);
        };
        // Writes either of the two partner ledgers: detailed gives each partner a card with its
        // postings, otherwise each partner is one row and a grand total follows. One query serves
        // both, and the rows are grouped while reading.
        auto partner_rows = [&](bool detailed, const char* name) {
            std::FILE* f = out(name);
            sqlite3_stmt* acc = prepare(db, "SELECT s_dug_pg, s_pot_pg FROM fsklad WHERE s_konto = ?");
            text(acc, 1, busy);
            double pg_dug = 0, pg_pot = 0;
            // If the account is missing, both opening amounts stay 0.
            if (sqlite3_step(acc) == SQLITE_ROW) {
                pg_dug = sqlite3_column_double(acc, 0);
                pg_pot = sqlite3_column_double(acc, 1);
            }
            sqlite3_finalize(acc);
            // The LEFT JOIN keeps postings whose partner has no card, and the WHERE drops postings
            // without a partner. Sorting by partner first puts each partner's rows together, which
            // the break on the code below needs.
            sqlite3_stmt* st = prepare(db,
                                       "SELECT t.t_kupdob_cd, t.t_nalog, t.t_opis, t.t_date, t.t_dug, t.t_pot,"
                                       " k.k_kupdob, k.k_kupdob_cd, k.k_adr1, k.k_adr2, k.k_racun"
                                       " FROM ftrans t LEFT JOIN kupdob k ON k.k_kupdob_cd = t.t_kupdob_cd"
                                       " WHERE t.t_konto = ? AND t.t_kupdob_cd <> ''"
                                       " ORDER BY t.t_kupdob_cd, t.t_dkey, t.t_nalog, t.t_rbr");
            text(st, 1, busy);
            rowf(f, "\n%70s\n\n\n", company.c_str());
            // The width counts the two line feeds as well: "SALDA-KONTI" and its line feeds are 13
            // characters and get 13 blanks, the longer title has 23 and gets 3. Taking the line
            // feeds out of the text would shift the title.
            rowf(f, "%26s", detailed ? "SALDA-KONTI\n\n" : "SINTETIKA SALDA-KONTI\n\n");
            if (!detailed) {
                rowf(f, "   Konto: %-7.7s\n\n", busy.c_str());
                frame(f, true);
                rowf(f, "%c Sifra%c Naziv                    %c Duguje      %c Potrazuje   %c Saldo         %c\n", kBar,
                     kBar, kBar, kBar, kBar, kBar);
                frame(f, false);
            }
            std::string code, name_of, card_code;
            double d = 0, c = 0, all_d = 0, all_c = 0;
            const char* eq = "============";
            // Closes the current partner: its totals go into the grand totals and are then printed
            // as a block or as a single row. It reads the variables of the old partner, so it has
            // to run before they are overwritten.
            auto end_block = [&] {
                all_d += d;
                all_c += c;
                if (detailed) {
                    rowf(f, "\n%39s %12s %12s %12s", " ", eq, eq, eq);
                    rowf(f, "\n%39s %12.2f %12.2f %12.2f", " ", d, c, d - c);
                    rowf(f, "\n%39s %12s %12s %12s", " + Poc. st.   ", eq, eq, eq);
                    rowf(f, "\n%39s %12.2f %12.2f %12.2f", " ", pg_dug, pg_pot, pg_dug - pg_pot);
                    rowf(f, "\n%39s %12s %12s %12s", " Ukupno       ", eq, eq, eq);
                    rowf(f, "\n%39s %12.2f %12.2f %12.2f", " ", d + pg_dug, c + pg_pot, (d + pg_dug) - (c + pg_pot));
                    // The opening balance belongs to the account, not to one partner, so only the
                    // first card shows it and the later ones print zeros. For the account used
                    // here it is 0 anyway, as account 0 was loaded with no opening debit.
                    pg_dug = pg_pot = 0;
                } else {
                    // A partner without a card is shown by the code from its postings.
                    rowf(f, "%c%-6.6s%c %-24.24s %c%12.2f %c%12.2f %c%14.2f %c\n", kBar,
                         card_code.empty() ? code.c_str() : card_code.c_str(), kBar, name_of.c_str(), kBar, d, kBar, c,
                         kBar, d - c, kBar);
                }
            };
            while (sqlite3_step(st) == SQLITE_ROW) {
                const std::string k = col(st, 0);
                // A new code ends one partner and starts the next. At the first row there is no
                // partner to close; the query leaves out empty codes, so an empty `code` can only
                // mean that.
                if (k != code) {
                    if (!code.empty()) {
                        end_block();
                        if (detailed) rowf(f, "\n\n");
                    }
                    code = k;
                    // Name and card code are taken from the first row of the group; all its rows
                    // join the same card, so they agree.
                    name_of = col(st, 6);
                    card_code = col(st, 7);
                    d = c = 0;
                    if (detailed) {
                        rowf(f, "   Konto: %-7.7s\n\n", busy.c_str());
                        // Without a card the name and address lines are left out, and the table
                        // follows directly.
                        if (!card_code.empty()) {
                            rowf(f, "   Sifra kup./dob.: %s   Naziv: %-30.30s\n", card_code.c_str(), name_of.c_str());
                            const std::string address = col(st, 8) + " " + col(st, 9);
                            rowf(f, "   Adresa: %-30.30s\n   Br.z.r.: %-30.30s\n\n", address.c_str(),
                                 col(st, 10).c_str());
                        }
                        rowf(f, "\n\n\n");
                        frame(f, true);
                        rowf(f, "%c Nalog %c Opis                %c Datum  %c Duguje     %c Potrazuje  %c Saldo      %c\n",
                             kBar, kBar, kBar, kBar, kBar, kBar, kBar);
                        frame(f, false);
                    }
                }
                const double dd = sqlite3_column_double(st, 4), cc = sqlite3_column_double(st, 5);
                // The last column is the balance of this posting alone, debit less credit, not a
                // running one.
                if (detailed)
                    rowf(f, "%c%-7.7s%c%-21.21s%c%s%c%12.2f%c%12.2f%c%12.2f%c\n", kBar, col(st, 1).c_str(), kBar,
                                 col(st, 2).c_str(), kBar, dots(col(st, 3)).c_str(), kBar, dd, kBar, cc, kBar, dd - cc,
                                 kBar);
                // The totals add amounts rounded to cents, while the row above prints the amount
                // as stored. With the whole amounts loaded here the rounding changes nothing.
                d += round_cents(dd);
                c += round_cents(cc);
            }
            // No change of code follows the last partner, so it is closed here. With no rows at
            // all there is nothing to close.
            if (!code.empty()) end_block();
            if (!detailed) {
                rowf(f, "                                  =============================================\n");
                rowf(f, " Ukupno                            %12.2f  %12.2f  %14.2f\n\n\n", all_d, all_c, all_d - all_c);
            }
            std::fputc('\f', f);
            sqlite3_finalize(st);
            std::fclose(f);
        };
        filters("salda.txt", busy, "");
        const double s = best_of_five([&] { rep.izvj_salda_konti(); });
        const double q = best_of_five([&] { partner_rows(true, "salda_sql.txt"); });
        row("Izvj_Salda_Konti: one account, every partner", s, q);
        // Needs both files complete, so it comes after both timings and outside them.
        same_output("salda.txt", "salda_sql.txt");
        filters("sint.txt", busy, "");
        const double s2 = best_of_five([&] { rep.sint_salda_konti(); });
        const double q2 = best_of_five([&] { partner_rows(false, "sint_sql.txt"); });
        row("Sint_salda_konti: one account, a row per partner", s2, q2);
        same_output("sint.txt", "sint_sql.txt");
    }

    // --- the journal and the cards over every posting ---------------------------------------------
    {
        filters("dnevnik.txt", "", "");
        const double s = timed([&] { rep.izvj_dnevnik(); });
        const double q = timed([&] {
            std::FILE* f = out("dnev_sql.txt");
            sqlite3_stmt* st = prepare(db,
                                       "SELECT t_date, t_nalog, t_konto, t_opis, t_dug, t_pot FROM ftrans"
                                       " WHERE t_dkey BETWEEN '000000' AND '999999' ORDER BY t_dkey, t_nalog, t_rbr");
            while (sqlite3_step(st) == SQLITE_ROW)
                rowf(f, "%c%s%c%-7.7s%c%-6.6s%c%-27.27s%c%12.2f%c%12.2f%c\n", kBar, dots(col(st, 0)).c_str(),
                             kBar, col(st, 1).c_str(), kBar, col(st, 2).c_str(), kBar, col(st, 3).c_str(), kBar,
                             sqlite3_column_double(st, 4), kBar, sqlite3_column_double(st, 5), kBar);
            sqlite3_finalize(st);
            std::fclose(f);
        });
        row("Izvj_Dnevnik: every posting in date order", s, q);

        filters("kartice.txt", "2", "3");
        const double s2 = timed([&] { rep.izvj_kartice(); });
        const double q2 = timed([&] {
            std::FILE* f = out("kart_sql.txt");
            sqlite3_stmt* st = prepare(db,
                                       "SELECT t.t_konto, t.t_date, t.t_nalog, t.t_opis, t.t_dug, t.t_pot FROM fsklad a"
                                       " JOIN ftrans t ON t.t_konto = a.s_konto WHERE a.s_tip = 'A'"
                                       " ORDER BY a.s_konto, t.t_dkey, t.t_nalog, t.t_rbr");
            std::string konto;
            double d = 0, c = 0;
            while (sqlite3_step(st) == SQLITE_ROW) {
                // A new account gets its own heading, and its sums start again from 0, so no
                // balance carries over from the card before.
                if (col(st, 0) != konto) {
                    konto = col(st, 0);
                    d = c = 0;
                    rowf(f, " Konto: %s\n", konto.c_str());
                }
                const double dd = sqlite3_column_double(st, 4), cc = sqlite3_column_double(st, 5);
                d += dd;
                c += cc;
                // Here the last column is a running balance: both sums already contain this
                // posting. A debit of 5 followed by a credit of 3 shows 5.00 and then 2.00.
                rowf(f, "%c %s %c %-7.7s%c%-15.15s %c %10.2f %c %10.2f %c %12.2f %c\n", kBar,
                             dots(col(st, 1)).c_str(), kBar, col(st, 2).c_str(), kBar, col(st, 3).c_str(), kBar, dd,
                             kBar, cc, kBar, d - c, kBar);
            }
            sqlite3_finalize(st);
            std::fclose(f);
        });
        row("Izvj_Kartice: a card for every analytic account", s2, q2);
    }

    // --- the control run ------------------------------------------------------------------------
    {
        // "d" to the question; the closing message then waits for a key the
        // script does not hold, which ends the run there.
        led.term.type("d");
        const double s = timed([&] {
            // Running out of typed keys leaves the control run by an exception. It is caught
            // inside the timing, so the measured time ends there and the benchmark goes on.
            try {
                led.area.control_run().f_super_check();
            } catch (...) {
            }
        });
        const double q = timed([&] {
            sqlite3_stmt* st = prepare(db,
                                       "SELECT t.rowid, a.s_tip, n.n_nalog FROM ftrans t"
                                       " LEFT JOIN fsklad a ON a.s_konto = t.t_konto"
                                       " LEFT JOIN nalog n ON n.n_tip = t.t_ntip AND n.n_nalog = t.t_nalog ORDER BY t.rowid");
            // A NULL type means the account does not exist, "S" means a posting on a synthetic
            // account, and a NULL number means the voucher is missing. The data was loaded with
            // analytic accounts and existing vouchers only, so the count must be 0; anything else
            // is reported.
            long findings = 0;
            while (sqlite3_step(st) == SQLITE_ROW)
                if (sqlite3_column_type(st, 1) == SQLITE_NULL || col(st, 1) == "S" ||
                    sqlite3_column_type(st, 2) == SQLITE_NULL)
                    ++findings;
            sqlite3_finalize(st);
            if (findings != 0) std::fprintf(stderr, "findings?\n");
        });
        row("f_super_check: every posting", s, q);
    }

    // --- start-up: opening every file against reading its bytes once --------------------------------
    {
        double bytes = 0;
        for (FileDef& d : led.defs) {
            bytes += file_size_mb(dir + "/" + d.name + ".dat") + file_size_mb(dir + "/" + d.name + ".idx");
        }
        // The files must be closed before a second Isam opens them. From here on led cannot be
        // used for reports any more.
        check(led.isam.isam_close_all(), "close all");
        // Opens the existing files with a fresh Isam and its own definitions, without creating
        // them. Setting these up and closing the files again fall within the time too.
        const double s = timed([&] {
            Isam isam(dir);
            std::vector<FileDef> defs = make_file_defs();
            check(isam.isam_init(6, kIsamFileNumbers, 16), "isam_init");
            for (FileDef& d : defs) check(isam.isam_open_files(d), "open");
            isam.isam_close_all();
        });
        const double q = timed([&] {
            std::vector<char> buf(1 << 20);
            for (FileDef& d : led.defs)
                for (const char* ext : {".dat", ".idx"}) {
                    // A file that cannot be opened is skipped. The others are read in pieces of 1
                    // MiB until read returns 0 at the end or an error; the bytes themselves are
                    // not used.
                    const int fd = ::open((dir + "/" + d.name + ext).c_str(), O_RDONLY);
                    if (fd < 0) continue;
                    while (::read(fd, buf.data(), buf.size()) > 0) {
                    }
                    ::close(fd);
                }
        });
        // This ratio runs the other way from the table: opening time over reading time, so a value
        // below 1 means that opening takes less time than reading all the bytes.
        std::printf("\nstart-up: opening the eleven files (%.0f MB) %.3f s, reading their bytes once %.3f s: %.1fx\n",
                    bytes, s, q, q > 0 ? s / q : 0.0);
    }

    sqlite3_close(db);
    // Leaves the data directory before it may be removed, so the process does not stand in a
    // deleted directory.
    std::filesystem::current_path(home);
    std::error_code ec;
    if (keep)
        std::printf("\nthe data directory is kept: %s\n", dir.c_str());
    else
        std::filesystem::remove_all(dir, ec);
    // Only a difference between the compared partner ledgers makes the exit status 1; timings,
    // however bad, do not.
    return differ == 0 ? 0 : 1;
}
