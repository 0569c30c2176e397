// Line pricing: the line value and the margin backwards from a retail
// price as formulas, and the field functions of the document form as the
// user meets them - typing a line, the tax copied from the line above, the
// article chosen from the pick list, the price window of an output
// document, the backwards calculation in the line details, and the stored
// document's total.
#include <cmath>

#include "screen/keys.h"
#include "screen/keyset.h"
#include "stock/doc_types.h"
#include "stock/pricing.h"
#include "stock_fixture.h"

namespace knjiga::test {
namespace {

// The line of the worked example: q 2, c 10, r 10, z 1, m 20, p 22, f 0.5.
const LineFigures kExample{2, 10, 10, 1, 20, 22, 0.5};

struct ValueCase {
    const char* what;
    LineFigures line;
    double value;
};

TEST(LineValue, FollowsTheStepsInOrder) {
    const ValueCase cases[] = {
        {"the worked example: n 20, a 20, b 24, v 24 + 5.28 + 1", kExample, 30.28},
        {"price only", {3, 4, 0, 0, 0, 0, 0}, 12},
        {"the discount spares the dependent cost", {1, 100, 50, 10, 0, 0, 0}, 60},
        {"the fixed tax is not taxed", {1, 100, 0, 0, 0, 10, 5}, 115},
        {"quantity 0", {0, 10, 10, 1, 20, 22, 0.5}, 0},
    };
    for (const ValueCase& c : cases) EXPECT_NEAR(line_value(c.line), c.value, 1e-9) << c.what;
}

TEST(LineValue, BackwardsFromTheRetailPriceGivesTheMarginBack) {
    double m = -1;
    ASSERT_TRUE(margin_for_retail_price(kExample, 15.14, &m));  // R 30.28, N 24, D 20
    EXPECT_NEAR(m, 20, 1e-9);
    LineFigures back = kExample;
    back.m = m;
    EXPECT_NEAR(line_value(back), 30.28, 1e-9);
}

TEST(LineValue, BackwardsHasNoMarginWithoutRetailValueOrDiscountedCost) {
    struct Case {
        const char* what;
        LineFigures line;
        double retail;
    } cases[] = {
        {"retail price 0", kExample, 0},
        {"quantity 0", {0, 10, 10, 1, 20, 22, 0.5}, 15},
        {"discounted cost 0: free article", {2, 0, 0, 0, 20, 22, 0}, 15},
        {"discounted cost 0: full discount", {2, 10, 100, 0, 20, 22, 0}, 15},
        {"tax -100", {2, 10, 0, 0, 20, -100, 0}, 15},
    };
    for (const Case& c : cases) {
        double m = 7;
        EXPECT_FALSE(margin_for_retail_price(c.line, c.retail, &m)) << c.what;
        EXPECT_EQ(m, 7) << c.what;
    }
}

TEST(LineValue, PostingFiguresHaveNoUnitPriceForQuantityZero) {
    const PostingFigures pf = posting_figures(kExample);
    EXPECT_NEAR(pf.a, 18, 1e-9);  // 20 less 10 %
    ASSERT_TRUE(pf.has_unit_price);
    EXPECT_NEAR(pf.u, (18 + 2 + 4 + 24 * 0.22 + 1) / 2, 1e-9);
    EXPECT_FALSE(posting_figures({0, 10, 0, 0, 0, 0, 0}).has_unit_price);
}

TEST(DocTypes, ClassesOfTheLetters) {
    EXPECT_EQ(tip_in_class("U", kClassInput), 0);
    EXPECT_EQ(tip_in_class("I", kClassInput), -1);
    EXPECT_EQ(tip_in_class("M", kClassOutput), 0);
    EXPECT_EQ(tip_in_class("Y", kClassAll), 0);
    EXPECT_EQ(tip_in_class("C", kClassInput), -1);
    EXPECT_EQ(tip_in_class("C", kClassOutput), -1);
    EXPECT_EQ(tip_in_class("", kClassAll), -1);   // no letter is in no class
    EXPECT_EQ(tip_in_class("u", kClassAll), -1);  // upper case only
    EXPECT_EQ(stock_direction("S"), 1);
    EXPECT_EQ(stock_direction("J"), -1);
    bool valid = true;
    EXPECT_EQ(stock_direction("1", &valid), 0);
    EXPECT_FALSE(valid);
}

// The document form opened on its own, a header typed in, input on its
// first line.
class PricingTest : public StockFixture {
protected:
    void open_document(const std::string& type) {
        ASSERT_EQ(screen.sm_form_display("faktur"), 0);
        screen.sm_field_put("f_tip", type);
        screen.sm_field_put("f_br", "      1");
        screen.sm_field_put("f_date", "150326");
        screen.load_keyset(keyset_entry());
    }
    // Types the script on line `occ` and saves with End.
    void type_on_line(int occ, const std::string& script) {
        screen.sm_field_goto_occ("t_artikl", occ);
        term.type(script + "<End>");
        EXPECT_EQ(screen.sm_form_input(), key::XMIT);
    }
    // The worked example's line on the form, its details by name.
    void put_example_line() {
        const std::vector<std::pair<const char*, const char*>> values = {
            {"t_artikl", "ALFA"}, {"t_kol", "2"}, {"t_cijena", "10"}, {"t_porez", "22"},
            {"t_rabat", "10"},    {"t_zt", "1"},  {"t_pp", "0.5"},
        };
        for (const auto& [name, text] : values) screen.sm_field_put_occ(name, 1, text);
    }
    // Types the script into the line details of line 1, from its retail price.
    void type_retail_price(const std::string& script) {
        ASSERT_EQ(screen.sm_window_open("faktur_t", 10, 1), 0);
        screen.sm_field_goto_occ("t_malcij", 1);
        term.type(script + "<Esc>");
        EXPECT_EQ(screen.sm_form_input(), key::EXIT);
        screen.sm_window_close();
    }
    // The bytes of a record, to compare whole.
    static std::string bytes(const RecordBuffer& r) {
        return std::string(reinterpret_cast<const char*>(r.data()), r.size());
    }
    LinePricing& pricing = area->pricing();
};

const std::vector<Article> kStock = {
    {"ALFA", "A1", 10, 12.5, 11, 0, 0, 0, 0, 0},
    {"BETA", "B1", 3, 2, 2, 0, 0, 0, 0, 0},
};

TEST_F(PricingTest, ATypedLineIsValuedWhenTheTaxIsLeftAndTheTotalFollows) {
    seed(kStock);
    open_document("U");
    // The details of the line are kept by name beside the form.
    screen.sm_field_put_occ("t_rabat", 1, "10");
    screen.sm_field_put_occ("t_zt", 1, "1");
    screen.sm_field_put_occ("t_pp", 1, "0.5");
    type_on_line(1, "ALFA<Enter>2<Enter>10<Enter>20<Enter>22<Enter>");
    EXPECT_EQ(field("t_vrijednost", 1), "30.28");
    EXPECT_EQ(field("f_ukupno"), "30.28");
    // An exactly typed name keeps the line as typed.
    EXPECT_EQ(field("t_artikl", 1), "ALFA");
    EXPECT_EQ(field("t_kol", 1), "2.000");
    EXPECT_FALSE(term.ever_showed("Trazenje skladisne kartice"));

    // A second line, which takes the tax of the first, adds its value to
    // the total.
    type_on_line(2, "BETA<Enter>1<Enter>5<Enter><Enter><Enter>");
    EXPECT_EQ(field("t_vrijednost", 2), "6.10");
    EXPECT_EQ(field("f_ukupno"), "36.38");
    pricing.calc_faktur();
    EXPECT_EQ(field("f_ukupno"), "36.38");
}

TEST_F(PricingTest, AnEmptyDocumentTotalsZero) {
    open_document("U");
    pricing.calc_faktur();
    EXPECT_EQ(field("f_ukupno"), "0.00");
}

TEST_F(PricingTest, ALaterLineWithoutTaxTakesTheTaxOfTheLineAbove) {
    seed(kStock);
    open_document("U");
    type_on_line(1, "ALFA<Enter>1<Enter>10<Enter><Enter>25<Enter>BETA<Enter>1<Enter>10<Enter><Enter><Enter>");
    EXPECT_EQ(field("t_porez", 2), "25.00");
    EXPECT_EQ(field("t_vrijednost", 2), "12.50");
    // The first line's tax is never copied from anywhere.
    pricing.copy_racun_porez(1);
    EXPECT_EQ(field("t_porez", 1), "25.00");
    // A line with its own tax keeps it.
    screen.sm_field_put_occ("t_porez", 3, "5");
    pricing.copy_racun_porez(3);
    EXPECT_EQ(field("t_porez", 3), "5.00");
}

struct ChoiceCase {
    const char* type;
    const char* margin;  // t_marza after the choice
};

class ArticleChoiceTest : public PricingTest, public ::testing::WithParamInterface<ChoiceCase> {
protected:
    // The stock with ALFA's margin at 15 and its unit "L": the test
    // articles have neither of their own.
    void seed_with_margin() {
        seed(kStock);
        change_card("ALFA", 15, "L");
    }
};

TEST_P(ArticleChoiceTest, AnUnknownNameOpensThePickListAndTheChoiceResetsTheLine) {
    seed_with_margin();
    open_document(GetParam().type);
    screen.sm_field_put_occ("t_marza", 1, "3");
    // "AL" is no article: the search opens, "A" finds ALFA first in the
    // list, Enter chooses it.
    screen.sm_field_goto_occ("t_artikl", 1);
    term.type("AL<Enter>A<End><Enter><End>");
    EXPECT_EQ(screen.sm_form_input(), key::XMIT);
    EXPECT_TRUE(term.ever_showed("Trazenje skladisne kartice"));
    EXPECT_EQ(field("t_artikl", 1), "ALFA");
    EXPECT_EQ(field("t_jm", 1), "L");
    EXPECT_EQ(field("t_kol", 1), "");  // 0, and typed afresh
    EXPECT_EQ(field("t_cijena", 1), "");
    EXPECT_EQ(screen.sm_field_double("t_kol", 1), 0);
    EXPECT_EQ(field("t_marza", 1), GetParam().margin);
}

TEST_P(ArticleChoiceTest, AnExactNameTypedBringsWhatTheChoiceBringsAndKeepsTheFigures) {
    seed_with_margin();
    open_document(GetParam().type);
    screen.sm_field_put_occ("t_marza", 1, "3");
    screen.sm_field_put_occ("t_kol", 1, "2");
    screen.sm_field_put_occ("t_cijena", 1, "10");
    screen.sm_field_goto_occ("t_artikl", 1);
    term.type("ALFA<Enter><End>");
    EXPECT_EQ(screen.sm_form_input(), key::XMIT);
    EXPECT_FALSE(term.ever_showed("Trazenje skladisne kartice"));
    EXPECT_EQ(field("t_artikl", 1), "ALFA");
    EXPECT_EQ(field("t_jm", 1), "L");
    EXPECT_EQ(field("t_marza", 1), GetParam().margin);
    EXPECT_EQ(field("t_kol", 1), "2.000");
    EXPECT_EQ(field("t_cijena", 1), "10.00");
}

TEST_P(ArticleChoiceTest, ALineOnlyPassedOverKeepsItsUnitAndMargin) {
    seed_with_margin();
    open_document(GetParam().type);
    // A line as a stored document shows it: its unit and margin its own.
    screen.sm_field_put_occ("t_artikl", 1, "ALFA");
    screen.sm_field_put_occ("t_jm", 1, "KG");
    screen.sm_field_put_occ("t_marza", 1, "3");
    screen.sm_array_unmark();
    screen.sm_field_goto_occ("t_artikl", 1);
    term.type("<Enter><End>");
    EXPECT_EQ(screen.sm_form_input(), key::XMIT);
    EXPECT_EQ(field("t_jm", 1), "KG");
    EXPECT_EQ(field("t_marza", 1), "3.00");
}

INSTANTIATE_TEST_SUITE_P(Types, ArticleChoiceTest,
                         ::testing::Values(ChoiceCase{"I", "15.00"}, ChoiceCase{"U", "3.00"},
                                           ChoiceCase{"C", "3.00"}),
                         [](const auto& info) { return std::string(info.param.type); });

TEST_F(PricingTest, LeavingThePickListKeepsTheTypedText) {
    seed(kStock);
    open_document("I");
    const std::string shown = bytes(arts.main());
    screen.sm_field_goto_occ("t_artikl", 1);
    term.type("NEMA<Enter><Esc><End>");
    EXPECT_EQ(screen.sm_form_input(), key::XMIT);
    EXPECT_EQ(field("t_artikl", 1), "NEMA");
    EXPECT_TRUE(bytes(arts.main()) == shown) << "the displayed article is not emptied";
}

TEST_F(PricingTest, PricingALineLeavesTheArticleRegistersDisplayedArticleAsItIs) {
    seed(kStock);
    struct Case {
        const char* what;
        const char* script;
        const char* artikl;  // the line's article afterwards
    } cases[] = {
        {"an exact name, then the price window", "ALFA<Enter>3<Enter><Enter><Down><Enter>", "ALFA"},
        {"a choice from the pick list", "AL<Enter>A<End><Enter>", "ALFA"},
        {"the pick list left", "NEMA<Enter><Esc>", "NEMA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(arts.article_by_name("BETA", nullptr), 0);  // the article register shows BETA
        const std::string shown = bytes(arts.main());
        open_document("I");
        type_on_line(1, c.script);
        EXPECT_EQ(field("t_artikl", 1), c.artikl);
        EXPECT_EQ(arts.main().text("s_artikl"), "BETA");
        EXPECT_TRUE(bytes(arts.main()) == shown) << "the whole record as it was";
    }
}

TEST_F(PricingTest, SavingTheFormOpensNoWindow) {
    seed(kStock);
    open_document("I");
    screen.sm_field_put_occ("t_artikl", 1, "NEMA");
    screen.sm_field_put_occ("t_kol", 1, "1");
    EXPECT_EQ(screen.sm_form_validate(), 0);
    EXPECT_TRUE(term.seen.empty());  // nothing waited for a key
    EXPECT_EQ(field("t_cijena", 1), "");
}

TEST_F(PricingTest, AZeroPriceOfAnOutputDocumentOffersTheStockPrices) {
    Article a = kStock[0];  // highest 12.5, average 11
    seed({a});
    // Opened from the stock menu, whose own menu is named sm_menu too.
    ASSERT_EQ(screen.sm_form_display("mmenu"), 0);
    open_document("I");
    screen.sm_field_goto_occ("t_artikl", 1);
    // Leaving the empty price opens the choice; Down and Enter take the
    // average price.
    term.type("ALFA<Enter>3<Enter><Enter><Down><Enter><End>");
    EXPECT_EQ(screen.sm_form_input(), key::XMIT);
    EXPECT_TRUE(term.ever_showed("Biranje skladisne cijene"));
    EXPECT_TRUE(term.ever_showed("Maximalna"));
    EXPECT_TRUE(term.ever_showed("Prosjecna"));
    EXPECT_TRUE(term.ever_showed("Korisnicka"));
    EXPECT_TRUE(term.ever_showed("Devizna-"));
    EXPECT_EQ(field("t_cijena", 1), "11.00");
    EXPECT_EQ(area->faktur_tip().value(), "I");
}

TEST_F(PricingTest, AnEmptyRowsPriceLooksNothingUp) {
    seed(kStock);
    open_document("I");
    screen.sm_field_goto_occ("t_cijena", 1);
    term.type("<Enter><End>");
    EXPECT_EQ(screen.sm_form_input(), key::XMIT);
    EXPECT_EQ(term.seen.size(), 2u);  // the two keys: no message or window waited
    EXPECT_FALSE(term.ever_showed("Biranje skladisne cijene"));
}

TEST_F(PricingTest, AnInputDocumentOrAGivenPriceOpensNoPriceChoice) {
    seed(kStock);
    for (const char* script : {"ALFA<Enter>3<Enter><Enter>", "ALFA<Enter>3<Enter>4<Enter>"}) {
        open_document(std::string(script).find("4<") != std::string::npos ? "I" : "U");
        type_on_line(1, script);
        EXPECT_FALSE(term.ever_showed("Biranje skladisne cijene")) << script;
    }
}

TEST_F(PricingTest, TheRetailPriceInTheLineDetailsGivesTheMargin) {
    seed(kStock);
    open_document("U");
    put_example_line();
    ASSERT_NO_FATAL_FAILURE(type_retail_price("15.14<Enter>"));
    EXPECT_EQ(field("t_marza", 1), "20.00");
    EXPECT_EQ(field("t_malcij", 1), "15.14");  // kept by name with the line
    pricing.calc_faktur();
    EXPECT_EQ(field("t_vrijednost", 1), "30.28");
}

TEST_F(PricingTest, ARetailPriceWithoutCostLeavesTheMarginAndSaysWhy) {
    seed(kStock);
    open_document("U");
    screen.sm_field_put_occ("t_artikl", 1, "ALFA");
    screen.sm_field_put_occ("t_kol", 1, "2");
    screen.sm_field_put_occ("t_marza", 1, "7");
    ASSERT_NO_FATAL_FAILURE(type_retail_price("15<Enter> "));
    EXPECT_TRUE(term.ever_showed(kMsgNoMargin));
    EXPECT_EQ(field("t_marza", 1), "7.00");
}

TEST_F(PricingTest, TheReportFilterTakesTheChosenArticle) {
    seed(kStock);
    open_document("U");
    term.type("B<End><Enter> ");
    EXPECT_EQ(pricing.fsi(), 0);
    EXPECT_EQ(field("s_artiklod"), "BETA");
    EXPECT_TRUE(term.ever_showed(kMsgFsiDone));
    term.type("<Esc>");
    EXPECT_EQ(pricing.fsi(), 1);
    EXPECT_EQ(arts.main().text("s_artikl"), "");
}

TEST_F(PricingTest, TheStoredTotalAddsTheLinesOfOneDocument) {
    seed(kStock);
    add_lines({{"ALFA", "U", "      7", "X", 2, 10}, {"BETA", "U", "      7", "X", 1, 3},
               {"ALFA", "U", "      8", "X", 5, 5}, {"ALFA", "I", "      7", "X", 9, 9}});
    EXPECT_NEAR(pricing.doc_total("U", "      7"), 23, 1e-9);
    EXPECT_NEAR(pricing.doc_total("U", "      9"), 0, 1e-9);
}

}  // namespace
}  // namespace knjiga::test
