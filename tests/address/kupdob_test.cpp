// The address book register: what only it does (the next free code, codes
// with leading zeros, its search criteria, its start). What every register
// does is in register_conformance_test.cpp.
#include <cstdio>

#include "address_fixture.h"
#include "screen/keys.h"
#include "store/isam_codes.h"

namespace knjiga::test {
namespace {

using KupdobTest = AddressFixture;

const std::vector<Card> kThree = {
    {"000001", "ALFA d.o.o.", "Ilica 1", "ZAGREB", "Ivo", "Ivic", "01 111", "01 112", "2360000-1"},
    {"000002", "BETA", "Riva 2", "SPLIT", "Ana", "Anic", "021 222", "021 223", "2330000-2"},
    {"000003", "GAMA", "Korzo 3", "RIJEKA", "Pero", "Peric", "051 333", "", "2340000-3"},
};

// Cards 000001 ... 0000nn named "Nnn" in reverse, so name order differs
// from code order.
std::vector<Card> numbered(int n) {
    std::vector<Card> out;
    for (int i = 1; i <= n; ++i) {
        char code[16], name[16];
        std::snprintf(code, sizeof code, "%06d", i);
        std::snprintf(name, sizeof name, "N%03d", 1000 - i);
        out.push_back({code, name, "", "GRAD", "", "P", "", "", ""});
    }
    return out;
}

TEST_F(KupdobTest, OpeningShowsTheFirstCardInCodeOrderAndAnEmptyFileAnEmptyForm) {
    open_kupdob();
    EXPECT_EQ(field("k_kupdob"), "");
    EXPECT_EQ(field("k_kupdob_cd"), "");

    seed(kThree);
    open_kupdob();
    EXPECT_EQ(field("k_kupdob"), "ALFA d.o.o.");
    EXPECT_EQ(field("k_kupdob_cd"), "000001");
    EXPECT_EQ(field("k_tel", 1), "01 111");
    EXPECT_EQ(field("k_racun"), "2360000-1");
}

// Entering the code field of a new card proposes the next code.
class NextCodeTest : public AddressFixture,
                     public ::testing::WithParamInterface<std::pair<std::vector<Card>, std::string>> {};

TEST_P(NextCodeTest, EnteringTheCodeOfANewCardAssignsTheNextCode) {
    const auto& [before, want] = GetParam();
    seed(before);
    open_kupdob();
    term.type("NOVI<Enter><End>");
    book.add();
    EXPECT_EQ(card(want).text("k_kupdob"), "NOVI");
    EXPECT_EQ(cards().size(), before.size() + 1);
    EXPECT_EQ(field("k_kupdob_cd"), want);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NextCodeTest,
    ::testing::Values(
        std::make_pair(std::vector<Card>{}, std::string("000001")),
        std::make_pair(std::vector<Card>{{"000041", "X", "", "", "", "", "", "", ""},
                                         {"000007", "Y", "", "", "", "", "", "", ""}},
                       std::string("000042"))));

TEST_F(KupdobTest, F5AssignsTheNextCodeEvenOverATypedOne) {
    seed(kThree);
    open_kupdob();
    // Name, then into the code field (entry assigns 000004), type over it,
    // then F5 gives 000004 back.
    term.type("DELTA<Enter>9<F5><End>");
    book.add();
    EXPECT_EQ(card("000004").text("k_kupdob"), "DELTA");
    EXPECT_EQ(card("000009").text("k_kupdob"), "");
}

TEST_F(KupdobTest, ATypedShortCodeIsStoredWithLeadingZeros) {
    seed(kThree);
    open_kupdob();
    term.type("DELTA<Enter><C-End>7<End>");
    book.add();
    EXPECT_EQ(card("000007").text("k_kupdob"), "DELTA");
    EXPECT_EQ(field("k_kupdob_cd"), "000007");
}

TEST_F(KupdobTest, DuplicateThenCorrectedCodeSavesOnce) {
    seed(kThree);
    open_kupdob();
    term.type("DELTA<Enter><C-End>000002<End> <Tab><C-End>000010<End>");
    book.add();
    EXPECT_EQ(cards().size(), 4u);
    EXPECT_EQ(card("000010").text("k_kupdob"), "DELTA");
}

// After an edit that changed the code, F5 in a second edit must not move the
// rewrite onto another card.
TEST_F(KupdobTest, EditAfterARecodedEditRewritesTheSameCard) {
    seed(kThree);
    open_kupdob();
    term.type("<Tab><C-End>000020<End>");
    book.edit();
    EXPECT_EQ(card("000020").text("k_kupdob"), "ALFA d.o.o.");
    term.type("<C-End>ALFA 2<F5><End>");
    book.edit();
    EXPECT_EQ(cards().size(), 3u);
    EXPECT_EQ(card("000021").text("k_kupdob"), "ALFA 2");
    EXPECT_EQ(card("000002").text("k_kupdob"), "BETA");
    EXPECT_EQ(card("000003").text("k_kupdob"), "GAMA");
}

TEST_F(KupdobTest, NoCodeIsAssignedPast999999) {
    seed({{"999999", "ZADNJI", "", "", "", "", "", "", ""}});
    open_kupdob();
    term.type("NOVI<Enter> <Esc>");
    book.add();
    EXPECT_TRUE(term.ever_showed(AddressBook::kMsgNoFreeCode));
    EXPECT_EQ(cards().size(), 1u);
    EXPECT_EQ(field("k_kupdob"), "ZADNJI");
}

TEST_F(KupdobTest, AWholeFieldNameIsStoredWhole) {
    start();
    open_kupdob();
    const std::string name30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    const std::string city24 = "GRADGRADGRADGRADGRADGRAD";
    term.type(name30 + "<Enter><Enter>" + "ULICA<Enter>" + city24 + "<End>");
    book.add();
    const RecordBuffer r = card("000001");
    EXPECT_EQ(r.text("k_kupdob"), name30);
    EXPECT_EQ(r.text("k_adr2"), city24);
    EXPECT_EQ(r.data()[7 + 30], 0);  // the terminator stays in place
}

// A save that fails for another reason than a duplicate ends the command
// and the form shows the stored card again, so that no later edit or delete
// takes the unsaved input for a card on file.
TEST_F(KupdobTest, AFailedRewriteShowsTheCardAsItWas) {
    seed(kThree);
    open_kupdob();
    // The shown card disappears from the file behind the form's back.
    ASSERT_EQ(book.read_by_code("000001"), 0);
    ASSERT_EQ(isam.isam_delete(fkupdob().file_no), 0);
    book.main().set_text("k_kupdob_cd", "000001");
    term.type("<C-End>PROMIJENJENO<End> ");
    book.edit();
    EXPECT_TRUE(term.ever_showed("GRESKA - DODAVANJE GLAVNOM FILEU 1"));
    EXPECT_EQ(cards().size(), 2u);
    EXPECT_EQ(card("000002").text("k_kupdob"), "BETA");
    EXPECT_EQ(field("k_kupdob"), "ALFA d.o.o.");
}

TEST_F(KupdobTest, DeleteOrEditWithNoCardShownDoesNothing) {
    seed(kThree);
    open_kupdob();
    book.main().clear();
    screen.clear_screen();
    book.remove();
    book.edit();
    EXPECT_TRUE(term.seen.empty()) << "no question, no input, no message";
    EXPECT_EQ(cards().size(), 3u);
}

TEST_F(KupdobTest, SearchByTypedCodeRewritesItWithLeadingZeros) {
    seed(numbered(9));
    open_kupdob();
    // Criteria: code 7, End; the list opens at 000007; Enter chooses it.
    term.type("7<End><Enter>");
    EXPECT_EQ(book.find("^find_kupdob"), 0);
    EXPECT_TRUE(term.ever_showed("000007"));
    EXPECT_TRUE(term.ever_showed("Trazenje kupca/dobavljaca"));
    EXPECT_EQ(field("k_kupdob_cd"), "000007");
    EXPECT_EQ(book.browse_key(), key(1));
    // The criteria field was rewritten; its value outlives the window.
    EXPECT_EQ(field("kk_kupdob_cd"), "000007");
}

TEST_F(KupdobTest, SearchByNameListsFiftyCardsInNameOrder) {
    seed(numbered(60));
    open_kupdob();
    // Name "N", End: rows from N940 (card 60) upwards; PgDn three times
    // reaches the last filled row; Enter chooses it.
    term.type("<Tab>N<End><PgDn><PgDn><PgDn><PgDn><Enter>");
    EXPECT_EQ(book.find("^find_kupdob"), 0);
    // 50 rows: cards 60 down to 11 by name; the last row is N989 = card 11.
    EXPECT_EQ(field("k_kupdob"), "N989");
    EXPECT_EQ(field("k_kupdob_cd"), "000011");
    EXPECT_EQ(book.browse_key(), key(2));
    // Browsing now follows name order.
    book.next();
    EXPECT_EQ(field("k_kupdob"), "N990");
}

TEST_F(KupdobTest, SearchWithEveryCriterionEmptyFindsNothingAndCanBeLeft) {
    seed(kThree);
    open_kupdob();
    term.type("<End><Esc>");
    EXPECT_EQ(book.find("^find_kupdob"), -1);
    EXPECT_FALSE(term.ever_showed("Trazenje kupca/dobavljaca"));
    EXPECT_GT(term.mem.bell_count(), 0);
    EXPECT_EQ(field("k_kupdob_cd"), "000001");
    EXPECT_EQ(cards().size(), 3u);
}

TEST_F(KupdobTest, SearchPastTheLastKeyStaysInTheCriteria) {
    seed(kThree);
    open_kupdob();
    term.type("<Tab>ZZZ<End><Esc>");
    EXPECT_EQ(book.find("^find_kupdob"), -1);
    EXPECT_FALSE(term.ever_showed("Trazenje kupca/dobavljaca"));
}

TEST_F(KupdobTest, LeavingTheListReturnsToTheCriteria) {
    seed(kThree);
    open_kupdob();
    // Surname "P": list, Esc back to the criteria, Esc leaves the search.
    term.type("<Tab><Tab>P<End><Esc><Esc>");
    EXPECT_EQ(book.find("^find_kupdob"), -1);
    EXPECT_EQ(book.browse_key(), key(3));
    // The last card read for the list is shown.
    EXPECT_EQ(field("k_kupdob_cd"), "000003");
}

TEST_F(KupdobTest, SelectingSearchLeavesTheFormAlone) {
    seed(kThree);
    open_kupdob();
    term.type("<Tab><Tab><Tab>SPLIT<End><Enter>");
    EXPECT_EQ(book.find(Register::kNoOutput), 0);
    EXPECT_EQ(book.main().text("k_kupdob"), "BETA");
    EXPECT_EQ(field("k_kupdob"), "ALFA d.o.o.");  // the form still shows the old card
    EXPECT_EQ(book.browse_key(), key(4));
}

TEST_F(KupdobTest, ControlStringsSelectTheMode) {
    EXPECT_TRUE(Register::is_no_output("^find_kupdob NO_OUTPUT"));
    EXPECT_TRUE(Register::is_no_output("NO_OUTPUT"));
    EXPECT_FALSE(Register::is_no_output("^find_kupdob"));
    EXPECT_FALSE(Register::is_no_output("^find_kupdob OUTPUT"));
    EXPECT_FALSE(Register::is_no_output(""));
}

TEST_F(KupdobTest, RegisteredFunctionsRunFromTheMenuBar) {
    seed(kThree);
    // The form as the address book menu opens it; "Sljedeci" chosen with
    // its letter, then the form is left with Esc and the end confirmed.
    term.type("S<Esc>d");
    screen.sm_jplcall("kupdob");
    EXPECT_TRUE(term.ever_showed("Naziv poduzeca: BETA"));
}

}  // namespace
}  // namespace knjiga::test
