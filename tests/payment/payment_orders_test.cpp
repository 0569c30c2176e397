// The payment-order form: its layout, the items kept between orders, the
// beneficiary from the address book or from an invoice, and printing
// through the template in the working directory.
#include <algorithm>

#include "common/form_checks.h"
#include "payment_fixture.h"
#include "screen/keys.h"

namespace knjiga::test {
namespace {

// Helpers for typing into the form and for leaving the beneficiary's name, the step that can open
// the window asking where the data come from.
class PaymentOrdersTest : public PaymentFixture {
protected:
    void fill(const std::string& field, const std::string& text) { screen.sm_field_put(field, text); }
    // Leaves v_korist1 as the cursor leaves it, with the window's keys.
    void leave_korist(const std::string& keys) {
        // The keys have to be queued first: update_korist opens the window and reads them before
        // it returns.
        term.type(keys);
        orders().update_korist(kReasonOther);
    }
};

TEST_F(PaymentOrdersTest, FormHasItsFieldsMenuAndSourceWindow) {
    const FormDef* f = screen.form_def("vizvjest");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->entry_func, "init_virman");
    EXPECT_EQ(f->exit_func, "enter_key");
    ASSERT_EQ(f->keys.size(), 1u);
    EXPECT_EQ(f->keys[0].control, "^menu_tgg");
    // The numbers are line, column and shown length. The macro is needed because a fatal failure
    // inside a helper returns only from the helper, and the test would otherwise go on.
    ASSERT_NO_FATAL_FAILURE(expect_places(*f, {{"v_teret1", 2, 19, 15}, {"v_teret2", 3, 2, 32}, {"v_teret3", 4, 2, 32},
                                               {"v_ziro1", 6, 14, 20}, {"v_svrha1", 8, 19, 15}, {"v_svrha2", 9, 2, 32},
                                               {"v_svrha3", 10, 2, 32}, {"v_korist1", 12, 19, 15},
                                               {"v_korist2", 13, 2, 32}, {"v_korist3", 14, 2, 32},
                                               {"v_ziro2", 16, 14, 20}, {"v_dvo", 18, 13, 6}, {"v_model", 18, 29, 4},
                                               {"v_namjena", 18, 51, 4}, {"v_money", 20, 9, 24},
                                               {"file_name", 20, 49, 12}, {"v_mjesto", 21, 10, 24},
                                               {"v_razno", 22, 10, 24}}));
    // The name fields take a whole partner or invoice name (30 characters).
    for (const char* name : {"v_teret1", "v_svrha1", "v_korist1", "v_ziro1", "v_ziro2"})
        EXPECT_EQ(f->find(name)->max_length, 30) << name;
    EXPECT_EQ(f->find("v_korist1")->exit_func, "update_korist");
    EXPECT_EQ(f->find("v_money")->currency, "n ry2ny");
    // The menu rows are copied as pairs of label and control string, so one comparison covers
    // their texts, their actions and their order, with the empty row included.
    std::vector<std::pair<std::string, std::string>> menu;
    for (const FieldDef* m : menu_items(*f)) menu.emplace_back(m->init, m->control);
    const std::vector<std::pair<std::string, std::string>> want = {
        {"a) Ispis naloga", "^dsc_vir"}, {"b) HUB-3A nalog", "^hub3_slip"}, {"c) SEPA paket", "^sepa_batch"},
        {"d) Racuni dobavlj.", "^sepa_racuni"}, {"", ""}, {"x) Izlaz", "^sm_exit"}};
    EXPECT_EQ(menu, want);
    const FieldDef* m = menu_items(*f)[0];
    EXPECT_EQ(m->line, 4);
    EXPECT_EQ(m->col, 47);

    const FormDef* w = screen.form_def("virnal_d");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lines, 5);
    EXPECT_EQ(w->cols, 26);
    const FieldDef* rows = w->find("v_izvor");
    ASSERT_NE(rows, nullptr);
    // The order of these rows matters to the other tests: Enter takes the address book, Down and
    // Enter the documents.
    EXPECT_EQ(rows->occ_inits, (std::vector<std::string>{"Poslovnog adresara", "Mat. knjigovodstva"}));

    open_form();
    screen.sm_refresh();
    EXPECT_TRUE(term.ever_showed("STAVKE FORMULARA"));
    EXPECT_TRUE(term.ever_showed("MENU  VIRMANA"));
    EXPECT_TRUE(term.ever_showed("<F5> - STAVKE"));
}

// An empty amount is shown as 0.00 while the text fields stay blank, and toggle starts at 0,
// before any F5.
TEST_F(PaymentOrdersTest, FreshRunShowsAnEmptyOrderWithZeroAmount) {
    open_form();
    EXPECT_EQ(field("v_teret1"), "");
    EXPECT_EQ(field("v_korist1"), "");
    EXPECT_EQ(field("v_money"), "0.00");
    EXPECT_EQ(toggle, 0);
}

TEST_F(PaymentOrdersTest, LastPrintedOrderComesBackWhenTheFormOpensAgain) {
    // Puts the example template into the directory. Without a template dsc_vir stops at a message,
    // as MissingTemplateLeavesAnExistingDestinationAlone shows.
    start();  // the example template
    open_form();
    fill("v_teret1", "ALFA d.o.o.");
    fill("v_ziro1", "2360000-1");
    fill("v_korist1", "BETA");
    fill("v_money", "1500");
    fill("v_razno", "05 12");
    fill("file_name", "prvi.txt");
    // Printing is what makes this the last order: the items are read from the form here and come
    // back when it opens again.
    orders().dsc_vir();
    close_form();
    // Whatever the screen layer kept by name, the form shows the order.
    screen.named_values().clear();
    open_form();
    EXPECT_EQ(field("v_teret1"), "ALFA d.o.o.");
    EXPECT_EQ(field("v_ziro1"), "2360000-1");
    EXPECT_EQ(field("v_korist1"), "BETA");
    EXPECT_EQ(field("v_money"), "1,500.00");
    EXPECT_EQ(field("v_razno"), "05 12");

    // A second order with another beneficiary replaces the first.
    fill("v_korist1", "GAMA");
    fill("file_name", "drugi.txt");
    orders().dsc_vir();
    close_form();
    open_form();
    EXPECT_EQ(field("v_korist1"), "GAMA");
    EXPECT_EQ(field("v_teret1"), "ALFA d.o.o.");
    EXPECT_NE(dir.read("drugi.txt").find("GAMA"), std::string::npos);
}

// The first switch takes toggle from 0 to 1 and replaces even a date already typed: 010197 becomes
// 050324, day, month and year of the fixture's clock. The second switch only has to bring toggle
// back to 0.
TEST_F(PaymentOrdersTest, F5ToTheItemsPutsTodaysDate) {
    open_form();
    fill("v_dvo", "010197");
    screen.sm_control("^menu_tgg");
    EXPECT_EQ(field("v_dvo"), "050324");
    EXPECT_EQ(toggle, 1);
    screen.sm_control("^menu_tgg");
    EXPECT_EQ(toggle, 0);
}

TEST_F(PaymentOrdersTest, BeneficiaryFromTheAddressBook) {
    partners.name = "DELTA INZENJERING GRADITELJSTV";  // 30 characters, kept whole
    open_form();
    leave_korist("<Enter>");
    EXPECT_EQ(partners.searches, 1);
    EXPECT_EQ(field("v_korist1"), "DELTA INZENJERING GRADITELJSTV");
    EXPECT_EQ(field("v_korist2"), "Ilica 1");
    EXPECT_EQ(field("v_korist3"), "10000 ZAGREB");
    EXPECT_EQ(field("v_ziro2"), "2360000-1101234567");
    // The address book supplies a name, an address and an account but no amount, so the amount
    // keeps its value.
    EXPECT_EQ(field("v_money"), "0.00");
    EXPECT_TRUE(term.ever_showed("Podatak je iz:"));
    EXPECT_TRUE(term.ever_showed("Poslovnog adresara"));
    EXPECT_EQ(screen.current_form_name(), "vizvjest");
}

TEST_F(PaymentOrdersTest, BeneficiaryAndAmountFromAnInvoice) {
    open_form();
    leave_korist("<Down><Enter>");
    EXPECT_EQ(field("v_korist1"), "BETA TRGOVINA I USLUGE d.o.o.");
    EXPECT_EQ(field("v_korist2"), "Riva 2");
    EXPECT_EQ(field("v_korist3"), "21000 SPLIT");
    EXPECT_EQ(field("v_ziro2"), "2330000-1100000002");
    // The type and number go to the look-up as the invoice header holds them. The blanks before 12
    // are part of the number and must not be trimmed on the way.
    EXPECT_EQ(invoices.asked_type, "I");
    EXPECT_EQ(invoices.asked_number, "     12");
    // The invoice's total, as its lines are priced, in two decimals.
    EXPECT_EQ(field("v_money"), "1,234.57");
    // Its number as the reference under HR01: 12 and its check digit 4.
    EXPECT_EQ(field("v_model"), "HR01");
    EXPECT_EQ(field("v_razno"), "124");
}

TEST_F(PaymentOrdersTest, TheReferenceOfTheInvoicesEInvoiceDataComesFirst) {
    // The record carries the type and the padded number of the invoice that FakeInvoices returns.
    // They must match it exactly, or the form falls back to the reference computed under HR01,
    // which would be 124.
    RecordBuffer e(find_record("edokum"));
    e.set_text("ed_tip", "I");
    e.set_text("ed_br", "     12");
    e.set_text("ed_model", "HR00");
    e.set_text("ed_poziv", "2024-12");
    ASSERT_EQ(isam.isam_add(defs[kEdokum].file_no, e), 0);
    open_form();
    leave_korist("<Down><Enter>");
    EXPECT_EQ(field("v_model"), "HR00");
    EXPECT_EQ(field("v_razno"), "2024-12");
}

TEST_F(PaymentOrdersTest, AnIbanFromTheAddressBookIsShownInGroups) {
    partners.giro = "HR1210010051863000160";
    open_form();
    leave_korist("<Enter>");
    // 21 characters make five groups of four and one single character, with blanks for the eye
    // only.
    EXPECT_EQ(field("v_ziro2"), "HR12 1001 0051 8630 0016 0");
    // The order keeps it without blanks, and shows it in groups again.
    Virman order;
    order.from_form(screen);
    EXPECT_EQ(order.get("v_ziro2"), "HR1210010051863000160");
    // Emptied first, so that the value checked next can only have come from to_form.
    fill("v_ziro2", "");
    order.to_form(screen);
    EXPECT_EQ(field("v_ziro2"), "HR12 1001 0051 8630 0016 0");
}

// One way of ending up without a beneficiary: the keys pick the source, give_up makes the search
// fail, and built tells whether the look-ups exist at all.
struct NothingCase {
    const char* name;
    const char* keys;
    bool give_up;
    bool built;
};

class NothingChangesTest : public PaymentOrdersTest, public ::testing::WithParamInterface<NothingCase> {};

TEST_P(NothingChangesTest, FormStaysAsItWas) {
    const NothingCase& c = GetParam();
    // Both fakes get the same answer; the keys decide which of them is asked.
    partners.give_up = invoices.give_up = c.give_up;
    // Takes away the pointers that SetUp put in. The form must then cope with a source that is
    // offered in the window but has nothing behind it.
    if (!c.built) lookups = Lookups{};
    open_form();
    // An amount other than the initial 0.00, so that a reset would be noticed as well as an
    // overwrite.
    fill("v_money", "10");
    leave_korist(c.keys);
    EXPECT_EQ(field("v_korist1"), "");
    EXPECT_EQ(field("v_ziro2"), "");
    EXPECT_EQ(field("v_money"), "10.00");
    EXPECT_EQ(screen.current_form_name(), "vizvjest");
    // A key left over would mean that the window did not open or closed too early, and the
    // unchanged fields would then prove nothing.
    EXPECT_EQ(term.mem.keys_left(), 0u);
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores, so they are written without blanks.
INSTANTIATE_TEST_SUITE_P(Source, NothingChangesTest,
                         ::testing::Values(NothingCase{"WindowLeft", "<Esc>", false, true},
                                           NothingCase{"PartnerSearchGivenUp", "<Enter>", true, true},
                                           NothingCase{"InvoiceSearchGivenUp", "<Down><Enter>", true, true},
                                           NothingCase{"AddressBookNotBuilt", "<Enter>", false, false},
                                           NothingCase{"DocumentsNotBuilt", "<Down><Enter>", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaymentOrdersTest, TypedBeneficiaryAndWholeFormValidationAskNothing) {
    open_form();
    // The name is still empty here, which would open the window when the cursor leaves the field.
    // The reason passed is what prevents it, so validating the whole form does not ask questions.
    orders().update_korist(kReasonForm);
    fill("v_korist1", "GAMA");
    // Now the reason is the ordinary one, and the name already typed keeps the window shut.
    orders().update_korist(kReasonOther);
    EXPECT_EQ(partners.searches, 0);
    EXPECT_FALSE(term.ever_showed("Podatak je iz:"));
    EXPECT_EQ(field("v_korist1"), "GAMA");
}

// start() is not called, so the directory has no template. The destination must not be opened for
// writing before the template is found, or the old text would be lost.
TEST_F(PaymentOrdersTest, MissingTemplateLeavesAnExistingDestinationAlone) {
    dir.write("nalog.txt", "STARI ISPIS");
    open_form();
    fill("file_name", "nalog.txt");
    term.type(" ");
    orders().dsc_vir();
    EXPECT_TRUE(term.ever_showed(kMsgNoTemplate));
    EXPECT_EQ(dir.read("nalog.txt"), "STARI ISPIS");
}

TEST_F(PaymentOrdersTest, OrderPrintsThroughTheTemplateWithoutAFormFeed) {
    // KORIST1 prints its whole value, TERET1 takes the number after it as a width, so "ALFA
    // d.o.o." is cut to the 8 characters "ALFA d.o", and NOVAC writes the amount with dots between
    // thousands and a comma before the cents. $B and $b leave nothing in this text file.
    dir.write("virn.dsc", "$BKORIST1$b|TERET1 8|NOVAC\n");
    open_form();
    fill("v_korist1", "BETA");
    fill("v_teret1", "ALFA d.o.o.");
    fill("v_money", "1234567.5");
    fill("file_name", "nalog.txt");
    EXPECT_EQ(orders().dsc_vir(), 0);
    EXPECT_EQ(dir.read("nalog.txt"), "BETA|ALFA d.o|1.234.567,50\n");
}

// The template is read and printed as it goes, not checked beforehand: "BETA " is already in the
// file when the missing width after TERET1 is found, and it stays there.
TEST_F(PaymentOrdersTest, TemplateEndingWhereAWidthIsDueShowsTheMessage) {
    dir.write("virn.dsc", "KORIST1 TERET1");
    open_form();
    fill("v_korist1", "BETA");
    fill("file_name", "nalog.txt");
    term.type(" ");
    orders().dsc_vir();
    EXPECT_TRUE(term.ever_showed(kMsgNoWidth));
    EXPECT_EQ(dir.read("nalog.txt"), "BETA ");
}

// The second start finds a file and leaves it, so a template the user has changed survives each
// new start.
TEST_F(PaymentOrdersTest, StartUpCopiesTheExampleOnlyIntoADirectoryWithout) {
    start();
    EXPECT_EQ(dir.read("virn.dsc"), std::string(example_template()));
    dir.write("virn.dsc", "MOJ");
    start();
    EXPECT_EQ(dir.read("virn.dsc"), "MOJ");
}

TEST_F(PaymentOrdersTest, BlankMenuRowsDoNothing) {
    open_form();
    for (const char* c : {"^dsc_got", "^dsc_bar", "^dsc_opc", "^dsc_adr"}) {
        EXPECT_EQ(screen.sm_control(c), 0) << c;
        EXPECT_EQ(screen.current_form_name(), "vizvjest") << c;
    }
    EXPECT_EQ(term.seen.size(), 0u);  // no message waited for a key
}

}  // namespace
}  // namespace knjiga::test

namespace knjiga::test {
namespace {

// Another area's order (an open item of the ledger): the form opens over
// the calling one with its items, and they are the order kept.
TEST_F(PaymentOrdersTest, AnOrderAskedByAnotherAreaOpensFilledIn) {
    start();
    PaymentOrderItems o;
    o.payer[0] = "DELTA INZENJERING";
    o.payer[1] = "Korzo 5";
    o.payer[2] = "RIJEKA";
    o.payer_account = "2400000-5";
    o.payee[0] = "KNJIGOVODSTVO TEST d.o.o.";
    o.purpose[0] = "Placanje po nalogu 0000004";
    o.amount = "1240.50";
    Lookups offered;
    area->offer_lookups(offered);
    // ASSERT, because the next line calls through this pointer.
    ASSERT_EQ(offered.payment, &orders()) << "the area offers its orders";
    // No open_form() here: the call itself has to open the form and put the items on it.
    EXPECT_EQ(offered.payment->open_payment_order(o), 0);
    EXPECT_EQ(screen.current_form_name(), "vizvjest");
    EXPECT_EQ(field("v_teret1"), "DELTA INZENJERING");
    EXPECT_EQ(field("v_teret3"), "RIJEKA");
    EXPECT_EQ(field("v_ziro1"), "2400000-5");
    EXPECT_EQ(field("v_korist1"), "KNJIGOVODSTVO TEST d.o.o.");
    EXPECT_EQ(field("v_svrha1"), "Placanje po nalogu 0000004");
    EXPECT_EQ(field("v_money"), "1,240.50");
    // The kept order has the plain number, without the comma between thousands that the field
    // shows.
    EXPECT_EQ(orders().virman().get("v_money"), "1240.50");
}

}  // namespace
}  // namespace knjiga::test
