// Numbers, currency formats, calculations and scrolling arrays.
#include "engine_fixture.h"

namespace knjiga::test {

namespace {

// Drives the screen layer's numbers and scrolling arrays through one data form on an in-memory
// terminal. Some tests call the layer directly. Others queue keys with term.type and run
// sm_form_input, which throws ScriptEnded once the keys run out, so the form can be examined in
// the middle of input and a later call carries on from the same cursor. Every test starts under
// the entry keyset with d_naziv filled, because that field is required and an empty one would stop
// the transmit key.
class ArrayTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(screen.sm_form_display("engine_data"), 0);
        screen.load_keyset(keyset_entry());
        screen.sm_field_put("d_naziv", "X");
    }
    // Row i gets the text "A" plus i and the quantity i, so a row on the screen tells which
    // occurrence it shows. Occurrences count from 1, and the form holds 8 of them.
    void fill_rows(int n) {
        for (int i = 1; i <= n; ++i) {
            screen.sm_field_put_occ("t_artikl", i, "A" + std::to_string(i));
            screen.sm_field_put_double("t_kol", i, i);
        }
    }
    // The article column as the screen shows it (rows 6, 7, 8).
    std::vector<std::string> shown_articles() const {
        std::vector<std::string> out;
        for (int r = 6; r <= 8; ++r) {
            // Trailing blanks are dropped below, so a row without an article gives "" and the
            // result always has three entries.
            std::string t = term.row_text(r).substr(0, 10);
            while (!t.empty() && t.back() == ' ') t.pop_back();
            out.push_back(t);
        }
        return out;
    }
    // Keeps the padding: the quantity is right-aligned in ten cells, so 2 reads as six blanks and
    // "2.00".
    std::string shown_kol(int row) const { return term.row_text(row).substr(13, 10); }
};

}  // namespace

TEST_F(ArrayTest, ZeroAndEmptyUnderTheCurrencyFormats) {
    screen.sm_field_put_double("d_iznos", 0, 0);   // "n rn2yy": zero shows empty
    screen.sm_field_put_double("d_svega", 0, 0);   // "n rn2ny": zero shows 0.00
    screen.sm_field_put("d_saldo", "");            // "n rn2nn": empty stays empty
    screen.sm_field_put("d_kol", "");              // "n rn3ny": empty shows as a number
    EXPECT_EQ(field("d_iznos"), "");
    EXPECT_EQ(field("d_svega"), "0.00");
    EXPECT_EQ(field("d_saldo"), "");
    EXPECT_EQ(field("d_kol"), "0.000");
    // The same field that stayed empty for "" shows 0.00 for a numeric zero: its format tells no
    // entry from zero.
    screen.sm_field_put_double("d_saldo", 0, 0);
    EXPECT_EQ(field("d_saldo"), "0.00");
    screen.sm_refresh();
    EXPECT_EQ(term.row_text(10).substr(39, 12), "        0.00");
    EXPECT_EQ(term.row_text(2).substr(31, 12), std::string(12, ' '));
}

TEST_F(ArrayTest, DoublesWithTheFieldsDecimals) {
    screen.sm_field_put_double("d_kol", 0, 2.5);
    EXPECT_EQ(field("d_kol"), "2.500");
    screen.sm_field_put_double("d_napomena", 0, 2.5);  // no format: 2 decimals
    EXPECT_EQ(field("d_napomena"), "2.50");
    // 2.25 is exact in binary, so one decimal is a true tie and printf rounding goes to the even
    // digit, 2.2.
    screen.sm_field_put_double("d_napomena", 0, 2.25, "%.1f");
    EXPECT_EQ(field("d_napomena"), "2.2");
    // Plain printf rounding would give "-0.00"; the sign must not survive when the value rounds to
    // zero.
    screen.sm_field_put_double("d_napomena", 0, -0.001);
    EXPECT_EQ(field("d_napomena"), "0.00");

    const struct {
        // Reading back skips what is not part of a number: thousands commas, letters, and a second
        // decimal point, so "12.5.7" joins to 12.57. No digits at all gives 0.
        const char* text;
        double value;
    } reads[] = {{"", 0}, {"1,234.50", 1234.5}, {"-3", -3}, {"12.5.7", 12.57}, {"kn 7", 7}, {"abc", 0}};
    for (const auto& r : reads) {
        screen.sm_field_put("d_napomena", r.text);
        EXPECT_DOUBLE_EQ(screen.sm_field_double("d_napomena"), r.value) << r.text;
    }
}

TEST_F(ArrayTest, CalculationsRunWhenTheirInputsAreLeft) {
    screen.sm_field_goto_occ("t_kol", 1);
    // Traced: 2 and 3.5 fill row 1, the next two tabs pass t_artikl of row 2, then 1 and 1 fill
    // row 2, and the last tab leaves its price. That gives 2 x 3.5 = 7.00 and 1 x 1 = 1.00, with
    // 8.00 as the sum.
    term.type("2<Tab>3.5<Tab><Tab>1<Tab>1<Tab><End>");
    EXPECT_EQ(screen.sm_form_input(), key::XMIT);
    EXPECT_EQ(field("t_ukupno", 1), "7.00");
    EXPECT_EQ(field("t_ukupno", 2), "1.00");
    EXPECT_EQ(field("d_svega"), "8.00");
    EXPECT_TRUE(term.row_text(10).find("8.00") != std::string::npos);
}

TEST_F(ArrayTest, SmCalcRunsAFieldsCalculationAfterCodeFilledTheForm) {
    screen.sm_field_put_occ("t_ukupno", 1, "10");
    // Occurrence 5 lies below the three rows on the screen, yet the sum must include it: 10 + 2.5.
    screen.sm_field_put_occ("t_ukupno", 5, "2.5");
    // Puts from code do not start calculations, so the total stays empty until sm_calc is called.
    EXPECT_EQ(field("d_svega"), "");
    screen.sm_calc("d_svega");
    EXPECT_EQ(field("d_svega"), "12.50");
    screen.sm_field_put_double("t_kol", 3, 4);
    screen.sm_field_put_double("t_cijena", 3, 0.5);
    screen.sm_calc("t_kol");  // t_ukupno = t_kol * t_cijena, every row
    EXPECT_EQ(field("t_ukupno", 3), "2.00");
    EXPECT_EQ(field("t_ukupno", 1), "");  // 0 x 0 shows empty
}

TEST_F(ArrayTest, ASumFollowsAnOccurrenceChangedAfterItWasAdded) {
    // Each occurrence's number is kept from its text: a new text, put or
    // computed, is read again.
    screen.sm_field_put_occ("t_ukupno", 1, "10");
    screen.sm_field_put_occ("t_ukupno", 2, "1");
    screen.sm_calc("d_svega");
    EXPECT_EQ(field("d_svega"), "11.00");
    // Replacing 10 by 4 must give 4 + 1 = 5.00; a number remembered from the old text would leave
    // 11.00.
    screen.sm_field_put_occ("t_ukupno", 1, "4");
    screen.sm_calc("d_svega");
    EXPECT_EQ(field("d_svega"), "5.00");
    screen.sm_field_put_double("t_kol", 2, 3);
    screen.sm_field_put_double("t_cijena", 2, 2);
    // The row products come first, since the sum reads them. Row 2 becomes 3 x 2 = 6.00, and row 1
    // loses its 4 because its quantity and price are empty.
    screen.sm_calc("t_kol");  // t_ukupno 2 becomes 6.00
    screen.sm_calc("d_svega");
    EXPECT_EQ(field("d_svega"), "6.00");  // row 1: 0 x 0 now
}

TEST_F(ArrayTest, ArraysScrollTogetherAndStopAtTheEnd) {
    fill_rows(8);
    EXPECT_EQ(screen.sm_max_occ("t_artikl"), 8);
    EXPECT_EQ(screen.sm_num_occ("t_artikl"), 8);
    screen.sm_field_goto_occ("t_artikl", 1);
    // Three rows fit, so the first two steps stay in view and the third moves the window by one
    // row.
    term.type("<Down><Down><Down>");
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    EXPECT_EQ(screen.sm_occ_current(), 4);
    EXPECT_EQ(shown_articles(), (std::vector<std::string>{"A2", "A3", "A4"}));
    EXPECT_EQ(shown_kol(6), "      2.00");  // the quantities scrolled with them
    term.type("<Down><Down><Down><Down>");
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    EXPECT_EQ(screen.sm_occ_current(), 8);
    EXPECT_EQ(shown_articles(), (std::vector<std::string>{"A6", "A7", "A8"}));
    // The bell count runs on from the start of the terminal, so only the difference belongs to the
    // next key.
    int bells = term.bell_count();
    term.type("<Down>");
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    EXPECT_TRUE(status_line().starts_with("Nema vise podataka.")) << status_line();
    EXPECT_EQ(term.bell_count(), bells + 1);
    // The key takes effect although the end message still stands. It moves window and cursor up by
    // three: rows 6-8 become 3-5, occurrence 8 becomes 5.
    term.type("<PgUp>");
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    EXPECT_EQ(shown_articles(), (std::vector<std::string>{"A3", "A4", "A5"}));
    EXPECT_EQ(screen.sm_occ_current(), 5);
}

TEST_F(ArrayTest, TabPastTheLastRowScrollsTheTable) {
    fill_rows(3);
    screen.sm_field_goto_occ("t_cijena", 3);
    // Only three rows are filled, but the cursor may enter the empty fourth, which scrolls in as a
    // blank line.
    term.type("<Tab>");
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    EXPECT_EQ(screen.sm_occ_current(), 4);
    // sm_field_current gives the number of one element on the screen; reducing it to the first
    // element of its column makes it comparable with sm_field_no.
    EXPECT_EQ(screen.sm_field_first_elem(screen.sm_field_current()), screen.sm_field_no("t_artikl"));
    EXPECT_EQ(shown_articles(), (std::vector<std::string>{"A2", "A3", ""}));
}

TEST_F(ArrayTest, ScrollAndGotoBringRowsIntoView) {
    fill_rows(8);
    screen.sm_array_scroll("t_artikl", 4);
    screen.sm_refresh();
    EXPECT_EQ(shown_articles(), (std::vector<std::string>{"A4", "A5", "A6"}));
    EXPECT_EQ(shown_kol(6), "      4.00");
    // The last possible top row is 8 - 3 + 1 = 6, so asking for 8 stops there. Naming t_kol moves
    // the articles as well.
    screen.sm_array_scroll("t_kol", 8);  // as far as the held rows allow
    screen.sm_refresh();
    EXPECT_EQ(shown_articles(), (std::vector<std::string>{"A6", "A7", "A8"}));
    // Occurrence 2 is above the window, so going to it makes it the top row.
    screen.sm_field_goto_occ("t_artikl", 2);
    EXPECT_EQ(screen.sm_occ_current(), 2);
    screen.sm_refresh();
    EXPECT_EQ(shown_articles(), (std::vector<std::string>{"A2", "A3", "A4"}));
}

TEST_F(ArrayTest, InsertAndDeleteLinesMoveTheWholeTable) {
    fill_rows(3);
    screen.sm_field_goto_occ("t_artikl", 2);
    term.type("<M-I>");
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    EXPECT_EQ(field("t_artikl", 2), "");
    EXPECT_EQ(field("t_artikl", 3), "A2");
    EXPECT_EQ(field("t_kol", 3), "2.00");
    EXPECT_EQ(field("t_kol", 2), "");
    // The first delete takes out the blank line just inserted, the second takes out A2, and A3
    // moves up to row 2 with its quantity.
    term.type("<M-D><M-D>");
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    EXPECT_EQ(field("t_artikl", 2), "A3");
    EXPECT_EQ(field("t_kol", 2), "3.00");
    EXPECT_EQ(screen.sm_num_occ("t_artikl"), 2);
}

TEST_F(ArrayTest, InsertLineRefusedWhenTheLastRowHoldsData) {
    fill_rows(8);
    screen.sm_field_goto_occ("t_artikl", 1);
    term.type("<M-I>");
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);  // waits on the message
    EXPECT_TRUE(status_line().starts_with("Nedovoljno memorije za scrolling."));
    // Shifting down would have pushed A8 off the end, so the refusal must leave the rows as they
    // were.
    EXPECT_EQ(field("t_artikl", 8), "A8");
}

TEST_F(ArrayTest, ClearingArraysAndForms) {
    fill_rows(4);
    screen.sm_array_clear_one("t_artikl");  // this array alone
    EXPECT_EQ(screen.sm_num_occ("t_artikl"), 0);
    EXPECT_EQ(screen.sm_num_occ("t_kol"), 4);
    // Refilled so that both arrays hold data again before the clearing that reaches the scrolled
    // group.
    fill_rows(4);
    screen.sm_field_clear("t_artikl");  // and the arrays scrolled with it
    EXPECT_EQ(screen.sm_num_occ("t_artikl"), 0);
    EXPECT_EQ(screen.sm_num_occ("t_kol"), 0);
    EXPECT_EQ(screen.sm_max_occ("t_kol"), 8);

    screen.sm_field_put("d_svega", "5");   // clear-protected
    screen.sm_field_put("d_datum", "010199");
    // clear_screen respects the clear protection of d_svega, whereas sm_clear_all below empties
    // that field too.
    screen.clear_screen();
    EXPECT_EQ(field("d_svega"), "5.00");
    EXPECT_EQ(field("d_datum"), "");
    EXPECT_EQ(field("d_naziv"), "");
    screen.sm_clear_all();
    EXPECT_EQ(field("d_svega"), "");
    screen.sm_refresh();
    EXPECT_TRUE(term.row_text(22).starts_with("Prethodni Sljedeci Dodaj Xizlaz"));  // labels stay
}

TEST_F(ArrayTest, FieldNumbersCrossTableRowsFirst) {
    int a1 = screen.sm_field_no("t_artikl");
    EXPECT_EQ(screen.sm_field_no_occ("t_kol", 1), a1 + 1);
    EXPECT_EQ(screen.sm_field_no_occ("t_cijena", 1), a1 + 2);
    // The next row starts four numbers on, so each table row takes four numbers, one per column.
    EXPECT_EQ(screen.sm_field_no_occ("t_artikl", 2), a1 + 4);
    EXPECT_EQ(screen.sm_field_first_elem(a1 + 5), screen.sm_field_no("t_kol"));
    EXPECT_EQ(screen.sm_field_no("nema"), 0);
    EXPECT_EQ(screen.sm_field_no_occ("t_kol", 4), 0);  // three rows are on the screen
    fill_rows(8);
    screen.sm_array_scroll("t_artikl", 3);
    std::string out;
    EXPECT_EQ(screen.sm_field_get_no(out, a1 + 4), 2);
    EXPECT_EQ(out, "A4");  // the element shows occurrence 4 now
    // A put by number also goes to the occurrence in view, here 4, not to the second row's
    // original occurrence.
    screen.sm_field_put_no(a1 + 4, "B4");
    EXPECT_EQ(field("t_artikl", 4), "B4");
    EXPECT_EQ(screen.sm_field_get_no(out, 999), -1);
}

TEST_F(ArrayTest, GetsAndPutsOfOccurrences) {
    screen.sm_field_put_occ("t_artikl", 8, "zadnji");
    screen.sm_field_put_occ("t_artikl", 9, "previse");  // beyond the held rows
    EXPECT_EQ(field("t_artikl", 8), "zadnji");
    std::string out;
    EXPECT_EQ(screen.sm_field_get_occ(out, "t_artikl", 9), -1);
    // Occurrence 0: the one the cursor is on, else the first.
    screen.sm_field_goto_occ("t_artikl", 8);
    screen.sm_field_put("t_artikl", "tu");
    EXPECT_EQ(field("t_artikl", 8), "tu");
    // With the cursor outside the table, the put without an occurrence falls back to the first
    // row.
    screen.sm_field_goto("d_naziv");
    screen.sm_field_put("t_artikl", "prvi");
    EXPECT_EQ(field("t_artikl", 1), "prvi");
    // Texts lack their fill blanks.
    screen.sm_field_put("d_sifra", "     5");
    EXPECT_EQ(field("d_sifra"), "5");
    screen.sm_field_put("d_naziv", " AB   ");
    EXPECT_EQ(field("d_naziv"), " AB");
    // A text longer than the field is cut to its length.
    screen.sm_field_put("d_sifra", "1234567890");
    EXPECT_EQ(field("d_sifra"), "123456");
}

TEST_F(ArrayTest, TenRotatingTextBuffers) {
    std::vector<const char*> p;
    for (int i = 0; i < 10; ++i) {
        screen.sm_field_put("d_napomena", "t" + std::to_string(i));
        // The pointers are kept and read only after the tenth call, so each call needs storage of
        // its own; one shared buffer would make them all read "t9".
        p.push_back(screen.sm_field_text("d_napomena"));
    }
    for (int i = 0; i < 10; ++i) EXPECT_EQ(std::string(p[static_cast<std::size_t>(i)]), "t" + std::to_string(i));
    EXPECT_STREQ(screen.sm_field_text("nema_polja"), "");
}

TEST_F(ArrayTest, UnmarkClearsTheModifiedTagOfEveryOccurrence) {
    record_field_func("line_exit");
    fill_rows(2);
    EXPECT_EQ(screen.sm_field_validate("t_artikl"), 0);
    // Two calls, not eight: the function runs for the filled occurrences only.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].flags, kReasonField | kFlagModified);
    EXPECT_EQ(calls[1].occ, 2);
    calls.clear();
    screen.sm_array_unmark();
    EXPECT_EQ(screen.sm_field_validate("t_artikl"), 0);
    ASSERT_EQ(calls.size(), 2u);
    // Unmarking drops the modified flag but not the validated one, which the first validation had
    // set.
    EXPECT_EQ(calls[1].flags, kReasonField | kFlagValidated);
}

}  // namespace knjiga::test
