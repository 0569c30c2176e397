// SEPA batches: the pain.001.001.09 document validated against the SEPA
// credit-transfer schema, its counts and sums read back, the orders that
// cannot go into a batch, and the batch collected on the payment form.
#include <fstream>
#include <sstream>

#include "payment/hub3.h"
#include "payment/sepa_batch.h"
#include "payment_fixture.h"
#include "xml_checks.h"

namespace knjiga::test {
namespace {

// The XPath queries below use the prefix d for this namespace. It has to equal the one the
// document declares, or they find no elements.
constexpr const char* kPainNs = "urn:iso:std:iso:20022:tech:xsd:pain.001.001.09";

// A batch that sepa_refusal accepts, with two unlike transfers: the first has a model, a reference
// and a purpose; the second has none of these, a German IBAN and letters in the stored codes. The
// members of a transfer are cents, name, IBAN, model, reference, description and purpose, in that
// order.
SepaBatch two_orders() {
    SepaBatch b;
    b.message_id = "KNJIGA-20240305120000";
    b.created = "2024-03-05T12:00:00";
    b.execution_date = "2024-03-06";
    b.debtor_name = "ALFA d.o.o.";
    b.debtor_iban = "HR6023600001101234567";
    b.transfers.push_back({1, "BETA d.d.", "HR1210010051863000160", "HR01", "124", "Racun 12", "SUPP"});
    b.transfers.push_back({123456789, "^EVAP^I]I @EP^E", "DE89370400440532013000", "", "", "Ra~un {ljunka 7/24", ""});
    return b;
}

// Writes the batch and gives back the file's text. EXPECT is used because ASSERT returns without a
// value, which does not compile in a function that returns a string.
std::string written(TempDir& dir, const SepaBatch& b, const std::string& name) {
    std::string error;
    EXPECT_EQ(write_pain001(b, dir.file(name), &error), 0) << error;
    return dir.read(name);
}

TEST(SepaBatch, ValidatesAgainstTheSchemaAndCountsAndSumsAgree) {
    TempDir dir;
    const SepaBatch b = two_orders();
    const std::string doc = written(dir, b, "batch.xml");
    // The validator's messages are in the .lint file beside the document and are printed only if
    // validation fails.
    EXPECT_TRUE(validates(dir.file("batch.xml"), iso20022_schema("pain.001.001.09.xsd"))) << dir.read("batch.xml.lint");
    // The temporary file must be gone once the document has its final name.
    EXPECT_FALSE(dir.exists("batch.xml.tmp"));

    XmlDoc x(doc, kPainNs);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.one("//d:GrpHdr/d:NbOfTxs"), "2");
    // 1 + 123456789 = 123456790 cents, written as 1234567.90. Count and sum stand both in the
    // group header and in the payment block, and the two places must agree.
    EXPECT_EQ(x.one("//d:GrpHdr/d:CtrlSum"), "1234567.90");
    EXPECT_EQ(x.one("//d:PmtInf/d:NbOfTxs"), "2");
    EXPECT_EQ(x.one("//d:PmtInf/d:CtrlSum"), "1234567.90");
    EXPECT_EQ(x.all("//d:CdtTrfTxInf").size(), 2u);
    EXPECT_EQ(x.all("//d:InstdAmt"), (std::vector<std::string>{"0.01", "1234567.89"}));
    EXPECT_EQ(x.all("//d:InstdAmt[@Ccy='EUR']").size(), 2u);
    EXPECT_EQ(x.one("//d:DbtrAcct/d:Id/d:IBAN"), "HR6023600001101234567");
    EXPECT_EQ(x.one("//d:Dbtr/d:Nm"), "ALFA d.o.o.");
    EXPECT_EQ(x.one("//d:ReqdExctnDt/d:Dt"), "2024-03-06");
    EXPECT_EQ(x.all("//d:CdtrAcct/d:Id/d:IBAN"),
              (std::vector<std::string>{"HR1210010051863000160", "DE89370400440532013000"}));
    // The structured reference: model and number as one.
    EXPECT_EQ(x.one("//d:CdtTrfTxInf[1]/d:RmtInf/d:Strd/d:CdtrRefInf/d:Ref"), "HR01124");
    EXPECT_EQ(x.one("//d:CdtTrfTxInf[1]/d:RmtInf/d:Strd/d:CdtrRefInf/d:Tp/d:CdOrPrtry/d:Cd"), "SCOR");
    EXPECT_EQ(x.one("//d:CdtTrfTxInf[1]/d:Purp/d:Cd"), "SUPP");
    // Without a reference the description, unstructured; letters as UTF-8.
    EXPECT_EQ(x.one("//d:CdtTrfTxInf[2]/d:RmtInf/d:Ustrd"), "Račun šljunka 7/24");
    EXPECT_EQ(x.one("//d:CdtTrfTxInf[2]/d:Cdtr/d:Nm"), "ČEVAPČIĆI ŽEPČE");
    // The identifier is the message id with the transfer's position in the batch, counted from 1,
    // so it is unique within the batch and follows the order of the transfers.
    EXPECT_EQ(x.all("//d:EndToEndId"),
              (std::vector<std::string>{"KNJIGA-20240305120000-1", "KNJIGA-20240305120000-2"}));
}

// Texts far too long are cut to what the schema allows instead of making the batch fail: names of
// more than 70 characters arrive as 70.
TEST(SepaBatch, LongNamesAndManyOrdersStayWithinTheRules) {
    TempDir dir;
    SepaBatch b = two_orders();
    b.debtor_name = std::string(90, 'D');
    b.transfers.clear();
    long long sum = 0;
    for (int i = 1; i <= 120; ++i) {
        // The amounts differ, so a transfer left out or taken twice changes the sum: 101 * (1 +
        // ... + 120) = 101 * 7260 = 733260 cents, or 7332.60.
        b.transfers.push_back({i * 101, std::string(80, 'C') + "&<>\"'", "HR1210010051863000160", "HR00",
                               std::to_string(i) + "-2024", std::string(200, 'x'), ""});
        sum += i * 101;
    }
    written(dir, b, "many.xml");
    EXPECT_TRUE(validates(dir.file("many.xml"), iso20022_schema("pain.001.001.09.xsd"))) << dir.read("many.xml.lint");
    XmlDoc x(dir.read("many.xml"), kPainNs);
    EXPECT_EQ(x.one("//d:GrpHdr/d:NbOfTxs"), "120");
    char want[32];
    // Built from whole cents so that no floating-point rounding enters, with %02lld to keep the
    // zero in amounts such as 5.07.
    std::snprintf(want, sizeof want, "%lld.%02lld", sum / 100, sum % 100);
    EXPECT_EQ(x.one("//d:GrpHdr/d:CtrlSum"), want);
    EXPECT_EQ(x.one("//d:Dbtr/d:Nm"), std::string(70, 'D'));
    EXPECT_EQ(x.one("//d:CdtTrfTxInf[1]/d:Cdtr/d:Nm"), std::string(70, 'C'));
    // The last transfer is checked by position, which shows that the order is kept through the
    // whole batch.
    EXPECT_EQ(x.one("//d:CdtTrfTxInf[120]/d:RmtInf/d:Strd/d:CdtrRefInf/d:Ref"), "HR00120-2024");
}

// Each case spoils one thing in a batch that is otherwise good. A null refusal means that it must
// still be accepted.
TEST(SepaBatch, WhatABatchCannotCarry) {
    struct Case {
        const char* name;
        void (*change)(SepaBatch&);
        const char* refusal;
    } cases[] = {
        {"good", [](SepaBatch&) {}, nullptr},
        {"no orders", [](SepaBatch& b) { b.transfers.clear(); }, kMsgBatchEmpty},
        {"no debtor name", [](SepaBatch& b) { b.debtor_name.clear(); }, kMsgDebtorName},
        {"debtor's IBAN wrong", [](SepaBatch& b) { b.debtor_iban = "HR6123600001101234567"; }, kMsgDebtorIban},
        {"debtor's old giro number", [](SepaBatch& b) { b.debtor_iban = "2360000-1101234567"; }, kMsgDebtorIban},
        {"creditor's IBAN wrong", [](SepaBatch& b) { b.transfers[1].iban = "DE89370400440532013001"; }, kMsgNoIban},
        {"no creditor name", [](SepaBatch& b) { b.transfers[0].name.clear(); }, kMsgCreditorName},
        {"zero amount", [](SepaBatch& b) { b.transfers[0].cents = 0; }, kMsgBatchAmount},
        {"above a billion", [](SepaBatch& b) { b.transfers[0].cents = 100000000000LL; }, kMsgBatchAmount},
        {"the largest", [](SepaBatch& b) { b.transfers[0].cents = 99999999999LL; }, nullptr},
        {"reference check digit", [](SepaBatch& b) { b.transfers[0].reference = "125"; }, kMsgReferenceCheck},
        {"purpose code", [](SepaBatch& b) { b.transfers[0].purpose = "SUP1"; }, kMsgPurpose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh batch for each case, since the changes would otherwise add up.
        SepaBatch b = two_orders();
        c.change(b);
        const char* got = sepa_refusal(b);
        if (c.refusal == nullptr)
            EXPECT_EQ(got, nullptr) << got;
        else
            EXPECT_STREQ(got, c.refusal);
    }
}

TEST(SepaBatch, AFileThatCannotBeWrittenLeavesNothing) {
    TempDir dir;
    std::string error;
    // The directory does not exist, so the file cannot be created. The caller learns of it from -1
    // and the text in error, not from an exception.
    EXPECT_EQ(write_pain001(two_orders(), dir.file("no/such/dir/batch.xml"), &error), -1);
    EXPECT_FALSE(error.empty());
}

class SepaFormTest : public PaymentFixture {
protected:
    // Puts one order on the form. Model and reference are written even when they are empty, so
    // those of the order before do not slip into this one; without a reference the batch carries
    // the description.
    void order(const char* payer_iban, const char* name, const char* iban, double amount, const char* model = "",
               const char* reference = "") {
        screen.sm_field_put("v_teret1", "ALFA d.o.o.");
        screen.sm_field_put("v_ziro1", payer_iban);
        screen.sm_field_put("v_korist1", name);
        screen.sm_field_put("v_ziro2", iban);
        screen.sm_field_put("v_model", model);
        screen.sm_field_put("v_razno", reference);
        screen.sm_field_put("v_svrha1", "Placanje");
        // Day, month and year; the batch turns it into the execution date 2024-03-06.
        screen.sm_field_put("v_dvo", "060324");
        screen.sm_field_put_double("v_money", 0, amount);
    }
};

TEST_F(SepaFormTest, OrdersCollectedOnTheFormAreWrittenAsOneBatch) {
    open_form();
    screen.sm_field_put("file_name", "paket.xml");
    // The payer's IBAN is typed in groups here and without blanks in the second order. Both must
    // count as the same account, or the second order would be refused as another payer's.
    order("HR60 2360 0001 1012 3456 7", "BETA d.d.", "HR1210010051863000160", 10.5, "HR01", "124");
    // The answer n keeps the batch open without writing it; d, in the next round, writes it. The
    // answers are queued before the call that asks.
    term.type("n");
    EXPECT_EQ(orders().sepa_batch(), 0);
    EXPECT_FALSE(dir.exists("paket.xml"));
    order("HR6023600001101234567", "GAMA", "DE89370400440532013000", 0.25);
    term.type("d ");
    EXPECT_EQ(orders().sepa_batch(), 0);
    ASSERT_TRUE(dir.exists("paket.xml"));
    EXPECT_TRUE(validates(dir.file("paket.xml"), iso20022_schema("pain.001.001.09.xsd")))
        << dir.read("paket.xml.lint");
    XmlDoc x(dir.read("paket.xml"), kPainNs);
    EXPECT_EQ(x.one("//d:GrpHdr/d:NbOfTxs"), "2");
    EXPECT_EQ(x.one("//d:GrpHdr/d:CtrlSum"), "10.75");
    EXPECT_EQ(x.one("//d:ReqdExctnDt/d:Dt"), "2024-03-06");
    EXPECT_EQ(x.one("//d:CdtTrfTxInf[1]/d:RmtInf/d:Strd/d:CdtrRefInf/d:Ref"), "HR01124");
    EXPECT_EQ(x.one("//d:CdtTrfTxInf[2]/d:RmtInf/d:Ustrd"), "Placanje");
    // A new batch starts.
    EXPECT_TRUE(orders().batch().transfers.empty());
}

// A refusal must leave the batch as it was, whether it is still empty or already holds an order.
TEST_F(SepaFormTest, RefusedOrdersStayOutOfTheBatch) {
    open_form();
    screen.sm_field_put("file_name", "paket.xml");
    order("HR6023600001101234567", "BETA d.d.", "HR1310010051863000160", 10);
    term.type(" ");
    EXPECT_EQ(orders().sepa_batch(), 1);
    EXPECT_TRUE(term.ever_showed(kMsgNoIban));
    order("2360000-1101234567", "BETA d.d.", "HR1210010051863000160", 10);
    term.type(" ");
    EXPECT_EQ(orders().sepa_batch(), 1);
    EXPECT_TRUE(term.ever_showed(kMsgDebtorIban));
    EXPECT_TRUE(orders().batch().transfers.empty());

    // The first accepted order fixes the payer's account for the batch; later orders are measured
    // against it.
    order("HR6023600001101234567", "BETA d.d.", "HR1210010051863000160", 10);
    term.type("n");
    EXPECT_EQ(orders().sepa_batch(), 0);
    // Another payer's account does not join the batch.
    order("HR1210010051863000160", "GAMA", "HR6023600001101234567", 10);
    term.type(" ");
    EXPECT_EQ(orders().sepa_batch(), 1);
    EXPECT_TRUE(term.ever_showed(PaymentOrders::kMsgOtherDebtor));
    // A destination that is not an .xml file keeps the batch.
    screen.sm_field_put("file_name", "sklad.dat");
    order("HR6023600001101234567", "DELTA", "HR1210010051863000160", 1);
    term.type("d ");
    // The result is 0 although nothing is written: the order itself was accepted and added before
    // the destination was looked at. The batch then holds BETA and DELTA, without the refused
    // GAMA, and can be written later under a proper name.
    EXPECT_EQ(orders().sepa_batch(), 0);
    EXPECT_TRUE(term.ever_showed(PaymentOrders::kMsgBatchNeedsXml));
    EXPECT_EQ(orders().batch().transfers.size(), 2u);
}

class SepaInvoicesTest : public SepaFormTest {
protected:
    // Stores an invoice header straight into the data file. An empty paid date makes the invoice
    // open, and code is the number printed in the payment's description when there is one.
    void add_invoice(const char* tip, const char* br, const char* firma, const char* ziro, const char* paid,
                     const char* code = "") {
        RecordBuffer h(find_record("faktur"));
        h.set_text("f_tip", tip);
        h.set_text("f_br", br);
        h.set_text("f_firma", firma);
        h.set_text("f_ziro", ziro);
        h.set_text("f_date2", "300324");
        h.set_text("f_date3", paid);
        h.set_text("f_dokum_cd", code);
        ASSERT_EQ(isam.isam_add(defs[kFaktur].file_no, h), 0);
    }
    // Only the payer's side and the destination are filled in; the creditors come from the marked
    // invoices.
    void payer() {
        screen.sm_field_put("v_teret1", "ALFA d.o.o.");
        screen.sm_field_put("v_ziro1", "HR6023600001101234567");
        screen.sm_field_put("v_dvo", "060324");
        screen.sm_field_put("file_name", "dobavlj.xml");
    }
};

TEST_F(SepaInvoicesTest, MarkedOpenSupplierInvoicesGoIntoTheBatch) {
    add_invoice("U", "      1", "DOBAVLJAC JEDAN", "HR1210010051863000160", "", "R-77/24");
    add_invoice("U", "      2", "DOBAVLJAC DVA", "DE89370400440532013000", "");
    add_invoice("U", "      3", "PLACENI", "HR1210010051863000160", "010324");  // paid
    add_invoice("I", "      4", "KUPAC", "HR1210010051863000160", "");           // an output document
    open_form();
    payer();
    // The window lists the two open ones; both marked, End, then write.
    term.type("X<Down>X<End>d ");
    EXPECT_EQ(orders().sepa_racuni(), 0);
    EXPECT_TRUE(term.ever_showed("OTVORENI RACUNI DOBAVLJACA"));
    EXPECT_TRUE(term.ever_showed("DOBAVLJAC JEDAN"));
    // Looks at everything shown so far, so neither the paid invoice nor the output document may
    // appear even for a moment.
    EXPECT_FALSE(term.ever_showed("PLACENI"));
    EXPECT_FALSE(term.ever_showed("KUPAC"));
    ASSERT_TRUE(dir.exists("dobavlj.xml"));
    EXPECT_TRUE(validates(dir.file("dobavlj.xml"), iso20022_schema("pain.001.001.09.xsd")))
        << dir.read("dobavlj.xml.lint");
    XmlDoc x(dir.read("dobavlj.xml"), kPainNs);
    EXPECT_EQ(x.one("//d:GrpHdr/d:NbOfTxs"), "2");
    // Each invoice's total as its lines are priced (the look-up's 1234.565).
    EXPECT_EQ(x.all("//d:InstdAmt"), (std::vector<std::string>{"1234.57", "1234.57"}));
    // Each amount is rounded before it is added: 2 * 1234.57 = 2469.14, where doubling the raw
    // 1234.565 would give 2469.13 and disagree with the amounts listed.
    EXPECT_EQ(x.one("//d:GrpHdr/d:CtrlSum"), "2469.14");
    EXPECT_EQ(x.all("//d:Cdtr/d:Nm"), (std::vector<std::string>{"DOBAVLJAC JEDAN", "DOBAVLJAC DVA"}));
    // The first invoice has a code, which is used. The second has none, so its own number stands
    // in, without the padding blanks.
    EXPECT_EQ(x.all("//d:RmtInf/d:Ustrd"), (std::vector<std::string>{"Racun R-77/24", "Racun 2"}));
    EXPECT_EQ(x.one("//d:DbtrAcct/d:Id/d:IBAN"), "HR6023600001101234567");
}

TEST_F(SepaInvoicesTest, AnInvoiceWithoutAnIbanOrNoneOpenAddsNothing) {
    open_form();
    payer();
    // With no invoice stored there is no list to work in, just a message that needs one key.
    term.type(" ");
    EXPECT_EQ(orders().sepa_racuni(), 1);
    EXPECT_TRUE(term.ever_showed(PaymentOrders::kMsgNoOpenInvoices));

    // The old account number cannot go into a batch. The message names the invoice and the
    // supplier, so the user knows which card to correct.
    add_invoice("U", "      1", "STARI DOBAVLJAC", "2360000-1101234565", "");
    term.type("X<End> ");
    EXPECT_EQ(orders().sepa_racuni(), 1);
    EXPECT_TRUE(term.ever_showed("Racun 1 dobavljaca STARI DOBAVLJAC nema IBAN"));
    EXPECT_TRUE(orders().batch().transfers.empty());
    // Esc leaves the batch as it was.
    term.type("X<Esc>");
    EXPECT_EQ(orders().sepa_racuni(), 1);
    EXPECT_TRUE(orders().batch().transfers.empty());
}

}  // namespace
}  // namespace knjiga::test
