// The card print and the list by account: golden files worked out from
// their formats, the rows as the form shows them, the stop key, the empty
// file and the destination window left with Esc.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "assets_fixture.h"

namespace knjiga::test {
namespace {

// The card's own sums agree with its rows: 5 in less 2 out leaves 3, debits of 1000 + 50 make
// 1050, and the credit is 300. A change to a row has to be carried into these figures and into the
// golden files.
const Asset kAuto = {"AUTO", "A1", "020100", "150397", "INV-1", 3, 1050, 300,
                     {{"150397", "Nabava", 5, 0, 1000, 0},
                      {"010497", "Rashod", 0, 2, 0, 300},
                      {"020497", "Revalorizacija osnovnog sredstva", 0, 0, 50, 0}}};
// Has amounts on the card but no rows, so a print that took its totals from the card instead of
// the rows would show 20000 and not zero.
const Asset kKamion = {"KAMION", "K1", "020100", "010196", "INV-7", 1, 20000, 2500.5, {}};
// Stands on account 020200 while the other two share 020100. The list tests seed it first and
// expect it last, so the order cannot come from the order of entry.
const Asset kStroj = {"STROJ ZA OBRADU METALA I DRVETA", "S1", "020200", "010197", "INV-2", 2, 500, 0, {}};

class ReportsTest : public AssetsFixture {
protected:
    void SetUp() override {
        AssetsFixture::SetUp();
        config.set_c_naziv("KNJIGOVODSTVO TEST d.o.o.");
    }
    static std::string golden_path(const std::string& name) {
        return std::string(KNJIGA_SOURCE_DIR) + "/tests/assets/golden/" + name;
    }
    // With KNJIGA_UPDATE_GOLDEN set, the output is written over the golden file first and then
    // compared with itself. The temporary stream closes at the end of its statement, so the read
    // below sees the new bytes. A missing file reads as empty text and ends the check at the
    // assertion.
    void expect_golden(const std::string& file) {
        const std::string out = dir.read(file);
        if (std::getenv("KNJIGA_UPDATE_GOLDEN") != nullptr) std::ofstream(golden_path(file), std::ios::binary) << out;
        std::ifstream in(golden_path(file), std::ios::binary);
        std::stringstream want;
        want << in.rdbuf();
        ASSERT_FALSE(want.str().empty()) << "golden file missing: " << file;
        EXPECT_EQ(out, want.str());
    }
    // The keys are queued before the call because the destination window reads them while
    // print_osred runs; End accepts the typed file name.
    int print_card(const std::string& file) {
        term.type(file + "<End>");
        return area->reports().print_osred(cards_reg.main());
    }
    int list(const std::string& file) {
        term.type(file + "<End>");
        return area->izv_osred();
    }
};

TEST_F(ReportsTest, CardPrintMatchesTheGoldenFile) {
    seed({kAuto});
    open_osred();
    EXPECT_EQ(print_card("kartica.txt"), 0);
    expect_golden("kartica.txt");
}

TEST_F(ReportsTest, CardWithoutLinesPrintsHeadingsAndZeroTotals) {
    seed({kKamion});
    open_osred();
    print_card("prazna.txt");
    const std::string out = dir.read("prazna.txt");
    EXPECT_NE(out.find("   KARTICA OSNOVNOG SREDSTVA: KAMION\n"), std::string::npos);
    // The newline in front ties the match to the start of a line, so the 31 spaces check the
    // column of the total too.
    EXPECT_NE(out.find("\n" + std::string(31, ' ') + "UKUPNO:   0        0.00        0.00        0.00\n"),
              std::string::npos);
}

// Row 2 loses its date on the form, so printing ends after row 1 even though row 3 still has one.
// The totals follow the form as well: 5 pieces and the typed 1200, not the stored 1000.
TEST_F(ReportsTest, CardPrintTakesTheRowsAsShownUpToTheFirstWithoutADate) {
    seed({kAuto});
    open_osred();
    screen.sm_field_put_occ("t_date", 2, "");  // typed away, not saved
    screen.sm_field_put_occ("t_dug", 1, "1200");
    print_card("forma.txt");
    const std::string out = dir.read("forma.txt");
    EXPECT_NE(out.find("1200.00"), std::string::npos);
    EXPECT_EQ(out.find("Rashod"), std::string::npos);
    EXPECT_EQ(out.find("Revalorizacija"), std::string::npos);
    EXPECT_NE(out.find("UKUPNO:   5     1200.00        0.00     1200.00\n"), std::string::npos);
}

TEST_F(ReportsTest, NumberTooWideForItsColumnPrintsHashes) {
    Asset big = kKamion;
    // Ten rows of 999 bring the running quantity to 9990, which still fits four places; the
    // eleventh makes 10989 and turns to hashes. The amount 123456789.50 takes twelve characters in
    // a column of eleven.
    big.lines.assign(11, {"010197", "Ulaz", 999, 0, 0, 0});
    big.lines.push_back({"020197", "Velika vrijednost", 0, 0, 123456789.5, 0});
    seed({big});
    open_osred();
    print_card("sirok.txt");
    const std::string out = dir.read("sirok.txt");
    EXPECT_NE(out.find("\xb3 999\xb3    \xb3####\xb3"), std::string::npos);
    EXPECT_NE(out.find("\xb3###########\xb3           \xb3###########\xb3\n"), std::string::npos);
    // The total line is not cut.
    EXPECT_NE(out.find("UKUPNO:10989 123456789.50        0.00 123456789.50\n"), std::string::npos);
}

TEST_F(ReportsTest, StarStopsTheCardPrintWithoutItsTotal) {
    seed({kAuto});
    open_osred();
    // The star stays queued behind the End that closes the window, so it is found after the first
    // row is out: Nabava is printed, Rashod is not.
    term.type("stop.txt<End>*");
    area->reports().print_osred(cards_reg.main());
    const std::string out = dir.read("stop.txt");
    EXPECT_NE(out.find("Nabava"), std::string::npos);
    EXPECT_EQ(out.find("Rashod"), std::string::npos);
    EXPECT_EQ(out.find("UKUPNO:"), std::string::npos);
}

TEST_F(ReportsTest, ListByAccountMatchesTheGoldenFileAndLeavesTheLastCardShown) {
    seed({kStroj, kAuto, kKamion});
    open_osred();
    EXPECT_EQ(list("lista.txt"), 0);
    expect_golden("lista.txt");
    EXPECT_EQ(field("os_osred"), "STROJ ZA OBRADU METALA I DRVETA");
}

TEST_F(ReportsTest, StarStopsTheListWithoutItsTotals) {
    seed({kStroj, kAuto, kKamion});
    open_osred();
    term.type("stop.txt<End>*");
    area->izv_osred();
    const std::string out = dir.read("stop.txt");
    // KAMION is the first card of the list though it was seeded last, so it is the one printed
    // before the star is noticed.
    EXPECT_NE(out.find(" KAMION "), std::string::npos);
    EXPECT_EQ(out.find(" AUTO "), std::string::npos);
    EXPECT_EQ(out.find("SVEUKUPNO:"), std::string::npos);
}

TEST_F(ReportsTest, EmptyFileListsNothing) {
    start();
    open_osred();
    EXPECT_EQ(list("nista.txt"), 1);
    EXPECT_FALSE(dir.exists("nista.txt"));
}

// print_osred returns 0 here just as after a full print, so only the absence of the file shows
// that nothing was printed. The form must still hold the same card after both calls.
TEST_F(ReportsTest, EscAtTheDestinationPrintsNothing) {
    seed({kAuto});
    open_osred();
    term.type("x.txt<Esc>");
    EXPECT_EQ(area->reports().print_osred(cards_reg.main()), 0);
    term.type("y.txt<Esc>");
    area->izv_osred();
    EXPECT_FALSE(dir.exists("x.txt"));
    EXPECT_FALSE(dir.exists("y.txt"));
    EXPECT_EQ(field("os_osred"), "AUTO");
}

}  // namespace
}  // namespace knjiga::test
