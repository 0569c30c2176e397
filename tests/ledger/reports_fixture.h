/*
 * Builds a small ledger on disk for each test and leaves the tests to choose which parts of it to
 * fill. SetUp makes the test directory the working directory and plugs in the partner cards; the
 * seeding methods then write accounts, postings and vouchers as records, and start() comes last.
 * Chart totals and postings are written separately, so a report that adds up postings can be told
 * from one that prints stored totals. A test opens the report window, sets its filters, runs a
 * report through the shared reference and reads the file it left behind.
 */
#pragma once
// The ledger's reports on a small fixture: a chart with a synthetic
// account, analytic and private accounts in three classes; four vouchers
// with ten postings, partners on account 120 (one of them without an
// address-book card); and the report window fizvjest open.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "ledger_fixture.h"

namespace knjiga::test {

// The address book as the ledger sees it: a few cards by code.
class FakePartners final : public PartnerLookup {
public:
    struct Card {
        std::string name, adr1, adr2, racun;
    };
    std::map<std::string, Card> cards;

    int lookup_partner(const PartnerFields&, int) override { return 0; }
    int check_partner_code(std::string* code) override { return cards.count(*code) ? 0 : -1; }
    int choose_partner(RecordBuffer*) override { return -1; }
    // The code must match a key exactly, so "1" does not find "000001"; padding has to happen
    // before the call. An unknown code returns 101 and leaves the caller's record as it was.
    int partner_by_code(std::string_view code, RecordBuffer* card) override {
        auto it = cards.find(std::string(code));
        if (it == cards.end()) return 101;
        card->clear();
        card->set_text("k_kupdob_cd", code);
        card->set_text("k_kupdob", it->second.name);
        card->set_text("k_adr1", it->second.adr1);
        card->set_text("k_adr2", it->second.adr2);
        card->set_text("k_racun", it->second.racun);
        return 0;
    }
};

struct ChartAccount {
    std::string konto, tip, naziv, opis;
    // Debit and credit totals as stored on the account; the pg_ pair goes to s_dug_pg and
    // s_pot_pg, the opening amounts.
    double dug, pot, pg_dug, pg_pot;
};

struct Line {
    std::string ntip, nalog, date;
    int rbr;
    std::string konto, opis, kupdob, valuta;
    double dug, pot;
};

// The current totals agree with kLines and must be changed together with them: account 120 has
// 500.00 + 250.50 + 40.00 = 790.50 debit and 1000.00 credit. Account 220 has no postings and
// closes class 2.
inline const std::vector<ChartAccount> kChart = {
    {"1", "S", "IMOVINA", "Sinteticki konto imovine", 0, 0, 0, 0},
    {"100", "A", "BLAGAJNA", "", 1000.00, 250.50, 50.00, 0},
    {"120", "A", "KUPCI U ZEMLJI", "", 790.50, 1000.00, 200.00, 0},
    {"150", "P", "PRIVATNI RACUN", "", 77.00, 0, 0, 0},
    {"200", "A", "DOBAVLJACI", "", 0, 300.00, 0, 300.00},
    {"220", "P", "PRIVATNI DUG", "", 0, 0, 0, 0},
    {"400", "A", "PRIHODI I TROSKOVI POSLOVANJA", "", 300.00, 500.00, 0, 0},
};

// Dates are ddmmyy. Vouchers 1 and 2 balance; voucher 3 has 377.00 debit against 300.00 credit,
// and voucher 4 has 290.50 against 250.50.
inline const std::vector<Line> kLines = {
    {"N", "0000001", "050126", 1, "100", "Polog gotovine", "", "", 1000.00, 0},
    {"N", "0000001", "050126", 2, "120", "Naplata ALFA", "000001", "", 0, 1000.00},
    {"N", "0000002", "100126", 1, "120", "Racun 2", "000003", "200126", 500.00, 0},
    {"N", "0000002", "100126", 2, "400", "Prihod od prodaje", "", "", 0, 500.00},
    {"N", "0000003", "150226", 1, "200", "Racun dobavljaca", "000004", "010326", 0, 300.00},
    {"N", "0000003", "150226", 2, "400", "Trosak materijala", "", "", 300.00, 0},
    {"N", "0000003", "150226", 3, "150", "Privatno", "", "", 77.00, 0},
    {"N", "0000004", "010326", 1, "120", "Racun 4", "000001", "", 250.50, 0},
    {"N", "0000004", "010326", 2, "100", "Isplata", "", "", 0, 250.50},
    {"N", "0000004", "010326", 3, "120", "Racun 5", "000004", "", 40.00, 0},
};

class ReportsFixture : public LedgerFixture {
protected:
    void SetUp() override {
        LedgerFixture::SetUp();
        // Reports name their files relative to the working directory.
        home_ = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        lookups.partner = &partners;
        config.set_c_naziv("KNJIGOVODSTVO TEST d.o.o.");
        // Partner 000003, used by voucher 2, gets no card, so looking it up takes the 101 path.
        partners.cards["000001"] = {"ALFA d.o.o.", "Ilica 1", "ZAGREB", "2360000-1101234567"};
        partners.cards["000004"] = {"DELTA INZENJERING", "Korzo 5", "RIJEKA", "2400000-5"};
    }
    void TearDown() override {
        // The working directory is process-wide, so it is put back for whatever test runs next.
        std::filesystem::current_path(home_);
        LedgerFixture::TearDown();
    }
    // A failed ASSERT returns from this helper only; the calling test goes on.
    void seed_chart(const std::vector<ChartAccount>& chart = kChart) {
        for (const ChartAccount& a : chart) {
            RecordBuffer r(find_record("fsklad"));
            r.set_text("s_konto", a.konto);
            r.set_text("s_tip", a.tip);
            r.set_text("s_naziv", a.naziv);
            r.set_text("s_opis", a.opis);
            r.set_number("s_dug", a.dug);
            r.set_number("s_pot", a.pot);
            r.set_number("s_dug_pg", a.pg_dug);
            r.set_number("s_pot_pg", a.pg_pot);
            ASSERT_EQ(isam.isam_add(file(kFsklad), r), 0) << a.konto;
        }
    }
    static RecordBuffer posting(const Line& l) {
        RecordBuffer r(find_record("ftrans"));
        r.set_text("t_ntip", l.ntip);
        r.set_text("t_nalog", l.nalog);
        r.set_text("t_date", l.date);
        r.set_integer("t_rbr", l.rbr);
        r.set_text("t_konto", l.konto);
        r.set_text("t_opis", l.opis);
        r.set_text("t_kupdob_cd", l.kupdob);
        r.set_text("t_valuta", l.valuta);
        r.set_number("t_dug", l.dug);
        r.set_number("t_pot", l.pot);
        return r;
    }
    // Adds to what is already stored, so a test can append its own postings after seed_all.
    void seed_lines(const std::vector<Line>& lines = kLines) {
        for (const Line& l : lines) ASSERT_EQ(isam.isam_add(file(kFtrans), posting(l)), 0) << l.nalog;
    }
    void seed_all() {
        seed_chart();
        seed_lines();
        add_vouchers({{"N", "0000001", "050126"},
                      {"N", "0000002", "100126"},
                      {"N", "0000003", "150226", "Primka i trosak materijala za radionicu"},
                      {"N", "0000004", "010326"}});
        start();
    }
    // The report window with its filters.
    void open_window() { ASSERT_EQ(screen.sm_window_open("fizvjest", 6, 10), 0); }
    // Each field is written on each call, so an omitted argument clears what an earlier call had
    // set. The print date is fixed to keep the output repeatable.
    void filters(const std::string& file, const std::string& konto = "", const std::string& konto_do = "",
                 const std::string& kupdob = "", const std::string& od = "", const std::string& doo = "") {
        screen.sm_field_put("p_sys_date", "150326");
        screen.sm_field_put("p_konto", konto);
        screen.sm_field_put("p_konto_do", konto_do);
        screen.sm_field_put("p_kupdob_cd", kupdob);
        screen.sm_field_put("dateod", od);
        screen.sm_field_put("datedo", doo);
        screen.sm_field_put("file_name", file);
    }
    // A file that cannot be opened gives an empty string, so callers need their own check for
    // that.
    static std::string golden(const std::string& name) {
        std::ifstream f(std::string(KNJIGA_SOURCE_DIR) + "/tests/ledger/golden/" + name, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // The search resumes one character after each hit, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    std::filesystem::path home_;
    FakePartners partners;
    // Bound while the fixture is constructed, so area must exist before SetUp runs.
    LedgerReports& reports = area->reports();
};

}  // namespace knjiga::test
