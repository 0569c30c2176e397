// The ledger's reports: every report byte for byte against golden files
// worked out from the report formats for the fixture; the filters, the
// abort key, the screen layout of the balance, and the cases where the
// reports used to print wrong figures or drop rows.
#include "reports_fixture.h"
#include <cstring>
#include <random>

#include "ledger/report_walk.h"
#include "report/date_compare.h"
#include "text/rounding.h"

namespace knjiga::test {
namespace {

// Starts each test with the full ledger stored and the report window open, so a test only has to
// set filters and run.
class ReportsTest : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        seed_all();
        open_window();
    }
};

// One report run. The name gives both the output file and the golden file; the strings become
// std::string, so an unused filter is "" and not null.
struct GoldenCase {
    const char* name;
    int (LedgerReports::*run)();
    const char* konto;
    const char* konto_do;
    const char* od;
    const char* doo;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from the fixture.
class ReportGoldenTest : public ReportsTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(ReportGoldenTest, MatchesTheGoldenFileByteForByte) {
    const GoldenCase& c = GetParam();
    const std::string file = std::string(c.name) + ".txt";
    filters(file, c.konto, c.konto_do, "", c.od, c.doo);
    LedgerReports& r = reports;
    (r.*c.run)();
    const std::string want = golden(file);
    // golden() returns an empty string for a missing file; stopping here keeps that from being
    // compared as if it were the expected text.
    ASSERT_FALSE(want.empty()) << "golden file missing: " << file;
    EXPECT_EQ(dir.read(file), want);
}

// The names become part of the test names, so they must be unique and without spaces or
// punctuation. The journal case runs from 100126 to 150226 and so takes vouchers 2 and 3, five
// postings.
INSTANTIATE_TEST_SUITE_P(
    Reports, ReportGoldenTest,
    ::testing::Values(GoldenCase{"bilanca", &LedgerReports::p_bilanca, "", "", "", ""},
                      GoldenCase{"plan", &LedgerReports::kontni_plan, "", "", "", ""},
                      GoldenCase{"sk", &LedgerReports::p_stanje_sk, "1", "", "", ""},
                      GoldenCase{"sk_pref", &LedgerReports::p_stanje_sk, "12", "", "", ""},
                      GoldenCase{"salda", &LedgerReports::izvj_salda_konti, "120", "", "", ""},
                      GoldenCase{"sint", &LedgerReports::sint_salda_konti, "120", "", "", ""},
                      GoldenCase{"dnevnik", &LedgerReports::izvj_dnevnik, "", "", "100126", "150226"},
                      GoldenCase{"kartice", &LedgerReports::izvj_kartice, "100", "1", "", ""},
                      GoldenCase{"kartica", &LedgerReports::izvj_kartice, "120", "", "010226", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The file name "E" sends the report to the screen instead of a file.
TEST_F(ReportsTest, TheBalanceOnTheScreenUsesTheNarrowLayout) {
    filters("E");
    // The report runs to its end and is shown in the viewer, which waits
    // for the space bar (a key typed before would be taken by the abort
    // check): the first screenful is the golden file's first lines.
    EXPECT_THROW(reports.p_bilanca(), ScriptEnded);
    std::string want = golden("ekran.txt");
    ASSERT_EQ(want.substr(0, 25), std::string(25, '\n'));
    want.erase(0, 25);  // the line feeds that clear a console
    std::istringstream lines(want);
    std::string line;
    // Rows 0 to 22 hold report text; row 23 is left for the prompt checked below.
    for (int row = 0; row < 23 && std::getline(lines, line); ++row) {
        // Tabs are expanded from the left, one at a time, because each replacement moves the
        // columns after it. A tab at column 10 becomes 8 - 10 % 8 = 6 spaces, and the text goes on
        // at column 16.
        for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t'))
            line.replace(tab, 1, 8 - tab % 8, ' ');  // the viewer's tab stops
        // Screen rows are compared at their full 80 columns, so short lines are padded with
        // blanks.
        line.resize(80, ' ');
        EXPECT_EQ(term.mem.row_text(row), line) << row;
    }
    EXPECT_NE(term.mem.row_utf8(23).find("PRITISNITE RAZMAKNICU ZA NASTAVAK RADA."), std::string::npos);
}

TEST_F(ReportsTest, TheWholeBalanceOnTheScreenMatchesTheGoldenFile) {
    filters("E");
    // Every byte the report wrote, past the first screenful the viewer
    // shows; the golden file begins with the line feeds that clear a
    // console.
    EXPECT_THROW(reports.p_bilanca(), ScriptEnded);
    const std::string want = golden("ekran.txt");
    ASSERT_EQ(want.substr(0, 25), std::string(25, '\n'));
    // The captured console is compared without those 25 line feeds.
    EXPECT_EQ(host.console, want.substr(25));
}

TEST_F(ReportsTest, TheBalanceEndsEveryClassAlsoWhenAPrivateAccountEndsIt) {
    filters("b.txt");
    reports.p_bilanca();
    const std::string out = dir.read("b.txt");
    // Class 2 ends with the private account 220: its sum line still comes,
    // before account 400, and class 4 has its own.
    const std::size_t two = out.find("    Sume (2):");
    ASSERT_NE(two, std::string::npos);
    // A missing class 1 line fails here too, since npos is greater than any position found.
    EXPECT_LT(out.find("    Sume (1):"), out.find(" 200 "));
    EXPECT_LT(two, out.find(" 400 "));
    EXPECT_NE(out.find("    Sume (4):"), std::string::npos);
    // Classes 1, 2 and 4 give three sum lines; class 3 has no accounts and gets none.
    EXPECT_EQ(count(out, "    Sume ("), 3);
}

TEST_F(ReportsTest, ASyntheticRowSumsOnlyThePublicAccountsUnderIt) {
    filters("b.txt");
    reports.p_bilanca();
    const std::string out = dir.read("b.txt");
    // 100 and 120: 1790.50 debit; the private 150 (77.00) stays out.
    const std::size_t row = out.find(" 1      S \xb3 IMOVINA");
    ASSERT_NE(row, std::string::npos);
    // Cuts out the single row, so that the same figure elsewhere in the report cannot satisfy or
    // spoil the checks.
    const std::string line = out.substr(row, out.find('\n', row) - row);
    EXPECT_NE(line.find("1790.50"), std::string::npos) << line;
    // 1867.50 is 1790.50 + 77.00, the sum with the private account included.
    EXPECT_EQ(line.find("1867.50"), std::string::npos) << line;
}

TEST_F(ReportsTest, ThePeriodTakesBothBoundsAndIgnoresStoredTotals) {
    filters("b.txt", "", "", "", "050126", "050126");
    reports.p_bilanca();
    const std::string out = dir.read("b.txt");
    // Only voucher 1 (05.01.): 100 debit 1000.00, 120 credit 1000.00; 400
    // shows zeros although its stored totals are not.
    EXPECT_NE(out.find("400    A \xb3 PRIHODI I TROSKOVI POSLOVANJA  \xb3            0.00 \xb3            0.00 \xb3"
                       "            0.00 \xb3            0.00 \xb3            0.00 \xb3"),
              std::string::npos);
    // The opening amounts stay in whatever the period: 50.00 + 200.00 = 250.00 debit and 300.00
    // credit. The other two columns hold voucher 1 alone.
    EXPECT_NE(out.find("Ukupno:            250.00            300.00           1000.00           1000.00"),
              std::string::npos);
}

// The filter is typed as "1" but the stored code is "000001", so nothing would be found without
// padding. Postings of other partners on account 120 must not reach the list or the sums.
TEST_F(ReportsTest, TheLedgerOfOnePartnerPadsItsCodeAndCountsOnlyIt) {
    filters("p.txt", "120", "", "1");
    reports.izvj_salda_konti();
    const std::string out = dir.read("p.txt");
    EXPECT_EQ(count(out, "   Konto: 120"), 1);
    EXPECT_NE(out.find("Sifra kup./dob.: 000001   Naziv: ALFA d.o.o."), std::string::npos);
    EXPECT_NE(out.find("Racun 4"), std::string::npos);
    // "Racun 5" is on the same account and voucher as "Racun 4", but belongs to 000004.
    EXPECT_EQ(out.find("Racun 5"), std::string::npos);
    // 250.50 against 1000.00, plus the account's opening 200.00.
    EXPECT_NE(out.find("      450.50      1000.00      -549.50"), std::string::npos);
}

TEST_F(ReportsTest, AGivenPartnerWithoutACardListsItsPostingsWithAnEmptyName) {
    filters("p.txt", "120", "", "3");
    reports.izvj_salda_konti();
    EXPECT_TRUE(term.seen.empty());  // no message waited for a key
    const std::string out = dir.read("p.txt");
    EXPECT_EQ(count(out, "   Konto: 120"), 1);
    // Without a card the partner heading line is left out altogether, while the postings still
    // follow.
    EXPECT_EQ(out.find("Sifra kup./dob."), std::string::npos);
    EXPECT_NE(out.find("Racun 2"), std::string::npos);
    EXPECT_EQ(out.find("Racun 4"), std::string::npos);

    filters("s.txt", "120", "", "3");
    reports.sint_salda_konti();
    const std::string sum = dir.read("s.txt");
    // The literal is split after \xb3 because a hex escape takes in every hex digit that follows;
    // joined to "000003" it would be one oversized escape.
    EXPECT_NE(sum.find("\xb3" "000003\xb3                          \xb3      500.00 \xb3"), std::string::npos) << sum;
    EXPECT_EQ(sum.find("000004"), std::string::npos);
}

TEST_F(ReportsTest, EveryPartnerOfTheAccountIsListedAlsoAfterOneWithoutACard) {
    filters("s.txt", "120");
    reports.sint_salda_konti();
    const std::string out = dir.read("s.txt");
    // 000003 has no card; 000004 after it is still there, and the total
    // holds all three partners.
    EXPECT_NE(out.find("\xb3" "000003\xb3 "), std::string::npos);
    EXPECT_NE(out.find("\xb3" "000004\xb3 DELTA INZENJERING"), std::string::npos);
    // 500.00 + 250.50 + 40.00 = 790.50, less 1000.00 gives -209.50. The account's opening 200.00
    // is not in this total, unlike in the ledger of one partner.
    EXPECT_NE(out.find(" Ukupno                                  790.50       1000.00         -209.50"), std::string::npos);
}

// The only posting of 000003 is dated 100126, before the lower bound 010326. The bounds limit the
// amounts, not which partners are listed.
TEST_F(ReportsTest, ThePartnerSummaryListsAPartnerOutsideTheBoundsWithZeros) {
    filters("s.txt", "120", "", "", "010326", "");
    reports.sint_salda_konti();
    const std::string out = dir.read("s.txt");
    EXPECT_NE(out.find("\xb3" "000003\xb3                          \xb3        0.00 \xb3        0.00 \xb3          0.00 \xb3"),
              std::string::npos);
}

// No posting on account 100 carries a partner code. Both reports share one file name, so the
// single check at the end shows that neither created it.
TEST_F(ReportsTest, AnAccountWithoutPartnerCodesGivesNoPartnerLedger) {
    filters("p.txt", "100");
    reports.izvj_salda_konti();
    reports.sint_salda_konti();
    EXPECT_FALSE(dir.exists("p.txt"));
}

TEST_F(ReportsTest, AMissingAccountGivesNoPartnerLedger) {
    filters("p.txt", "999");
    reports.izvj_salda_konti();
    EXPECT_FALSE(dir.exists("p.txt"));
}

// Open bounds are printed as 000000 and 999999, not as blanks.
TEST_F(ReportsTest, TheJournalWithoutBoundsListsEveryPosting) {
    filters("j.txt");
    reports.izvj_dnevnik();
    const std::string out = dir.read("j.txt");
    EXPECT_EQ(count(out, "\n\xb3"), 11);  // the heading and ten postings
    EXPECT_NE(out.find("   Datum od: 000000 do: 999999"), std::string::npos);
}

TEST_F(ReportsTest, APostingWithoutADateCountsAsDatedOnTheLowerBound) {
    // SetUp has already stored the fixture, so this is an eleventh posting; the chart's stored
    // totals do not include its 1.25.
    seed_lines({{"N", "0000009", "", 1, "100", "Bez datuma", "", "", 1.25, 0}});
    filters("j.txt");
    reports.izvj_dnevnik();
    const std::string out = dir.read("j.txt");
    EXPECT_EQ(count(out, "\n\xb3"), 12);
    EXPECT_NE(out.find("\xb3  .  .  \xb3" "0000009\xb3" "100   \xb3" "Bez datuma"), std::string::npos);
    // The earliest dated posting is 050126, one day past this upper bound.
    filters("b.txt", "", "", "", "", "040126");
    reports.p_bilanca();
    // The balance up to 4 January has only the posting without a date.
    EXPECT_NE(dir.read("b.txt").find("\xb3 100    A \xb3 BLAGAJNA                       \xb3           50.00 \xb3"
                                     "            0.00 \xb3            1.25 \xb3"),
              std::string::npos);
}

TEST_F(ReportsTest, StarEndsTheJournalAfterTheRowItCameAt) {
    filters("j.txt");
    // The key is queued before the run, so the report's first abort check finds it.
    term.type("*");
    reports.izvj_dnevnik();
    const std::string out = dir.read("j.txt");
    // The heading and one posting: the row in progress is finished before the report stops.
    EXPECT_EQ(count(out, "\n\xb3"), 2);
    // The closing rule is not printed after an abort.
    EXPECT_EQ(out.find("==========="), std::string::npos);
}

TEST_F(ReportsTest, ACardWithAShortPrintDatePrintsBlankPieces) {
    filters("k.txt", "100");
    // Must come after filters(), which sets the full print date. Four characters give day and
    // month, and the year is printed as two blanks.
    screen.sm_field_put("p_sys_date", "1503");
    reports.izvj_kartice();
    EXPECT_NE(dir.read("k.txt").find("BLAGAJNA                                          15.03.  \n"), std::string::npos);
}

// Each row adds its debit and subtracts its credit: 1000.00, then 1000.00 - 250.50 = 749.50. The
// opening 50.00 of account 100 is not carried into this balance.
TEST_F(ReportsTest, ACardKeepsARunningBalance) {
    filters("k.txt", "100");
    reports.izvj_kartice();
    const std::string out = dir.read("k.txt");
    EXPECT_NE(out.find("   1000.00 \xb3       0.00 \xb3      1000.00 \xb3\n"), std::string::npos);
    EXPECT_NE(out.find("      0.00 \xb3     250.50 \xb3       749.50 \xb3\n"), std::string::npos);
    EXPECT_EQ(count(out, "\f"), 2);  // the card's page and the report's end
}

// The last posting is dated 010326, so nothing lies on or after 010127. As plain text "010127"
// would sort before "010326"; the bound works only when compared as a date. The typed space
// answers the message.
TEST_F(ReportsTest, NoPostingFromTheStartDateShowsItsMessage) {
    filters("k.txt", "100", "", "", "010127");
    term.type(" ");
    reports.izvj_kartice();
    EXPECT_TRUE(term.ever_showed("Nema niti jednog knjizenja od tog datuma!"));
    EXPECT_FALSE(dir.exists("k.txt"));
}

// The call reports success with 0 and does not even create an empty file.
TEST_F(ReportsTest, ThePlanReportPrintsNothing) {
    filters("plan.txt");
    EXPECT_EQ(reports.izvrsenje_plana(), 0);
    EXPECT_FALSE(dir.exists("plan.txt"));
}

TEST_F(ReportsTest, TheSyntheticReportWithoutANumberListsTheWholeChart) {
    filters("sk.txt");
    reports.p_stanje_sk();
    const std::string out = dir.read("sk.txt");
    // The space after the number keeps "1" from matching "100" or "120". Private accounts are in
    // the list too.
    for (const ChartAccount& a : kChart) EXPECT_NE(out.find("\xb3 " + a.konto + " "), std::string::npos) << a.konto;
}

// The directory "nema" does not exist in the test directory, so the file cannot be created. The
// space dismisses the message.
TEST_F(ReportsTest, AFileThatCannotBeMadeIsNamed) {
    filters("nema/b.txt");
    term.type(" ");
    reports.p_bilanca();
    EXPECT_TRUE(term.ever_showed("Ne mogu otvoriti datoteku"));
}

TEST_F(ReportsTest, TheVoucherPrintListsTheLinesOfTheForm) {
    // Both vouchers shown are unbalanced: each warns first.
    term.type("  nalog.txt<End>");
    ASSERT_EQ(screen.sm_form_display("nalog"), 0);
    // The print works from the form, so the voucher has to be read and shown before prn_nalog.
    // This one is out of balance by the private 77.00: 377.00 debit against 300.00 credit.
    ASSERT_EQ(area->vouchers().read_equal(1, record(Voucher{"N", "0000003", "150226"})), 0);
    area->vouchers().show();
    reports.prn_nalog();
    EXPECT_EQ(dir.read("nalog.txt"), golden("nalog.txt"));
}

TEST(ReportPieces, DatesPrintAsTheirPiecesAndPartnerCodesArePadded) {
    // Missing characters print as blanks with the dots kept, a single digit is set to the right of
    // its pair, and a seventh character is dropped.
    const std::pair<const char*, const char*> dates[] = {
        {"150326", "15.03.26"}, {"1503", "15.03.  "}, {"1", " 1.  .  "}, {"", "  .  .  "}, {"1503261", "15.03.26"}};
    for (const auto& [in, out] : dates) EXPECT_EQ(LedgerReports::date_dots(in), out) << in;
    // Blanks around a number are trimmed before it is padded to six digits. An empty code stays
    // empty rather than becoming "000000", and a code with a letter is returned unchanged.
    const std::pair<const char*, const char*> codes[] = {
        {"1", "000001"}, {"  42 ", "000042"}, {"123456", "123456"}, {"", ""}, {"12a", "12a"}};
    for (const auto& [in, out] : codes) EXPECT_EQ(LedgerReports::partner_code(in), out) << in;
}

// Both bounds belong to the period. "010326" is the telling case: as text it lies between "010226"
// and "280226", so only a comparison by year, month and day rejects it.
TEST(ReportPieces, AnEmptyDateCountsAsTheLowerBound) {
    LedgerReports::Filters f;
    f.from = "010226";
    f.to = "280226";
    EXPECT_TRUE(f.in_bounds(""));
    EXPECT_TRUE(f.in_bounds("010226"));
    EXPECT_TRUE(f.in_bounds("280226"));
    EXPECT_FALSE(f.in_bounds("310126"));
    EXPECT_FALSE(f.in_bounds("010326"));
}

// Derives from ReportsFixture directly, so no accounts, postings or vouchers are stored and the
// test opens the window itself.
class EmptyChartTest : public ReportsFixture {};

TEST_F(EmptyChartTest, TheBalanceAndTheListingOfAnEmptyChartAreEmpty) {
    open_window();
    filters("b.txt");
    reports.p_bilanca();
    // With no rows there are no headings or totals either, only the form feed that ends a report.
    EXPECT_EQ(dir.read("b.txt"), "\f");
    filters("k.txt");
    reports.kontni_plan();
    EXPECT_EQ(dir.read("k.txt"), "\f");
}

}  // namespace
}  // namespace knjiga::test

namespace knjiga::test {
namespace {

// Stores the ledger but leaves the window closed, since here the menu has to open it.
class ReportWindowTest : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        seed_all();
    }
};

TEST_F(ReportWindowTest, TheLedgerMenuOpensTheWindowWhereF5MovesBetweenFiltersAndReports) {
    // c) Izvjestaji; F5 to the filters: date, two accounts and the partner
    // passed, the bounds typed, the bands passed, the file typed; F5 back;
    // b) Dnevnik.
    term.type("c<F5>150326<Enter><Enter><Enter><Enter>100126<Enter>150226<Enter><Enter>dnevnik.txt<F5>b");
    // The report takes any key typed ahead as a possible "*", so the
    // script ends with the report's letter: the window then waits.
    EXPECT_THROW(screen.sm_jplcall("fdpmm"), ScriptEnded);
    // The window is still open after the report, ready for another choice.
    EXPECT_EQ(screen.current_form_name(), "fizvjest");
    // The typed bounds are those of the journal case among the golden tests, so the same golden
    // file applies.
    EXPECT_EQ(dir.read("dnevnik.txt"), golden("dnevnik.txt"));
}

TEST_F(ReportWindowTest, TheWindowHasItsFiltersAndItsReports) {
    const FormDef* f = screen.form_def("fizvjest");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lines, 17);
    EXPECT_EQ(f->cols, 60);
    EXPECT_EQ(f->entry_func, "init_izvj");
    EXPECT_EQ(f->exit_func, "enter_key");
    for (const char* name : {"p_sys_date", "p_konto", "p_konto_do", "p_kupdob_cd", "dateod", "datedo", "p_rokovi", "file_name"})
        EXPECT_NE(f->find(name), nullptr) << name;
    // Menu items are collected in field order as label and control string. Comparing whole vectors
    // below therefore checks the order of the entries as well as their text.
    std::vector<std::pair<std::string, std::string>> items;
    for (const FieldDef& d : f->fields)
        if (d.menu_item) items.emplace_back(d.init, d.control);
    const std::vector<std::pair<std::string, std::string>> want = {
        {"a) Stanje Sint. kta.", "^p_stanje_sk"}, {"              ", "^Izvj_Salda_Konti"},
        {"       IZVIJE[]A:   ", "^Sint_salda_konti"}, {"b) Dnevnik", "^Izvj_Dnevnik"},
        {"c) Kontni Plan", "^kontni_plan"}, {"d) Izvrsenje plana", "^izvrsenje_plana"},
        {"e) Kartice konta", "^Izvj_Kartice"}, {"f) Bilanca", "^p_bilanca"},
        {"g) Otvorene stavke", "^Izvj_Otv_Stavke"}, {"h) Graf prih./rash.", "^Graf_Prih_Rash"},
        {"i) Graf starosti", "^Graf_Starosti"}, {"x) Izlaz", "^sm_exit"}};
    EXPECT_EQ(items, want);
    for (const auto& [label, control] : want) {
        if (control == "^sm_exit") continue;
        // The leading "^" is stripped to get the registered name. A menu entry whose function is
        // not registered fails here.
        EXPECT_TRUE(registry.contains(control.substr(1))) << control;
    }
    const FormDef* w = screen.form_def("f2_nalog");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->entry_func, "init_nalog");
    EXPECT_EQ(w->find("n_tip")->init, "O");
    EXPECT_EQ(w->find("t_opis")->width, 25);
    EXPECT_EQ(w->find("t_dug")->width, 11);
    EXPECT_EQ(w->find("t_konto")->max_occurs, 250);
    // This window is for entry only; none of its fields may act as a menu choice.
    for (const FieldDef& d : w->fields) EXPECT_FALSE(d.menu_item) << d.init;
}

}  // namespace
}  // namespace knjiga::test

namespace knjiga::test {
namespace {

// Compares the two rounding functions over hand-picked and generated values. 2.675 is stored
// slightly below its decimal form, so printf gives 2.67, while 0.125 is stored exactly and is a
// true tie.
TEST(ReportPieces, CentsRoundAsPrintfRoundsThem) {
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 rng(5);
    std::vector<double> values = {0.005, 0.015, 0.025, 1.005, 2.675, -2.675, 1e-9, -1e-9, -0.004, 0.125, 1e10 + 0.005,
                                  123456789.995, -0.0, 0.0, 99.995, 146.4, 26.4};
    for (int i = 0; i < 200000; ++i) {
        // The cast to signed comes before the subtraction, which would otherwise wrap for small
        // remainders. The result runs from -1000000.000 to 999999.999 in steps of a thousandth, so
        // about one in ten ends in 5 at the third decimal, where rounding is delicate.
        const double v = static_cast<double>(static_cast<std::int64_t>(rng() % 2000000000) - 1000000000) / 1000.0;
        values.push_back(v);
        // Dividing by 7 adds values with long fractions that mostly lie away from those ties.
        values.push_back(v / 7.0);
    }
    for (double v : values) {
        const double a = round_cents(v), b = round2(v);
        // Compares the bits, not the values: == would take -0.0 and 0.0 as equal, but they print
        // differently, as "-0.00" and "0.00".
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << v;
    }
}

}  // namespace
}  // namespace knjiga::test
