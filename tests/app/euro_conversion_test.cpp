// The changeover from kuna to euro: a fixture of 2022 items converted to
// the cent (half up, item by item), items of other years left alone,
// totals summed again, one transaction with its record, never twice.
#include <fstream>
#include <sstream>

#include "app/euro_conversion.h"
#include "common/area_fixture.h"
#include "common/directory_report_host.h"
#include "ledger/ledger_area.h"
#include "store/isam_codes.h"

namespace knjiga::test {
namespace {

// An amount is divided by 7.53450 and rounded to the cent, ties away from zero. 0.0376725 is the
// tie itself, 0.005 euro, and goes to 0.01, while 0.0376 stays just below it and gives 0.00. The
// negative tie goes to -0.01, so a correction converts to the exact opposite of the amount it
// corrects.
TEST(KunaToEuro, HalfUpToTheCentItemByItem) {
    struct Case {
        double kuna, euro;
    } cases[] = {
        {0, 0},
        {7.53450, 1.00},
        {7.53, 1.00},           // 0.99940...
        {3.77, 0.50},           // 0.50036...
        {3.76, 0.50},           // 0.49903...
        {3.7635, 0.50},         // 0.49950... up
        {3.7597, 0.50},         // 0.49900... up
        {100, 13.27},           // 13.27228...
        {0.0376725, 0.01},      // exactly half a cent
        {0.0376, 0.00},         // 0.00499...
        {-100, -13.27},
        {-0.0376725, -0.01},    // half away from zero
        {1000000, 132722.81},   // 132722.67569...
        {1234567.89, 163855.32},  // 163855.3184...
        {75.345, 10.00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kuna);
        EXPECT_DOUBLE_EQ(kuna_to_euro(c.kuna), c.euro);
    }
}

// Fills the stock, ledger and asset files so that each holds a dated item of 2022 beside one of
// another year. Totals on the accounts and on the asset card start with wrong values, so a test
// can tell a total that was summed again from one left alone.
class EuroRunTest : public AreaFixture<LedgerArea, DirectoryReportHost> {
protected:
    void SetUp() override {
        AreaFixture::SetUp();
        // Stock: a card, a 2022 document line and a 2023 one.
        RecordBuffer card(find_record("sklad"));
        card.set_text("s_artikl", "VIJAK");
        card.set_text("s_artikl_cdl", "V1");
        // Card prices carry no date. They are converted together with the first year that is run:
        // 75.345 becomes 10.00 and 3.77 becomes 0.50.
        card.set_number("s_mcijena", 75.345);
        card.set_number("s_scijena", 3.77);
        card.set_number("s_dcijena", 12.5);  // a foreign-currency price stays
        add(kSklad, card);
        add(kTrans, line("I", "      1", "150622", 100, 7.53, 3.77, 0.0376725));
        add(kTrans, line("I", "      2", "020123", 100, 7.53, 0, 0));
        // The ledger: two accounts, 2022 postings and a 2021 one.
        add(kFsklad, account("1000", "A", 7534.5));
        add(kFsklad, account("2200", "P", 0));
        add(kFsklad, account("2", "S", 0));
        // Debit and credit of the same amount stand in separate postings, which are rounded one by
        // one and must still agree afterwards.
        add(kFtrans, posting("0000001", 1, "100622", "1000", 1000000, 0));
        add(kFtrans, posting("0000001", 2, "100622", "2200", 0, 1000000));
        add(kFtrans, posting("0000002", 1, "311222", "2200", -100, 0));
        add(kFtrans, posting("0000003", 1, "311221", "1000", 7.53, 0));
        // An asset card with a 2022 movement and a 2020 one.
        RecordBuffer os(find_record("osred"));
        os.set_text("os_osred", "KOMBI");
        os.set_text("os_osred_cd", "OS-1");
        os.set_number("os_uk_dug", 999);
        add(kOsred, os);
        add(kOtrans, movement(1, "010322", 7534.5, 0));
        add(kOtrans, movement(2, "010320", 100, 0));
    }
    // ASSERT_EQ returns without a value, so a helper that uses it has to be void. A failure leaves
    // this helper only, not SetUp.
    void add(int pos, const RecordBuffer& r) { ASSERT_EQ(isam.isam_add(file(pos), r), 0); }
    // The constants such as kSklad are positions in defs; the store's calls take the file number
    // found there.
    int file(int pos) { return defs[static_cast<std::size_t>(pos)].file_no; }
    // Quantity 3 and tax 25 are the same on each line, as figures that are not money and must come
    // through a run unchanged. The lines differ in t_br, which is padded with blanks to seven
    // characters, and a lookup has to give it padded too.
    static RecordBuffer line(const char* tip, const char* br, const char* date, double cijena, double malcij, double zt,
                             double pp) {
        RecordBuffer r(find_record("trans"));
        r.set_text("t_tip", tip);
        r.set_text("t_br", br);
        r.set_text("t_date", date);
        r.set_text("t_artikl", "VIJAK");
        r.set_integer("t_rbr", 1);
        r.set_number("t_kol", 3);
        r.set_number("t_cijena", cijena);
        r.set_number("t_malcij", malcij);
        r.set_number("t_zt", zt);
        r.set_number("t_pp", pp);
        r.set_number("t_porez", 25);
        return r;
    }
    static RecordBuffer account(const char* konto, const char* tip, double plan) {
        RecordBuffer r(find_record("fsklad"));
        r.set_text("s_konto", konto);
        r.set_text("s_tip", tip);
        r.set_number("s_dug_plan", plan);
        // After a run a 1 here means that the account was not summed, as the test expects for
        // account 2.
        r.set_number("s_dug", 1);  // stale totals, summed again by the run
        return r;
    }
    static RecordBuffer posting(const char* nalog, int rbr, const char* date, const char* konto, double dug, double pot) {
        RecordBuffer r(find_record("ftrans"));
        r.set_text("t_ntip", "N");
        r.set_text("t_nalog", nalog);
        r.set_integer("t_rbr", rbr);
        r.set_text("t_date", date);
        r.set_text("t_konto", konto);
        r.set_number("t_dug", dug);
        r.set_number("t_pot", pot);
        return r;
    }
    // The movements all belong to the card OS-1, so its new totals are the sums over them whatever
    // their year.
    static RecordBuffer movement(int rbr, const char* date, double dug, double pot) {
        RecordBuffer r(find_record("otrans"));
        r.set_text("os_osred_cd", "OS-1");
        r.set_integer("t_rbr", rbr);
        r.set_text("t_date", date);
        r.set_number("t_dug", dug);
        r.set_number("t_pot", pot);
        return r;
    }
    // Reads the records at each call, so a test sees what the run stored and not what SetUp
    // prepared.
    RecordBuffer first_where(int pos, const char* record, const char* field, const std::string& value) {
        return first_with(all_records(record, file(pos)), record, field, value);
    }
    // Takes the first posting with this order and account; within an order the fixture uses an
    // account only once. The -1 for no match differs from each amount the tests expect, so a
    // missing posting fails the comparison.
    double posting_amount(const char* nalog, const char* konto, const char* field) {
        for (const RecordBuffer& r : all_records("ftrans", file(kFtrans)))
            if (r.text("t_nalog") == nalog && r.text("t_konto") == konto) return r.number(field);
        return -1;
    }
};

TEST_F(EuroRunTest, The2022ItemsToTheCentAndNothingElse) {
    // The last argument is the day to be recorded for the run. It does not choose the items; the
    // year does.
    const EuroRun run = convert_to_euro(isam, defs, "2022", "020127");
    ASSERT_EQ(run.rc, 0);
    ASSERT_EQ(run.refusal, "");
    // The run must have closed the transaction it opened.
    EXPECT_FALSE(isam.isam_in_transaction());

    // The amounts become 100 to 13.27, 7.53 to 1.00, 3.77 to 0.50 and 0.0376725 to 0.01.
    const RecordBuffer l1 = first_where(kTrans, "trans", "t_br", "      1");
    EXPECT_DOUBLE_EQ(l1.number("t_cijena"), 13.27);
    EXPECT_DOUBLE_EQ(l1.number("t_malcij"), 1.00);
    EXPECT_DOUBLE_EQ(l1.number("t_zt"), 0.50);
    EXPECT_DOUBLE_EQ(l1.number("t_pp"), 0.01);
    EXPECT_DOUBLE_EQ(l1.number("t_kol"), 3);     // quantities
    EXPECT_DOUBLE_EQ(l1.number("t_porez"), 25);  // and rates stay
    const RecordBuffer l2 = first_where(kTrans, "trans", "t_br", "      2");
    EXPECT_DOUBLE_EQ(l2.number("t_cijena"), 100);  // 2023: euros already

    EXPECT_DOUBLE_EQ(posting_amount("0000001", "1000", "t_dug"), 132722.81);
    EXPECT_DOUBLE_EQ(posting_amount("0000001", "2200", "t_pot"), 132722.81);
    EXPECT_DOUBLE_EQ(posting_amount("0000002", "2200", "t_dug"), -13.27);
    EXPECT_DOUBLE_EQ(posting_amount("0000003", "1000", "t_dug"), 7.53);  // 2021

    const RecordBuffer card = first_where(kSklad, "sklad", "s_artikl_cdl", "V1");
    EXPECT_DOUBLE_EQ(card.number("s_mcijena"), 10.00);
    EXPECT_DOUBLE_EQ(card.number("s_scijena"), 0.50);
    EXPECT_DOUBLE_EQ(card.number("s_dcijena"), 12.5);

    // Totals summed again from the converted postings (the 2021 one as it is).
    const RecordBuffer a1000 = first_where(kFsklad, "fsklad", "s_konto", "1000");
    // 132722.81 from 2022 and the untouched 7.53 from 2021 make 132730.34; the 1 seeded by
    // account() is not part of it. The planned amount is no sum of postings and is converted by
    // itself, 7534.5 to 1000.00.
    EXPECT_DOUBLE_EQ(a1000.number("s_dug"), 132730.34);
    EXPECT_DOUBLE_EQ(a1000.number("s_dug_plan"), 1000.00);
    const RecordBuffer a2200 = first_where(kFsklad, "fsklad", "s_konto", "2200");
    // Only the negative posting is on the debit side, so the total is negative too.
    EXPECT_DOUBLE_EQ(a2200.number("s_dug"), -13.27);
    EXPECT_DOUBLE_EQ(a2200.number("s_pot"), 132722.81);
    // A synthetic account keeps its totals.
    EXPECT_DOUBLE_EQ(first_where(kFsklad, "fsklad", "s_konto", "2").number("s_dug"), 1);

    const RecordBuffer os = first_where(kOsred, "osred", "os_osred_cd", "OS-1");
    // The movement of 2022 gives 7534.5 / 7.5345 = 1000.00 and the one of 2020 adds its 100 as it
    // is. The 999 on the card is replaced.
    EXPECT_DOUBLE_EQ(os.number("os_uk_dug"), 1000.00 + 100);
    EXPECT_DOUBLE_EQ(os.number("os_uk_saldo"), 1100);
    // Accounts 1000 and 2200 and the asset card; account 2 is not counted.
    EXPECT_EQ(run.totals, 3);

    // Recorded with the day and the rate.
    std::string when;
    EXPECT_TRUE(euro_done(isam, defs, "2022", &when));
    EXPECT_EQ(when, "020127");
    const RecordBuffer rec = first_where(kEuro, "euro", "e_year", "2022");
    // The rate is stored as text with all five decimals.
    EXPECT_EQ(rec.text("e_rate"), "7.53450");
}

TEST_F(EuroRunTest, NeverTwiceAndOnlyKunaYears) {
    ASSERT_EQ(convert_to_euro(isam, defs, "2022", "020127").rc, 0);
    const EuroRun again = convert_to_euro(isam, defs, "2022", "030127");
    // The day in the message is that of the first run, read from its record, not the 030127 passed
    // to this call.
    EXPECT_EQ(again.refusal, "Godina 2022 je vec preracunata u eure (020127): drugi put se ne preracunava.");
    // A refused run has no changes to report, and the posting checked next still has its first
    // converted amount.
    EXPECT_TRUE(again.changes.empty());
    EXPECT_DOUBLE_EQ(posting_amount("0000001", "1000", "t_dug"), 132722.81);
    // Years already kept in euros, a year too short, one with a letter and an empty one all get
    // the same refusal.
    for (const char* year : {"2023", "2024", "22", "20x2", ""}) {
        SCOPED_TRACE(year);
        EXPECT_EQ(convert_to_euro(isam, defs, year, "020127").refusal, kMsgEuroYear);
    }
    // Another kuna year converts its dated items; the undated prices were
    // converted with the first year and stay.
    const EuroRun y2021 = convert_to_euro(isam, defs, "2021", "030127");
    ASSERT_EQ(y2021.rc, 0);
    EXPECT_DOUBLE_EQ(posting_amount("0000003", "1000", "t_dug"), 1.00);
    // A second conversion would have turned 10.00 into 1.33.
    EXPECT_DOUBLE_EQ(first_where(kSklad, "sklad", "s_artikl_cdl", "V1").number("s_mcijena"), 10.00);
}

TEST_F(EuroRunTest, AFailedRunChangesNothing) {
    ASSERT_EQ(isam.isam_begin(), 0);  // a transaction under way: the run cannot begin its own
    const EuroRun run = convert_to_euro(isam, defs, "2022", "020127");
    // The failure comes back as a store code in rc, unlike a refused year, which is answered with
    // a text in refusal.
    EXPECT_EQ(run.rc, kIsamBadArgument);
    // The rollback succeeds only if the failed run left the caller's transaction open. It also has
    // to come before the checks, which look at the stored state.
    ASSERT_EQ(isam.isam_rollback(), 0);
    EXPECT_DOUBLE_EQ(posting_amount("0000001", "1000", "t_dug"), 1000000);
    EXPECT_FALSE(euro_done(isam, defs, "2022", nullptr));
}

TEST_F(EuroRunTest, TheReportListsEveryChange) {
    const EuroRun run = convert_to_euro(isam, defs, "2022", "020127");
    // The report takes the name of its output file from this screen field, so it is set before
    // report_open.
    screen.sm_field_put("file_name", "preracun.txt");
    ASSERT_EQ(report.report_open(), 0);
    print_euro_run(run, "2022", report);
    report.report_close_nofeed();
    const std::string out = dir.read("preracun.txt");
    EXPECT_NE(out.find("PRERACUN GODINE 2022 IZ KUNA U EURE (tecaj 7.53450)"), std::string::npos) << out;
    // A line of the report names the file and then the key of the record: type, order and row.
    EXPECT_NE(out.find("ftrans   N 0000001 1"), std::string::npos) << out;
    // Kuna are printed with four decimals and euros with two, so small unit prices stay readable
    // before the conversion.
    EXPECT_NE(out.find("1000000.0000 kn ->       132722.81 EUR"), std::string::npos) << out;
    EXPECT_NE(out.find("Preracunatih iznosa: " + std::to_string(run.changes.size())), std::string::npos);
}

TEST_F(EuroRunTest, TheCommandAsksTheYearThenAsksBeforeItRuns) {
    ASSERT_EQ(screen.sm_form_display("fdpmm"), 0);
    // The year is typed and confirmed with End, then n declines the question. The command returns
    // 1 and nothing is stored.
    term.type("2022<End>n");
    EXPECT_EQ(frame.euro_run(), 1);
    EXPECT_TRUE(term.ever_showed("Preracunati sve iznose godine 2022 iz kuna u eure"));
    EXPECT_FALSE(euro_done(isam, defs, "2022", nullptr));
    EXPECT_DOUBLE_EQ(posting_amount("0000001", "1000", "t_dug"), 1000000);

    // C-End clears what the field still holds from the round before. The d accepts the question,
    // and the name that follows is for the report file.
    term.type("<C-End>2022<End>d<C-End>preracun.txt<End>");
    EXPECT_EQ(frame.euro_run(), 0);
    EXPECT_TRUE(euro_done(isam, defs, "2022", nullptr));
    EXPECT_TRUE(dir.exists("preracun.txt"));
    EXPECT_DOUBLE_EQ(posting_amount("0000001", "1000", "t_dug"), 132722.81);

    // The screens of the earlier rounds are forgotten, so the message looked for below must come
    // from the next calls.
    term.seen.clear();
    // No answer is scripted for the question, only a space for the message: a year already
    // converted is refused before the user is asked to confirm.
    term.type("<C-End>2022<End> ");
    EXPECT_EQ(frame.euro_run(), 1);
    EXPECT_TRUE(term.ever_showed("Godina 2022 je vec preracunata u eure"));
    term.type("<C-End>2023<End> ");
    EXPECT_EQ(frame.euro_run(), 1);
    EXPECT_TRUE(term.ever_showed(kMsgEuroYear));
    EXPECT_DOUBLE_EQ(posting_amount("0000001", "1000", "t_dug"), 132722.81);
}

}  // namespace
}  // namespace knjiga::test
