// Benchmark of the reports of the stock report window against SQLite 3:
// with 10,000 articles and 100,000 documents of 10 lines (1,000,000 lines)
// on file, each report runs in the program (the report functions of the
// stock area, on an in-memory terminal, to a disk file) and the same
// report is computed from SQLite (the same records as rows with the same
// indexes; indexed queries; the same formatting and rounding) to another
// disk file. The two files must be equal; the ratio SQLite time / store
// time above 1 means the store is faster. Not a test.
//   bench_stock_reports [documents]   (default 100000; 10 lines each)
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/context.h"
#include "app/frame_area.h"
#include "app/function_registry.h"
#include "app/lookups.h"
#include "bench_sqlite.h"
#include "text/rounding.h"
#include "report/report.h"
#include "app/screen_report_host.h"
#include "screen/keyset.h"
#include "screen/memory_terminal.h"
#include "screen/screen.h"
#include "stock/stock_area.h"
#include "stock/trade_book.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/records.h"

namespace {

using namespace knjiga;
using namespace knjiga::bench;

constexpr int kArticles = 10000;
constexpr int kLinesPerDocument = 10;
constexpr int kPartners = 200;
constexpr const char* kCompany = "BENCH d.o.o.";
constexpr const char* kPrintDate = "221226";
constexpr const char* kPartnerFilter = "PARTNER 01";  // ten of the partners
// Must lie between 1 and kArticles, because make_data creates only those names. The same number
// picks the article for sq_article_turnover and for the keys typed into the program's search, so
// both sides report on one article.
constexpr int kTurnoverArticle = 5000;

// The number is padded with zeros to five digits, 42 giving "ARTIKL BROJ 00042", so that sorting
// the names as text gives the same order as sorting by number, up to 99999.
std::string article_name(int i) {
    char b[48];
    std::snprintf(b, sizeof b, "ARTIKL BROJ %05d", i);
    return b;
}
// Three digits with leading zeros are what make kPartnerFilter work as a prefix: "PARTNER 01"
// covers PARTNER 010 to PARTNER 019 and leaves out PARTNER 001 and PARTNER 100.
std::string partner_name(int i) {
    char b[48];
    std::snprintf(b, sizeof b, "PARTNER %03d", i);
    return b;
}
// Right-aligned in seven places, so 42 becomes five spaces and "42". A space sorts below the
// digits, so numbers of this width also sort as text in numeric order.
std::string number7(long n) {
    char b[16];
    std::snprintf(b, sizeof b, "%7ld", n);
    return b;
}
// Turns a ddmmyy date into yymmdd, "070326" into "260307", because the stored form does not sort
// by time. The date must have its six characters; substr throws when it starts past the end of a
// shorter one.
std::string date_key(const std::string& d) { return d.substr(4, 2) + d.substr(2, 2) + d.substr(0, 2); }

struct Article {
    std::string name;
    double kol, mcijena, scijena, cijena0, promtg, min;
};
// One document line. The article is a number counted from 1, which both loaders turn into a name
// with article_name; the other fields go, in this order, into kol, cijena, marza, porez, rabat,
// tbr, zt and pp.
struct Line {
    int article;
    double q, c, m, p, r, tbr, zt, pp;
};
struct Doc {
    std::string tip, br, firma, date, rem;
    std::vector<Line> lines;
};

// The single source of both loads. The store and SQLite are filled from the same object in the
// same order, so entry order, which several reports depend on, is equal on both sides.
struct Data {
    std::vector<Article> articles;
    std::vector<Doc> docs;
};

// Builds the records from a generator with a fixed seed. Articles are drawn before documents, so
// adding or removing a draw in the first loop changes all the documents that follow.
Data make_data(int documents) {
    std::mt19937 rng(12345);
    Data d;
    for (int i = 1; i <= kArticles; ++i) {
        const double s = (rng() % 10000) / 100.0;
        d.articles.push_back({article_name(i), double(rng() % 200), s * 1.2, s, s * 1.5, double(rng() % 50),
                              double(rng() % 100)});
    }
    for (int i = 0; i < documents; ++i) {
        Doc doc;
        // Types alternate and the number advances every second document: i = 0 gives I 1, i = 1
        // gives U 1, i = 2 gives I 2. A number therefore occurs under both types, and only type
        // and number together identify a document; the lines are found by that pair.
        doc.tip = i % 2 ? "U" : "I";
        doc.br = number7(i / 2 + 1);
        doc.firma = partner_name(1 + int(rng() % kPartners));
        char b[16];
        // The day stops at 28 so that every month drawn has it, which keeps each date valid
        // without a calendar.
        std::snprintf(b, sizeof b, "%02u%02u26", 1 + unsigned(rng() % 28), 1 + unsigned(rng() % 12));
        doc.date = b;
        doc.rem = "Dokument " + std::to_string(i + 1);
        for (int l = 0; l < kLinesPerDocument; ++l) {
            // Article numbers start at 1 to match the article loop. Quantities are whole, 1 to 20,
            // prices run from 0.00 to 99.99, the tax rate is 22 throughout and the tariff is one
            // of 1 to 5, so the tax summary has at most five rows.
            doc.lines.push_back({1 + int(rng() % kArticles), double(1 + rng() % 20), (rng() % 10000) / 100.0,
                                 double(rng() % 3 * 5), 22, double(rng() % 2 * 5), double(1 + rng() % 5),
                                 (rng() % 4) / 2.0, 0});
        }
        d.docs.push_back(std::move(doc));
    }
    return d;
}

// --- the program's side ---------------------------------------------------------------

// The report host that notes when a report asks for its destination: the
// moment the report opens its file, after any choosing the form does
// first (the article search of b), which the SQLite side has no part of.
struct TimedHost final : ScreenReportHost {
    using ScreenReportHost::ScreenReportHost;
    std::string destination() override {
        opened = Clock::now();
        return ScreenReportHost::destination();
    }
    // Doubles as a flag: run() sets it to the clock's zero point before a report, and a value
    // still at zero afterwards means the report never asked for its destination.
    Clock::time_point opened;
};

// Everything the reports need to run without a real terminal. Members are constructed in the order
// they are declared, and the later ones are built from the earlier: the screen from the terminal,
// the host from the screen, the report from the host, the areas from the context. Moving a
// declaration up can hand an unbuilt object to a constructor.
struct Program {
    MemoryTerminal term;
    Screen screen{term};
    Isam isam;
    std::vector<FileDef> defs = make_file_defs();
    Config config;
    TimedHost host{screen};
    Report report{host, ReportSettings{"", "", 1}};
    int toggle = 0;
    Lookups lookups;
    AppContext ctx;
    FrameArea frame;
    StockArea stock;
    FunctionRegistry registry;

    // Leaves a usable but empty store: forms and functions are installed, then the files are
    // created, which has to happen before load() adds records. A form that cannot be installed
    // ends the program, as no report could be measured properly.
    explicit Program(const std::string& dir)
        : isam(dir), ctx{isam, screen, defs, config, report, &toggle, dir, lookups}, frame(ctx), stock(ctx) {
        config.set_c_naziv(kCompany);
        config.frame_ascii = 1;
        screen.load_keyset(keyset_normal());
        frame.offer_lookups(lookups);
        stock.offer_lookups(lookups);
        frame.register_functions(registry);
        stock.register_functions(registry);
        registry.install(screen);
        std::string error;
        for (auto forms : {frame.forms(), stock.forms()})
            if (!screen.install_forms(forms.data(), forms.size(), &error)) {
                std::fprintf(stderr, "forms: %s\n", error.c_str());
                std::exit(1);
            }
        check(isam.isam_init(6, kIsamFileNumbers, 16), "init");
        isam.isam_set_sync(false);
        for (FileDef& d : defs) check(isam.isam_create_files(d), "create");
    }

    void load(const Data& data) {
        // One buffer serves all the articles, so it is cleared before each; otherwise a field not
        // set for the next record would keep the value of the last one.
        RecordBuffer a(find_record("sklad"));
        int code = 0;
        for (const Article& x : data.articles) {
            a.clear();
            a.set_text("s_artikl", x.name);
            // A running code counted from 1, different for each article. The SQLite table has no
            // such column, since none of its queries uses one.
            a.set_text("s_artikl_cdl", std::to_string(++code));
            a.set_text("s_jm", "KOM");
            a.set_number("s_kol", x.kol);
            a.set_number("s_mcijena", x.mcijena);
            a.set_number("s_scijena", x.scijena);
            a.set_number("s_0cijena", x.cijena0);
            a.set_number("s_promtg", x.promtg);
            a.set_number("s_min", x.min);
            check(isam.isam_add(defs[kSklad].file_no, a), "article");
        }
        RecordBuffer h(find_record("faktur"));
        RecordBuffer t(find_record("trans"));
        for (const Doc& d : data.docs) {
            h.clear();
            h.set_text("f_tip", d.tip);
            h.set_text("f_br", d.br);
            h.set_text("f_firma", d.firma);
            h.set_text("f_date", d.date);
            h.set_text("f_rem", d.rem);
            // The header goes in before its lines, and the lines in the order of the document, as
            // in Sql::load. The line number restarts at 1 for each document.
            check(isam.isam_add(defs[kFaktur].file_no, h), "header");
            int rbr = 0;
            for (const Line& l : d.lines) {
                t.clear();
                t.set_text("t_artikl", article_name(l.article));
                t.set_text("t_tip", d.tip);
                t.set_text("t_br", d.br);
                t.set_text("t_date", d.date);
                t.set_text("t_firma", d.firma);
                t.set_text("t_jm", "KOM");
                t.set_number("t_kol", l.q);
                t.set_number("t_cijena", l.c);
                t.set_number("t_marza", l.m);
                t.set_number("t_porez", l.p);
                t.set_number("t_rabat", l.r);
                t.set_number("t_tbr", l.tbr);
                t.set_number("t_zt", l.zt);
                t.set_number("t_pp", l.pp);
                t.set_integer("t_rbr", ++rbr);
                check(isam.isam_add(defs[kTrans].file_no, t), "line");
            }
        }
        // Called once, when all records are in and before the first run().
        stock.on_files_opened();
    }

    // Runs one report of the window into `file`; gives the seconds from
    // the report's opening of its file to its end.
    double run(const std::function<int(StockArea&)>& report_fn, const std::string& file, const std::string& dob_pot,
             const std::string& keys) {
        if (screen.sm_window_open("izvjest", 6, 10) != 0) std::exit(1);
        screen.sm_field_put("s_date", kPrintDate);
        screen.sm_field_put("dob_pot", dob_pot);
        screen.sm_field_put("file_name", file);
        // The keys are queued before the call because the report runs in this same thread: once
        // report_fn has started, nothing here could type for it until it returns.
        if (!keys.empty()) term.type(keys);
        host.opened = {};
        // A result other than 0 counts as failure, and so does a report that returned 0 without
        // asking for its destination, since there would then be no starting time to measure from.
        if (report_fn(stock) != 0 || host.opened == Clock::time_point{}) {
            std::fprintf(stderr, "report %s failed\n", file.c_str());
            std::exit(1);
        }
        // Read before the window is closed, so that closing it is not counted in the report's
        // time.
        const double took = seconds_since(host.opened);
        screen.sm_window_close();
        return took;
    }
};

// plain_sum3(x): the sum of x rounded to three places, added one by one
// in the order the rows come (as the report adds them).
void plain_sum3_step(sqlite3_context* c, int, sqlite3_value** v) {
    // SQLite gives each group its own block of memory, filled with zeros on the first call, so the
    // sum starts at 0.0 without being set. The pointer is null when memory runs out, and the row
    // is then passed over.
    double* sum = static_cast<double*>(sqlite3_aggregate_context(c, sizeof(double)));
    if (sum) *sum += round3(sqlite3_value_double(v[0]));
}
void plain_sum3_final(sqlite3_context* c) {
    // Asking for zero bytes fetches the group's sum without allocating one. If no row was added
    // the pointer is null and the result is 0.0.
    double* sum = static_cast<double*>(sqlite3_aggregate_context(c, 0));
    sqlite3_result_double(c, sum ? *sum : 0.0);
}

// --- the same reports from SQLite -------------------------------------------------------

struct Sql {
    // Owned by this object, opened in the constructor and closed in the destructor. Each function
    // that prepares a statement finalizes it before returning, because sqlite3_close refuses to
    // close a connection that still has statements.
    sqlite3* db = nullptr;
    explicit Sql(const std::string& path) {
        // An old file at this path would make the CREATE TABLE statements fail, so the database
        // starts from nothing.
        std::filesystem::remove(path);
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::exit(1);
        sqlite_strongest(db, false);
        // Has to be registered before the turnover query is prepared, as SQLite resolves function
        // names at that moment.
        sqlite3_create_function(db, "plain_sum3", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                plain_sum3_step, plain_sum3_final);
        // Without a rowid the table itself is kept in order of name, so the lists sorted by name
        // can read it straight through with no separate sort.
        sql(db, "CREATE TABLE sklad(name TEXT PRIMARY KEY, jm TEXT, kol REAL, mcijena REAL, scijena REAL, "
                "cijena0 REAL, promtg REAL, min REAL) WITHOUT ROWID");
        sql(db, "CREATE TABLE faktur(id INTEGER PRIMARY KEY, tip TEXT, br TEXT, firma TEXT, date TEXT, dkey TEXT, "
                "rem TEXT)");
        // Serves the trade book, which reads headers by type and sortable date. An index entry
        // ends with the rowid, so documents of the same type and day come out in entry order.
        sql(db, "CREATE INDEX f2 ON faktur(tip, dkey)");
        sql(db, "CREATE TABLE trans(id INTEGER PRIMARY KEY, tip TEXT, br TEXT, rbr INTEGER, artikl TEXT, "
                "firma TEXT, date TEXT, jm TEXT, kol REAL, cijena REAL, marza REAL, porez REAL, rabat REAL, "
                "tbr REAL, zt REAL, pp REAL)");
        // The three indexes follow the reports: type and number for the lines of one document,
        // type and article for the turnovers, type, partner and article for the partner reports.
        // Within equal keys the rowid again gives entry order.
        sql(db, "CREATE INDEX t1 ON trans(tip, br, rbr)");
        sql(db, "CREATE INDEX t2 ON trans(tip, artikl)");
        sql(db, "CREATE INDEX t3 ON trans(tip, firma, artikl)");
    }
    ~Sql() { sqlite3_close(db); }

    void load(const Data& data) {
        // All rows go in as one transaction; left to itself SQLite would commit after each INSERT,
        // and the load would mostly measure commits.
        sql(db, "BEGIN");
        sqlite3_stmt* a = prepare(db, "INSERT INTO sklad VALUES(?,?,?,?,?,?,?,?)");
        for (const Article& x : data.articles) {
            sqlite3_bind_text(a, 1, x.name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(a, 2, "KOM", -1, SQLITE_STATIC);
            const double v[] = {x.kol, x.mcijena, x.scijena, x.cijena0, x.promtg, x.min};
            for (int i = 0; i < 6; ++i) sqlite3_bind_double(a, 3 + i, v[i]);
            sqlite3_step(a);
            sqlite3_reset(a);
        }
        sqlite3_finalize(a);
        sqlite3_stmt* h = prepare(db, "INSERT INTO faktur(tip, br, firma, date, dkey, rem) VALUES(?,?,?,?,?,?)");
        // The unit is written into the statement as a literal, so the fifteen columns have only
        // fourteen parameters: 1 to 6 come before it and the eight numbers take 7 to 14.
        sqlite3_stmt* t = prepare(db, "INSERT INTO trans(tip, br, rbr, artikl, firma, date, jm, kol, cijena, marza, "
                                      "porez, rabat, tbr, zt, pp) VALUES(?,?,?,?,?,?,'KOM',?,?,?,?,?,?,?,?)");
        for (const Doc& d : data.docs) {
            const std::string dk = date_key(d.date);
            const char* hv[] = {d.tip.c_str(), d.br.c_str(), d.firma.c_str(), d.date.c_str(), dk.c_str(), d.rem.c_str()};
            // SQLITE_TRANSIENT makes SQLite copy the text at once. The ids are not bound: SQLite
            // hands them out in rising order, which is why ordering by id means entry order in the
            // reports.
            for (int i = 0; i < 6; ++i) sqlite3_bind_text(h, 1 + i, hv[i], -1, SQLITE_TRANSIENT);
            sqlite3_step(h);
            sqlite3_reset(h);
            int rbr = 0;
            for (const Line& l : d.lines) {
                const std::string name = article_name(l.article);
                sqlite3_bind_text(t, 1, d.tip.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(t, 2, d.br.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(t, 3, ++rbr);
                sqlite3_bind_text(t, 4, name.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(t, 5, d.firma.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(t, 6, d.date.c_str(), -1, SQLITE_TRANSIENT);
                const double v[] = {l.q, l.c, l.m, l.p, l.r, l.tbr, l.zt, l.pp};
                for (int i = 0; i < 8; ++i) sqlite3_bind_double(t, 7 + i, v[i]);
                sqlite3_step(t);
                sqlite3_reset(t);
            }
        }
        sqlite3_finalize(h);
        sqlite3_finalize(t);
        sql(db, "COMMIT");
    }
};

// Copies the text, because SQLite's pointer holds only until the statement is stepped, reset or
// finalized. A NULL column becomes an empty string.
std::string col(sqlite3_stmt* st, int i) {
    const unsigned char* s = sqlite3_column_text(st, i);
    return s ? reinterpret_cast<const char*>(s) : "";
}

// The heading as the reports print it on a printer without control codes
// and with plain frames.
void heading(std::FILE* f, const char* title) { rowf(f, "\n%75s\n\n\n\n\n%s", kCompany, title); }
// The width includes the newline: for 80 it prints a bar, 77 equals signs, a bar and the line end.
void frame_line(std::FILE* f, int width) { rowf(f, "|%s|\n", std::string(std::size_t(width - 3), '=').c_str()); }

// One function for three reports: kind 0 is the stock list with its value, 1 the turnover per
// article, 2 the purchase list. The kind is also the index into titles, so it must stay within 0
// to 2.
void sq_article_list(Sql& s, std::FILE* f, int kind) {
    const char* titles[] = {"            STANJE SKLADISTA\n", "             PROMET SKLADISTA\n",
                            "             NABAVNA LISTA\n"};
    heading(f, titles[kind]);
    rowf(f, "     Datum: %-6.6s\n     Od %s do %s\n", kPrintDate, "", "");
    if (kind != 2) rowf(f, "\n");
    frame_line(f, 80);
    const char bar = '|';
    if (kind == 0)
        rowf(f, "%c Naziv artikla              %c Stanje    %c Cijena    %c Iznos         %c Promet %c\n", bar,
                     bar, bar, bar, bar, bar);
    else if (kind == 1)
        rowf(f, "%c Naziv artikla                      %cJ.m.%c Ul. kol.  %c Iz. kol.  %c Razlika   %c\n", bar,
                     bar, bar, bar, bar, bar);
    else
        rowf(f, "%c Naziv artikla                        %c Stanje     %c Minimum    %c Za nabavu  %c\n", bar,
                     bar, bar, bar, bar);
    frame_line(f, 80);
    // The turnover is one grouped query: each article's incoming and
    // outgoing quantities summed as the report sums them (each rounded to
    // three places, added in entry order: the index on (tip, artikl) gives
    // them so).
    sqlite3_stmt* st = prepare(
        s.db, kind == 1 ? "SELECT s.name, s.jm, s.kol, s.mcijena, s.scijena, s.cijena0, s.promtg, s.min,"
                          " IFNULL(u.q, 0), IFNULL(i.q, 0) FROM sklad s"
                          " LEFT JOIN (SELECT artikl, plain_sum3(kol) q FROM trans WHERE tip='U' GROUP BY artikl) u"
                          " ON u.artikl = s.name"
                          " LEFT JOIN (SELECT artikl, plain_sum3(kol) q FROM trans WHERE tip='I' GROUP BY artikl) i"
                          " ON i.artikl = s.name ORDER BY s.name"
                        : "SELECT name, jm, kol, mcijena, scijena, cijena0, promtg, min FROM sklad ORDER BY name");
    double m = 0, a = 0, u = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::string name = col(st, 0);
        const double kol = sqlite3_column_double(st, 2);
        if (kind == 0) {
            const double sc = sqlite3_column_double(st, 4);
            rowf(f, "%c %-27.27s%c%11.3lf%c%11.2lf%c%15.2lf%c%8.3lf%c\n", bar, name.c_str(), bar, kol, bar, sc,
                         bar, kol * sc, bar, sqlite3_column_double(st, 6), bar);
            // The totals take the products unrounded and are rounded only when printed. Two
            // articles worth 12.012 each add up to 24.024 and print as 24.02.
            m += kol * sqlite3_column_double(st, 3);
            a += kol * sc;
            u += kol * sqlite3_column_double(st, 5);
        } else if (kind == 1) {
            const double sums[2] = {sqlite3_column_double(st, 8), sqlite3_column_double(st, 9)};
            rowf(f, "%c %-35.35s%c%-4.4s%c%11.3lf%c%11.3lf%c%11.3lf%c\n", bar, name.c_str(), bar,
                         col(st, 1).c_str(), bar, sums[0], bar, sums[1], bar, sums[0] - sums[1], bar);
        } else {
            const double min = sqlite3_column_double(st, 7);
            // Only articles below their minimum are listed. A stock of 40 against a minimum of 55
            // prints 15.000 to buy; a stock equal to the minimum prints nothing.
            if (kol < min)
                rowf(f, "%c %-37.37s%c%11.3lf %c%11.3lf %c%11.3lf %c\n", bar, name.c_str(), bar, kol, bar, min,
                             bar, min - kol, bar);
        }
    }
    sqlite3_finalize(st);
    if (kind == 0) {
        rowf(f, "\n\nUkupno po najvi{oj cijeni: %15.2lf\n", m);
        rowf(f, "Ukupno po srednjoj cijeni: %15.2lf\n", a);
        rowf(f, "Ukupno po zadanoj cijeni:  %15.2lf\n", u);
    }
    std::fputc('\f', f);
}

// Runs one prepared statement twice, for incoming and then outgoing lines, and keeps quantity and
// value totals apart by index 0 and 1 for the difference at the end.
void sq_article_turnover(Sql& s, std::FILE* f) {
    const std::string name = article_name(kTurnoverArticle);
    const char bar = '|';
    rowf(f, "\n%75s\n\n\n\n\n               PROMET ARTIKLA: %-30.30s\n", kCompany, name.c_str());
    rowf(f, "                        za period od %-6.6s do %-6.6s\n", "000000", "999999");
    rowf(f, "     Datum: %-6.6s\n     Od %s do %s\n\n", kPrintDate, name.c_str(), "");
    frame_line(f, 80);
    rowf(f, "%c Dobavljac / Potrosac    %c Datum%c Br.   %c Kolicina  %c Cijena   %c Iznos       %c\n", bar, bar,
                 bar, bar, bar, bar, bar);
    frame_line(f, 80);
    sqlite3_stmt* q = prepare(s.db, "SELECT firma, date, br, kol, cijena FROM trans WHERE tip=? AND artikl=? ORDER BY id");
    double qs[2] = {0, 0}, vs[2] = {0, 0};
    const char* types[] = {"U", "I"};
    const char* titles[] = {"\nULAZ:\n", "\nIZLAZ:\n"};
    for (int k = 0; k < 2; ++k) {
        sqlite3_bind_text(q, 1, types[k], -1, SQLITE_STATIC);
        sqlite3_bind_text(q, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        bool first = true;
        while (sqlite3_step(q) == SQLITE_ROW) {
            // The section title waits for the first row, so a type without lines for this article
            // leaves no title in the file.
            if (first) std::fputs(titles[k], f);
            first = false;
            const double kol = sqlite3_column_double(q, 3), c = sqlite3_column_double(q, 4);
            rowf(f, "%c %-24.24s%c%-6s%c%-7s%c%11.3lf%c%10.2lf%c%13.2lf%c\n", bar, col(q, 0).c_str(), bar,
                         col(q, 1).c_str(), bar, col(q, 2).c_str(), bar, kol, bar, c, bar, kol * c, bar);
            qs[k] += round3(kol);
            // The total is built from rounded quantity times rounded price, while the row above
            // prints the product of the values as stored. Using one formula for both could change
            // the last digit of either.
            vs[k] += round3(kol) * round2(c);
        }
        sqlite3_reset(q);
    }
    sqlite3_finalize(q);
    rowf(f, "\n           Ukup. kolicina     Ukup. iznos\n\n");
    rowf(f, "     Ulaz:    %12.3lf   %12.2lf\n\n", qs[0], vs[0]);
    rowf(f, "     Izlaz:   %12.3lf   %12.2lf\n\n", qs[1], vs[1]);
    rowf(f, "     Razlika: %12.3lf   %12.2lf\n\n\f", qs[0] - qs[1], vs[0] - vs[1]);
}

// Prints one row for each partner and article. The query delivers the lines sorted by these two,
// so a group is complete as soon as either changes; the loop only has to hold one group at a time.
void sq_partner(Sql& s, std::FILE* f, bool supplier) {
    const char bar = '|';
    heading(f, supplier ? "         PROMET SA DOBAVLJACEM\n" : "         PROMET SA POTROSACEM\n");
    rowf(f, supplier ? "          Za dobavljaca: %-30.30s\n" : "          Za potrosaca: %-30.30s\n", kPartnerFilter);
    rowf(f, "                        za period od %-6.6s do %-6.6s\n", "000000", "999999");
    rowf(f, "     Datum: %-6.6s\n     Od %s do %s\n%s", kPrintDate, "", "", supplier ? "\n\n\n" : "\n\n");
    frame_line(f, 80);
    if (supplier)
        rowf(f, "%c Naziv artikla                   %cJ.m.%c Kolicina   %c Cijena S %c Iznos        %c\n", bar,
                     bar, bar, bar, bar, bar);
    else
        rowf(f, "%c Naziv artikla                    %cJ.m.%c Kolicina   %c Cijena   %c Iznos       %c\n", bar,
                     bar, bar, bar, bar, bar);
    frame_line(f, 80);
    sqlite3_stmt* q = prepare(s.db, "SELECT t.firma, t.artikl, t.kol, t.cijena, a.jm FROM trans t JOIN sklad a ON "
                                    "a.name = t.artikl WHERE t.tip=? AND t.firma >= ? AND t.firma < ? "
                                    "ORDER BY t.tip, t.firma, t.artikl, t.id");
    sqlite3_bind_text(q, 1, supplier ? "U" : "I", -1, SQLITE_STATIC);
    sqlite3_bind_text(q, 2, kPartnerFilter, -1, SQLITE_STATIC);
    std::string upto = kPartnerFilter;
    // Raising the last character makes the upper bound of the prefix: "PARTNER 01" becomes
    // "PARTNER 02", and the range from the first up to but not including the second holds exactly
    // the names beginning with the filter. A range like this can use the index on type, partner
    // and article. The filter must not be empty.
    upto.back() = static_cast<char>(upto.back() + 1);
    sqlite3_bind_text(q, 3, upto.c_str(), -1, SQLITE_TRANSIENT);
    std::string firma, name, jm;
    double quantity = 0, value = 0, price = 0, grand = 0;
    bool open = false;
    auto flush = [&] {
        // On the very first row there is no group yet to print, and with no rows at all the call
        // after the loop prints nothing either.
        if (!open) return;
        if (supplier)
            rowf(f, "%c %-31.31s %c%-4.4s%c %11.3lf%c%10.2lf%c%14.2lf%c\n", bar, name.c_str(), bar, jm.c_str(),
                         bar, quantity, bar, price, bar, value, bar);
        else
            rowf(f, "%c %-32.32s %c%-4.4s%c %11.3lf%c%10.2lf%c%13.2lf%c\n", bar, name.c_str(), bar, jm.c_str(),
                         bar, quantity, bar, price, bar, value, bar);
        grand += value;
    };
    while (sqlite3_step(q) == SQLITE_ROW) {
        // The partner is compared as well as the article, since two partners in the filter may
        // trade the same article, and their rows must stay separate even though the partner's name
        // is not printed in them.
        if (!open || col(q, 0) != firma || col(q, 1) != name) {
            flush();
            firma = col(q, 0);
            name = col(q, 1);
            jm = col(q, 4);
            quantity = value = 0;
            open = true;
        }
        const double kol = sqlite3_column_double(q, 2);
        // The price is overwritten by each line, so the row shows that of the last one entered,
        // while the value sums all of them. Lines of 5 at 10.00 and 3 at 12.00 print quantity 8,
        // price 12.00 and value 86.00, not 96.00. This is why the query sorts by id last.
        price = sqlite3_column_double(q, 3);
        quantity += round3(kol);
        value += round3(kol) * round2(price);
    }
    // The last group has no following row to close it, so it is printed here; without this call it
    // would also be absent from the grand total.
    flush();
    sqlite3_finalize(q);
    rowf(f, "\n                                                              Iznos ukupno\n\n");
    rowf(f, "                                                              %15.2lf\n\f", grand);
}

// Works out one line from columns 0 to 6, which a query must select as kol, cijena, zt, rabat,
// marza, porez, pp. For 10 at 20.00 with 0.50 added per unit, 5% off, 10% margin, 22% tax and no
// fixed amount: gross 205, n 194.75, w 19.475, tax 47.1295. Nothing is rounded here, so sums over
// many lines carry full precision until printed.
DocumentAmounts amounts(sqlite3_stmt* q) {
    const double kol = sqlite3_column_double(q, 0), c = sqlite3_column_double(q, 1), z = sqlite3_column_double(q, 2);
    const double r = sqlite3_column_double(q, 3), m = sqlite3_column_double(q, 4), p = sqlite3_column_double(q, 5);
    const double f = sqlite3_column_double(q, 6);
    DocumentAmounts a;
    const double gross = kol * c + kol * z;
    a.n = gross - gross * r / 100.0;
    a.w = a.n * m / 100.0;
    a.tax = (a.n + a.w) * p / 100.0;
    a.fixed = kol * f;
    a.x = a.tax + a.fixed;
    return a;
}

// Walks the headers by type and date and, for each, sums its lines through a second statement. As
// "I" sorts before "U", outgoing documents come first. Incoming ones fill the three purchase
// columns and outgoing ones the sales column, and t keeps the total of each column in the same
// order.
void sq_trade_book(Sql& s, std::FILE* f) {
    const char bar = '|';
    heading(f, "         TRGOVACKA KNJIGA\n");
    rowf(f, "     Za period od %-6.6s do %-6.6s\n", "000000", "999999");
    rowf(f, "     Za korisnika: %s, %s\n", "", "");
    rowf(f, "     Za ulazni  tip: %s\n     Za izlazni tip: %s\n\n\n\n", "U", "I");
    frame_line(f, 130);
    rowf(f, "%c %-7.7s   %6.6s   %-40.40s %c %-15.15s   %-5.5s   %-19.10s %c %-15.15s %c\n", bar, "", "", "", bar,
                 "N A B A V A", "", "", bar, "PRODAJA", bar);
    rowf(f, "%c %-7.7s %c %6.6s %c %-40.40s %c %-13.13s %c %-13.13s %c %-13.13s %c %-15.15s %c\n", bar, "Redni",
                 bar, "Datum", bar, "Opis", bar, "Prod. Vrj.", bar, "Iznos P.P.", bar, "Prod. Vrj.", bar, "Prod. Vrj.",
                 bar);
    rowf(f, "%c %-7.7s %c %6.6s %c %-40.40s %c %-13.13s %c %-13.13s %c %-13.13s %c %-15.15s %c\n", bar, "Broj", bar,
                 "", bar, "", bar, "bez P.P.", bar, "", bar, "sa P.P.", bar, "sa P.P.", bar);
    frame_line(f, 130);
    sqlite3_stmt* h = prepare(s.db, "SELECT tip, br, date, rem FROM faktur ORDER BY tip, dkey, id");
    sqlite3_stmt* q = prepare(s.db, "SELECT kol, cijena, zt, rabat, marza, porez, pp FROM trans WHERE tip=? AND br=? "
                                    "ORDER BY rbr");
    const char* row = "%c %-7.7s %c %6.6s %c %-40.40s %c %13.2lf %c %13.2lf %c %13.2lf %c %15.2lf %c\n";
    double t[4] = {0, 0, 0, 0};
    int counter = 1;
    while (sqlite3_step(h) == SQLITE_ROW) {
        const std::string tip = col(h, 0), br = col(h, 1);
        if (tip == "U" || tip == "I") {
            sqlite3_bind_text(q, 1, tip.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(q, 2, br.c_str(), -1, SQLITE_TRANSIENT);
            double n = 0, w = 0, x = 0;
            // Tells a document without lines from one whose sums are zero: the first prints no
            // row, the second does.
            bool any = false;
            while (sqlite3_step(q) == SQLITE_ROW) {
                const DocumentAmounts a = amounts(q);
                n += a.n;
                w += a.w;
                x += a.x;
                any = true;
            }
            // Must come before the next header binds its type and number, because SQLite rejects
            // binding to a statement that is still in progress.
            sqlite3_reset(q);
            if (any && tip == "U") {
                rowf(f, row, bar, br.c_str(), bar, col(h, 2).c_str(), bar, col(h, 3).c_str(), bar, n + w, bar, x,
                             bar, n + w + x, bar, 0.0, bar);
                t[0] += n + w;
                t[1] += x;
                t[2] += n + w + x;
            } else if (any) {
                rowf(f, row, bar, br.c_str(), bar, col(h, 2).c_str(), bar, col(h, 3).c_str(), bar, 0.0, bar, 0.0,
                             bar, 0.0, bar, n + w + x, bar);
                t[3] += n + w + x;
            }
        }
        // Counts headers read, not rows printed, so a document without lines still uses up a
        // place. Starting from 1, the first page breaks after 45 headers; the counter then
        // restarts from 0, and later pages hold 46.
        if (++counter == 46) {
            std::fputc('\f', f);
            counter = 0;
        }
    }
    rowf(f, row, bar, "UKUPNO", ' ', "", ' ', "", bar, t[0], bar, t[1], bar, t[2], bar, t[3], bar);
    std::fputc('\f', f);
    sqlite3_finalize(h);
    sqlite3_finalize(q);
}

// Adds up the tax of incoming documents by tariff. Tariffs print in the order they are first met,
// so the sort by date, entry and line number decides the order of the rows as well as the order of
// the additions.
void sq_tax_summary(Sql& s, std::FILE* f) {
    sqlite3_stmt* q = prepare(s.db, "SELECT t.kol, t.cijena, t.zt, t.rabat, t.marza, t.porez, t.pp, t.tbr FROM faktur h "
                                    "JOIN trans t ON t.tip = h.tip AND t.br = h.br WHERE h.tip = 'U' "
                                    "ORDER BY h.dkey, h.id, t.rbr");
    struct Slot {
        double tariff, tax, fixed, total;
    };
    std::vector<Slot> slots;
    while (sqlite3_step(q) == SQLITE_ROW) {
        const DocumentAmounts a = amounts(q);
        // Column 7 stands after the seven that amounts() reads, so the same helper serves this
        // longer query.
        const double tariff = sqlite3_column_double(q, 7);
        Slot* hit = nullptr;
        for (Slot& sl : slots)
            if (sl.tariff == tariff) hit = &sl;
        if (hit != nullptr) {
            hit->total += a.x;
            hit->fixed += a.fixed;
            hit->tax += a.tax;
        } else if (slots.size() < 50) {
            slots.push_back({tariff, a.tax, a.fixed, a.x});
        }
    }
    sqlite3_finalize(q);
    rowf(f, "\n   Prikaz poreza na promet\n\n");
    for (const Slot& sl : slots)
        rowf(f, "  Tar: %-4.2lf %10.2lf +%10.2lf =%10.2lf\n", sl.tariff, sl.tax, sl.fixed, sl.total);
    std::fputc('\f', f);
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number gives 0, and the benchmark then runs with articles but no
    // documents.
    const int documents = argc > 1 ? std::atoi(argv[1]) : 100000;
    char tmpl[] = "/tmp/knjiga-bench-reports-XXXXXX";
    const char* dir = ::mkdtemp(tmpl);
    if (dir == nullptr) return 1;
    // Comes before the store and the database are created, because both are given relative paths.
    // The name from mkdtemp is absolute, so it still leads to the directory when it is removed at
    // the end.
    if (::chdir(dir) != 0) return 1;  // the reports' disk files land here

    std::printf("%d articles, %d documents, %d lines\n", kArticles, documents, documents * kLinesPerDocument);
    const Data data = make_data(documents);
    Program program(".");
    // Creating the store's files lies outside the measured load, and so does creating the SQLite
    // tables below.
    auto t0 = Clock::now();
    program.load(data);
    std::printf("load: store %.2f s", seconds_since(t0));
    Sql sq("bench.sqlite");
    t0 = Clock::now();
    sq.load(data);
    std::printf(", SQLite %.2f s\n\n", seconds_since(t0));

    // Pairs a report with its SQLite counterpart. The first letter of the name goes into both
    // output file names, "a stanje" giving st_a.txt and sq_a.txt, so each case needs a letter of
    // its own. dob_pot fills the partner field of the window, and keys is what a user would type
    // during the report.
    struct Case {
        const char* name;
        std::function<int(StockArea&)> report;
        std::function<void(std::FILE*)> sqlite;
        std::string dob_pot, keys;
    };
    const std::string chosen = article_name(kTurnoverArticle);
    const std::vector<Case> cases = {
        {"a stanje", [](StockArea& a) { return a.reports().p_skl(); }, [&](std::FILE* f) { sq_article_list(sq, f, 0); }, "", ""},
        {"b artikl", [](StockArea& a) { return a.reports().p_prm_art(); }, [&](std::FILE* f) { sq_article_turnover(sq, f); },
         "", chosen + "<End><Enter>"},
        {"c dobav", [](StockArea& a) { return a.reports().p_prm_dob(); }, [&](std::FILE* f) { sq_partner(sq, f, true); },
         kPartnerFilter, ""},
        {"d potros", [](StockArea& a) { return a.reports().p_prm_pot(); }, [&](std::FILE* f) { sq_partner(sq, f, false); },
         kPartnerFilter, ""},
        {"e sklad", [](StockArea& a) { return a.reports().p_prm_ars(); }, [&](std::FILE* f) { sq_article_list(sq, f, 1); }, "", ""},
        {"f nabavna", [](StockArea& a) { return a.reports().p_nab_lst(); }, [&](std::FILE* f) { sq_article_list(sq, f, 2); }, "", ""},
        {"g trg", [](StockArea& a) { return a.trade_book().p_trg(); }, [&](std::FILE* f) { sq_trade_book(sq, f); }, "", ""},
        {"h porez", [](StockArea& a) { return a.trade_book().p_prm_prz(); }, [&](std::FILE* f) { sq_tax_summary(sq, f); }, "", ""},
    };
    std::printf("| report | store s | SQLite s | ratio | same output |\n|---|---|---|---|---|\n");
    int differ = 0;
    for (const Case& c : cases) {
        const std::string out = std::string("st_") + c.name[0] + ".txt";
        const double ts = program.run(c.report, out, c.dob_pot, c.keys);
        const std::string sq_out = std::string("sq_") + c.name[0] + ".txt";
        // The SQLite time includes opening and closing the file, as the program's time starts when
        // the report asks for its destination.
        t0 = Clock::now();
        std::FILE* f = std::fopen(sq_out.c_str(), "wb");
        c.sqlite(f);
        std::fclose(f);
        const double tq = seconds_since(t0);
        // Compared after both times are taken, so reading the files back counts for neither side.
        const bool same = slurp(out) == slurp(sq_out);
        if (!same) ++differ;
        std::printf("| %s | %.4f | %.4f | %.1fx | %s |\n", c.name, ts, tq, tq / ts, same ? "yes" : "NO");
    }
    std::error_code ec;
    // With an error code the removal does not throw, so a directory that cannot be deleted does
    // not change the result. The exit status depends only on whether the outputs agreed.
    std::filesystem::remove_all(dir, ec);
    return differ == 0 ? 0 : 1;
}
