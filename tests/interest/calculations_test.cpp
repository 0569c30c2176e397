// The calculations register: a calculation with its lines added, edited
// (renumbered), deleted and browsed; each line's invoice chosen from the
// documents with its dates, base, days and interest; the number proposed;
// the partner looked up; rows that name no invoice refused.
#include "interest_fixture.h"
#include "screen/keys.h"

namespace knjiga::test {
namespace {

class CalculationsTest : public InterestFixture {
protected:
    void SetUp() override {
        InterestFixture::SetUp();
        config.rate_table = table_of({{"010197", 24}, {"150397", 30}});
        invoices.invoices = {
            {"I", "1234", "010397", "100397", "200397", 1000},  // 4 days at 24 %, 6 at 30 %: 6.69
            {"I", "77", "010397", "100397", "100397", 500},     // paid on the due date
            {"U", "55", "010397", "100397", "200397", 800},     // an incoming invoice
            {"I", "9", "010397", "140397", "200397", 2000},     // 6 days at 30 %: 8.64
        };
    }
    // Keys from the first field to row 1's invoice number of a new
    // calculation of type I: the partner looked up, the number proposed,
    // today's date kept.
    static constexpr const char* kToFirstRow = "<Enter><Enter>I<Enter><Enter><Enter><Enter>";
    // From one row's invoice number (just chosen) to the next row's.
    static constexpr const char* kNextRow = "<Enter><Enter><Enter><Enter><Enter><Enter><Enter>";

    std::vector<RecordBuffer> headers() { return all_records("kamate", kamate().file_no + 2); }
    std::vector<RecordBuffer> lines() { return all_records("ktrans", ktrans().file_no + 1); }
    static int line_no(const RecordBuffer& l) { return l.data()[25]; }
    // A stored row filled from invoice I 1234: 10 days late on 1000.00.
    static void expect_row_of_1234(const RecordBuffer& l) {
        EXPECT_EQ(l.text("t_fbr"), "   1234");
        EXPECT_EQ(l.text("t_dvo"), "010397");
        EXPECT_EQ(l.text("t_dospjece"), "100397");
        EXPECT_EQ(l.text("t_uplata"), "200397");
        EXPECT_EQ(l.number("t_osnovica"), 1000.0);
        EXPECT_EQ(l.number("t_br_dana"), 10.0);
        EXPECT_NEAR(l.number("t_iznos"), 6.69, 1e-9);
    }
};

TEST_F(CalculationsTest, AddedWithTwoInvoicesChosenFromTheDocuments) {
    start();
    open_kamate();
    invoices.choices = {0, 3};
    term.type(std::string(kToFirstRow) + "<Enter>" + kNextRow + "<Enter><End>");
    calc().add();

    const auto h = headers();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].text("ka_firma"), "ALFA D.O.O.");
    EXPECT_EQ(h[0].text("ka_adr1"), "ILICA 1");
    EXPECT_EQ(h[0].text("ka_adr2"), "10000 ZAGREB");
    EXPECT_EQ(h[0].text("ka_ziro"), "2360000-1101234567");
    EXPECT_EQ(h[0].text("ka_tip"), "I");
    EXPECT_EQ(h[0].text("ka_br"), "0000001");
    EXPECT_EQ(h[0].text("ka_date"), "150326");

    const auto l = lines();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].text("ka_br"), "0000001");
    EXPECT_EQ(l[0].text("ka_tip"), "I");
    EXPECT_EQ(line_no(l[0]), 1);
    expect_row_of_1234(l[0]);
    EXPECT_EQ(l[1].text("t_fbr"), "      9");
    EXPECT_EQ(line_no(l[1]), 2);
    EXPECT_EQ(l[1].number("t_br_dana"), 6.0);
    EXPECT_NEAR(l[1].number("t_iznos"), 8.64, 1e-9);
    EXPECT_EQ(field("ka_ukupno"), "15.33");
    EXPECT_FALSE(isam.isam_in_transaction());
}

TEST_F(CalculationsTest, AnInvoiceWithoutDelayShowsNoDaysNorThePreviousRowsInterest) {
    start();
    open_kamate();
    // Row 1 first takes the late invoice, then its number is erased and the
    // invoice paid on time chosen in its place.
    invoices.choices = {0, 1};
    term.type(std::string(kToFirstRow) + "<Enter><S-Tab><C-End><Enter><End>");
    calc().add();
    const auto l = lines();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].text("t_fbr"), "     77");
    EXPECT_EQ(l[0].number("t_br_dana"), 0.0);
    EXPECT_EQ(l[0].number("t_iznos"), 0.0);
    EXPECT_EQ(field("ka_ukupno"), "0.00");
}

TEST_F(CalculationsTest, AnInvoiceOfAnotherTypeIsRefusedAndTheRowLeftAsItWas) {
    start();
    open_kamate();
    invoices.choices = {2};
    term.type(std::string(kToFirstRow) + "<Enter>");
    EXPECT_THROW(calc().add(), ScriptEnded);
    EXPECT_TRUE(term.ever_showed(Calculations::kMsgWrongType));
    EXPECT_EQ(field("t_fbr", 1), "");
    EXPECT_EQ(field("t_dvo", 1), "");
}

TEST_F(CalculationsTest, ATypedNumberFillsTheRowAsTheSearchDoesWithoutSearch) {
    start();
    open_kamate();
    term.type(std::string(kToFirstRow) + "1234" + kNextRow + "9<End>");
    calc().add();
    EXPECT_EQ(invoices.searches, 0);
    const auto l = lines();
    ASSERT_EQ(l.size(), 2u);
    expect_row_of_1234(l[0]);
    // The last number went in with End at once: the save's whole-form
    // validation fills nothing, and the row names an invoice, so it is kept.
    EXPECT_EQ(l[1].text("t_fbr"), "      9");
    EXPECT_EQ(field("ka_ukupno"), "6.69");
}

TEST_F(CalculationsTest, PassingOverAStoredRowKeepsWhatWasTypedIntoItByHand) {
    start();
    open_kamate();
    // The typed number fills the row; its interest is then typed over by
    // hand and the cursor passes over the number again before the save.
    const std::string to_interest = "<Enter><Enter><Enter><Enter><Enter><Enter>";
    const std::string back_to_number = "<S-Tab><S-Tab><S-Tab><S-Tab><S-Tab><S-Tab>";
    term.type(std::string(kToFirstRow) + "1234" + to_interest + "<C-End>7.00" + back_to_number + "<Enter><End>");
    calc().add();
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_NEAR(lines()[0].number("t_iznos"), 7.0, 1e-9);
    // The stored calculation shown afresh, as opening the form does, and
    // edited: the cursor passes over the number, the row stays as stored.
    area->on_files_opened();
    calc().init();
    ASSERT_EQ(field("t_iznos", 1), "7.00");
    term.type(std::string("<Enter><Enter><Enter><Enter><Enter><Enter>") + to_interest + "<End>");
    calc().edit();
    const auto l = lines();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_NEAR(l[0].number("t_iznos"), 7.0, 1e-9);
    EXPECT_EQ(invoices.searches, 0);
}

TEST_F(CalculationsTest, ATypedNumberOfNoInvoiceOfTheTypeIsSaidSoBeforeTheSearch) {
    start();
    open_kamate();
    // 55 is an invoice of type U only; the calculation is of type I.
    invoices.choices = {-1};
    term.type(std::string(kToFirstRow) + "55<Enter> ");
    EXPECT_THROW(calc().add(), ScriptEnded);
    EXPECT_TRUE(term.ever_showed("Racun broj 55 tipa I ne postoji."));
    EXPECT_EQ(invoices.searches, 1);
    EXPECT_EQ(field("t_dvo", 1), "");
}

TEST_F(CalculationsTest, ANumberThatNamesNoInvoiceIsNeverSavedAsAnEmptyLine) {
    start();
    open_kamate();
    // The search opens for the unknown number and is left; End refuses the
    // row, which holds nothing else; Esc gives up.
    invoices.choices = {-1};
    term.type(std::string(kToFirstRow) + "4444<Enter> <End> <Esc>d");
    calc().add();
    EXPECT_EQ(invoices.searches, 1);
    EXPECT_TRUE(term.ever_showed("Na stavci 1 je broj racuna kojeg nema."));
    EXPECT_TRUE(headers().empty());
    EXPECT_TRUE(lines().empty());

    // Typed with End at once (no field validation ran): refused the same way.
    term.type(std::string(kToFirstRow) + "4444<End> <Esc>d");
    calc().add();
    EXPECT_TRUE(headers().empty());
    EXPECT_TRUE(lines().empty());
}

TEST_F(CalculationsTest, AnInvoiceNotInTheDocumentsMayBeFilledInByHand) {
    start();
    open_kamate();
    invoices.choices = {-1};
    term.type(std::string(kToFirstRow) + "4444<Enter> 010397<Enter>100397<Enter>200397<Enter>10<Enter>1000<Enter>5.91<End>");
    calc().add();
    const auto l = lines();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].text("t_fbr"), "   4444");
    EXPECT_EQ(l[0].text("t_dospjece"), "100397");
    EXPECT_NEAR(l[0].number("t_iznos"), 5.91, 1e-9);
}

TEST_F(CalculationsTest, TheNumberFollowsTheLastCalculation) {
    start();
    open_kamate();
    invoices.choices = {0, 3};
    term.type(std::string(kToFirstRow) + "<Enter><End>");
    calc().add();
    term.type(std::string(kToFirstRow) + "<Enter><End>");
    calc().add();
    const auto h = headers();
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[1].text("ka_br"), "0000002");
    EXPECT_EQ(lines().size(), 2u);
}

TEST_F(CalculationsTest, RenumberingInEditKeepsTheLinesUnderTheNewNumber) {
    start();
    open_kamate();
    invoices.choices = {0, 3};
    term.type(std::string(kToFirstRow) + "<Enter>" + kNextRow + "<Enter><End>");
    calc().add();
    // ka_firma -> ka_adr1 -> ka_tip -> ka_br
    term.type("<Enter><Enter><Enter><C-End>0000042<End>");
    calc().edit();
    const auto h = headers();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].text("ka_br"), "0000042");
    const auto l = lines();
    ASSERT_EQ(l.size(), 2u);
    for (const auto& x : l) EXPECT_EQ(x.text("ka_br"), "0000042");
    EXPECT_EQ(l[0].text("t_fbr"), "   1234");
}

TEST_F(CalculationsTest, DeleteTakesTheLinesWithTheHeader) {
    start();
    open_kamate();
    invoices.choices = {0, 3};
    term.type(std::string(kToFirstRow) + "<Enter>" + kNextRow + "<Enter><End>");
    calc().add();
    ASSERT_EQ(lines().size(), 2u);
    term.type("d");
    calc().remove();
    EXPECT_TRUE(headers().empty());
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(field("t_fbr", 1), "");
    EXPECT_EQ(field("ka_ukupno"), "0.00");
}

TEST_F(CalculationsTest, OpeningShowsTheStoredLinesAndTheirTotalAndAnEmptyFileTotalZero) {
    start();
    open_kamate();
    EXPECT_EQ(field("ka_ukupno"), "0.00");
    invoices.choices = {0, 3};
    term.type(std::string(kToFirstRow) + "<Enter>" + kNextRow + "<Enter><End>");
    calc().add();
    screen.sm_field_clear("t_fbr");
    area->on_files_opened();
    calc().init();
    EXPECT_EQ(field("t_fbr", 1), "1234");
    EXPECT_EQ(field("t_fbr", 2), "9");
    EXPECT_EQ(field("t_iznos", 2), "8.64");
    EXPECT_EQ(field("ka_ukupno"), "15.33");
}

TEST_F(CalculationsTest, WithoutTheDocumentsRowsAreSavedAsTyped) {
    lookups.invoice = nullptr;
    start();
    open_kamate();
    term.type(std::string(kToFirstRow) + "12<Enter>010397<Enter>100397<Enter>200397<Enter>10<Enter>1000<Enter>5.91<End>");
    calc().add();
    const auto l = lines();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].text("t_fbr"), "     12");
    EXPECT_NEAR(l[0].number("t_iznos"), 5.91, 1e-9);
}

TEST_F(CalculationsTest, FindByNumberShowsTheCalculationWithItsLines) {
    start();
    open_kamate();
    invoices.choices = {0, 3};
    term.type(std::string(kToFirstRow) + "<Enter><End>");
    calc().add();
    term.type(std::string(kToFirstRow) + "<Enter><End>");
    calc().add();
    // Criteria window: the number 1, End; the pick list: Enter on its row.
    term.type("<Enter>1<End><Enter>");
    calc().find("^find_kamate");
    EXPECT_EQ(field("ka_br"), "0000001");
    EXPECT_EQ(field("t_fbr", 1), "1234");
    EXPECT_EQ(field("ka_ukupno"), "6.69");
}

}  // namespace
}  // namespace knjiga::test
