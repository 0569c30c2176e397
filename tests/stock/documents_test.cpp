// The document register with its stock posting, as the user works it on
// the form: numbering per type, the average input price over two receipts
// and the delete of one, negative stock, an edited output document, a
// calculation that touches no card, a copy to another type, foreign
// documents, rows after an empty row, browsing and the search.
#include <cstdio>
#include <functional>

#include "documents_fixture.h"
#include "screen/keys.h"
#include "stock/posting.h"
#include "store/isam_codes.h"

namespace knjiga::test {
namespace {

using DocumentsTest = DocumentsFixture;

const std::vector<Article> kCards = {
    {"ALFA", "A1", 0, 0, 0, 0, 0, 0, 0, 0},
    {"BETA", "B1", 10, 0, 0, 0, 0, 0, 0, 0},
};

TEST_F(DocumentsTest, NumbersCountPerTypeRightAlignedInSevenCharacters) {
    seed(kCards);
    open_faktur();
    add_document("DOB", "U", {{"ALFA", "1", "1"}});
    add_document("DOB", "U", {{"ALFA", "1", "1"}});
    add_document("KUP", "I", {{"ALFA", "1", "1"}});
    ASSERT_EQ(headers().size(), 3u);
    EXPECT_EQ(header("U", 1).text("f_firma"), "DOB");
    EXPECT_EQ(header("U", 2).text("f_br"), "      2");
    EXPECT_EQ(header("I", 1).text("f_firma"), "KUP");
    EXPECT_EQ(field("f_br"), "1");  // read without its fill blanks
    EXPECT_EQ(header("U", 1).text("f_date"), "150326");  // today
    // A new document does not inherit the partner of the one shown.
    add_document("", "U", {{"ALFA", "1", "1"}});
    EXPECT_EQ(header("U", 3).text("f_firma"), "");
    EXPECT_EQ(header("U", 3).text("f_br"), "      3");
}

TEST_F(DocumentsTest, ANumberTypedIsKeptAndF5ProposesANewOne) {
    seed(kCards);
    open_faktur();
    add_document("DOB", "U", {{"ALFA", "1", "1"}});
    // Entering the number field with text keeps it; F5 always proposes.
    docs.update_fak_num("      1", false);
    EXPECT_EQ(field("f_br"), "1");
    docs.update_fak_num("      1", true);
    EXPECT_EQ(field("f_br"), "2");
    screen.sm_field_put("f_tip", "I");
    docs.update_fak_num("", false);
    EXPECT_EQ(field("f_br"), "1");
    // Past seven digits nothing is proposed.
    screen.sm_field_put("f_tip", "U");
    screen.sm_field_put("f_br", "9999999");
    term.type("<End> ");
    docs.edit();
    docs.update_fak_num("", true);
    EXPECT_TRUE(term.ever_showed(Documents::kMsgNoNumber));
    EXPECT_EQ(field("f_br"), "9999999");
    // The document on the form is the file's current record again.
    EXPECT_EQ(docs.main().text("f_firma"), "DOB");
    EXPECT_EQ(docs.reread(), 0);
    EXPECT_EQ(docs.main().text("f_br"), "9999999");
}

TEST_F(DocumentsTest, TheAveragePriceFollowsTwoReceiptsAndTheDeleteOfTheSecond) {
    seed(kCards);
    open_faktur();
    add_document("DOB", "U", {{"ALFA", "10", "5"}});
    RecordBuffer a = article("A1");
    EXPECT_DOUBLE_EQ(a.number("s_kol"), 10);
    EXPECT_DOUBLE_EQ(a.number("s_scijena"), 5);
    EXPECT_DOUBLE_EQ(a.number("s_mcijena"), 5);

    add_document("DOB", "U", {{"ALFA", "10", "7"}});
    a = article("A1");
    EXPECT_DOUBLE_EQ(a.number("s_kol"), 20);
    EXPECT_DOUBLE_EQ(a.number("s_scijena"), 6);
    EXPECT_DOUBLE_EQ(a.number("s_mcijena"), 7);

    // The second document is on the form: delete it.
    term.type("d");
    docs.remove();
    a = article("A1");
    EXPECT_DOUBLE_EQ(a.number("s_kol"), 10);
    EXPECT_DOUBLE_EQ(a.number("s_scijena"), 5);
    EXPECT_DOUBLE_EQ(a.number("s_mcijena"), 7);  // the highest price stays
    EXPECT_EQ(headers().size(), 1u);
    EXPECT_TRUE(lines_of("U", 2).empty());
    EXPECT_EQ(lines_of("U", 1).size(), 1u);
    // The physically last header is shown with its lines.
    EXPECT_EQ(field("f_br"), "1");
    EXPECT_EQ(field("t_artikl", 1), "ALFA");
}

TEST_F(DocumentsTest, AnOutputBeyondTheStockWarnsAndGoesNegative) {
    seed(kCards);
    open_faktur();
    add_document("KUP", "I", {{"BETA", "12", "3"}}, " ");
    EXPECT_TRUE(term.ever_showed(goes_minus_text("BETA")));
    const RecordBuffer b = article("B1");
    EXPECT_DOUBLE_EQ(b.number("s_kol"), -2);
    EXPECT_DOUBLE_EQ(b.number("s_promtg"), 12);
    EXPECT_EQ(lines_of("I", 1).size(), 1u);
}

TEST_F(DocumentsTest, EditingAnOutputFromFiveToThreeGivesTwoBack) {
    seed(kCards);
    open_faktur();
    add_document("KUP", "I", {{"BETA", "5", "3"}});
    EXPECT_DOUBLE_EQ(article("B1").number("s_kol"), 5);
    // From the first field to the quantity of the first line.
    const std::string keys = to_first_quantity();
    term.type(keys + "<C-End>3<End>");
    docs.edit();
    const RecordBuffer b = article("B1");
    EXPECT_DOUBLE_EQ(b.number("s_kol"), 7);
    EXPECT_DOUBLE_EQ(b.number("s_promtg"), 3);
    ASSERT_EQ(lines_of("I", 1).size(), 1u);
    EXPECT_DOUBLE_EQ(lines_of("I", 1)[0].number("t_kol"), 3);
    EXPECT_EQ(headers().size(), 1u);
}

TEST_F(DocumentsTest, TheArticleFormListsTheLinesOfTheTypeLastWorkedWith) {
    seed(kCards);
    ASSERT_EQ(screen.sm_form_display("mmenu"), 0);
    open_faktur();
    add_document("DOB", "U", {{"BETA", "5", "2"}});
    add_document("KUP", "I", {{"BETA", "2", "3"}});
    screen.sm_exit();  // back to the menu: the form's type stays
    EXPECT_EQ(area->faktur_tip().value(), "I");
    open_sklad();
    arts.next();
    ASSERT_EQ(field("s_artikl"), "BETA");
    EXPECT_EQ(field("s_kol"), "13.000");
    EXPECT_EQ(field("t_firma", 1), "KUP");
    EXPECT_EQ(field("t_firma", 2), "");
}

TEST_F(DocumentsTest, ACalculationWritesItsLinesAndTouchesNoCard) {
    seed(kCards);
    open_faktur();
    add_document("X", "C", {{"ALFA", "4", "2"}, {"BETA", "1", "1"}});
    EXPECT_EQ(lines_of("C", 1).size(), 2u);
    const RecordBuffer a = article("A1"), b = article("B1");
    EXPECT_DOUBLE_EQ(a.number("s_kol"), 0);
    EXPECT_DOUBLE_EQ(a.number("s_scijena"), 0);
    EXPECT_DOUBLE_EQ(b.number("s_kol"), 10);
    EXPECT_EQ(field("f_ukupno"), "9.00");
}

TEST_F(DocumentsTest, ACopyToAnotherTypeAddsADocumentPostedUnderTheNewType) {
    seed(kCards);
    open_faktur();
    add_document("KUP", "I", {{"BETA", "4", "3"}});
    EXPECT_DOUBLE_EQ(article("B1").number("s_kol"), 6);
    // The copy keeps the partner and the lines; the user gives the type.
    term.type("<Enter>U<Enter><Enter><Enter><Enter><Enter><End>");
    docs.copy_faktur();
    ASSERT_EQ(headers().size(), 2u);
    EXPECT_EQ(header("U", 1).text("f_firma"), "KUP");
    ASSERT_EQ(lines_of("U", 1).size(), 1u);
    EXPECT_EQ(lines_of("I", 1).size(), 1u);  // the copied document stays
    const RecordBuffer b = article("B1");
    EXPECT_DOUBLE_EQ(b.number("s_kol"), 10);  // 10 - 4 + 4
    EXPECT_DOUBLE_EQ(b.number("s_scijena"), 1.2);  // (6 * 0 + 4 * 3) / 10
}

TEST_F(DocumentsTest, AForeignReceiptChangesTheQuantityButNoPrice) {
    seed(kCards);
    open_faktur();
    // Partner, type, address, then the currency.
    term.type("DOB<Enter>U<Enter><Enter>EUR<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter>" +
              line_keys({{"ALFA", "10", "5"}}) + "<End>");
    docs.add();
    EXPECT_EQ(header("U", 1).text("f_valuta"), "EUR");
    const RecordBuffer a = article("A1");
    EXPECT_DOUBLE_EQ(a.number("s_kol"), 10);
    EXPECT_DOUBLE_EQ(a.number("s_scijena"), 0);
    EXPECT_DOUBLE_EQ(a.number("s_mcijena"), 0);
}

TEST_F(DocumentsTest, ALineWithoutQuantityAddsNothingAndChangesNoPrice) {
    seed({{"ALFA", "A1", 4, 6, 5, 0, 0, 0, 0, 0}});
    open_faktur();
    add_document("DOB", "U", {{"ALFA", "0", "9"}});
    const RecordBuffer a = article("A1");
    EXPECT_DOUBLE_EQ(a.number("s_kol"), 4);
    EXPECT_DOUBLE_EQ(a.number("s_scijena"), 5);
    EXPECT_DOUBLE_EQ(a.number("s_mcijena"), 6);
}

TEST_F(DocumentsTest, AnEmptyRowBetweenLinesIsRefusedAndNoLineIsLost) {
    seed(kCards);
    open_faktur();
    // Line 1, an empty line 2 passed with Enter (its pick list left with
    // Esc), then line 3: the save is refused with the gap's row; the row
    // deleted (Alt-D), the save stores both lines.
    term.type(header_keys("DOB", "U") + line_keys({{"ALFA", "1", "2"}}) + "<Enter><Esc><Enter><Enter><Enter><Enter>" +
              line_keys({{"BETA", "3", "4"}}) + "<End> <M-D><End>");
    docs.add();
    char msg[96];
    std::snprintf(msg, sizeof msg, docs.def().msg_line_gap.c_str(), 2);
    EXPECT_TRUE(term.ever_showed(msg));
    const auto lines = lines_of("U", 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text("t_artikl"), "ALFA");
    EXPECT_EQ(lines[1].text("t_artikl"), "BETA");
    EXPECT_EQ(lines[1].data()[171], 2);
    EXPECT_DOUBLE_EQ(article("B1").number("s_kol"), 13);
    EXPECT_EQ(field("t_artikl", 2), "BETA");
}

TEST_F(DocumentsTest, ARowWithFiguresButNoArticleIsRefusedBeforeAnythingIsWritten) {
    seed(kCards);
    open_faktur();
    // The quantity typed on a line whose article was left empty.
    term.type(header_keys("DOB", "U") + "<Enter><Esc><Enter>5<Enter><End> <Esc>d");
    docs.add();
    char msg[64];
    std::snprintf(msg, sizeof msg, Documents::kMsgUnnamedRow, 1);
    EXPECT_TRUE(term.ever_showed(msg));
    EXPECT_TRUE(headers().empty());
    EXPECT_EQ(line_count(), 0u);
}

TEST_F(DocumentsTest, ADeletedArticleIsReportedAndTheOtherLinesAreTakenBack) {
    seed(kCards);
    open_faktur();
    add_document("DOB", "U", {{"ALFA", "2", "1"}, {"BETA", "1", "1"}});
    // ALFA's card is deleted; the document is deleted later.
    RecordBuffer key(find_record("sklad"));
    key.set_text("s_artikl", "ALFA");
    ASSERT_EQ(arts.read_equal(1, key), 0);
    ASSERT_EQ(isam.isam_delete(sklad_no()), 0);
    term.type("d ");
    docs.remove();
    char msg[64];
    std::snprintf(msg, sizeof msg, kMsgNoArticle, "ALFA");
    EXPECT_TRUE(term.ever_showed(msg));
    EXPECT_TRUE(headers().empty());
    EXPECT_EQ(line_count(), 0u);
    EXPECT_DOUBLE_EQ(article("B1").number("s_kol"), 10);  // BETA taken back
}

TEST_F(DocumentsTest, ADuplicateNumberKeepsTheUserInInput) {
    seed(kCards);
    open_faktur();
    add_document("DOB", "U", {{"ALFA", "1", "1"}});
    // The same number typed again: the message, then a new number (F5).
    std::string keys = "DOB<Enter>U<Enter><Enter><Enter><Enter><Enter><C-End>1<End> <F5><End>";
    term.type(keys);
    docs.add();
    EXPECT_TRUE(term.ever_showed(Documents::kMsgDuplicateAdd));
    EXPECT_EQ(headers().size(), 2u);
    EXPECT_EQ(header("U", 2).text("f_firma"), "DOB");
}

TEST_F(DocumentsTest, EscDuringAddShowsTheStoredDocumentAgain) {
    seed(kCards);
    open_faktur();
    add_document("DOB", "U", {{"ALFA", "2", "1"}});
    term.type("NOVI<Enter>I<Esc>d");
    docs.add();
    EXPECT_TRUE(term.ever_showed(kAskDropEntry)) << "typing is not dropped without asking";
    EXPECT_EQ(headers().size(), 1u);
    EXPECT_EQ(field("f_firma"), "DOB");
    EXPECT_EQ(field("t_artikl", 1), "ALFA");
    EXPECT_EQ(field("f_ukupno"), "2.00");
}

TEST_F(DocumentsTest, HelpDuringTypingNamesTheDetailsKeyAndTheSearchAndTheTypingStays) {
    seed(kCards);
    open_faktur();
    term.type("NOVI<F1>");
    EXPECT_THROW(docs.add(), ScriptEnded);
    EXPECT_TRUE(term.ever_showed("F2              detalji stavke: rabat, zavisni troskovi, tarifa"));
    EXPECT_TRUE(term.ever_showed("prazan ili netocan naziv (partner, artikl) otvara trazenje"));
    EXPECT_TRUE(term.ever_showed("Naziv poduzeca na koje se racun odnosi")) << "the field's status text";
    EXPECT_EQ(field("f_firma"), "NOVI");
}

// Counts the documents offered to the ledger (the voucher window is the
// ledger's own).
struct CountingLedger final : LedgerPosting {
    std::vector<std::string> posted;
    int post_document(const RecordBuffer& header) override {
        posted.push_back(header.text("f_tip"));
        return 0;
    }
};

TEST_F(DocumentsTest, OnlyNewInputAndOutputDocumentsAreOfferedToTheLedger) {
    CountingLedger ledger;
    lookups.ledger = &ledger;
    seed(kCards);
    open_faktur();
    struct Case {
        const char* type;
        bool asked;
    };
    for (const Case& c : {Case{"U", true}, Case{"S", true}, Case{"I", true}, Case{"M", true}, Case{"P", false},
                          Case{"C", false}, Case{"N", false}, Case{"R", false}}) {
        SCOPED_TRACE(c.type);
        term.seen.clear();
        add_document("KUP", c.type, {{"ALFA", "1", "1"}}, c.asked ? "d" : "");
        EXPECT_EQ(term.ever_showed(Documents::kAskPost), c.asked);
    }
    EXPECT_EQ(ledger.posted, (std::vector<std::string>{"U", "S", "I", "M"}));
    EXPECT_EQ(headers().size(), 8u);
}

TEST_F(DocumentsTest, TheTotalIsTheSumOfTheLinesAsTheyShowWhileTypedAndOnceSaved) {
    seed(kCards);
    open_faktur();
    // Three lines of 1.334 each (price 1, tax 33.4 %): every line shows
    // 1.33, and the document totals 3.99, not the 4.00 of the sum 4.002.
    std::string lines;
    for (int i = 0; i < 3; ++i) lines += "ALFA<Enter>1<Enter>1<Enter><Enter>33.4<Enter>";
    term.type(header_keys("DOB", "U") + lines);
    EXPECT_THROW(docs.add(), ScriptEnded);
    for (int occ = 1; occ <= 3; ++occ) EXPECT_EQ(field("t_vrijednost", occ), "1.33") << occ;
    EXPECT_EQ(field("f_ukupno"), "3.99");

    open_faktur();
    term.type(header_keys("DOB", "U") + lines + "<End>");
    docs.add();
    ASSERT_EQ(lines_of("U", 1).size(), 3u);
    EXPECT_EQ(field("f_ukupno"), "3.99");
    EXPECT_DOUBLE_EQ(docs.doc_total("U", "      1"), 3.99);
    // Shown afresh, as opening the form does.
    start();
    open_faktur();
    EXPECT_EQ(field("f_ukupno"), "3.99");
}

TEST_F(DocumentsTest, AnEditPassingOverALineKeepsItsUnitAndMargin) {
    seed(kCards);
    open_faktur();
    add_document("KUP", "I", {{"BETA", "2", "5"}});
    ASSERT_EQ(lines_of("I", 1).size(), 1u);
    EXPECT_EQ(lines_of("I", 1)[0].text("t_jm"), "KOM");
    // The card changes after the document was written.
    change_card("BETA", 15, "L");
    // The form opened afresh; the edit passes over the line's article.
    start();
    open_faktur();
    std::string keys;
    for (int i = 0; i < 14; ++i) keys += "<Enter>";
    term.type(keys + "<End>");
    docs.edit();
    const auto l = lines_of("I", 1);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].text("t_jm"), "KOM");
    EXPECT_DOUBLE_EQ(l[0].number("t_marza"), 0);
    EXPECT_DOUBLE_EQ(l[0].number("t_kol"), 2);
}

TEST_F(DocumentsTest, BrowsingStartsOnTheLastEnteredAndWalksThePhysicalOrder) {
    seed(kCards);
    open_faktur();
    add_document("PRVI", "U", {{"ALFA", "1", "1"}});
    add_document("DRUGI", "I", {{"ALFA", "1", "1"}});
    add_document("TRECI", "C", {});
    start();
    open_faktur();
    EXPECT_EQ(field("f_firma"), "TRECI");
    EXPECT_EQ(field("f_ukupno"), "0.00");
    docs.prev();
    EXPECT_EQ(field("f_firma"), "DRUGI");
    EXPECT_EQ(field("t_artikl", 1), "ALFA");
    EXPECT_EQ(area->faktur_tip().value(), "I");
    docs.prev();
    docs.prev();  // the first stays, silently
    EXPECT_EQ(field("f_firma"), "PRVI");
    docs.next();
    EXPECT_EQ(field("f_firma"), "DRUGI");
}

TEST_F(DocumentsTest, TheSearchByNameListsFromTheTypeAndNameOnAndShowsTheChoice) {
    seed(kCards);
    open_faktur();
    add_document("ZETA", "U", {{"ALFA", "1", "1"}});
    add_document("BETA D.D.", "I", {{"BETA", "1", "1"}});
    add_document("ALFA D.O.O.", "R", {});
    // The criteria: partner "A", type R; the list from R/ALFA on, later
    // types included; the second row (U ZETA) chosen.
    term.type("A<Enter><Enter><C-End>R<End><Down><Enter>");
    EXPECT_EQ(docs.find("^find_faktur"), 0);
    EXPECT_TRUE(term.ever_showed("Trazenje racuna"));
    EXPECT_EQ(field("f_firma"), "ZETA");
    EXPECT_EQ(field("t_artikl", 1), "ALFA");
    EXPECT_EQ(docs.browse_key(), faktur_no() + 1);
    // Only a type finds nothing: the criteria stay open until Esc.
    term.type("<C-End><Enter><Enter><C-End>U<End><Esc>");
    EXPECT_EQ(docs.find("^find_faktur"), -1);
}

TEST_F(DocumentsTest, TheSearchByNumberRightAlignsIt) {
    seed(kCards);
    open_faktur();
    add_document("A", "U", {});
    add_document("B", "U", {});
    term.type("<C-End><Enter><Enter><C-End>U<Enter>2<End><Enter>");
    RecordBuffer chosen(find_record("faktur"));
    EXPECT_EQ(docs.choose_invoice(&chosen), 0);
    EXPECT_EQ(chosen.text("f_firma"), "B");
    EXPECT_EQ(chosen.text("f_br"), "      2");
    RecordBuffer h(find_record("faktur"));
    EXPECT_EQ(docs.invoice_by_number("U", "      1", &h), 0);
    EXPECT_EQ(h.text("f_firma"), "A");
    EXPECT_NE(docs.invoice_by_number("I", "      1", &h), 0);
}

}  // namespace
}  // namespace knjiga::test

namespace knjiga::test {
namespace {

using DetailsTest = DocumentsFixture;

TEST_F(DetailsTest, F2DuringInputTakesTheLineDetailsAndTheValueFollows) {
    seed(kCards);
    open_faktur();
    // Line 1, then F2 on its quantity: the window on the same line, the
    // discount typed (Enter moves from the name past the unit), End back.
    term.type(header_keys("DOB", "U") + "ALFA<Enter>2<Enter>10<Enter><F2><Enter><Enter>50<Enter><End><End>");
    docs.add();
    const auto lines = lines_of("U", 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].number("t_rabat"), 50);
    EXPECT_EQ(lines[0].text("t_date"), "150326");  // the document's date
    EXPECT_EQ(field("f_ukupno"), "10.00");
    EXPECT_DOUBLE_EQ(article("A1").number("s_scijena"), 5);  // 2 at 10 less 50 %
}

TEST_F(DetailsTest, TheDetailViewShowsTheShownRowsAndChangesNothing) {
    std::vector<Article> cards;
    std::vector<Typed> eight;
    for (int i = 1; i <= 8; ++i) {
        cards.push_back({"ART" + std::to_string(i), "C" + std::to_string(i), 0, 0, 0, 0, 0, 0, 0, 0});
        eight.push_back({"ART" + std::to_string(i), std::to_string(i), "1"});
    }
    seed(cards);
    open_faktur();
    add_document("DOB", "C", eight);
    ASSERT_EQ(lines_of("C", 1).size(), 8u);
    // The eighth line brought into view: the form shows lines 3 to 8, and
    // so does the window over it.
    screen.sm_field_goto_occ("t_kol", 8);
    term.type("9<Esc>");
    docs.show_f_trans();
    ASSERT_FALSE(term.seen.empty());
    std::vector<std::string> rows;
    std::string shown = term.seen.back();  // at the Esc
    for (std::size_t at; (at = shown.find('\n')) != std::string::npos; shown.erase(0, at + 1))
        rows.push_back(shown.substr(0, at));
    ASSERT_GE(rows.size(), 19u);
    EXPECT_NE(rows[11].find("MPC"), std::string::npos);
    EXPECT_NE(rows[13].find("ART3"), std::string::npos) << rows[13];
    EXPECT_NE(rows[18].find("ART8"), std::string::npos) << rows[18];
    // Protected: the "9" typed changed nothing.
    EXPECT_EQ(field("t_artikl", 8), "ART8");
    EXPECT_EQ(lines_of("C", 1)[7].text("t_artikl"), "ART8");
    EXPECT_EQ(screen.current_form_name(), "faktur");
}

}  // namespace
}  // namespace knjiga::test

namespace knjiga::test {
namespace {

// The stock posting inside a save: it tells the user nothing while the
// transaction is open, returns the store's codes, and leaves the document
// type the user works with alone.
class PostingTest : public DocumentsFixture {
protected:
    // Runs `act` and notes whether a transaction was open when `text`
    // waited for a key; false when it was never shown.
    bool shown_outside_transaction(const std::string& text, const std::function<void()>& act) {
        bool shown = false, open = true;
        term.when_shown(text, [&] {
            shown = true;
            open = isam.isam_in_transaction();
        });
        act();
        EXPECT_TRUE(shown) << text;
        return shown && !open;
    }
    // A stored document of type "1" (no letter) with one line of ALFA.
    void store_document_of_no_type() {
        RecordBuffer h(find_record("faktur"));
        h.set_text("f_tip", "1");
        h.set_text("f_br", "      1");
        h.set_text("f_firma", "DOB");
        ASSERT_EQ(isam.isam_add(faktur_no(), h), 0);
        add_lines({{"ALFA", "1", "      1", "DOB", 2, 1}});
    }
};

TEST_F(PostingTest, ItsWarningsWaitForTheUserOnlyOnceTheTransactionHasEnded) {
    seed(kCards);
    open_faktur();
    EXPECT_TRUE(shown_outside_transaction(goes_minus_text("BETA"),
                                          [&] { add_document("KUP", "I", {{"BETA", "12", "3"}}, " "); }));
    EXPECT_DOUBLE_EQ(article("B1").number("s_kol"), -2);

    add_document("DOB", "U", {{"ALFA", "2", "1"}, {"BETA", "1", "1"}});
    RecordBuffer key(find_record("sklad"));
    key.set_text("s_artikl", "ALFA");
    ASSERT_EQ(arts.read_equal(1, key), 0);
    ASSERT_EQ(isam.isam_delete(sklad_no()), 0);
    char missing[64];
    std::snprintf(missing, sizeof missing, kMsgNoArticle, "ALFA");
    EXPECT_TRUE(shown_outside_transaction(missing, [&] {
        term.type("d ");
        docs.remove();
    }));
    EXPECT_EQ(headers().size(), 1u);
}

TEST_F(PostingTest, AFailingPostingIsToldAfterTheRollBackWithTheStoresCode) {
    store_document_of_no_type();
    seed(kCards);
    open_faktur();
    ASSERT_EQ(field("f_tip"), "1");
    char failed[96];
    std::snprintf(failed, sizeof failed, docs.def().msg_delete_error.c_str(), kIsamBadArgument);
    EXPECT_TRUE(shown_outside_transaction(kMsgBadType, [&] {
        term.type("d   ");  // the question, the two messages, and the type shown again refused
        docs.remove();
    }));
    EXPECT_TRUE(term.ever_showed(failed)) << failed;
    // Rolled back: the document and its line stay.
    EXPECT_EQ(headers().size(), 1u);
    EXPECT_EQ(line_count(), 1u);
    EXPECT_DOUBLE_EQ(article("A1").number("s_kol"), 0);
}

TEST_F(PostingTest, ALinePostedLeavesTheDocumentTypeTheUserWorksWith) {
    seed(kCards);
    area->faktur_tip().set("U");
    RecordBuffer line = record(Line{"BETA", "I", "      1", "KUP", 4, 1});
    EXPECT_EQ(area->posting().post_f_trans(line, 1), 0);
    EXPECT_EQ(area->faktur_tip().value(), "U");
    EXPECT_DOUBLE_EQ(article("B1").number("s_kol"), 6);
}

}  // namespace
}  // namespace knjiga::test
