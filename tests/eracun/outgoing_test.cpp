// Outgoing documents as e-invoices: every tax case the firm can have is
// written and validated with the tax administration's schema and rules;
// the amounts hold to the cent; what is missing is said and nothing is
// written.
#include <filesystem>
#include <fstream>

#include "eracun/outgoing.h"
#include "eracun_fixture.h"

namespace knjiga::test {
namespace {

// One document and the payable amount expected for it. The numbers must differ, as the documents
// are stored together under type I. For a credit note payable is the positive figure that stands
// in the XML, though the document's own sum is negative.
struct TaxCase {
    const char* name;
    int number;
    std::vector<Line> lines;
    const char* payable;  // PayableAmount, as written
    bool credit_note = false;
};

// SetUp stores the firm, one buyer, the articles and the tariffs that the cases draw on; a test
// adds its documents and then builds or writes them. What a test wants missing or different it
// changes in the stored records first.
class OutgoingTest : public EracunFixture {
protected:
    void SetUp() override {
        // The base comes first: the calls below write records into the store it prepares.
        EracunFixture::SetUp();
        firm();
        partner("000001", "KUPAC d.o.o.", oib_of("3456789012"));
        article("VIJAK M8", "V-8", "25.94.11");
        // Texts are given in the stored form, where a character such as "^" stands for a Croatian
        // letter: BRA^NO has to come out as BRAČNO in the XML.
        article("BRA^NO", "B-1", "10.61.21", "KGM");
        article("KNJIGA", "K-1", "18.12.04");
        article("LIJEK", "L-1", "21.20.23");
        article("USLUGA", "U-1", "62.20.20", "HUR");
        // Tariffs 4 to 7 are all used with a rate of 0, so the rate cannot tell them apart: the
        // category has to be found by the tariff number. E, AE and O carry a reason and a code, Z
        // needs neither.
        tariff(4, "Z", "");
        tariff(5, "E", "Oslobo|eno PDV-a po ~l. 39", "VATEX-EU-132");
        tariff(6, "AE", "Prijenos porezne obveze ~l. 75", "VATEX-EU-AE");
        tariff(7, "O", "Nije predmet oporezivanja", "VATEX-EU-O");
    }
    // A new object over the same store, so a change to the firm's record made just before the call
    // is there to be read.
    Outgoing outgoing() { return Outgoing(isam, defs, dir.path()); }
};

// The list is built at the first call and shared by the tests. A line gives article, quantity,
// price, rate and tariff, then discount in percent, costs per unit, margin in percent and the
// fixed amount per unit. Case 9: 12 x 1.15 = 13.80, plus 20 % is 16.56, less 10 % is 14.904, with
// 25 % tax 18.63.
const std::vector<TaxCase>& tax_cases() {
    // Costs come before the margin: in case 10, (2 + 0.35) x 1.10 x 4 = 10.34, with tax 12.93. The
    // fixed amount carries no tax: in case 11, 10.00 + 2.50 tax + 5 x 0.20 = 13.50. Case 8 rounds
    // the tax for each rate: 0.25 + 1.06 + 0.50 on 19.17 gives 20.98.
    static const std::vector<TaxCase> cases = {
        {"25 %", 1, {{"VIJAK M8", 10, 2.5, 25, 1}}, "31.25"},
        {"13 %", 2, {{"BRA^NO", 3, 1.99, 13, 2}}, "6.75"},
        {"5 %", 3, {{"LIJEK", 2, 10.01, 5, 3}}, "21.02"},
        {"0 %", 4, {{"KNJIGA", 1, 20, 0, 4}}, "20.00"},
        {"exempt", 5, {{"USLUGA", 2, 50, 0, 5}}, "100.00"},
        {"reverse charge", 6, {{"USLUGA", 1, 1000, 0, 6}}, "1000.00"},
        {"outside VAT", 7, {{"USLUGA", 1, 80, 0, 7}}, "80.00"},
        {"several rates", 8,
         {{"VIJAK M8", 3, 0.33, 25, 1}, {"BRA^NO", 7, 1.17, 13, 2}, {"LIJEK", 1, 9.99, 5, 3}}, "20.98"},
        {"a discount and a margin", 9, {{"VIJAK M8", 12, 1.15, 25, 1, 10, 0, 20}}, "18.63"},
        {"dependent costs", 10, {{"VIJAK M8", 4, 2, 25, 1, 0, 0.35, 10}}, "12.93"},
        {"a fixed per-unit amount", 11, {{"VIJAK M8", 5, 2, 25, 1, 0, 0, 0, 0.2}}, "13.50"},
        {"exempt with a fixed per-unit amount", 12, {{"USLUGA", 2, 10, 0, 5, 0, 0, 0, 0.5}}, "21.00"},
        {"a credit note", 13, {{"VIJAK M8", -2, 2.5, 25, 1}}, "6.25", true},
    };
    return cases;
}

TEST_F(OutgoingTest, EveryTaxCaseValidatesWithTheSchemaAndBothRuleSets) {
    // The documents are stored first and written in a second loop, so each one has to be found
    // among the others.
    for (const TaxCase& c : tax_cases()) document("I", c.number, "KUPAC d.o.o.", c.lines);
    // One object writes the whole series, so anything it kept from one document would show in the
    // next one's figures.
    Outgoing out = outgoing();
    for (const TaxCase& c : tax_cases()) {
        SCOPED_TRACE(c.name);
        OutgoingResult r;
        // Zero means written. The reason is read only when there is one, since front() on an empty
        // vector is undefined.
        ASSERT_EQ(out.write("I", std::to_string(c.number), &r), 0)
            << (r.missing.empty() ? std::string() : r.missing.front());
        EXPECT_EQ(r.invoice.credit_note, c.credit_note);
        EXPECT_EQ(cents_text(r.invoice.payable), c.payable);
        const std::string xml = dir.read("eracun/izlaz/I-" + std::to_string(c.number) + ".xml");
        EXPECT_NE(xml.find(c.credit_note ? "<CreditNote" : "<Invoice"), std::string::npos);
        // The leading ">" ties the amount to the start of the element's text: without it 6.25
        // would also be found in 16.25.
        EXPECT_NE(xml.find(std::string(">") + c.payable + "</cbc:PayableAmount>"), std::string::npos) << xml;
    }
    const auto results = validate_folder(dir / "eracun/izlaz");
    // Without the count, a document that the validator left out would pass unnoticed, because the
    // loop below looks only at the results it gets.
    EXPECT_EQ(results.size(), tax_cases().size());
    for (const auto& [file, v] : results) {
        SCOPED_TRACE(file);
        // An empty text means that the schema found nothing; broken rules are listed in fatal and
        // reported one by one.
        EXPECT_EQ(v.schema, "");
        for (const std::string& f : v.fatal) ADD_FAILURE() << f;
    }
}

// A firm outside the VAT system: every line exempt, "Nije u sustavu
// PDV-a"; a line with tax is refused.
TEST_F(OutgoingTest, AFirmOutsideTheVatSystemIssuesExemptInvoicesThatValidate) {
    // The stored record is read, one field changed and the whole put back, so the firm's other
    // data stay as the fixture made them.
    RecordBuffer f = EInvoiceData::record(kEfirma);
    ASSERT_EQ(data.firm(&f), 0);
    f.set_text("ef_pdv_st", "N");
    ASSERT_EQ(data.put(kEfirma, f), 0);
    // 2 x 50 + 12.50 = 112.50 with no tax added. Both lines use one tariff, so they must fall into
    // a single subtotal.
    document("I", 70, "KUPAC d.o.o.", {{"USLUGA", 2, 50, 0, 8}, {"KNJIGA", 1, 12.5, 0, 8}});
    document("I", 71, "KUPAC d.o.o.", {{"USLUGA", 1, 50, 25, 1}});
    OutgoingResult r;
    ASSERT_EQ(outgoing().write("I", "70", &r), 0) << (r.missing.empty() ? "" : r.missing.front());
    EXPECT_EQ(cents_text(r.invoice.payable), "112.50");
    // ASSERT, because the next line reads the first element.
    ASSERT_EQ(r.invoice.subtotals.size(), 1u);
    EXPECT_EQ(r.invoice.subtotals[0].tax.code, "E");
    EXPECT_EQ(outgoing().write("I", "71", &r), 1);
    const auto results = validate_folder(dir / "eracun/izlaz");
    // One result for two documents: number 71, refused above, left no file behind.
    ASSERT_EQ(results.size(), 1u);
    for (const auto& [file, v] : results) {
        EXPECT_EQ(v.schema, "");
        for (const std::string& fatal : v.fatal) ADD_FAILURE() << fatal;
    }
}

// A type the firm names as its approvals: its documents are credit notes
// with their amounts as they stand; they validate.
TEST_F(OutgoingTest, AnApprovalTypesDocumentIsACreditNote) {
    RecordBuffer f = EInvoiceData::record(kEfirma);
    ASSERT_EQ(data.firm(&f), 0);
    f.set_text("ef_odobr", "O");
    ASSERT_EQ(data.put(kEfirma, f), 0);
    // Positive quantities under the approval type, where tax case 13 reaches a credit note through
    // a negative quantity: 2 x 2.50 plus 25 % is 6.25 with nothing turned round, so negated stays
    // false.
    document("O", 1, "KUPAC d.o.o.", {{"VIJAK M8", 2, 2.5, 25, 1}});
    document("I", 80, "KUPAC d.o.o.", {{"VIJAK M8", 2, 2.5, 25, 1}});
    OutgoingResult r;
    ASSERT_EQ(outgoing().write("O", "1", &r), 0) << (r.missing.empty() ? "" : r.missing.front());
    EXPECT_TRUE(r.invoice.credit_note);
    EXPECT_EQ(cents_text(r.invoice.payable), "6.25");
    EXPECT_DOUBLE_EQ(r.invoice.lines[0].quantity, 2);
    EXPECT_FALSE(r.negated);
    double without = 0, tax = 0, payable = 0;
    ASSERT_TRUE(area->issued_totals("O", "1", &without, &tax, &payable));
    EXPECT_DOUBLE_EQ(payable, 6.25);  // the document's own sign
    ASSERT_EQ(outgoing().build("I", "80", &r), 0);
    EXPECT_FALSE(r.invoice.credit_note);
    const auto results = validate_folder(dir / "eracun/izlaz");
    ASSERT_EQ(results.size(), 1u);
    for (const auto& [file, v] : results) {
        EXPECT_EQ(v.schema, "");
        for (const std::string& fatal : v.fatal) ADD_FAILURE() << fatal;
    }
}

// The buyer pays what the printed invoice says: the old pricing's sum of
// line values, to the cent, whatever the margin, discount, costs and fixed
// amount.
TEST_F(OutgoingTest, PayableIsThePrintedTotalToTheCent) {
    for (const TaxCase& c : tax_cases()) document("I", c.number, "KUPAC d.o.o.", c.lines);
    Outgoing out = outgoing();
    for (const TaxCase& c : tax_cases()) {
        SCOPED_TRACE(c.name);
        OutgoingResult r;
        ASSERT_EQ(out.build("I", std::to_string(c.number), &r), 0);
        // Compared in whole cents, as the printed total is a floating-point number.
        const Cents printed = to_cents(r.printed_total);
        // For the credit note the printed total is -6.25 and the invoice says 6.25, so the sign is
        // put back before comparing.
        EXPECT_EQ(r.negated ? -r.invoice.payable : r.invoice.payable, printed);
        EXPECT_EQ(r.negated, c.credit_note);
        // BR-CO-10 to 15: the sums of the sums.
        Cents lines = 0, taxable = 0, tax = 0;
        for (const EInvoiceLine& l : r.invoice.lines) lines += l.net_amount;
        for (const TaxSubtotal& s : r.invoice.subtotals) {
            taxable += s.taxable;
            tax += s.amount;
        }
        EXPECT_EQ(r.invoice.line_total, lines);
        EXPECT_EQ(r.invoice.tax_exclusive, r.invoice.line_total + r.invoice.charge_total - r.invoice.allowance_total);
        EXPECT_EQ(taxable, r.invoice.tax_exclusive);
        EXPECT_EQ(r.invoice.tax_total, tax);
        EXPECT_EQ(r.invoice.tax_inclusive, r.invoice.tax_exclusive + r.invoice.tax_total);
        EXPECT_EQ(r.invoice.payable, r.invoice.tax_inclusive);
    }
}

TEST_F(OutgoingTest, CroatianLettersAreWrittenAsLettersInUtf8) {
    RecordBuffer e = EInvoiceData::record(kEpartner);
    ASSERT_EQ(data.partner("000001", &e), 0);
    // The firm's name is stored with "@" for Ž, so the conversion must depend on the field: the
    // same character has to survive here.
    e.set_text("ep_email", "racuni@kupac.hr");  // an address: "@" is the at sign
    ASSERT_EQ(data.put(kEpartner, e), 0);
    document("I", 20, "KUPAC d.o.o.", {{"BRA^NO", 1, 1, 13, 2}});
    OutgoingResult r;
    ASSERT_EQ(outgoing().write("I", "20", &r), 0);
    const std::string xml = dir.read("eracun/izlaz/I-20.xml");
    EXPECT_NE(xml.find("ŽITO ĆORAVO d.o.o."), std::string::npos);
    EXPECT_NE(xml.find("BRAČNO"), std::string::npos);
    EXPECT_NE(xml.find("ČAKOVEC"), std::string::npos);
    EXPECT_NE(xml.find("Ivo Ivić"), std::string::npos);
    // The stored form must not slip through anywhere in the file, not even beside a converted one.
    EXPECT_EQ(xml.find("BRA^NO"), std::string::npos);
    EXPECT_NE(xml.find("<cbc:ID>20-P1-1</cbc:ID>"), std::string::npos);
    EXPECT_NE(xml.find("<cbc:ElectronicMail>racuni@kupac.hr</cbc:ElectronicMail>"), std::string::npos) << xml;
    // The issue time was set at the first writing and kept.
    RecordBuffer d = EInvoiceData::record(kEdokum);
    // Records are looked up with the number right-aligned in seven characters, while write() above
    // took the plain "20".
    ASSERT_EQ(data.document("I", "     20", &d), 0);
    // The length of a time such as 08:30:00. The value itself depends on the clock and is not
    // compared.
    EXPECT_EQ(d.text("ed_vrijeme").size(), 8u);
}

// One document lacks five things at once, and each must be named: the check may not stop at the
// first.
TEST_F(OutgoingTest, WhatIsMissingIsSaidAndNothingIsWritten) {
    partner("000002", "BEZ OIB-a", "");
    RecordBuffer s(find_record("sklad"));
    s.set_text("s_artikl", "BEZ KPD");
    s.set_text("s_artikl_cdl", "X-1");
    // Stored straight into the stock file with a name and a code, so the article has no KPD code
    // to be found.
    add_record(kSklad, s);
    // Tariff 9 is given no category in this class, and the unit "?" stands for no known code.
    Line odd{"BEZ KPD", 1, 10, 0, 9};
    odd.jm = "?";
    // The last argument is the due date, left empty here.
    document("I", 30, "BEZ OIB-a", {odd}, "150326", "");
    OutgoingResult r;
    EXPECT_EQ(outgoing().write("I", "30", &r), 1);
    // Looks for a fragment in any of the messages, so their order and exact wording are free.
    auto has = [&](const std::string& text) {
        for (const std::string& m : r.missing)
            if (m.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("OIB partnera BEZ OIB-a"));
    EXPECT_TRUE(has("KPD sifra artikla BEZ KPD"));
    EXPECT_TRUE(has("jedinica mjere"));
    EXPECT_TRUE(has("porezna kategorija za tarifa 9.00"));
    EXPECT_TRUE(has("rok placanja"));
    EXPECT_FALSE(std::filesystem::exists(dir / "eracun/izlaz/I-30.xml"));
    // Number 31 was not stored: that is told apart from a document with something missing, which
    // gives 1.
    EXPECT_EQ(outgoing().write("I", "31", &r), kIsamEnd);
}

// A file that cannot be written issues nothing.
TEST_F(OutgoingTest, AFileThatCannotBeWrittenLeavesTheDocumentUnissued) {
    document("I", 90, "KUPAC d.o.o.", {{"VIJAK M8", 1, 1, 25, 1}});
    std::filesystem::create_directories(dir / "eracun");
    // A plain file where the folder should be makes the writing fail for any user; taking away
    // permissions would not stop a test run as root.
    std::ofstream(dir / "eracun/izlaz") << "not a folder";
    OutgoingResult r;
    // 2 stands for a failed write, apart from 1 for missing data: the document itself is complete.
    EXPECT_EQ(outgoing().write("I", "90", &r), 2);
    ASSERT_FALSE(r.missing.empty());
    EXPECT_NE(r.missing.back().find("ne mogu pisati"), std::string::npos) << r.missing.back();
    RecordBuffer d = EInvoiceData::record(kEdokum);
    // No record of the issue may exist, or the document would count as issued without a file to
    // show for it.
    EXPECT_EQ(data.document("I", "     90", &d), kIsamEnd);
}

TEST_F(OutgoingTest, AFirmWithoutItsDataIsNamed) {
    // A record with nothing but its key replaces the firm stored by SetUp.
    RecordBuffer empty = EInvoiceData::record(kEfirma);
    empty.set_text("ef_id", "1");
    ASSERT_EQ(data.put(kEfirma, empty), 0);
    document("I", 40, "KUPAC d.o.o.", {{"VIJAK M8", 1, 1, 25, 1}});
    OutgoingResult r;
    EXPECT_EQ(outgoing().write("I", "40", &r), 1);
    // Joined into one text, so each search covers the whole list and a failure prints all of it.
    std::string all;
    for (const std::string& m : r.missing) all += m + "\n";
    EXPECT_NE(all.find("OIB tvrtke"), std::string::npos) << all;
    EXPECT_NE(all.find("IBAN tvrtke"), std::string::npos) << all;
    EXPECT_NE(all.find("OIB operatera"), std::string::npos) << all;
    EXPECT_NE(all.find("poslovni prostor"), std::string::npos) << all;
}

// The printed invoice takes the e-invoice's figures once it was issued.
TEST_F(OutgoingTest, ADocumentIsIssuedOnceItsEInvoiceIsWritten) {
    // The prices are chosen so that rounding shows. Unrounded, 0.999 + 0.335 = 1.334, and with 25
    // % tax that is 1.6675, or 1.67; rounding each line first, and then the tax, gives the 1.68
    // expected below.
    document("I", 60, "KUPAC d.o.o.", {{"VIJAK M8", 3, 0.333, 25, 1}, {"VIJAK M8", 1, 0.335, 25, 1}});
    double without = 0, tax = 0, payable = 0;
    // Before the writing there are no issued figures to take.
    EXPECT_FALSE(area->issued_totals("I", "     60", &without, &tax, &payable));
    OutgoingResult r;
    ASSERT_EQ(outgoing().write("I", "60", &r), 0);
    ASSERT_TRUE(area->issued_totals("I", "     60", &without, &tax, &payable));
    EXPECT_DOUBLE_EQ(without, 1.34);  // 1.00 + 0.34 (0.999 and 0.335 to the cent)
    EXPECT_DOUBLE_EQ(tax, 0.34);      // 25 % of 1.34 = 0.335
    EXPECT_DOUBLE_EQ(payable, 1.68);
    RecordBuffer d = EInvoiceData::record(kEdokum);
    ASSERT_EQ(data.document("I", "     60", &d), 0);
    // The length of a ddmmyy date; the day is that of the run, so only its form is checked.
    EXPECT_EQ(d.text("ed_izdan").size(), 6u);
}

TEST_F(OutgoingTest, OnlyOutgoingDocumentsInsideTheDatesAreChosen) {
    // Numbers 50 and 51 lie one day outside either end of the range asked for below. 52 is inside
    // it but of the incoming type U, which leaves J 53.
    document("I", 50, "KUPAC d.o.o.", {{"VIJAK M8", 1, 1, 25, 1}}, "010326");
    document("I", 51, "KUPAC d.o.o.", {{"VIJAK M8", 1, 1, 25, 1}}, "310326");
    document("U", 52, "KUPAC d.o.o.", {{"VIJAK M8", 1, 1, 25, 1}}, "150326");
    document("J", 53, "KUPAC d.o.o.", {{"VIJAK M8", 1, 1, 25, 1}}, "150326");
    const auto docs = outgoing().documents_between("020326", "300326");
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0].first, "J");
    // Empty dates set no limit: 50, 51 and 53 come back, while the incoming document stays out.
    EXPECT_EQ(outgoing().documents_between("", "").size(), 3u);
}

}  // namespace
}  // namespace knjiga::test
