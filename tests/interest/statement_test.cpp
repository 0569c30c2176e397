// The interest statement: the golden file of a calculation with a rate
// change inside a delay, a line paid on its due date, a line whose whole
// delay lies before the table and a line due the day before a change; the
// statement follows the current table and the rows as shown; "*" stops it.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "interest_fixture.h"

namespace knjiga::test {
namespace {

// One line of a calculation, with its dates written ddmmyy; the delay runs from due to paid, and
// base is the amount the interest is worked out on.
struct Row {
    const char* fbr;
    const char* dvo;
    const char* due;
    const char* paid;
    double base;
};

class StatementTest : public InterestFixture {
protected:
    void SetUp() override {
        InterestFixture::SetUp();
        // The rate is 24 % from 1 January 1997 and 30 % from 15 March 1997, so a delay in March
        // can cross the change.
        config.rate_table = table_of({{"010197", 24}, {"150397", 30}});
        start();
        open_kamate();
        RecordBuffer& h = calc().main();
        h.set_text("ka_firma", "ALFA D.O.O.");
        h.set_text("ka_tip", "I");
        h.set_text("ka_br", "0000001");
        h.set_text("ka_date", "310397");
        h.set_text("ka_adr1", "ILICA 1");
        h.set_text("ka_adr2", "10000 ZAGREB");
    }
    // Fills the rows on the form, not in a record, because the statement is made from what the
    // form shows. Occurrences count from 1.
    void rows(const std::vector<Row>& list) {
        int r = 1;
        for (const Row& x : list) {
            screen.sm_field_put_occ("t_fbr", r, x.fbr);
            screen.sm_field_put_occ("t_dvo", r, x.dvo);
            screen.sm_field_put_occ("t_dospjece", r, x.due);
            screen.sm_field_put_occ("t_uplata", r, x.paid);
            screen.sm_field_put_double("t_osnovica", r, x.base);
            ++r;
        }
    }
    // The keys are queued before the call, as the destination window reads them while print_kamate
    // runs. DirectoryReportHost puts the test directory before the name, which is why dir.read
    // finds the report; a name starting with E, e or / would be passed on unchanged.
    std::string print(const std::string& file) {
        term.type(file + "<End>");
        area->statement().print_kamate(calc().main());
        return dir.read(file);
    }
    static std::string golden_path(const std::string& name) {
        return std::string(KNJIGA_SOURCE_DIR) + "/tests/interest/golden/" + name;
    }
    // A file that cannot be opened gives an empty string, which the caller has to tell apart from
    // a real mismatch.
    static std::string golden(const std::string& name) {
        std::ifstream f(golden_path(name), std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
};

const std::vector<Row> kFour = {
    {"1234", "010397", "100397", "200397", 1000},
    {"77", "010397", "100397", "100397", 500},
    {"5", "011196", "011296", "201296", 300},
    {"9", "010397", "140397", "200397", 2000},
};

TEST_F(StatementTest, MatchesTheGoldenFileByteForByte) {
    rows(kFour);
    const std::string out = print("kamate.txt");
    // With the variable set, the golden file is replaced before it is read, so that run compares
    // the output with itself. The temporary stream closes at the end of the statement, so the text
    // is on disk when golden() opens it.
    if (std::getenv("KNJIGA_UPDATE_GOLDEN") != nullptr) std::ofstream(golden_path("kamate.txt"), std::ios::binary) << out;
    const std::string want = golden("kamate.txt");
    ASSERT_FALSE(want.empty()) << "golden file missing";
    EXPECT_EQ(out, want);
}

TEST_F(StatementTest, PlainFrameCharactersWhenTheSettingsAskForThem) {
    config.set_c_chars("O");
    config.update_frame_ascii();
    rows({kFour[0]});
    const std::string out = print("plain.txt");
    EXPECT_NE(out.find("|=============================================================================|\n"),
              std::string::npos);
    // The factor is compounded: 1.24 to the power 4/365, less 1, is 0.00236017, and on 1000.00
    // that gives 2.36.
    EXPECT_NE(out.find("| 100397 | 150397 |      1000.00 | 0.00236017 |  4 |     24.00 |         2.36 |\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find(static_cast<char>(179)), std::string::npos);
}

TEST_F(StatementTest, RecomputedFromTheRowsWithTheCurrentTable) {
    rows({kFour[0]});
    // Replaced after the rows are filled in, so the 30 % rate must leave no trace: 1000 *
    // (1.24^(10/365) - 1) = 5.91.
    config.rate_table = table_of({{"010197", 24}});
    const std::string out = print("now.txt");
    // One period now: 10 days at 24 % on 1000.00.
    EXPECT_NE(out.find("UKUPNO  od 100397 do 200397:                                             5.91\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("SVEUKUPNO:                                                               5.91\n"),
              std::string::npos);
}

TEST_F(StatementTest, StarStopsTheStatementWithoutItsGrandTotal) {
    rows(kFour);
    // The star waits in the key queue behind the destination and is met once printing has begun,
    // so the first invoice is out and the second is not.
    term.type("kraj.txt<End>*");
    area->statement().print_kamate(calc().main());
    const std::string out = dir.read("kraj.txt");
    EXPECT_NE(out.find("Ra~un broj: 1234"), std::string::npos);
    EXPECT_EQ(out.find("Ra~un broj: 77"), std::string::npos);
    EXPECT_EQ(out.find("SVEUKUPNO"), std::string::npos);
}

TEST_F(StatementTest, EscInTheDestinationWindowPrintsNothing) {
    rows(kFour);
    term.type("x.txt<Esc>");
    area->statement().print_kamate(calc().main());
    EXPECT_FALSE(dir.exists("x.txt"));
}

}  // namespace
}  // namespace knjiga::test
