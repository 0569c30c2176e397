// Open items by age: the matching against figures worked out by hand, the
// bands, and the report on the ledger fixture on its destinations.
#include <algorithm>
#include <array>

#include "ledger/open_items.h"
#include "reports_fixture.h"

namespace knjiga::test {
namespace {

struct Item {
    const char* due;
    double amount;
    long days;
    int band;
};

struct MatchCase {
    const char* name;
    std::vector<PartnerPosting> postings;  // date, valuta, nalog, opis, rbr, dug, pot
    const char* key_date;
    std::vector<Item> open;
    std::array<double, 5> bands;
    double total;
};

// Key date 31.03.26 unless the case says otherwise; bands 30 60 90.
const MatchCase kCases[] = {
    // 1000.00 due 15.01.; 300.00 and 200.00 paid: 500.00 open, 15.01. ->
    // 31.03. is 16 + 28 + 31 = 75 days.
    {"PartialPayments",
     {{"010126", "150126", "1", "Racun 1", 1, 1000.00, 0},
      {"200126", "", "2", "Uplata", 1, 0, 300.00},
      {"100226", "", "3", "Uplata", 1, 0, 200.00}},
     "310326",
     {{"150126", 500.00, 75, 3}},
     {0, 0, 0, 500.00, 0},
     500.00},
    // 150.00 closes the 100.00 of 01.02. and 50.00 of the 200.00 due 15.03.:
    // 150.00 open, 16 days.
    {"PaymentLargerThanTheOldestItem",
     {{"010226", "", "1", "Racun 1", 1, 100.00, 0},
      {"010326", "150326", "2", "Racun 2", 1, 200.00, 0},
      {"050326", "", "3", "Uplata", 1, 0, 150.00}},
     "310326",
     {{"150326", 150.00, 16, 1}},
     {0, 150.00, 0, 0, 0},
     150.00},
    // The credit note of 40.00 takes 40.00 off the oldest invoice (due
    // 31.12.25: 31 + 28 + 31 = 90 days); the invoice due 19.04. is not due.
    {"CreditNote",
     {{"011225", "311225", "1", "Racun 1", 1, 400.00, 0},
      {"100126", "", "2", "Odobrenje", 1, 0, 40.00},
      {"200326", "190426", "3", "Racun 3", 1, 80.00, 0}},
     "310326",
     {{"311225", 360.00, 90, 3}, {"190426", 80.00, -19, 0}},
     {80.00, 0, 0, 360.00, 0},
     440.00},
    // Without t_valuta the posting date counts: 30, 60 and 91 days, each at
    // a band's edge.
    {"ItemsWithoutADueDate",
     {{"301225", "", "1", "Racun 1", 1, 100.00, 0},
      {"300126", "", "2", "Racun 2", 1, 20.00, 0},
      {"010326", "      ", "3", "Racun 3", 1, 250.50, 0}},
     "310326",
     {{"301225", 100.00, 91, 4}, {"300126", 20.00, 60, 2}, {"010326", 250.50, 30, 1}},
     {0, 250.50, 20.00, 0, 100.00},
     370.50},
    // Nothing to close: both payments stay open as credits, from their dates.
    {"PartnerWithOnlyPayments",
     {{"150326", "", "2", "Uplata", 1, 0, 30.00}, {"010326", "", "1", "Uplata", 1, 0, 120.00}},
     "310326",
     {{"010326", -120.00, 30, 1}, {"150326", -30.00, 16, 1}},
     {0, -150.00, 0, 0, 0},
     -150.00},
    // A supplier: the invoice is the credit, the payment the debit.
    {"SupplierInvoicePartlyPaid",
     {{"150226", "010326", "1", "Racun dob.", 1, 0, 300.00}, {"200326", "", "2", "Isplata", 1, 100.00, 0}},
     "310326",
     {{"010326", -200.00, 30, 1}},
     {0, -200.00, 0, 0, 0},
     -200.00},
    // Every posting after the key date: nothing is open.
    {"DateBeforeEveryPosting",
     {{"010126", "150126", "1", "Racun 1", 1, 1000.00, 0}, {"200126", "", "2", "Uplata", 1, 0, 300.00}},
     "311225",
     {},
     {0, 0, 0, 0, 0},
     0},
    // Postings after the key date are left out: the payment of 05.03. is not
    // yet made on 01.03.
    {"PostingsAfterTheKeyDateWait",
     {{"010226", "", "1", "Racun 1", 1, 100.00, 0}, {"050326", "", "2", "Uplata", 1, 0, 100.00}},
     "010326",
     {{"010226", 100.00, 28, 1}},
     {0, 100.00, 0, 0, 0},
     100.00},
};

class OpenItemsMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(OpenItemsMatch, LeavesTheFiguresWorkedOutByHand) {
    const MatchCase& c = GetParam();
    const PartnerOpenItems got = match_open_items(c.postings, c.key_date, AgeBands{});
    ASSERT_EQ(got.items.size(), c.open.size());
    for (std::size_t i = 0; i < c.open.size(); ++i) {
        EXPECT_EQ(got.items[i].due, c.open[i].due) << i;
        EXPECT_DOUBLE_EQ(got.items[i].amount, c.open[i].amount) << i;
        EXPECT_EQ(got.items[i].days, c.open[i].days) << i;
        EXPECT_EQ(got.items[i].band, c.open[i].band) << i;
    }
    for (std::size_t b = 0; b < 5; ++b) EXPECT_DOUBLE_EQ(got.bands[b], c.bands[b]) << b;
    EXPECT_DOUBLE_EQ(got.total, c.total);
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenItemsMatch, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OpenItemBands, AreSettableAndNamedByTheirLimits) {
    AgeBands b;
    EXPECT_EQ(b.heading(0), "Nedospjelo");
    EXPECT_EQ(b.heading(1), "1-30");
    EXPECT_EQ(b.heading(3), "61-90");
    EXPECT_EQ(b.heading(4), ">90");
    ASSERT_TRUE(b.parse(" 10 20,45 "));
    EXPECT_EQ(b.heading(2), "11-20");
    EXPECT_EQ(b.heading(3), "21-45");
    EXPECT_EQ(b.band_of(45), 3);
    EXPECT_EQ(b.band_of(46), 4);
    EXPECT_EQ(b.band_of(0), 0);
    // The 75 days of the partial payments case lie over 45.
    const PartnerOpenItems got = match_open_items(kCases[0].postings, "310326", b);
    ASSERT_EQ(got.items.size(), 1u);
    EXPECT_EQ(got.items[0].band, 4);
    for (const char* bad : {"30 60", "30 30 90", "60 30 90", "0 30 60", "30 60 90 120", "3a 60 90", "10000 2 3"}) {
        AgeBands kept;
        kept.limits = {5, 6, 7};
        EXPECT_FALSE(kept.parse(bad)) << bad;
        EXPECT_EQ(kept.limits[0], 5) << bad;
    }
    AgeBands empty;
    EXPECT_TRUE(empty.parse("   "));
    EXPECT_EQ(empty.limits[2], 90);
}

TEST(OpenItemDays, CountTheCalendarAcrossYearsAndTheCentury) {
    EXPECT_EQ(open_item_day("010325") - open_item_day("280225"), 1);
    EXPECT_EQ(open_item_day("010324") - open_item_day("280224"), 2);  // 2024 is a leap year
    EXPECT_EQ(open_item_day("010100") - open_item_day("311299"), 1);
    EXPECT_EQ(open_item_day(""), 0);
    EXPECT_EQ(open_item_day("310426"), 0);
}

// --- the report -----------------------------------------------------------------

class OpenItemsReport : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        seed_all();
        open_window();
    }
    std::string run(const std::string& file, const std::string& partner = "", const std::string& rokovi = "") {
        filters(file, "120", "", partner, "", "310326");
        screen.sm_field_put("p_rokovi", rokovi);
        EXPECT_EQ(area->open_items().izvj_otvorene_stavke(), 0);
        return dir.read(file);
    }
};

// Account 120 on 31.03.26: ALFA paid 1000.00 on 05.01. and was invoiced
// 250.50 on 01.03.: 749.50 paid ahead, 26 + 28 + 31 = 85 days. 000003
// (no card) owes 500.00 due 20.01.: 70 days. DELTA owes 40.00 of 01.03.:
// 30 days.
const char* const kReportRows =
    "│ Nalog │Dospijece│Dana│Nedospjelo│      1-30│     31-60│     61-90│       >90│\n"
    "╞═════════════════════════════════════════════════════════════════════════════╡\n"
    " Sifra kup./dob.: 000001  ALFA d.o.o.                             \n"
    "│0000001│ 05.01.26│  85│          │          │          │   -749.50│          │\n"
    "│ Ukupno       -749.50 │      0.00│      0.00│      0.00│   -749.50│      0.00│\n"
    " Sifra kup./dob.: 000003                                          \n"
    "│0000002│ 20.01.26│  70│          │          │          │    500.00│          │\n"
    "│ Ukupno        500.00 │      0.00│      0.00│      0.00│    500.00│      0.00│\n"
    " Sifra kup./dob.: 000004  DELTA INZENJERING                       \n"
    "│0000004│ 01.03.26│  30│          │     40.00│          │          │          │\n"
    "│ Ukupno         40.00 │      0.00│     40.00│      0.00│      0.00│      0.00│\n"
    "╞═════════════════════════════════════════════════════════════════════════════╡\n"
    "│ SVEUKUPNO    -209.50 │      0.00│     40.00│      0.00│   -249.50│      0.00│\n";

TEST_F(OpenItemsReport, ListsEveryPartnersOpenItemsByBandWithTotals) {
    const std::string text = run("os.utf");
    EXPECT_NE(text.find("OTVORENE STAVKE"), std::string::npos);
    EXPECT_NE(text.find("KNJIGOVODSTVO TEST d.o.o."), std::string::npos);
    EXPECT_NE(text.find("   Konto: 120      Na dan: 31.03.26   Rokovi: 30 60 90 dana"), std::string::npos) << text;
    EXPECT_NE(text.find(kReportRows), std::string::npos) << text;
}

TEST_F(OpenItemsReport, OnePartnerAndOtherBands) {
    const std::string text = run("one.utf", "4", "10 20 25");
    EXPECT_NE(text.find("│     11-20│"), std::string::npos) << text;
    EXPECT_NE(text.find("│0000004│ 01.03.26│  30│          │          │          │          │     40.00│"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("000001"), std::string::npos);
    EXPECT_NE(text.find("SVEUKUPNO      40.00"), std::string::npos);
}

TEST_F(OpenItemsReport, GoesToTheOtherDestinations) {
    // Bytes: the frames in code page 437; PDF: a document.
    const std::string bytes = run("os.txt");
    EXPECT_NE(bytes.find("\xB3" "0000002\xB3 20.01.26\xB3  70\xB3"), std::string::npos);
    EXPECT_EQ(run("os.pdf").rfind("%PDF", 0), 0u);
    // The screen: the viewer waits for the space bar.
    filters("E", "120", "", "", "", "310326");
    EXPECT_THROW(area->open_items().izvj_otvorene_stavke(), ScriptEnded);
    EXPECT_NE(term.mem.screen_utf8().find("│0000002│ 20.01.26│  70│"), std::string::npos) << term.mem.screen_utf8();
}

TEST_F(OpenItemsReport, RefusesBadBandsAndAnAccountNotInTheChart) {
    filters("bad.utf", "120", "", "", "", "310326");
    screen.sm_field_put("p_rokovi", "90 60 30");
    term.type(" ");
    EXPECT_EQ(area->open_items().izvj_otvorene_stavke(), 0);
    EXPECT_TRUE(term.ever_showed("Rokovi: tri rastuca broja dana, npr. 30 60 90"));
    EXPECT_FALSE(dir.exists("bad.utf"));
    filters("bad.utf", "129", "", "", "", "310326");
    screen.sm_field_put("p_rokovi", "");
    term.type(" ");
    EXPECT_EQ(area->open_items().izvj_otvorene_stavke(), 0);
    EXPECT_TRUE(term.ever_showed("Konto ne postoji u kontnom planu!"));
    EXPECT_FALSE(dir.exists("bad.utf"));
}

TEST_F(OpenItemsReport, AKeyDateBeforeEveryPostingSaysNothingIsOpen) {
    filters("none.utf", "120", "", "", "", "010125");
    EXPECT_EQ(area->open_items().izvj_otvorene_stavke(), 0);
    const std::string text = dir.read("none.utf");
    EXPECT_NE(text.find("Nema otvorenih stavaka."), std::string::npos);
    EXPECT_NE(text.find("SVEUKUPNO       0.00"), std::string::npos);
}

TEST(OpenItemRows, NameTheirPartner) {
    const struct {
        const char* line;
        const char* code;
    } cases[] = {
        {"\xB3" "000001\xB3 ALFA d.o.o.              \xB3", "000001"},
        {"|000004| DELTA", "000004"},
        {"   Sifra kup./dob.: 000003   Naziv: X", "000003"},
        {" Sifra kup./dob.: 12", "12"},
        {"\xB3 Sifra\xB3 Naziv", ""},          // the table's heading
        {"\xB3" "0000002\xB3 20.01.26\xB3", ""},  // a voucher number is seven long
        {" Ukupno      1000.00", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(partner_of_line(c.line), c.code) << c.line;
}

class RecordedPayment final : public PaymentLookup {
public:
    std::vector<PaymentOrderItems> orders;
    int open_payment_order(const PaymentOrderItems& items) override {
        orders.push_back(items);
        return 0;
    }
};

// The partner summary of account 120 on the screen: eight lines, then one
// row per partner (the fixture's window has no heading over the
// report's). Down to DELTA's row (line 13 from 0), Enter: its open items;
// Down to its item (line 12), Enter: the payment order, DELTA paying the
// firm its 40.00.
TEST_F(OpenItemsReport, APartnersRowLeadsToItsOpenItemsAndAnItemToAPaymentOrder) {
    RecordedPayment payment;
    lookups.payment = &payment;
    term.keep_typed_ahead = true;
    filters("E", "120", "", "", "", "310326");
    const std::string down10 = "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>";
    term.type(down10 + "<Down><Down><Down><Enter>" + down10 + "<Down><Down><Enter>");
    ASSERT_EQ(screen.sm_control("^Sint_salda_konti"), 0);
    // What the two viewers showed when Enter was pressed.
    ASSERT_EQ(term.seen.size(), 27u);
    EXPECT_NE(term.seen[13].find("│000004│ DELTA INZENJERING"), std::string::npos) << term.seen[13];
    const std::string& items = term.seen[26];
    EXPECT_NE(items.find("OTVORENE STAVKE"), std::string::npos) << items;
    EXPECT_NE(items.find("\n│0000004│ 01.03.26│  30│"), std::string::npos) << items;
    EXPECT_EQ(items.find("000001"), std::string::npos) << "only the partner picked";
    ASSERT_EQ(payment.orders.size(), 1u);
    const PaymentOrderItems& o = payment.orders[0];
    EXPECT_EQ(o.amount, "40.00");
    EXPECT_EQ(o.payer[0], "DELTA INZENJERING");
    EXPECT_EQ(o.payer[2], "RIJEKA");
    EXPECT_EQ(o.payer_account, "2400000-5");
    EXPECT_EQ(o.payee[0], "KNJIGOVODSTVO TEST d.o.o.");
    EXPECT_EQ(o.purpose[0], "Placanje po nalogu 0000004");
    EXPECT_EQ(o.purpose[1], "od 01.03.26");
    EXPECT_EQ(o.purpose[2], "Racun 5");
}

TEST_F(OpenItemsReport, APaidAheadItemIsPaidBackAndWithoutPaymentOrdersAMessageSaysSo) {
    RecordedPayment payment;
    lookups.payment = &payment;
    term.keep_typed_ahead = true;
    filters("E", "120", "", "1", "", "310326");
    // ALFA's one item (line 12 from 0), -749.50 paid ahead: the firm pays
    // it back.
    const std::string down12 = "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>";
    term.type(down12 + "<Enter>");
    area->open_items().izvj_otvorene_stavke();
    ASSERT_EQ(payment.orders.size(), 1u);
    const PaymentOrderItems& o = payment.orders[0];
    EXPECT_EQ(o.amount, "749.50");
    EXPECT_EQ(o.payer[0], "KNJIGOVODSTVO TEST d.o.o.");
    EXPECT_EQ(o.payee[0], "ALFA d.o.o.");
    EXPECT_EQ(o.payee[1], "Ilica 1");
    EXPECT_EQ(o.payee_account, "2360000-1101234567");
    // A line that is no item (the partner's) opens nothing; the space bar neither.
    term.type("<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Enter>");
    area->open_items().izvj_otvorene_stavke();
    term.type(" ");
    area->open_items().izvj_otvorene_stavke();
    EXPECT_EQ(payment.orders.size(), 1u);
    // Without the payment orders built, a message says so.
    lookups.payment = nullptr;
    term.type(down12 + "<Enter> ");
    area->open_items().izvj_otvorene_stavke();
    EXPECT_TRUE(term.ever_showed("Nalozi za placanje nisu ugradjeni."));
}

}  // namespace
}  // namespace knjiga::test
