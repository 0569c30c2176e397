// The stock reports, the trade book and the tax summary of the report
// window izvjest: golden files from the fixture of reports_fixture.h, the
// filters, the abort key, the empty cases, and the mended places (a
// partner text that several partners begin with, prices from lines in the
// date range, long filters, amounts with two real decimals, tariff 0).
#include <algorithm>
#include <functional>

#include "reports_fixture.h"
#include "store/isam.h"

namespace knjiga::test {
namespace {

// One report run: the filters go into the window, the keys into the terminal, and run calls the
// report. The file name serves both as the report's destination and as the name of the golden
// file.
struct GoldenCase {
    const char* name;
    const char* file;
    // The filters besides the print date and the destination.
    std::vector<std::pair<const char*, const char*>> filters;
    const char* keys;  // typed before the report (the article search)
    // A plain function pointer, so the lambdas in the list below can't capture anything; the area
    // reaches them as the argument.
    int (*run)(StockArea&);
};

class ReportGoldenTest : public ReportsFixture, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(ReportGoldenTest, MatchesTheGoldenFileByteForByte) {
    const GoldenCase& c = GetParam();
    seed();
    open_izvjest();
    for (const auto& [field, value] : c.filters) screen.sm_field_put(field, value);
    screen.sm_field_put("file_name", c.file);
    // Queued before the call, because the report reads its keys while it runs.
    term.type(c.keys);
    EXPECT_EQ(c.run(stock()), 0);
    const std::string want = golden(c.file);
    // Without this check a missing golden file would match a report that wrote nothing.
    ASSERT_FALSE(want.empty()) << "golden file missing: " << c.file;
    EXPECT_EQ(dir.read(c.file), want);
}

// The name of each case becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores. Empty filters leave the window's own defaults in force, and
// only the article turnover needs keys, for its search.
INSTANTIATE_TEST_SUITE_P(
    Reports, ReportGoldenTest,
    ::testing::Values(
        GoldenCase{"stanje", "stanje.txt", {}, "", [](StockArea& a) { return a.reports().p_skl(); }},
        GoldenCase{"promet_artikla", "artikl.txt", {{"dateod", "010326"}, {"datedo", "310326"}},
                   "ALFA<End><Enter>", [](StockArea& a) { return a.reports().p_prm_art(); }},
        GoldenCase{"dobavljac", "dobav.txt",
                   {{"dob_pot", "DOBAVLJAC"}, {"dateod", "010326"}, {"datedo", "310326"}}, "",
                   [](StockArea& a) { return a.reports().p_prm_dob(); }},
        GoldenCase{"potrosac", "potros.txt", {{"dob_pot", "KUPAC JEDAN"}}, "",
                   [](StockArea& a) { return a.reports().p_prm_pot(); }},
        GoldenCase{"promet_skladista", "sklad.txt", {}, "",
                   [](StockArea& a) { return a.reports().p_prm_ars(); }},
        GoldenCase{"nabavna", "nabavna.txt", {}, "", [](StockArea& a) { return a.reports().p_nab_lst(); }},
        GoldenCase{"trgovacka", "trg.txt", {}, "", [](StockArea& a) { return a.trade_book().p_trg(); }},
        GoldenCase{"porez", "porez.txt", {}, "", [](StockArea& a) { return a.trade_book().p_prm_prz(); }}),
    [](const auto& info) { return std::string(info.param.name); });

class ReportsTest : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        config.set_c_printer("");  // no control codes: rows read plainly
    }
    // Runs a report into out.txt and returns what it wrote.
    std::string run(const std::function<int()>& report) {
        // Each run uses the same file name, and tests that run several reports expect to read back
        // only the text of the latest one.
        screen.sm_field_put("file_name", "out.txt");
        EXPECT_EQ(report(), 0);
        return dir.read("out.txt");
    }
    // The rows of a report: lines that begin with the frame bar, after the
    // column heading.
    static std::vector<std::string> rows(const std::string& text, int heading_lines = 1) {
        std::vector<std::string> out;
        int bars = 0;
        for (const std::string& l : lines(text)) {
            // 179 is the vertical frame bar, the \xb3 in the expected rows. The cast is needed
            // where char is signed, since the byte would then compare as -77.
            if (l.empty() || static_cast<unsigned char>(l[0]) != 179) continue;
            // Heading lines begin with the bar too, so the first heading_lines of them are
            // skipped. The trade book needs 3 here, the other reports 1.
            if (bars++ < heading_lines) continue;
            out.push_back(l);
        }
        return out;
    }
    StockReports& reports() { return stock().reports(); }
    TradeBook& book() { return stock().trade_book(); }
};

TEST_F(ReportsTest, TheWindowOpensWithTodayAndTheDefaultTypes) {
    ASSERT_EQ(screen.sm_window_open("izvjest", 6, 10), 0);
    EXPECT_EQ(field("s_date"), "150326");
    EXPECT_EQ(field("u_tip"), "U");
    EXPECT_EQ(field("i_tip"), "I");
    EXPECT_EQ(field("dateod"), "");
}

TEST_F(ReportsTest, StockStateFromCThroughEveryNameBeginningWithD) {
    seed();
    open_izvjest();
    screen.sm_field_put("s_artiklod", "C");
    screen.sm_field_put("s_artikldo", "D");
    // DRVO sorts after the plain text "D" and is still expected, so the upper limit takes in names
    // that begin with it.
    const auto r = rows(run([&] { return reports().p_skl(); }));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].substr(2, 6), "CEMENT");
    EXPECT_EQ(r[1].substr(2, 4), "DRVO");
}

TEST_F(ReportsTest, StockStateTotalsAtTheThreePrices) {
    // Ten pieces at 5, 4 and 6 give the three totals: 50.00 from s_mcijena, 40.00 from s_scijena
    // and 60.00 from s_0cijena.
    seed_articles({{"A", "1", "KOM", 10, 5, 4, 6, 0, 0}});
    start();
    open_izvjest();
    const std::string out = run([&] { return reports().p_skl(); });
    EXPECT_NE(out.find("Ukupno po najvi{oj cijeni:           50.00\n"), std::string::npos);
    EXPECT_NE(out.find("Ukupno po srednjoj cijeni:           40.00\n"), std::string::npos);
    EXPECT_NE(out.find("Ukupno po zadanoj cijeni:            60.00\n"), std::string::npos);
}

TEST_F(ReportsTest, NoArticleAtOrAfterFromOpensAndClosesTheDestinationOnly) {
    seed();
    open_izvjest();
    // Sorts after ZICA POCINCANA, the last article, so no report finds a row and only the closing
    // form feed is written.
    screen.sm_field_put("s_artiklod", "ZZZ");
    for (auto report : {&StockReports::p_skl, &StockReports::p_prm_ars, &StockReports::p_nab_lst}) {
        EXPECT_EQ(run([&] { return (reports().*report)(); }), "\f");
    }
}

TEST_F(ReportsTest, StarEndsAReportAtTheNextRowWithoutItsTotals) {
    seed();
    open_izvjest();
    // The key is already waiting when the report starts, yet one row comes out: the check for it
    // follows the row.
    term.type("*");
    const std::string out = run([&] { return reports().p_skl(); });
    EXPECT_EQ(rows(out).size(), 1u);
    EXPECT_EQ(out.find("Ukupno"), std::string::npos);
}

TEST_F(ReportsTest, ToTheScreenWithoutPrinterCodesThenTheContinueMessage) {
    seed();
    config.set_c_printer("E");
    open_izvjest();
    // As a destination, "E" means the screen. It is a separate setting from the printer "E" above,
    // whose codes must not show up in the output.
    screen.sm_field_put("file_name", "E");
    // The abort check after each of the two rows swallows a key; the third
    // answers the continue message.
    term.type("   ");
    // Two articles hold less than their s_min, ALFA VIJAK with 12 against 20 and DRVO with -1.5
    // against 2, which fits the two rows. CEMENT, with 50 against 50, is not below its minimum.
    EXPECT_EQ(reports().p_nab_lst(), 0);
    // The report opens in the viewer, with its frames drawn as on the
    // screen and no printer codes among its characters.
    EXPECT_TRUE(term.ever_showed("NABAVNA LISTA"));
    EXPECT_TRUE(term.ever_showed("│ ALFA VIJAK"));
    EXPECT_TRUE(term.ever_showed("PRITISNITE RAZMAKNICU ZA NASTAVAK RADA."));
    EXPECT_EQ(term.mem.console_output().find('\x1b'), std::string::npos);
}

TEST_F(ReportsTest, AnUnwritableDestinationReturnsOneAndSaysSo) {
    seed();
    open_izvjest();
    screen.sm_field_put("file_name", "x/y.txt");
    // One key for the message of each of the two failing reports.
    term.type("  ");
    EXPECT_EQ(reports().p_skl(), 1);
    EXPECT_EQ(book().p_trg(), 1);
    EXPECT_TRUE(term.ever_showed("Ne mogu otvoriti datoteku x/y.txt !"));
}

TEST_F(ReportsTest, ArticleTurnoverPrintsASectionHeadingOnlyForATypeWithLines) {
    seed();
    open_izvjest();
    term.type("CEMENT<End><Enter>");
    const std::string out = run([&] { return reports().p_prm_art(); });
    EXPECT_NE(out.find("\nULAZ:\n"), std::string::npos);
    EXPECT_EQ(out.find("IZLAZ:"), std::string::npos);
    // 50 at 3.33 makes 166.50. The seeded price is 3.333, which unrounded would give 166.65, so
    // the amount rests on the price at two decimals. With no output lines, the difference equals
    // the input.
    EXPECT_NE(out.find("     Razlika:       50.000         166.50\n"), std::string::npos);
    EXPECT_EQ(field("s_artiklod"), "") << "the chosen article is cleared at the end";
}

TEST_F(ReportsTest, ArticleTurnoverLeftSearchReturnsOneAndWritesNothing) {
    seed();
    open_izvjest();
    screen.sm_field_put("file_name", "out.txt");
    term.type("<Esc>");
    // Leaving the search returns before the destination is opened, so no empty file is left
    // behind.
    EXPECT_EQ(reports().p_prm_art(), 1);
    EXPECT_FALSE(dir.exists("out.txt"));
}

// Several partners begin with "DOBAVLJAC": an article past the last-article
// filter under the first one ends only that partner's run.
TEST_F(ReportsTest, PartnerTurnoverGoesOnToTheNextPartnerAfterAnArticlePastTo) {
    seed();
    open_izvjest();
    screen.sm_field_put("dob_pot", "DOBAVLJAC");
    // Under DOBAVLJAC DRUGI, CEMENT is already past "B" and ends that partner after one row.
    // DOBAVLJAC PRVI must still give ALFA VIJAK and BETA MATICA, three rows in all.
    screen.sm_field_put("s_artikldo", "B");
    const std::string out = run([&] { return reports().p_prm_dob(); });
    const auto r = rows(out);
    ASSERT_EQ(r.size(), 3u) << out;
    EXPECT_EQ(r[0].substr(2, 10), "ALFA VIJAK");  // DOBAVLJAC DRUGI
    EXPECT_EQ(r[1].substr(2, 10), "ALFA VIJAK");  // DOBAVLJAC PRVI
    EXPECT_EQ(r[2].substr(2, 11), "BETA MATICA");
}

// The February line of DOBAVLJAC PRVI comes last in the set, outside the
// range: the row shows the price of the March line it counted.
TEST_F(ReportsTest, PartnerTurnoverShowsThePriceOfTheLastLineCounted) {
    seed();
    open_izvjest();
    screen.sm_field_put("dob_pot", "DOBAVLJAC PRVI");
    screen.sm_field_put("dateod", "010326");
    const auto r = rows(run([&] { return reports().p_prm_dob(); }));
    ASSERT_EQ(r.size(), 2u);
    // The quantity 10.000 is the U 1 line alone. U 3 falls before the range, and the 2 pieces of C
    // 1 have the right partner and date but another type, so the sum is neither 11 nor 12.
    EXPECT_NE(r[0].find("      10.000\xb3      4.00\xb3"), std::string::npos) << r[0];
}

TEST_F(ReportsTest, PartnerTurnoverBeforeFromAddsNothingAndTheTotalFollows) {
    seed();
    open_izvjest();
    screen.sm_field_put("dob_pot", "KUPAC JEDAN");
    screen.sm_field_put("s_artiklod", "B");
    const std::string out = run([&] { return reports().p_prm_pot(); });
    const auto r = rows(out);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].substr(2, 11), "BETA MATICA");
    // 20 pieces at 2.00 make 40.00; the line's t_rabat of 5 is not taken off. The skipped ALFA
    // VIJAK line adds nothing to the total.
    EXPECT_NE(out.find("                                                                        40.00\n"),
              std::string::npos);
}

TEST_F(ReportsTest, FiltersLongerThanTheKeyFieldsAreHeldToThem) {
    seed();
    open_izvjest();
    screen.sm_field_put("dob_pot", std::string(100, 'K'));
    EXPECT_EQ(run([&] { return reports().p_prm_pot(); }), "\f");
    // 100 characters that begin with a real partner's name. The surplus is cut to the key field,
    // but enough X remain that KUPAC JEDAN must not match.
    screen.sm_field_put("dob_pot", "KUPAC JEDAN" + std::string(89, 'X'));
    EXPECT_EQ(run([&] { return reports().p_prm_pot(); }), "\f");
    // Both limits are 65 characters long. The trailing spaces must not push ALFA VIJAK out, and
    // the row of Z lies after the last name, so all five articles print.
    screen.sm_field_put("s_artiklod", "ALFA VIJAK" + std::string(55, ' '));
    screen.sm_field_put("s_artikldo", std::string(65, 'Z'));
    EXPECT_EQ(rows(run([&] { return reports().p_skl(); })).size(), 5u);
}

TEST_F(ReportsTest, WarehouseTurnoverListsAnArticleWithoutMovementAsZeros) {
    // The 7 pieces in stock are no movement: without document lines, all three quantity columns
    // stay at zero.
    seed_articles({{"MIRNI", "M", "KOM", 7, 0, 0, 0, 0, 0}});
    start();
    open_izvjest();
    const auto r = rows(run([&] { return reports().p_prm_ars(); }));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NE(r[0].find("      0.000\xb3      0.000\xb3      0.000\xb3"), std::string::npos);
}

TEST_F(ReportsTest, TradeBookInputAndOutputOfOneLineAtTwentyTwoPercent) {
    seed_documents({{"U", 1, "A", "010326", "ulaz", {{"X", 1, 100, 0, 22, 0, 1, 0, 0}}},
                    {"I", 1, "B", "010326", "izlaz", {{"X", 1, 100, 0, 22, 0, 1, 0, 0}}},
                    {"U", 2, "A", "010326", "bez stavaka", {}}});
    open_izvjest();
    const auto r = rows(run([&] { return book().p_trg(); }), 3);
    ASSERT_EQ(r.size(), 3u);  // the output row, the input row, the total
    EXPECT_NE(r[0].find("\xb3          0.00 \xb3          0.00 \xb3          0.00 \xb3          122.00 \xb3"),
              std::string::npos)
        << r[0];
    EXPECT_NE(r[1].find("\xb3        100.00 \xb3         22.00 \xb3        122.00 \xb3            0.00 \xb3"),
              std::string::npos)
        << r[1];
    EXPECT_EQ(r[2].substr(0, 10), "\xb3 UKUPNO  ");
}

// The address book's displayed card names the user of the book.
TEST_F(ReportsTest, TradeBookNamesThePartnerTheAddressBookShows) {
    // Only shown_partner supplies a card; the other lookups return fixed values to complete the
    // interface.
    struct Shown final : PartnerLookup {
        int lookup_partner(const PartnerFields&, int) override { return 0; }
        int check_partner_code(std::string*) override { return 0; }
        int choose_partner(RecordBuffer*) override { return -1; }
        int partner_by_code(std::string_view, RecordBuffer*) override { return 101; }
        bool shown_partner(RecordBuffer* card) override {
            card->set_text("k_kupdob", "ALFA d.o.o.");
            card->set_text("k_kupdob_cd", "000001");
            return true;
        }
    } shown;
    lookups.partner = &shown;
    seed();
    open_izvjest();
    EXPECT_NE(run([&] { return book().p_trg(); }).find("     Za korisnika: ALFA d.o.o., 000001\n"), std::string::npos);
    // The lookup is a local object, while the fixture lives on into its tear-down, so the pointer
    // must not outlast this test.
    lookups.partner = nullptr;
}

TEST_F(ReportsTest, TradeBookTakesOnlyDocumentsOfTheDateRange) {
    seed();
    open_izvjest();
    screen.sm_field_put("dateod", "010326");
    screen.sm_field_put("datedo", "150326");
    // C 1 of 050326 lies within the range as well, yet gets no row in the book.
    const auto r = rows(run([&] { return book().p_trg(); }), 3);
    // I 1 (12.3.), U 1 (5.3.), U 2 (10.3.) and the total.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_NE(r[0].find("120326"), std::string::npos);
    EXPECT_NE(r[1].find("050326"), std::string::npos);
    EXPECT_NE(r[2].find("100326"), std::string::npos);
}

TEST_F(ReportsTest, TradeBookFeedsAPageAfter45HeadersThenEvery46) {
    std::vector<FixDocument> docs;
    // 95 documents fill pages of 45 and 46 and leave 4 for the third, where the total makes the
    // fifth row.
    for (int i = 1; i <= 95; ++i) docs.push_back({"U", i, "A", "010326", "r", {{"X", 1, 1, 0, 0, 0, 0, 0, 0}}});
    seed_documents(docs);
    open_izvjest();
    const std::string out = run([&] { return book().p_trg(); });
    std::vector<std::size_t> per_page;
    std::size_t start_at = 0;
    for (std::size_t ff = out.find('\f'); ff != std::string::npos; ff = out.find('\f', ff + 1)) {
        // Only the first page carries the column heading, so its three bar lines are skipped there
        // and nowhere else. Text after the last form feed is not counted, so the report must end
        // with one.
        per_page.push_back(rows(out.substr(start_at, ff - start_at), start_at == 0 ? 3 : 0).size());
        start_at = ff + 1;
    }
    ASSERT_EQ(per_page.size(), 3u);
    EXPECT_EQ(per_page[0], 45u);
    EXPECT_EQ(per_page[1], 46u);
    EXPECT_EQ(per_page[2], 5u);  // 4 documents and the total row
}

TEST_F(ReportsTest, TaxSummaryWithoutDocumentsSaysSo) {
    open_izvjest();
    // Answers the message that there are no documents; run() still expects the report to return 0.
    term.type(" ");
    run([&] { return book().p_prm_prz(); });
    EXPECT_TRUE(term.ever_showed("Nema Fakture"));
}

TEST_F(ReportsTest, TaxSummaryKeepsTariffZeroAndCountsWhatFindsNoSlot) {
    // Tariff 0 first, then tariffs 1 to 50 over two documents (a document
    // holds 60 lines): the 51st tariff finds no slot.
    std::vector<FixLine> first, second;
    first.push_back({"X", 1, 100, 0, 10, 0, 0, 0, 0});
    // Tariffs 1 to 29 join tariff 0 in the first document, making 30 lines, and 30 to 50 make 21
    // in the second, both within the limit of 60.
    for (int i = 1; i <= 50; ++i) (i < 30 ? first : second).push_back({"X", 1, 100, 0, 10, 0, double(i), 0, 0});
    seed_documents({{"U", 1, "A", "010326", "", first},
                    {"U", 2, "A", "020326", "", second},
                    {"I", 1, "B", "010326", "", {{"X", 1, 100, 0, 22, 0, 7, 0, 0}}}});
    open_izvjest();
    term.type(" ");
    const std::string out = run([&] { return book().p_prm_prz(); });
    std::vector<std::string> tariffs;
    for (const std::string& l : lines(out))
        if (l.rfind("  Tar:", 0) == 0) tariffs.push_back(l);
    // 51 different tariffs meet 50 slots. The output document uses tariff 7, which already has a
    // slot, so it adds no line of its own.
    ASSERT_EQ(tariffs.size(), 50u);
    EXPECT_EQ(tariffs[0], "  Tar: 0.00      10.00 +      0.00 =     10.00");
    EXPECT_EQ(tariffs[1], "  Tar: 1.00      10.00 +      0.00 =     10.00");
    EXPECT_EQ(tariffs[49], "  Tar: 49.00      10.00 +      0.00 =     10.00");
    // Tariff 50 comes last and finds the table full. Its tax, 10 percent of 100, must appear in
    // this message instead of being lost.
    EXPECT_TRUE(term.ever_showed("Porez bez tarifnog broja ili sa krivim je      10.00"));
}

}  // namespace
}  // namespace knjiga::test
