// A working day on the address book through the whole form: commands run
// one after another on the same cards, as the bookkeeper meets them.
#include "address_fixture.h"
#include "screen/keys.h"

namespace knjiga::test {
namespace {

using WorkingDayTest = AddressFixture;

const std::vector<Card> kFour = {
    {"000001", "DELTA", "Ilica 1", "ZAGREB", "Ivo", "Ivic", "01 111", "", ""},
    {"000002", "ALFA", "Riva 2", "SPLIT", "Ana", "Anic", "021 222", "", ""},
    {"000003", "CEZAR", "Korzo 3", "RIJEKA", "Pero", "Peric", "051 333", "", ""},
    {"000004", "BETA", "Trg 4", "OSIJEK", "Mato", "Matic", "031 444", "", ""},
};

// F5 during an edit puts a new code on the screen; Esc then leaves the
// stored card and the form as they were, and a later edit still acts on it.
TEST_F(WorkingDayTest, EscAfterF5DuringAnEditChangesNothing) {
    seed(kFour);
    open_kupdob();
    const std::string before = dir.read("fkupdob.dat");
    term.type("<C-End>PROMJENA<Enter><F5><Esc>");
    book.edit();
    EXPECT_EQ(dir.read("fkupdob.dat"), before);
    EXPECT_EQ(field("k_kupdob"), "DELTA");
    EXPECT_EQ(field("k_kupdob_cd"), "000001");

    term.type("<C-End>DELTA DD<End>");
    book.edit();
    EXPECT_EQ(cards().size(), 4u);
    EXPECT_EQ(card("000001").text("k_kupdob"), "DELTA DD");
    EXPECT_EQ(card("000005").text("k_kupdob"), "");
}

// After a search by name, browsing and deleting follow name order.
TEST_F(WorkingDayTest, DeleteAfterANameSearchShowsThePreviousName) {
    seed(kFour);
    open_kupdob();
    term.type("<Tab>C<End><Enter>");
    ASSERT_EQ(book.find("^find_kupdob"), 0);
    EXPECT_EQ(field("k_kupdob"), "CEZAR");
    term.type("d");
    book.remove();
    EXPECT_EQ(field("k_kupdob"), "BETA");
    book.next();
    EXPECT_EQ(field("k_kupdob"), "DELTA");
    book.prev();
    book.prev();
    EXPECT_EQ(field("k_kupdob"), "ALFA");
    EXPECT_FALSE(term.ever_showed("GRESKA"));
}

// Every card deleted: browsing stays silent, edit and delete do nothing,
// and the next card added gets the first code again and is shown.
TEST_F(WorkingDayTest, AfterDeletingEveryCardTheBookStartsAgain) {
    seed(kFour);
    open_kupdob();
    for (int i = 0; i < 4; ++i) {
        term.type("d");
        book.remove();
    }
    ASSERT_TRUE(cards().empty());
    EXPECT_EQ(field("k_kupdob"), "");
    book.prev();
    book.next();
    book.edit();
    book.remove();
    EXPECT_FALSE(term.ever_showed("GRESKA"));
    EXPECT_EQ(field("k_kupdob"), "");

    term.type("NOVI<Enter><End>");
    book.add();
    ASSERT_EQ(cards().size(), 1u);
    EXPECT_EQ(card("000001").text("k_kupdob"), "NOVI");
    EXPECT_EQ(field("k_kupdob_cd"), "000001");
    book.prev();
    EXPECT_EQ(field("k_kupdob"), "NOVI");
}

// A search left from the list and then from the criteria shows the last
// card read for the list; an edit then changes that card and no other.
TEST_F(WorkingDayTest, EditAfterAnAbandonedSearchActsOnTheShownCard) {
    seed(kFour);
    open_kupdob();
    term.type("<Tab>A<End><Esc><Esc>");
    EXPECT_EQ(book.find("^find_kupdob"), -1);
    EXPECT_EQ(field("k_kupdob"), "DELTA");  // the last of the list (name order)
    term.type("<Enter><Enter><C-End>Nova 9<End>");
    book.edit();
    EXPECT_EQ(card("000001").text("k_adr1"), "Nova 9");
    EXPECT_EQ(card("000002").text("k_adr1"), "Riva 2");
    EXPECT_EQ(card("000003").text("k_adr1"), "Korzo 3");
}

}  // namespace
}  // namespace knjiga::test
