// The fixed-asset cards: the running quantity and balance as the user
// types, the card's date from its first movement, the totals stored with
// the lines they come from, and the saves that must not lose or half-write
// anything (a movement without a date, a duplicate name or code, a card
// with more lines than the form holds, a code changed in edit).
#include <cstdio>

#include "app/messages.h"
#include "assets_fixture.h"
#include "screen/keys.h"

namespace knjiga::test {
namespace {

class CardsTest : public AssetsFixture {
protected:
    // Cells [col, col + n) of a screen line as the user saw it at the i-th
    // key read (UTF-8 lines; the table and total lines are plain ASCII).
    static std::string cells(const std::string& screen_text, int line, int col, int n) {
        std::size_t at = 0;
        for (int i = 0; i < line; ++i) at = screen_text.find('\n', at) + 1;
        return screen_text.substr(at + static_cast<std::size_t>(col), static_cast<std::size_t>(n));
    }
    // True when some screen the user saw had both texts at their places.
    bool saw(int line1, int col1, const std::string& a, int line2, int col2, const std::string& b) {
        for (const std::string& s : term.seen)
            if (cells(s, line1, col1, static_cast<int>(a.size())) == a &&
                cells(s, line2, col2, static_cast<int>(b.size())) == b)
                return true;
        return false;
    }
};

const Asset kAuto = {"AUTO", "A1", "020100", "150397", "INV-1", 3, 1000, 300,
                     {{"150397", "Nabava", 5, 0, 1000, 0}, {"010497", "Rashod", 0, 2, 0, 300}}};
const Asset kStroj = {"STROJ", "S1", "020200", "010197", "INV-2", 1, 500, 0, {{"010197", "Kupnja", 1, 0, 500, 0}}};

TEST_F(CardsTest, RunningColumnsAndTotalsFollowTheTypingAndTheCardTakesTheFirstDate) {
    start();
    open_osred();
    term.type("AUTO<Enter>A1<Enter>INV-1<Enter>020100<Enter>"
              "150397<Enter>Nabava<Enter>5<Enter><Enter>1000<Enter><Enter>"
              "010497<Enter>Rashod<Enter><Enter>2<Enter><Enter>300<Enter>"
              "020497<Enter>Revalorizacija<Enter><Enter><Enter>50<Enter><Enter>"
              "030497<Enter>Popis<End>");
    cards_reg.add();

    // Leaving the first row's quantity showed 5 in the row and the total.
    EXPECT_TRUE(saw(8, 38, "   5", 19, 38, "   5"));
    // Leaving the second row's quantity out: 3; its credit: balance 700.
    EXPECT_TRUE(saw(9, 38, "   3", 19, 38, "   3"));
    EXPECT_TRUE(saw(9, 67, "     700.00", 19, 67, "     700.00"));

    const RecordBuffer c = card("A1");
    ASSERT_EQ(c.text("os_osred"), "AUTO");
    EXPECT_EQ(c.text("os_date"), "150397");
    EXPECT_EQ(c.number("os_kol"), 3);
    EXPECT_EQ(c.number("os_uk_dug"), 1050);
    EXPECT_EQ(c.number("os_uk_pot"), 300);
    EXPECT_EQ(c.number("os_uk_saldo"), 750);
    const auto lines = lines_of("A1");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].text("t_opis"), "Rashod");
    EXPECT_EQ(lines[1].number("t_izlaz"), 2);
    EXPECT_EQ(lines[3].data()[11], 4);

    // The form shows the saved card: quantity 5, 3; a row that moves no
    // quantity shows 0; a row without an amount shows no balance.
    const char* kol[] = {"5", "3", "0", "0"};
    const char* saldo[] = {"1000.00", "700.00", "750.00", ""};
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(field("t_kol", row), kol[row - 1]) << row;
        EXPECT_EQ(field("t_saldo", row), saldo[row - 1]) << row;
    }
    EXPECT_EQ(field("t_kol", 5), "");
    EXPECT_EQ(field("os_kol"), "3");
    EXPECT_EQ(field("os_uk_saldo"), "750.00");
    EXPECT_EQ(field("os_date"), "150397");
}

TEST_F(CardsTest, CardWithoutMovementsHasNoDate) {
    start();
    open_osred();
    term.type("STOL<Enter>T1<Enter>INV-9<End>");
    cards_reg.add();
    const RecordBuffer c = card("T1");
    ASSERT_EQ(c.text("os_osred"), "STOL");
    EXPECT_EQ(c.text("os_date"), "");
    EXPECT_TRUE(lines_of("T1").empty());
}

struct RefusedRows {
    const char* name;
    const char* rows;     // typed from the first row's date on
    const char* message;  // UTF-8 as shown
};

class RefusedRowsTest : public CardsTest, public ::testing::WithParamInterface<RefusedRows> {};

TEST_P(RefusedRowsTest, NothingIsWrittenAndTheUserStaysInInput) {
    start();
    open_osred();
    term.type(std::string("STOL<Enter>T1<Enter>INV-9<Enter><Enter>") + GetParam().rows + "<End> <Esc>d");
    cards_reg.add();
    EXPECT_TRUE(term.ever_showed(GetParam().message));
    EXPECT_TRUE(cards().empty());
    EXPECT_TRUE(lines_of("T1").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedRowsTest,
    ::testing::Values(
        // A dated row after a row without a date would be dropped.
        RefusedRows{"EmptyRowBetweenMovements", "150397<Down><Down>160397<Enter>Druga",
                    "Prazan redak 2 izmedju stavki"},
        // An amount without a date would not be stored, yet counted.
        RefusedRows{"AmountWithoutDate", "150397<Enter>Prva<Enter><Enter><Enter>100<Enter><Enter><Enter>Bez datuma"
                                         "<Enter><Enter><Enter>50",
                    "Stavka 2 nema datuma."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CardsTest, OpeningRecomputesFromTheLinesAndKeepsStoredTotalsWithoutLines) {
    Asset stale = kAuto;
    stale.dug = 999;  // a total no line supports
    Asset bare = kStroj;
    bare.lines.clear();
    seed({stale, bare});
    open_osred();  // the last card by name: STROJ
    EXPECT_EQ(field("os_osred"), "STROJ");
    EXPECT_EQ(field("os_uk_dug"), "500.00");
    cards_reg.prev();
    EXPECT_EQ(field("os_osred"), "AUTO");
    EXPECT_EQ(field("os_uk_dug"), "1000.00");
    EXPECT_EQ(field("t_saldo", 2), "700.00");
}

TEST_F(CardsTest, DeletingARowInEditStoresTheTotalsOfTheRowsLeft) {
    seed({kAuto});
    open_osred();
    // Four fields down to the first row's date, one row down, delete it.
    term.type("<Enter><Enter><Enter><Enter><Down><M-D><End>");
    cards_reg.edit();
    const auto lines = lines_of("A1");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text("t_opis"), "Nabava");
    const RecordBuffer c = card("A1");
    EXPECT_EQ(c.number("os_kol"), 5);
    EXPECT_EQ(c.number("os_uk_pot"), 0);
    EXPECT_EQ(c.number("os_uk_saldo"), 1000);
    EXPECT_EQ(field("os_uk_pot"), "");
    EXPECT_EQ(field("os_kol"), "5");
}

TEST_F(CardsTest, ChangingTheCodeMovesTheLines) {
    seed({kAuto});
    open_osred();
    term.type("<Enter><C-End>A2<End>");
    cards_reg.edit();
    EXPECT_EQ(card("A2").text("os_osred"), "AUTO");
    EXPECT_EQ(cards().size(), 1u);
    EXPECT_EQ(lines_of("A2").size(), 2u);
    EXPECT_TRUE(lines_of("A1").empty());
}

TEST_F(CardsTest, DeleteRemovesTheLinesWithTheCardAndShowsThePrevious) {
    seed({kAuto, kStroj});
    open_osred();  // STROJ
    term.type("d");
    cards_reg.remove();
    EXPECT_TRUE(term.ever_showed("Da li zaista zelite izbrisati prikazane podatke ? (Da/Ne)"));
    EXPECT_EQ(cards().size(), 1u);
    EXPECT_TRUE(lines_of("S1").empty());
    EXPECT_EQ(lines_of("A1").size(), 2u);
    EXPECT_EQ(field("os_osred"), "AUTO");
    EXPECT_EQ(field("t_opis", 2), "Rashod");
}

struct Duplicate {
    const char* name;
    const char* typed;  // name and code of the new card
};

class DuplicateTest : public CardsTest, public ::testing::WithParamInterface<Duplicate> {};

TEST_P(DuplicateTest, IsRefusedAndNeitherCardNorLinesAreWritten) {
    seed({kAuto});
    open_osred();
    term.type(std::string(GetParam().typed) + "<Enter>INV<Enter><Enter>200397<Enter>Novo<Enter>1<End> <Esc>d");
    cards_reg.add();
    EXPECT_TRUE(term.ever_showed(error_texts[kErrDuplicate]));
    ASSERT_EQ(cards().size(), 1u);
    EXPECT_EQ(cards()[0].text("os_osred"), "AUTO");
    // No key of the refused card is left behind either.
    EXPECT_EQ(all_records("osred", file(kOsred) + 1).size(), 1u);
    EXPECT_EQ(all_records("osred", file(kOsred) + 3).size(), 1u);
    const auto lines = lines_of("A1");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text("t_opis"), "Nabava");
    EXPECT_TRUE(lines_of("X1").empty());
    EXPECT_EQ(field("os_osred"), "AUTO");
}

INSTANTIATE_TEST_SUITE_P(Keys, DuplicateTest,
                         ::testing::Values(Duplicate{"NameInAnotherCase", "auto<Enter>X1"},
                                           Duplicate{"SameCode", "KAMION<Enter>A1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CardsTest, EditToAnotherCardsCodeIsRefusedAndBothKeepTheirLines) {
    seed({kAuto, kStroj});
    open_osred();  // STROJ
    term.type("<Enter><C-End>A1<End> <Esc>d");
    cards_reg.edit();
    EXPECT_TRUE(term.ever_showed(error_texts[kErrDuplicate]));
    EXPECT_EQ(card("S1").text("os_osred"), "STROJ");
    EXPECT_EQ(lines_of("S1").size(), 1u);
    EXPECT_EQ(lines_of("A1").size(), 2u);
}

TEST_F(CardsTest, CardWithMoreLinesThanTheFormHoldsIsNotEditedAndLosesNone) {
    seed({kStroj});
    for (int n = 2; n <= 52; ++n) add_line("S1", n, {"020197", "Stavka", 1, 0, 10, 0});
    open_osred();
    term.type(" <End>");
    cards_reg.edit();
    EXPECT_TRUE(term.ever_showed("Previse stavki: najvise 50."));
    EXPECT_EQ(lines_of("S1").size(), 52u);
    EXPECT_EQ(card("S1").number("os_uk_dug"), 500);  // the card as stored
}

TEST_F(CardsTest, TotalTooWideForItsFieldShowsHashesAndIsStoredExactly) {
    // Eleven rows of 999 in: 10989 held, five digits in four columns.
    Asset big = kStroj;
    big.lines.assign(11, {"010197", "Ulaz", 999, 0, 0, 0});
    seed({big});
    open_osred();
    screen.sm_array_scroll("t_date", 2);  // rows 2 .. 11 in view
    screen.sm_refresh();
    EXPECT_EQ(cells(term.mem.screen_utf8(), 16, 38, 4), "9990");
    EXPECT_EQ(cells(term.mem.screen_utf8(), 17, 38, 4), "####");
    EXPECT_EQ(cells(term.mem.screen_utf8(), 19, 38, 4), "####");
    EXPECT_EQ(field("os_kol"), "10989");
    term.type("<End>");
    cards_reg.edit();
    EXPECT_EQ(card("S1").number("os_kol"), 10989);
}

TEST_F(CardsTest, FoundCardComesWithItsLines) {
    seed({kAuto, kStroj});
    open_osred();  // STROJ
    term.type("AU<End><Enter>");
    EXPECT_EQ(cards_reg.find("^find_osred"), 0);
    EXPECT_EQ(field("os_osred"), "AUTO");
    EXPECT_EQ(field("t_opis", 1), "Nabava");
    EXPECT_EQ(field("os_kol"), "3");
}

}  // namespace
}  // namespace knjiga::test
