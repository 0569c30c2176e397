// The article register: add and edit with the previous-year values, names
// that differ only in case, delete keeping the lines, the search and the
// pick list, the options and previous-year windows, and the choice of the
// listed type. What every register does is in register_conformance_test.cpp.
#include <cstdio>

#include "screen/keys.h"
#include "store/isam_codes.h"
#include "stock_fixture.h"

namespace knjiga::test {
namespace {

using ArticlesTest = StockFixture;

const std::vector<Article> kThree = {
    {"ALFA", "A1", 10, 12.5, 11, 60, 5, 40, 10, 8},
    {"BETA", "B1", 3, 2, 2, 0, 0, 0, 0, 0},
    {"GAMA", "G1", 1, 1, 1, 0, 0, 0, 0, 0},
};

TEST_F(ArticlesTest, OpeningShowsTheFirstArticleByNameAndAnEmptyFileAnEmptyForm) {
    start();
    open_sklad();
    EXPECT_EQ(field("s_artikl"), "");
    EXPECT_EQ(field("s_ukmx"), "");

    seed({kThree[2], kThree[0], kThree[1]});
    open_sklad();
    EXPECT_EQ(field("s_artikl"), "ALFA");
    EXPECT_EQ(field("s_artikl_cdl"), "A1");
    EXPECT_EQ(field("s_kol"), "10.000");
    // The calculations are filled when the form opens.
    EXPECT_EQ(field("s_ukmx"), "125.00");
    EXPECT_EQ(field("s_uksr"), "110.00");
}

// An average price as the stock posting leaves it: 200 units worth 220.37.
const Article kWire = {"ZICA", "Z1", 200, 1.2, 220.37 / 200, 0, 0, 0, 0, 0};

TEST_F(ArticlesTest, TheStockValuesOfAStoredCardAreTheProductsOfItsStoredFigures) {
    seed({kWire});
    open_sklad();
    EXPECT_EQ(field("s_scijena"), "1.10");
    EXPECT_EQ(field("s_uksr"), "220.37");  // as the stock state report prints it
    EXPECT_EQ(field("s_ukmx"), "240.00");
    // Browsing and the search fill them the same way.
    arts.next();
    EXPECT_EQ(field("s_uksr"), "220.37");
}

TEST_F(ArticlesTest, AnEditKeepsTheStoredDigitsOfTheFiguresLeftAsShownAndTakesATypedOne) {
    seed({kWire});
    open_sklad();
    term.type("<Tab><C-End>Z2<End>");
    arts.edit();
    RecordBuffer r = article("Z2");
    EXPECT_EQ(r.number("s_scijena"), 220.37 / 200);  // to the last digit
    EXPECT_EQ(r.number("s_kol"), 200);
    EXPECT_EQ(field("s_uksr"), "220.37");
    // A price typed anew is stored as typed.
    term.type("<Enter><Enter><Enter><Enter><Enter><Enter><C-End>1.11<End>");
    arts.edit();
    r = article("Z2");
    EXPECT_EQ(r.number("s_scijena"), 1.11);
    EXPECT_EQ(r.number("s_mcijena"), 1.2);
    EXPECT_EQ(field("s_uksr"), "222.00");
}

TEST_F(ArticlesTest, AddStoresTodayAndNoPreviousYearOrAverages) {
    seed(kThree);
    open_sklad();  // ALFA, with previous-year values and an average, is shown
    term.type("NOVI<Enter>n1<End>");
    arts.add();
    const RecordBuffer r = article("N1");
    ASSERT_EQ(r.text("s_artikl"), "NOVI");
    EXPECT_EQ(r.text("s_date"), "150326");
    EXPECT_EQ(r.number("s_prompg"), 0);
    EXPECT_EQ(r.number("s_pcijenamx"), 0);
    EXPECT_EQ(r.number("s_pcijenasr"), 0);
    EXPECT_EQ(r.number("s_prosjek"), 0);
    EXPECT_EQ(r.number("s_pprosjek"), 0);
    EXPECT_EQ(articles().size(), 4u);
    EXPECT_EQ(field("s_artikl"), "NOVI");
    EXPECT_EQ(arts.main().text("s_artikl"), "NOVI");
}

struct DuplicateCase {
    const char* what;
    const char* script;  // typed into the empty form of a new card
};

class DuplicateAddTest : public StockFixture, public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(DuplicateAddTest, IsRefusedWithTheMessageAndKeepsTheUserInInput) {
    seed(kThree);
    open_sklad();
    // The message, the space bar, then Esc leaves the add.
    term.type(std::string(GetParam().script) + "<End> <Esc>");
    arts.add();
    EXPECT_TRUE(term.ever_showed(Articles::kMsgDuplicate));
    EXPECT_EQ(articles().size(), 3u);
    EXPECT_EQ(field("s_artikl"), "ALFA");  // Esc shows the current card again
}

INSTANTIATE_TEST_SUITE_P(Keys, DuplicateAddTest,
                         ::testing::Values(DuplicateCase{"name in another case", "alfa<Enter>X1"},
                                           DuplicateCase{"same code", "DELTA<Enter>G1"}),
                         [](const auto& info) { return info.index == 0 ? std::string("Name") : std::string("Code"); });

TEST_F(ArticlesTest, ACorrectedDuplicateIsSavedOnce) {
    seed(kThree);
    open_sklad();
    term.type("Alfa<Enter>X1<End> <C-End>DELTA<End>");
    arts.add();
    EXPECT_EQ(articles().size(), 4u);
    EXPECT_EQ(article("X1").text("s_artikl"), "DELTA");
}

TEST_F(ArticlesTest, EditWithoutTheOptionsWindowKeepsThePreviousYearAndTheAverages) {
    Article a = kThree[0];
    a.prosjek = 60.0 / 7;
    seed({a, kThree[1]});
    open_sklad();
    term.type("<Tab><C-End>A2<End>");
    arts.edit();
    const RecordBuffer r = article("A2");
    ASSERT_EQ(r.text("s_artikl"), "ALFA");
    EXPECT_EQ(r.number("s_prompg"), 40);
    EXPECT_EQ(r.number("s_pcijenamx"), 10);
    EXPECT_EQ(r.number("s_pcijenasr"), 8);
    EXPECT_EQ(r.number("s_prosjek"), 60.0 / 7);  // to the last digit
    EXPECT_EQ(r.number("s_promtg"), 60);
    EXPECT_EQ(articles().size(), 2u);
}

TEST_F(ArticlesTest, TheConfirmedOptionsWindowChangesThePreviousYearAndEscDoesNotLeaveIt) {
    seed(kThree);
    open_sklad();
    // F1, Esc (ignored), new values, End closes the window, End saves.
    term.type("<F1><Esc><C-End>12<Enter><C-End>9<Enter><C-End>70<End><End>");
    arts.edit();
    const RecordBuffer r = article("A1");
    EXPECT_EQ(r.number("s_pcijenamx"), 12);
    EXPECT_EQ(r.number("s_pcijenasr"), 9);
    EXPECT_EQ(r.number("s_prompg"), 70);
    EXPECT_EQ(screen.current_form_name(), "sklad");
}

TEST_F(ArticlesTest, OptionsOfACancelledEditAreNotStored) {
    seed(kThree);
    open_sklad();
    term.type("<F1><C-End>99<End><Esc>");
    arts.edit();
    EXPECT_EQ(article("A1").number("s_pcijenamx"), 10);
    // A later edit starts again from the stored values.
    term.type("<End>");
    arts.edit();
    EXPECT_EQ(article("A1").number("s_pcijenamx"), 10);
}

TEST_F(ArticlesTest, TheOptionsWindowOfANewCardStartsAtZero) {
    seed(kThree);
    open_sklad();
    term.type("NOVI<Enter>N1<F1><End><End>");
    arts.add();
    // The window showed the new card's values, not those of ALFA.
    EXPECT_FALSE(term.ever_showed("10.00"));
    EXPECT_EQ(article("N1").number("s_pcijenamx"), 0);
}

TEST_F(ArticlesTest, ADuplicateEditIsRefusedAndLeavesTheStoredCard) {
    seed(kThree);
    open_sklad();
    term.type("<C-End>beta<End> <Esc>");
    arts.edit();
    EXPECT_TRUE(term.ever_showed(Articles::kMsgDuplicate));
    EXPECT_EQ(article("A1").text("s_artikl"), "ALFA");
    EXPECT_EQ(article("B1").text("s_artikl"), "BETA");
    EXPECT_EQ(field("s_artikl"), "ALFA");
}

TEST_F(ArticlesTest, DeleteAsksAndShowsThePreviousOrTheNextCardAndKeepsTheLines) {
    seed(kThree);
    add_lines({{"BETA", "U", "      1", "DOB"}});
    open_sklad();
    arts.next();  // BETA
    term.type("n");
    arts.remove();
    EXPECT_EQ(articles().size(), 3u);
    term.type("d");
    arts.remove();
    EXPECT_TRUE(term.ever_showed("Da li zaista zelite izbrisati prikazane podatke ? (Da/Ne)"));
    EXPECT_EQ(articles().size(), 2u);
    EXPECT_EQ(field("s_artikl"), "ALFA");
    EXPECT_EQ(isam.isam_record_count(defs[kTrans].file_no), 1);
    term.type("d");
    arts.remove();  // the first card: the next one comes
    EXPECT_EQ(field("s_artikl"), "GAMA");
    term.type("d");
    arts.remove();
    EXPECT_EQ(field("s_artikl"), "");
    EXPECT_FALSE(term.ever_showed("GRESKA"));
}

TEST_F(ArticlesTest, FindByNameOrCodeShowsTheChosenArticle) {
    seed(kThree);
    open_sklad();
    term.type("be<End><Enter>");
    EXPECT_EQ(arts.find("^find_sklad"), 0);
    EXPECT_EQ(field("s_artikl"), "BETA");
    EXPECT_EQ(screen.current_form_name(), "sklad");
    // Browsing follows the name now; then a search by code switches to it.
    arts.next();
    EXPECT_EQ(field("s_artikl"), "GAMA");
    term.type("<C-End><Enter>A<End><Enter>");
    EXPECT_EQ(arts.find("^find_sklad"), 0);
    EXPECT_EQ(field("s_artikl"), "ALFA");
    EXPECT_EQ(arts.browse_key(), sklad_no() + 2);
}

TEST_F(ArticlesTest, ASearchWithNothingTypedFindsNothingAndBrowsingFollowsThePhysicalOrder) {
    // Physical order GAMA, BETA, ALFA; ALFA is shown (first by name).
    seed({kThree[2], kThree[1], kThree[0]});
    open_sklad();
    term.type("<End><Esc>");
    EXPECT_EQ(arts.find("^find_sklad"), -1);
    EXPECT_EQ(field("s_artikl"), "ALFA");
    EXPECT_EQ(arts.browse_key(), sklad_no());
    arts.prev();
    EXPECT_EQ(field("s_artikl"), "BETA");
}

TEST_F(ArticlesTest, LeavingTheListShowsTheArticleReadLastWithItsOwnTotals) {
    seed(kThree);
    open_sklad();
    ASSERT_EQ(field("s_ukmx"), "125.00");
    // The list reads ALFA, BETA and GAMA; Esc twice leaves the search.
    term.type("A<End><Esc><Esc>");
    EXPECT_EQ(arts.find("^find_sklad"), -1);
    EXPECT_EQ(field("s_artikl"), "GAMA");
    EXPECT_EQ(field("s_ukmx"), "1.00");
}

TEST_F(ArticlesTest, ASearchPastTheLastKeyFindsNothing) {
    seed(kThree);
    open_sklad();
    arts.next();
    term.type("ZZZ<End><Esc>");
    EXPECT_EQ(arts.find("^find_sklad"), -1);
    EXPECT_FALSE(term.ever_showed("Trazenje skladisne kartice"));
    EXPECT_EQ(field("s_artikl"), "BETA");
}

TEST_F(ArticlesTest, ThePickListHoldsAtMostFiftyRows) {
    std::vector<Article> many;
    for (int i = 0; i < 60; ++i) {
        char name[16], code[16];
        std::snprintf(name, sizeof name, "ART%02d", i);
        std::snprintf(code, sizeof code, "C%02d", i);
        many.push_back({name, code});
    }
    seed(many);
    open_sklad();
    term.type("A<End><Esc><Esc>");
    EXPECT_EQ(arts.find("^find_sklad"), -1);
    EXPECT_TRUE(term.ever_showed("ART14"));
    EXPECT_EQ(screen.named_values().last_filled("ss_artikl_a"), 50);
    EXPECT_EQ(screen.named_values().get("ss_artikl_a", 50), "ART49");
}

TEST_F(ArticlesTest, ThePickListFitsOnTheScreenAboveTheStatusLine) {
    seed(kThree);
    open_sklad();
    term.type("A<End><Esc><Esc>");
    EXPECT_EQ(arts.find("^find_sklad"), -1);
    // The screen while the user chose a row: the list's frame is closed on
    // line 23 and the status line below it stays free.
    std::vector<std::string> rows;
    for (const std::string& seen : term.seen) {
        if (seen.find("Trazenje skladisne kartice") == std::string::npos) continue;
        std::size_t start = 0;
        for (std::size_t nl; (nl = seen.find('\n', start)) != std::string::npos; start = nl + 1)
            rows.push_back(seen.substr(start, nl - start));
        rows.push_back(seen.substr(start));
        break;
    }
    ASSERT_GE(rows.size(), 24u);
    EXPECT_NE(rows[0].find("\u250c"), std::string::npos) << rows[0];   // top corner
    EXPECT_NE(rows[22].find("\u2514"), std::string::npos) << rows[22];  // bottom corner
    EXPECT_NE(rows[22].find("\u2518"), std::string::npos) << rows[22];
    EXPECT_EQ(rows[23].find("\u2502"), std::string::npos) << rows[23];  // no side of the frame
}

// Other areas reach the articles through the look-up the area offers.
TEST_F(ArticlesTest, TheArticleLookUpChoosesWithoutTouchingTheForm) {
    seed(kThree);
    open_sklad();
    ASSERT_NE(lookups.article, nullptr);
    RecordBuffer card(find_record("sklad"));
    term.type("GA<End><Enter>");
    EXPECT_EQ(lookups.article->choose_article(&card), 0);
    EXPECT_EQ(card.text("s_artikl"), "GAMA");
    EXPECT_EQ(field("s_artikl"), "ALFA");
    EXPECT_EQ(screen.current_form_name(), "sklad");
    term.type("<Esc>");
    EXPECT_EQ(lookups.article->choose_article(&card), -1);

    EXPECT_EQ(lookups.article->article_by_name("BETA", &card), 0);
    EXPECT_EQ(card.text("s_artikl"), "BETA");
    EXPECT_EQ(lookups.article->article_by_name("NEMA", &card), 101);
    EXPECT_EQ(card.text("s_artikl"), "BETA");
}

TEST_F(ArticlesTest, TheHighlightedRowShowsItsWholeNameAndALongTextItsLastFortyCharacters) {
    seed(kThree);
    open_sklad();
    ASSERT_EQ(screen.sm_window_open("sklad_c", 2, 10), 0);
    const std::string longer = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij";  // 46
    arts.copy_ss_full(longer);
    EXPECT_EQ(field("ss_full"), longer.substr(6));
    arts.copy_ss_full("KRATKO");
    EXPECT_EQ(field("ss_full"), "KRATKO");
    screen.sm_window_close();
}

TEST_F(ArticlesTest, MovingInThePickListShowsTheWholeNameOfTheRow) {
    // Names longer than the 30 columns of the list: only ss_full shows them whole.
    const std::string first = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789QQ";
    const std::string second = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789XY";
    seed({{first, "A1"}, {second, "A2"}});
    open_sklad();
    term.type("A<End><Down><Enter>");
    EXPECT_EQ(arts.find("^find_sklad"), 0);
    EXPECT_TRUE(term.ever_showed(first));
    EXPECT_TRUE(term.ever_showed(second));
    EXPECT_EQ(arts.main().text("s_artikl"), second);
}

TEST_F(ArticlesTest, AListRowThatCannotBeReadShowsTheMessageAndTheFirstCard) {
    // A name stored with a trailing blank (written by another program) is
    // listed without it, so it is not found by its row's text.
    seed({{"ABC ", "A1"}, {"BBB", "B1"}});
    open_sklad();
    arts.next();
    ASSERT_EQ(field("s_artikl"), "BBB");
    term.type("A<End><Enter> ");
    EXPECT_EQ(arts.find("^find_sklad"), 0);
    EXPECT_TRUE(term.ever_showed("Ne mogu naci artikl 101"));
    EXPECT_EQ(arts.main().text("s_artikl"), "ABC ");
    EXPECT_EQ(screen.current_form_name(), "sklad");
}

TEST_F(ArticlesTest, TheOptionsWindowComparesWithThePricesBeingTyped) {
    seed(kThree);
    open_sklad();
    // A new card with highest price 20; in the window last year's 10.
    term.type("NOVI<Enter>N1<Enter><Enter><Enter><Enter>20<F1><C-End>10<Enter><End><End>");
    arts.add();
    EXPECT_TRUE(term.ever_showed("100.00"));  // 20 / 10 * 100 - 100
    const RecordBuffer r = article("N1");
    EXPECT_EQ(r.number("s_mcijena"), 20);
    EXPECT_EQ(r.number("s_pcijenamx"), 10);
}

TEST_F(ArticlesTest, ThePreviousYearViewShowsTheDeviations) {
    seed(kThree);  // ALFA: highest 12.50 against 10, average 11 against 8
    open_sklad();
    term.type(" ");
    arts.show_F1();
    EXPECT_TRUE(term.ever_showed("Prosla godina"));
    EXPECT_TRUE(term.ever_showed("25.00"));  // 12.5 / 10 * 100 - 100
    EXPECT_TRUE(term.ever_showed("37.50"));  // 11 / 8 * 100 - 100
    EXPECT_TRUE(term.ever_showed("40.000"));
    EXPECT_EQ(screen.current_form_name(), "sklad");
}

TEST_F(ArticlesTest, TheListedTypeIsChosenInItsWindow) {
    seed(kThree);
    add_lines({{"ALFA", "U", "      1", "DOB1"}, {"ALFA", "U", "      2", "DOB2"}, {"ALFA", "I", "      3", "KUP"}});
    open_sklad();
    EXPECT_EQ(screen.sm_num_occ("t_firma"), 2);
    term.type("I<Enter>");
    arts.toggle_sklad();
    EXPECT_EQ(area->faktur_tip().value(), "I");
    EXPECT_EQ(screen.sm_num_occ("t_firma"), 1);
    EXPECT_EQ(field("t_firma", 1), "KUP");
    term.type("U<Esc>");
    arts.toggle_sklad();
    EXPECT_EQ(area->faktur_tip().value(), "I");
    EXPECT_EQ(screen.sm_num_occ("t_firma"), 1);
    EXPECT_EQ(screen.form_depth(), 1);
}

TEST_F(ArticlesTest, OnTheFormF1ShowsThePreviousYearAndShiftF10TheStockMenu) {
    seed(kThree);
    // F1: the window until the space bar; then the menu bar letter R opens
    // the type prompt (Esc leaves it); Shift-F10 opens the stock menu.
    term.type("<F1> R<Esc><S-F10>");
    EXPECT_THROW(screen.sm_jplcall("sklad"), ScriptEnded);
    EXPECT_TRUE(term.ever_showed("Prosla godina"));
    EXPECT_TRUE(term.ever_showed("Tip:"));
    EXPECT_EQ(screen.current_form_name(), "mmenu");
}

TEST_F(ArticlesTest, InitF1RingsAndRecomputesTheDeviations) {
    seed(kThree);
    open_sklad();
    ASSERT_EQ(screen.sm_window_open("sklad_o", 12, 1), 0);
    screen.sm_field_put("s_pcijenamx", "10");
    const int bells = term.mem.bell_count();
    EXPECT_EQ(arts.init_F1(), 0);
    EXPECT_EQ(term.mem.bell_count(), bells + 1);
    EXPECT_EQ(field("s_odstmx"), "25.00");
    screen.sm_window_close();
}

}  // namespace
}  // namespace knjiga::test

namespace knjiga::test {

// Deleting the only card empties the whole form: its totals went with it.
TEST_F(ArticlesTest, DeletingTheOnlyCardLeavesNoTotals) {
    Article only{"SAM", "S1"};
    only.kol = 2;
    only.mcijena = 10;
    only.scijena = 8;
    seed({only});
    open_sklad();
    ASSERT_EQ(field("s_ukmx"), "20.00");
    term.type("d");
    arts.remove();
    EXPECT_EQ(articles().size(), 0u);
    for (const char* total : {"s_ukmx", "s_uksr", "s_uk0", "s_ukdc", "s_artikl"}) EXPECT_EQ(field(total), "") << total;
    screen.sm_refresh();
    EXPECT_EQ(term.mem.find("20.00"), -1) << term.mem.screen_utf8();
}

}  // namespace knjiga::test
