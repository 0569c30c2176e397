// Benchmark of the document work against SQLite 3: with 100,000 documents
// of 10 lines and 10,000 articles on file, (a) saving a 60-line output
// document - the header, each line written and its stock card read by name,
// changed and written back, all in one transaction - and (b) showing a
// document: its header by type and number and its lines in line order,
// each valued. SQLite keeps the same records as rows (the record bytes and
// the key columns, the same indexes) and does the same reads and writes in
// one transaction per save. Both sides run the same line arithmetic.
// Not a test: it prints timings and the ratios SQLite time / store time
// (above 1 means the store is faster), with durable commits (the store
// syncs, SQLite WAL with synchronous=FULL) and without (no syncs either).
// With KNJIGA_BENCH_DB (see bench_server.h) the same store on PostgreSQL
// too, the files copied in as `knjiga baza uvoz` does: its times, the
// ratio server / files and the round trips of each operation.
//   bench_documents [documents]
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/record_buffer.h"
#include "stock/posting.h"
#include "stock/pricing.h"
#include "store/file_defs.h"
#include "bench_server.h"
#include "bench_sqlite.h"
#include "store/isam.h"
#include "store/pg_copy.h"
#include "store/key_value.h"
#include "store/records.h"

namespace {

using namespace knjiga;
using namespace knjiga::bench;

// Each line's article number is drawn below kArticles, and card_record makes a card for every
// number from 0 to 9999, so a line always names a card that exists. Both saves end the program
// when a card is not found.
constexpr int kArticles = 10000;
constexpr int kLinesPerDocument = 10;
// The line number is stored in a single byte of the record, so this has to stay at 255 or less.
constexpr int kSaveLines = 60;

// Folds the names that SQLite keeps in its key columns. What is stored and what is looked up must
// both pass through here, or the card lookup in Sqlite::save finds nothing. The cast to unsigned
// char is needed because toupper is undefined for negative char values.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The same number always gives the same text, which is what ties a line to its card: 7 gives
// "Artikl broj 00007" on both.
std::string article_name(int i) {
    char b[48];
    std::snprintf(b, sizeof b, "Artikl broj %05d", i);
    return b;
}

// Right-aligned in seven columns, padded with spaces, so that text order is number order: 42
// becomes five spaces and "42". A number of eight digits would come out longer and break both that
// order and the 8-byte prefix in Store::show.
std::string number7(long n) {
    char b[16];
    std::snprintf(b, sizeof b, "%7ld", n);
    return b;
}

// The documents on file: type I or U alternately, numbered per type.
struct Doc {
    // The date is kept as DDMMYY text; add_header turns it round for its date key.
    std::string type, number, firma, date;
};

// Type and number depend on i alone: 0 gives I 1, 1 gives U 1, 2 gives I 2. Partner and date come
// from the generator, so they depend on how many values were drawn before. The show part of main
// relies on this difference.
Doc make_doc(int i, std::mt19937& rng) {
    Doc d;
    d.type = i % 2 ? "U" : "I";
    d.number = number7(i / 2 + 1);
    char b[40];
    std::snprintf(b, sizeof b, "PARTNER %04u", static_cast<unsigned>(rng() % 1000));
    d.firma = b;
    // Days stop at 28 so that the date exists in every month; the years run from 24 to 26.
    std::snprintf(b, sizeof b, "%02u%02u%02u", 1 + static_cast<unsigned>(rng() % 28),
                  1 + static_cast<unsigned>(rng() % 12), static_cast<unsigned>(rng() % 3 + 24));
    d.date = b;
    return d;
}

// Type and number are copied from the Doc exactly as they stand, padding included, since show
// looks the header up by the same two texts.
RecordBuffer header_record(const Doc& d) {
    RecordBuffer h(find_record("faktur"));
    h.set_text("f_firma", d.firma);
    h.set_text("f_tip", d.type);
    h.set_text("f_br", d.number);
    h.set_text("f_date", d.date);
    h.set_text("f_rem", "Racun za benchmark");
    return h;
}

// Repeats the document's type, number, date and partner in the line, so that a line can be found
// by its own keys without its header. The caller draws the article; quantity and price are drawn
// here, which moves the shared generator on.
RecordBuffer line_record(const Doc& d, int rbr, int article, std::mt19937& rng) {
    RecordBuffer t(find_record("trans"));
    t.set_text("t_artikl", article_name(article));
    t.set_text("t_tip", d.type);
    t.set_text("t_br", d.number);
    t.set_text("t_date", d.date);
    t.set_text("t_firma", d.firma);
    t.set_text("t_jm", "KOM");
    t.set_number("t_kol", 1 + rng() % 20);
    // Prices run from 0.00 to 99.99: a draw of 1234 gives 12.34.
    t.set_number("t_cijena", (rng() % 10000) / 100.0);
    t.set_number("t_porez", 22);
    t.set_number("t_marza", 10);
    // Written straight into the record as one raw byte rather than through set_number.
    // Sqlite::add_line reads the same byte back for its rbr column.
    t.data()[t.desc().find("t_rbr")->offset] = static_cast<unsigned char>(rbr);
    return t;
}

// Name and code both contain i, so both are unique, as the unique indexes s1 and s2 on the SQLite
// side demand.
RecordBuffer card_record(int i) {
    RecordBuffer a(find_record("sklad"));
    a.set_text("s_artikl", article_name(i));
    char code[16];
    std::snprintf(code, sizeof code, "A%05d", i);
    a.set_text("s_artikl_cdl", code);
    a.set_text("s_jm", "KOM");
    a.set_number("s_kol", 100000);
    a.set_number("s_mcijena", 50);
    a.set_number("s_scijena", 40);
    return a;
}

// --- the store ------------------------------------------------------------------------

struct Store {
    // The file numbers are read from this object's own defs, so the create and open calls take
    // references to its elements, not copies.
    Isam isam;
    std::vector<FileDef> defs = make_file_defs();
    explicit Store(const std::string& dir) : isam(dir) {
        check(isam.isam_init(6, kIsamFileNumbers, 16), "init");
        for (int pos : {kSklad, kFaktur, kTrans}) {
            FileDef& d = defs[static_cast<std::size_t>(pos)];
            check(isam.isam_create_files(d), "create");
        }
    }
    // The same files on a server (copied in already).
    explicit Store(const BenchDatabase& db, const std::string& options = "") : isam(".") {
        // The connection comes first, and a failure ends the program there, so init and open never
        // go on without the server.
        db.connect(isam, options);
        check(isam.isam_init(6, kIsamFileNumbers, 16), "init");
        for (int pos : {kSklad, kFaktur, kTrans}) check(isam.isam_open_files(defs[static_cast<std::size_t>(pos)]), "open");
    }
    // The number of the data file. Adding n to it addresses the file's n-th key, as in
    // file(kSklad) + 1 for the card by name.
    int file(int pos) const { return defs[static_cast<std::size_t>(pos)].file_no; }

    // One save: header, then each line written and its card posted.
    void save(const RecordBuffer& header, const std::vector<RecordBuffer>& lines, RecordBuffer& card) {
        // One buffer serves all the card lookups of the save, hence the memset before each key is
        // built.
        unsigned char key[kMaxKeyLength + 4];
        // Everything up to the commit is one transaction: the header, 60 lines and 60 card updates
        // for a document of kSaveLines lines.
        check(isam.isam_begin(), "begin");
        check(isam.isam_add(file(kFaktur), header), "header");
        for (const RecordBuffer& line : lines) {
            check(isam.isam_add(file(kTrans), line), "line");
            // The card buffer first serves as a search record: emptied, given just the name, and
            // turned into a key. The lookup then fills the same buffer with the card found.
            card.clear();
            card.set_text("s_artikl", line.text("t_artikl"));
            // Clears what the previous line's key left behind, so that no old byte can take part
            // in the comparison.
            std::memset(key, 0, sizeof key);
            isam.isam_make_key(file(kSklad) + 1, card.data(), key);
            check(isam.isam_get_eq(file(kSklad) + 1, key, card), "card");
            // Sqlite::save makes this call with the same arguments, so the arithmetic weighs
            // equally on both sides.
            apply_line_to_card(card, line_figures(line), -1, false, 1);
            // The rewrite is given no key or position, so it has to follow the lookup of the same
            // card directly. Articles are drawn independently and one document can name an article
            // twice; the second line must then start from the card the first one wrote, which is
            // why the cards are not read ahead.
            check(isam.isam_rewrite(file(kSklad), card), "card rewrite");
        }
        check(isam.isam_commit(), "commit");
    }
    // Showing: the header by type and number, its lines in order.
    double show(const Doc& d, RecordBuffer& header, RecordBuffer& line) {
        unsigned char key[kMaxKeyLength + 4] = {};
        header.clear();
        header.set_text("f_tip", d.type);
        header.set_text("f_br", d.number);
        // Key 3 of the header file is the one by type and number, the counterpart of index f3 in
        // SQLite.
        isam.isam_make_key(file(kFaktur) + 3, header.data(), key);
        check(isam.isam_get_eq(file(kFaktur) + 3, key, header), "show header");
        line.clear();
        line.set_text("t_tip", d.type);
        line.set_text("t_br", d.number);
        std::memset(key, 0, sizeof key);
        isam.isam_make_key(file(kTrans) + 1, line.data(), key);
        double sum = 0;
        // The prefix of 8 bytes is the type (1) and the number (7). The line number that follows
        // in the key is left out of the match, so the set holds all lines of the document, in line
        // order.
        int rc = isam.isam_get_ge_prefix(file(kTrans) + 1, key, line, 8);
        while (rc == 0) {
            sum += line_value(line_figures(line));
            // Any code other than 0 ends the loop; a document without lines gives a sum of 0.
            rc = isam.isam_next_in_set(file(kTrans) + 1, line);
        }
        // The sum is returned so that main can compare the sides and the reads cannot be optimised
        // away.
        return sum;
    }
};

// --- SQLite ---------------------------------------------------------------------------

void step_done(sqlite3_stmt* st, const char* what) {
    // For statements that return no rows. The reset makes the statement ready for new values;
    // SQLite refuses to bind to one that has been stepped and not reset.
    if (sqlite3_step(st) != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite: %s failed\n", what);
        std::exit(1);
    }
    sqlite3_reset(st);
}

// Owns the connection and seven statements prepared once, so that the timings hold no SQL parsing
// apart from BEGIN and COMMIT. The add functions serve both the load and the saves and leave the
// transaction to their caller.
struct Sqlite {
    sqlite3* db = nullptr;
    sqlite3_stmt *ins_header, *ins_line, *ins_card, *get_card, *put_card, *get_header, *get_lines;

    explicit Sqlite(const std::string& path) {
        std::filesystem::remove(path);
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::exit(1);
        // Only a starting point: main changes the synchronous setting for the load and again for
        // each kind of save.
        sqlite_strongest(db, true);
        sql(db, "CREATE TABLE sklad(name TEXT, code TEXT, rec BLOB)");
        sql(db, "CREATE UNIQUE INDEX s1 ON sklad(name)");
        sql(db, "CREATE UNIQUE INDEX s2 ON sklad(code)");
        sql(db, "CREATE TABLE faktur(tip TEXT, firma TEXT, dkey TEXT, br TEXT, rec BLOB)");
        sql(db, "CREATE INDEX f1 ON faktur(tip, firma)");
        sql(db, "CREATE INDEX f2 ON faktur(tip, dkey)");
        // Serves get_header, and being unique it also makes a save fail when a document number of
        // the same type is used twice.
        sql(db, "CREATE UNIQUE INDEX f3 ON faktur(tip, br)");
        sql(db, "CREATE TABLE trans(tip TEXT, br TEXT, rbr INTEGER, artikl TEXT, firma TEXT, rec BLOB)");
        // With rbr as the last column, get_lines can read its rows in line order from the index
        // without sorting.
        sql(db, "CREATE INDEX t1 ON trans(tip, br, rbr)");
        sql(db, "CREATE INDEX t2 ON trans(tip, artikl)");
        sql(db, "CREATE INDEX t3 ON trans(tip, firma, artikl)");
        // The statements are compiled against the tables, so they can be prepared only once the
        // tables exist.
        ins_header = prepare(db, "INSERT INTO faktur VALUES(?,?,?,?,?)");
        ins_line = prepare(db, "INSERT INTO trans VALUES(?,?,?,?,?,?)");
        ins_card = prepare(db, "INSERT INTO sklad VALUES(?,?,?)");
        // The rowid is fetched along with the record so that the update can go straight to the
        // row, without a second search by name.
        get_card = prepare(db, "SELECT rowid, rec FROM sklad WHERE name = ?");
        put_card = prepare(db, "UPDATE sklad SET rec = ? WHERE rowid = ?");
        get_header = prepare(db, "SELECT rec FROM faktur WHERE tip = ? AND br = ?");
        get_lines = prepare(db, "SELECT rec FROM trans WHERE tip = ? AND br = ? ORDER BY rbr");
    }
    ~Sqlite() {
        // All statements have to be finalized before the close; sqlite3_close refuses with
        // SQLITE_BUSY while one is left.
        for (sqlite3_stmt* st : {ins_header, ins_line, ins_card, get_card, put_card, get_header, get_lines})
            sqlite3_finalize(st);
        sqlite3_close(db);
    }

    void add_card(const RecordBuffer& a) {
        const std::string name = upper(a.text("s_artikl")), code = a.text("s_artikl_cdl");
        sqlite3_bind_text(ins_card, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins_card, 2, code.c_str(), -1, SQLITE_TRANSIENT);
        // SQLITE_STATIC makes no copy, so the record must stay unchanged until the statement has
        // run, which happens on the next line. The short texts are copied with SQLITE_TRANSIENT.
        sqlite3_bind_blob(ins_card, 3, a.data(), static_cast<int>(a.size()), SQLITE_STATIC);
        step_done(ins_card, "card");
    }
    void add_header(const RecordBuffer& h) {
        const std::string tip = h.text("f_tip"), firma = upper(h.text("f_firma")), br = h.text("f_br");
        const std::string d = h.text("f_date");
        // Turns DDMMYY into YYMMDD so that text order is date order: "150326" becomes "260315". A
        // text of any other length is kept as it is.
        const std::string dkey = d.size() == 6 ? d.substr(4, 2) + d.substr(2, 2) + d.substr(0, 2) : d;
        sqlite3_bind_text(ins_header, 1, tip.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins_header, 2, firma.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins_header, 3, dkey.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins_header, 4, br.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(ins_header, 5, h.data(), static_cast<int>(h.size()), SQLITE_STATIC);
        step_done(ins_header, "header");
    }
    void add_line(const RecordBuffer& t) {
        const std::string tip = t.text("t_tip"), br = t.text("t_br");
        const std::string artikl = upper(t.text("t_artikl")), firma = upper(t.text("t_firma"));
        sqlite3_bind_text(ins_line, 1, tip.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins_line, 2, br.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(ins_line, 3, t.data()[t.desc().find("t_rbr")->offset]);
        sqlite3_bind_text(ins_line, 4, artikl.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins_line, 5, firma.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(ins_line, 6, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
        step_done(ins_line, "line");
    }
    // The same steps in the same order as Store::save, with the same card buffer handed in by
    // main.
    void save(const RecordBuffer& header, const std::vector<RecordBuffer>& lines, RecordBuffer& card) {
        sql(db, "BEGIN");
        add_header(header);
        for (const RecordBuffer& line : lines) {
            add_line(line);
            const std::string name = upper(line.text("t_artikl"));
            sqlite3_bind_text(get_card, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(get_card) != SQLITE_ROW) std::exit(1);
            const sqlite3_int64 rowid = sqlite3_column_int64(get_card, 0);
            // The pointer to the blob is valid only until the statement is stepped or reset, so
            // the copy has to come before the reset. The length is the smaller of the record and
            // the blob, which keeps the copy inside both.
            std::memcpy(card.data(), sqlite3_column_blob(get_card, 1),
                        std::min<std::size_t>(card.size(), static_cast<std::size_t>(sqlite3_column_bytes(get_card, 1))));
            sqlite3_reset(get_card);
            apply_line_to_card(card, line_figures(line), -1, false, 1);
            // Bound without a copy: card must not change between here and the step, and the next
            // line of the document overwrites it only after that.
            sqlite3_bind_blob(put_card, 1, card.data(), static_cast<int>(card.size()), SQLITE_STATIC);
            sqlite3_bind_int64(put_card, 2, rowid);
            step_done(put_card, "card update");
        }
        sql(db, "COMMIT");
    }
    double show(const Doc& d, RecordBuffer& header, RecordBuffer& line) {
        sqlite3_bind_text(get_header, 1, d.type.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(get_header, 2, d.number.c_str(), -1, SQLITE_TRANSIENT);
        // A document that is not on file ends the program, as the check on the header lookup does
        // in Store::show.
        if (sqlite3_step(get_header) != SQLITE_ROW) std::exit(1);
        std::memcpy(header.data(), sqlite3_column_blob(get_header, 0), header.size());
        sqlite3_reset(get_header);
        sqlite3_bind_text(get_lines, 1, d.type.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(get_lines, 2, d.number.c_str(), -1, SQLITE_TRANSIENT);
        double sum = 0;
        while (sqlite3_step(get_lines) == SQLITE_ROW) {
            std::memcpy(line.data(), sqlite3_column_blob(get_lines, 0), line.size());
            sum += line_value(line_figures(line));
        }
        sqlite3_reset(get_lines);
        return sum;
    }
};

struct Row {
    // Points to the text and does not own it; the names passed in are string literals.
    const char* name;
    // Seconds per operation; they become milliseconds only when printed.
    double store, sqlite;
    double server = 0;  // 0: not run
    double trips = 0;   // the server's round trips per operation
    double store_syncs = -1, sqlite_syncs = -1;  // per save (-1: not a save)
};

}  // namespace

int main(int argc, char** argv) {
    // Never fewer than 1000 documents. Text that is not a number is read as 0 and so gives 1000
    // too.
    const int docs = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 100000;
    // mkdtemp writes the final name into this array, so it must be a modifiable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/knjiga_bench_docs_XXXXXX";
    const char* dir_c = ::mkdtemp(tmpl);
    if (dir_c == nullptr) return 1;
    const std::string dir = dir_c;
    std::printf("%d documents of %d lines, %d articles\n", docs, kLinesPerDocument, kArticles);

    Store store(dir);
    Sqlite lite(dir + "/bench.sqlite");
    // These three buffers are shared by all sides; every save and show overwrites what the one
    // before left in them.
    RecordBuffer card(find_record("sklad")), header(find_record("faktur")), line(find_record("trans"));

    // Loading, not timed against each other: the store without syncs, SQLite
    // in one transaction.
    {
        const auto t = Clock::now();
        store.isam.isam_set_sync(false);
        sql(lite.db, "PRAGMA synchronous=OFF");
        sql(lite.db, "BEGIN");
        for (int i = 0; i < kArticles; ++i) {
            // Each record is built once and handed to both sides, so they hold the same bytes.
            const RecordBuffer a = card_record(i);
            check(store.isam.isam_add(store.file(kSklad), a), "load card");
            lite.add_card(a);
        }
        // A fixed seed, so that each run loads the same data.
        std::mt19937 rng(7);
        for (int i = 0; i < docs; ++i) {
            const Doc d = make_doc(i, rng);
            const RecordBuffer h = header_record(d);
            check(store.isam.isam_add(store.file(kFaktur), h), "load header");
            lite.add_header(h);
            for (int r = 1; r <= kLinesPerDocument; ++r) {
                const RecordBuffer l = line_record(d, r, static_cast<int>(rng() % kArticles), rng);
                check(store.isam.isam_add(store.file(kTrans), l), "load line");
                lite.add_line(l);
            }
        }
        sql(lite.db, "COMMIT");
        // What the load left in memory reaches the files before the first
        // timed save (the store's index nodes written back, one begin and
        // commit, as at the start of every transaction), and both sides'
        // files reach the disk.
        check(store.isam.isam_begin(), "begin");
        check(store.isam.isam_commit(), "commit");
        sql(lite.db, "PRAGMA wal_checkpoint(TRUNCATE)");
        ::sync();
        std::printf("loaded in %.1f s\n", seconds_since(t));
    }
    // The server: the three files copied into a database of their own.
    BenchDatabase db("documents");
    // `quick`: commits that do not wait for the server's log to reach its
    // disk (synchronous_commit=off), against the store without syncs.
    std::unique_ptr<Store> server, quick;
    if (db.ok()) {
        // The import reads the directory, so the store lets go of its files first; they are opened
        // again below, before the timed saves.
        check(store.isam.isam_close_all(), "close");
        std::string why;
        const auto t = Clock::now();
        std::vector<FileDef> three;
        // The import gets definitions of its own and leaves those in store.defs for the reopening.
        for (int pos : {kSklad, kFaktur, kTrans}) three.push_back(make_file_defs()[static_cast<std::size_t>(pos)]);
        if (pg_import_directory(db.conninfo(), dir, three, &why) != 0) {
            std::fprintf(stderr, "server: %s\n", why.c_str());
            return 1;
        }
        std::printf("copied to the server in %.1f s\n", seconds_since(t));
        for (int pos : {kSklad, kFaktur, kTrans}) check(store.isam.isam_open_files(store.defs[static_cast<std::size_t>(pos)]), "open");
        server = std::make_unique<Store>(db);
        quick = std::make_unique<Store>(db, "options='-c synchronous_commit=off'");
    } else {
        std::printf("PostgreSQL: not run (set KNJIGA_BENCH_DB to a server's connection string)\n");
    }

    std::vector<Row> rows;
    long next_number = docs / 2 + 10;
    std::mt19937 rng(11);
    // Builds all documents before any clock starts, then saves the same documents on each side in
    // turn, so that only the saving is timed.
    auto saves = [&](const char* name, bool durable, int count) {
        store.isam.isam_set_sync(durable);
        sql(lite.db, durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
        std::vector<std::pair<RecordBuffer, std::vector<RecordBuffer>>> work;
        for (int i = 0; i < count; ++i) {
            Doc d{"I", number7(next_number++), "KUPAC BENCH", "150326"};
            std::vector<RecordBuffer> ls;
            for (int r = 1; r <= kSaveLines; ++r) ls.push_back(line_record(d, r, static_cast<int>(rng() % kArticles), rng));
            work.emplace_back(header_record(d), std::move(ls));
        }
        auto t = Clock::now();
        // The counter covers the whole process, so its growth is read separately around each side.
        // The server syncs in its own process and is not counted.
        long before = syncs;
        for (const auto& [h, ls] : work) store.save(h, ls, card);
        const double s_store = seconds_since(t) / count;
        const double y_store = static_cast<double>(syncs - before) / count;
        t = Clock::now();
        before = syncs;
        for (const auto& [h, ls] : work) lite.save(h, ls, card);
        const double s_lite = seconds_since(t) / count;
        const double y_lite = static_cast<double>(syncs - before) / count;
        Row row{name, s_store, s_lite};
        row.store_syncs = y_store;
        row.sqlite_syncs = y_lite;
        if (server) {
            // Both stores work on the same database and differ in the commit setting of their
            // connection. It is a copy of the files, so the numbers just saved there are still
            // free here.
            Store& on = durable ? *server : *quick;
            const long trips = round_trips(on.isam);
            t = Clock::now();
            for (const auto& [h, ls] : work) on.save(h, ls, card);
            row.server = seconds_since(t) / count;
            row.trips = static_cast<double>(round_trips(on.isam) - trips) / count;
        }
        rows.push_back(row);
    };
    // Fewer documents for the durable run, as each save there waits for the disk; both results are
    // averages per save.
    saves("save a 60-line output document, durable commit", true, 50);
    saves("save a 60-line output document, no syncs", false, 500);

    {
        const int shows = 20000;
        std::vector<Doc> pick;
        std::mt19937 r2(7);
        std::vector<Doc> all;
        all.reserve(static_cast<std::size_t>(docs));
        // Rebuilds the list of loaded documents. Partners and dates differ from those on file,
        // because the load also drew values for the lines in between, but show uses just type and
        // number, which follow from i. The 60-line documents saved above are not in the list, so
        // each one shown has 10 lines.
        for (int i = 0; i < docs; ++i) all.push_back(make_doc(i, r2));
        for (int i = 0; i < shows; ++i) pick.push_back(all[rng() % all.size()]);
        // The store's sums are added and SQLite's subtracted, so equal results leave 0 apart from
        // rounding. That is why the check below allows 1e-3.
        double sink = 0;
        auto t = Clock::now();
        for (const Doc& d : pick) sink += store.show(d, header, line);
        const double s_store = seconds_since(t) / shows;
        t = Clock::now();
        for (const Doc& d : pick) sink -= lite.show(d, header, line);
        const double s_lite = seconds_since(t) / shows;
        Row row{"show a document with its 10 lines", s_store, s_lite};
        if (server) {
            const long trips = round_trips(server->isam);
            t = Clock::now();
            for (const Doc& d : pick) sink -= server->show(d, header, line);
            row.server = seconds_since(t) / shows;
            row.trips = static_cast<double>(round_trips(server->isam) - trips) / shows;
            // Not timed: the server's sums were subtracted without a counterpart, and a second
            // pass over the files brings the total back to 0.
            for (const Doc& d : pick) sink += store.show(d, header, line);  // files - server: 0
        }
        rows.push_back(row);
        if (sink > 1e-3 || sink < -1e-3) std::printf("(the two sides differ: %g)\n", sink);
    }

    std::printf("\n%-50s %12s %12s %8s %14s\n", "workload (per operation)", "store ms", "SQLite ms", "ratio",
                "syncs per save");
    for (const Row& r : rows) {
        // SQLite's time over the store's: 3 ms against 1.5 ms prints 2.00x.
        std::printf("%-50s %12.4f %12.4f %7.2fx", r.name, r.store * 1e3, r.sqlite * 1e3, r.sqlite / r.store);
        if (r.store_syncs >= 0) std::printf(" %6.2f %6.2f", r.store_syncs, r.sqlite_syncs);
        std::printf("\n");
    }
    // The ratio here is the other way round, server time over file time, so above 1 means that the
    // server is slower.
    if (server) {
        std::printf("\n%-50s %12s %12s %8s %12s\n", "on PostgreSQL (per operation)", "store ms", "server ms",
                    "ratio", "round trips");
        for (const Row& r : rows)
            std::printf("%-50s %12.4f %12.4f %7.1fx %12.1f\n", r.name, r.store * 1e3, r.server * 1e3,
                        r.server / r.store, r.trips);
        std::printf("(ratio = server time / store time; goal: a save under 2 ms; without syncs the\n"
                    " server's commits do not wait for its log: synchronous_commit=off)\n");
        // Both connections are closed before db goes out of scope and drops the database.
        server->isam.isam_close_all();
        quick->isam.isam_close_all();
    }
    store.isam.isam_close_all();
    // The SQLite file is still open here; on Linux it can be removed all the same and disappears
    // when lite closes it.
    std::filesystem::remove_all(dir);
    return 0;
}
