// The HUB-3A slip: the barcode record field by field, the reference
// checks of its models, and the slip drawn as a PDF whose barcode, read
// back from the rendered page, gives exactly the record's bytes.
#include <sys/stat.h>

#include "barcode_reader.h"
#include "payment/hub3.h"
#include "payment/hub3_slip.h"
#include "payment/pdf417.h"
#include "payment_fixture.h"

namespace knjiga::test {
namespace {

// A complete order that hub3_refusal accepts. The tests below copy it and change one item, so a
// different result can be put down to that item alone. Keep its values valid and within the field
// lengths, or cases that look unrelated start to fail.
Hub3Order full_order() {
    Hub3Order o;
    o.cents = 1;
    o.payer_name = "ALFA d.o.o.";
    o.payer_street = "Ilica 1";
    o.payer_place = "10000 Zagreb";
    o.beneficiary_name = "BETA d.d.";
    o.beneficiary_street = "Riva 2";
    o.beneficiary_place = "21000 Split";
    // The check digits 12 belong to this account; RefusedItems uses the same number with 13 to get
    // a refusal.
    o.iban = "HR1210010051863000160";
    o.model = "HR01";
    // Under HR01 the last digit checks the ones before it: 1234 gives 3, so 12343 passes and 12344
    // does not.
    o.reference = "12343";
    o.purpose = "SUPP";
    o.description = "Racun 12/2024";
    return o;
}

// The record is compared whole, so a changed order, a lost leading zero in the amount or a line
// feed after the last field fails here. Fourteen fields have thirteen separators.
TEST(Hub3Record, FourteenFieldsSeparatedByLineFeeds) {
    // Written out by hand: header, currency, 15-digit cents, the items.
    const std::string want =
        "HRVHUB30\nEUR\n000000000000001\nALFA d.o.o.\nIlica 1\n10000 Zagreb\nBETA d.d.\nRiva 2\n21000 Split\n"
        "HR1210010051863000160\nHR01\n12343\nSUPP\nRacun 12/2024";
    EXPECT_EQ(hub3_record(full_order()), want);
}

// Each case alters one item of full_order() and checks one field by its index. The lambdas capture
// nothing, because they must convert to plain function pointers.
TEST(Hub3Record, AmountsLettersEmptyFieldsAndCuts) {
    struct Case {
        const char* name;
        void (*change)(Hub3Order&);
        int field;  // 0-based field of the record
        // amount_cents gives an optional, dereferenced here without a check, so the amounts must
        // lie in its range; 9999999999999.99 is the largest that fits, filling all 15 digits.
        // Strings such as "\xBE" "din" are written in two pieces because a hex escape takes in the
        // hex digits that follow it, and the d would become part of the code.
        std::string want;
    } cases[] = {
        {"a cent", [](Hub3Order& o) { o.cents = 1; }, 2, "000000000000001"},
        {"1,234,567.89", [](Hub3Order& o) { o.cents = *amount_cents(1234567.89); }, 2, "000000123456789"},
        {"the largest", [](Hub3Order& o) { o.cents = *amount_cents(9999999999999.99); }, 2, "999999999999999"},
        // The stored letter codes as ISO 8859-2: ^ Č, ] Ć, @ Ž, [ Š, \ Đ,
        // ~ č, } ć, ` ž, { š, | đ.
        {"capitals", [](Hub3Order& o) { o.payer_name = "^]@[\\"; }, 3, "\xC8\xC6\xAE\xA9\xD0"},
        {"small letters", [](Hub3Order& o) { o.payer_street = "~}`{|"; }, 4, "\xE8\xE6\xBE\xB9\xF0"},
        {"a word", [](Hub3Order& o) { o.beneficiary_place = "Vara`din"; }, 8, "Vara\xBE" "din"},
        {"code page 437 letters", [](Hub3Order& o) { o.description = "M\x81ller \x84"; }, 13, "M\xFCller \xE4"},
        {"no ISO 8859-2 letter", [](Hub3Order& o) { o.description = "A\xB0" "B"; }, 13, "A?B"},
        {"empty street", [](Hub3Order& o) { o.payer_street = ""; }, 4, ""},
        {"empty model", [](Hub3Order& o) { o.model = ""; }, 10, ""},
        {"empty reference", [](Hub3Order& o) { o.reference = ""; }, 11, ""},
        {"empty purpose", [](Hub3Order& o) { o.purpose = ""; }, 12, ""},
        {"empty description", [](Hub3Order& o) { o.description = ""; }, 13, ""},
        {"payer name cut at 30", [](Hub3Order& o) { o.payer_name = std::string(29, 'N') + "XYZ"; }, 3,
         std::string(29, 'N') + "X"},
        {"payer street cut at 27", [](Hub3Order& o) { o.payer_street = std::string(40, 'S'); }, 4, std::string(27, 'S')},
        {"payer place cut at 27", [](Hub3Order& o) { o.payer_place = std::string(40, 'P'); }, 5, std::string(27, 'P')},
        {"beneficiary cut at 25", [](Hub3Order& o) { o.beneficiary_name = std::string(30, 'B'); }, 6,
         std::string(25, 'B')},
        {"beneficiary street cut at 25", [](Hub3Order& o) { o.beneficiary_street = std::string(30, 'U'); }, 7,
         std::string(25, 'U')},
        {"beneficiary place cut at 27", [](Hub3Order& o) { o.beneficiary_place = std::string(30, 'G'); }, 8,
         std::string(27, 'G')},
        {"description cut at 35", [](Hub3Order& o) { o.description = std::string(50, 'D'); }, 13, std::string(35, 'D')},
        {"a cut ending in a blank", [](Hub3Order& o) { o.beneficiary_name = std::string(24, 'B') + " C"; }, 6,
         std::string(24, 'B')},
        {"an IBAN typed in groups", [](Hub3Order& o) { o.iban = "HR12 1001 0051 8630 0016 0"; }, 9,
         "HR1210010051863000160"},
        {"blanks around", [](Hub3Order& o) { o.payer_name = "  ALFA  "; }, 3, "ALFA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hub3Order o = full_order();
        c.change(o);
        const std::string record = hub3_record(o);
        std::vector<std::string> fields;
        std::size_t start = 0;
        // Splits by hand so that empty fields count, including an empty last one: when the
        // description is empty the record ends in a line feed, start equals the record's length,
        // and substr gives "" as the fourteenth field.
        for (;;) {
            const std::size_t lf = record.find('\n', start);
            fields.push_back(record.substr(start, lf == std::string::npos ? std::string::npos : lf - start));
            if (lf == std::string::npos) break;
            start = lf + 1;
        }
        // Checked with ASSERT before indexing, since a dropped empty field would shift the later
        // ones and could put c.field beyond the end.
        ASSERT_EQ(fields.size(), 14u);
        EXPECT_EQ(fields[static_cast<std::size_t>(c.field)], c.want);
    }
}

// Amounts are rounded to the nearest cent, not cut: 19.999 gives 2000 and half a cent gives 1. No
// value comes back when the cents do not fit the record: 1e13 would be 10^15 cents, sixteen digits
// for a field of fifteen.
TEST(Hub3Amount, CentsRoundedAndBounded) {
    EXPECT_EQ(amount_cents(0.01), 1);
    EXPECT_EQ(amount_cents(0.005), 1);
    EXPECT_EQ(amount_cents(1234567.89), 123456789);
    EXPECT_EQ(amount_cents(19.999), 2000);
    EXPECT_EQ(amount_cents(1e13), std::nullopt);
    EXPECT_EQ(amount_cents(std::nan("")), std::nullopt);
}

TEST(Hub3Reference, ModelsAndTheirChecks) {
    // MOD 11 INI by hand: 1234 -> 4*2 + 3*3 + 2*4 + 1*5 = 30, 30 % 11 = 8,
    // 11 - 8 = 3; 1 -> 2, 11 - 2 = 9; 5 -> 10 % 11 = 10 -> 1; remainders 0
    // and 1 give 0 (28 -> 8*2 + 2*3 = 22 -> 0; 6 -> 12 % 11 = 1 -> 0).
    EXPECT_EQ(mod11_ini_check_digit("1234"), '3');
    EXPECT_EQ(mod11_ini_check_digit("1"), '9');
    EXPECT_EQ(mod11_ini_check_digit("5"), '1');
    EXPECT_EQ(mod11_ini_check_digit("28"), '0');
    EXPECT_EQ(mod11_ini_check_digit("6"), '0');
    // One character that is not a digit leaves the whole number without a check digit; it is not
    // skipped.
    EXPECT_EQ(mod11_ini_check_digit("12a"), std::nullopt);

    // A null refusal means that the pair must be accepted. For the swapped digits 21343 the sum
    // over 2134 is 4*2 + 3*3 + 1*4 + 2*5 = 31, 31 % 11 = 9, and 11 - 9 = 2, which is not the 3
    // given. Hyphens do not count in the check, so 12-34-3 passes as 12343 does. An empty model
    // goes only with an empty reference.
    struct Case {
        const char* model;
        const char* reference;
        const char* refusal;
    } cases[] = {
        {"HR00", "1234-56-7", nullptr},
        {"HR00", "12345678901234567890", nullptr},
        {"HR01", "12343", nullptr},
        {"HR01", "12-34-3", nullptr},
        {"HR01", "12344", kMsgReferenceCheck},   // one digit off
        {"HR01", "21343", kMsgReferenceCheck},   // two digits swapped
        {"HR01", "7", kMsgReferenceCheck},       // no digit to check
        {"HR01", "280", nullptr},
        {"HR99", "", nullptr},
        {"", "", nullptr},
        {"HR05", "123-456", nullptr},
        {"HR00", "1-2-3-4", kMsgReference},      // four parts
        {"HR00", "12--3", kMsgReference},
        {"HR00", "-123", kMsgReference},
        {"HR00", "123-", kMsgReference},
        {"HR00", "12A", kMsgReference},
        {"HR00", "12345678901234567890123", kMsgReference},  // 23 characters
        {"HR1", "123", kMsgModel},
        {"SI12", "123", kMsgModel},
        {"", "123", kMsgModel},
        {"HRAB", "", kMsgModel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.reference);
        const char* got = reference_refusal(c.model, c.reference);
        // Accepted and refused pairs are compared in different ways: a null pointer is tested as
        // such, a message by its text. got is streamed only when the first check fails, and then
        // it is not null.
        if (c.refusal == nullptr)
            EXPECT_EQ(got, nullptr) << got;
        else
            EXPECT_STREQ(got, c.refusal);
    }
}

// Leading blanks and zeros are dropped before the check digit is added, so a padded document
// number and the bare one give the same reference.
TEST(Hub3Reference, AnInvoiceNumberUnderHR01) {
    EXPECT_EQ(hr01_reference("   1234"), "12343");
    // 12 -> 2*2 + 1*3 = 7, 11 - 7 = 4.
    EXPECT_EQ(hr01_reference("0000012"), "124");
    EXPECT_EQ(hr01_reference("12-A"), std::nullopt);
    // A number made of zeros alone gives no reference, and neither does one with a letter in it.
    // Callers must test the result before using it.
    EXPECT_EQ(hr01_reference("0000000"), std::nullopt);
    // What hr01_reference builds must pass reference_refusal: 77 gives 7*2 + 7*3 = 35, 35 % 11 =
    // 2, 11 - 2 = 9, so the reference is 779.
    EXPECT_EQ(reference_refusal("HR01", *hr01_reference("     77")), nullptr);
}

// The order is set back to full_order() before another kind of item is spoiled, so that one fault
// is present at a time. The second IBAN and the second purpose overwrite the first bad value in
// the same field and need no reset.
TEST(Hub3Order, RefusedItems) {
    EXPECT_EQ(hub3_refusal(full_order()), nullptr);
    Hub3Order o = full_order();
    o.cents = 0;
    EXPECT_STREQ(hub3_refusal(o), kMsgAmountRange);
    o = full_order();
    o.iban = "HR1310010051863000160";
    EXPECT_STREQ(hub3_refusal(o), kMsgNoIban);
    o.iban = "2360000-1101234567";
    EXPECT_STREQ(hub3_refusal(o), kMsgNoIban);
    o = full_order();
    o.reference = "12344";
    EXPECT_STREQ(hub3_refusal(o), kMsgReferenceCheck);
    o = full_order();
    o.purpose = "SUP";
    EXPECT_STREQ(hub3_refusal(o), kMsgPurpose);
    // Purpose codes are taken as typed: small letters are refused, not turned into capitals.
    o.purpose = "supp";
    EXPECT_STREQ(hub3_refusal(o), kMsgPurpose);
}

TEST(Pdf417Symbol, NineDataColumnsAndItsModules) {
    std::string error;
    const auto symbol = pdf417_symbol(hub3_record(full_order()), &error);
    ASSERT_TRUE(symbol) << error;
    // 17 modules for each of the nine data columns and the two row
    // indicators, the start pattern, and the stop pattern of 18.
    EXPECT_EQ(symbol->columns, 17 * (9 + 3) + 18);
    // One entry for each module, row after row with no padding: a row has 17 * 12 + 18 = 222
    // modules, so module i of row r is at r * 222 + i.
    EXPECT_EQ(symbol->dark.size(), static_cast<std::size_t>(symbol->columns) * static_cast<std::size_t>(symbol->rows));
    // Every row starts with the start pattern 11111111 0 1 0 1 0 1 000.
    const std::uint8_t start[] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0};
    // ASSERT ends the test at the first wrong module, where EXPECT would report a shifted row once
    // for each differing module.
    for (int r = 0; r < symbol->rows; ++r)
        for (int i = 0; i < 17; ++i)
            ASSERT_EQ(symbol->dark[static_cast<std::size_t>(r * symbol->columns + i)], start[i]) << r << " " << i;
}

class Hub3SlipTest : public PaymentFixture {
protected:
    // Puts an order on the form as a user would type it. The amount comes as its own argument and
    // o.cents is not read, so a test that compares with hub3_record(o) must set o.cents itself.
    void fill_order(const Hub3Order& o, double amount) {
        screen.sm_field_put("v_teret1", o.payer_name);
        screen.sm_field_put("v_teret2", o.payer_street);
        screen.sm_field_put("v_teret3", o.payer_place);
        // A constant will do here, because the record's only IBAN field holds the beneficiary's
        // account.
        screen.sm_field_put("v_ziro1", "HR6023600001101234567");
        screen.sm_field_put("v_korist1", o.beneficiary_name);
        screen.sm_field_put("v_korist2", o.beneficiary_street);
        screen.sm_field_put("v_korist3", o.beneficiary_place);
        screen.sm_field_put("v_ziro2", o.iban);
        screen.sm_field_put("v_model", o.model);
        screen.sm_field_put("v_razno", o.reference);
        screen.sm_field_put("v_namjena", o.purpose);
        // The description over the purpose lines of 30, split at a blank.
        const std::size_t split = o.description.size() <= 30 ? std::string::npos : o.description.rfind(' ', 30);
        // rfind looks for the last blank at index 30 or before, so the first line has at most 30
        // characters. For "Clanarina za godinu 2024. i 2025. po odluci skupstine" that is index
        // 27: the first line ends in "i" and the second begins with "2025.". The blank itself goes
        // into neither line, so the description matches the record only if the lines are joined
        // with one blank.
        screen.sm_field_put("v_svrha1", o.description.substr(0, split));
        screen.sm_field_put("v_svrha2", split == std::string::npos ? "" : o.description.substr(split + 1));
        // The unused purpose lines are emptied on purpose, since the cases share one form and a
        // longer description would otherwise stay behind.
        screen.sm_field_put("v_svrha3", "");
        screen.sm_field_put("v_dvo", "050324");
        screen.sm_field_put_double("v_money", 0, amount);
    }
};

// The same order goes two ways: through the form, the PDF and the rendered page, and directly
// through hub3_record. Equal bytes show that nothing on the longer way changes a field.
TEST_F(Hub3SlipTest, TheBarcodeOnThePdfDecodesToTheExactRecord) {
    struct Case {
        const char* name;
        double amount;
        void (*change)(Hub3Order&);
    } cases[] = {
        {"a cent", 0.01, [](Hub3Order&) {}},
        {"1,234,567.89", 1234567.89, [](Hub3Order&) {}},
        {"Croatian letters", 15.5,
         [](Hub3Order& o) {
             o.payer_name = "^EVAP^I]I @EP^E";
             o.beneficiary_place = "Vara`din";
             o.description = "Ra~un za {ljunak i |ubrivo";
         }},
        {"empty optional fields",
         100,
         [](Hub3Order& o) {
             o.payer_street = o.payer_place = o.beneficiary_street = o.beneficiary_place = "";
             o.model = o.reference = o.purpose = o.description = "";
         }},
        {"fields cut to their lengths", 7.77,
         [](Hub3Order& o) {
             // The record cuts these. The payer's name ends after SVIJECA, exactly 30 characters.
             // The beneficiary's 25 characters end in the blank after STARIH, which is dropped and
             // leaves 24. The description, joined again from its two lines, stops at 35 characters
             // with the "p" of "po".
             o.payer_name = "PRVA HRVATSKA TVORNICA SVIJECA d.d.";  // 35 characters
             o.beneficiary_name = "UDRUGA LJUBITELJA STARIH AUTOMOBILA";
             o.description = "Clanarina za godinu 2024. i 2025. po odluci skupstine";
         }},
    };
    open_form();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hub3Order o = full_order();
        c.change(o);
        fill_order(o, c.amount);
        screen.sm_field_put("file_name", "slip.pdf");
        ASSERT_EQ(orders().hub3_slip(), 0);
        // fill_order has left o.cents at the 1 of full_order(), so it is set here for the
        // comparison to use the amount that was printed.
        o.cents = *amount_cents(c.amount);
        const ReadSymbol read = read_pdf417(dir.file("slip.pdf"), dir.file("page"));
        ASSERT_TRUE(read.found) << read.error;
        EXPECT_EQ(read.bytes, hub3_record(o));
        EXPECT_EQ(read.ec_level, "4");
        // The width is measured between pixel positions, and one pixel at 300 dpi is about 0.085
        // mm, so a millimetre leaves room for the decoder's estimate of the edges.
        EXPECT_NEAR(read.width_mm, kHub3BarcodeWidth, 1.0);
    }
}

TEST_F(Hub3SlipTest, OnlyAPdfTakesTheSlipAndABadOrderWritesNothing) {
    open_form();
    Hub3Order o = full_order();
    fill_order(o, 10);
    dir.write("nalog.txt", "staro");
    screen.sm_field_put("file_name", "nalog.txt");
    // The key is queued before the call, because the message waits for one while hub3_slip is
    // still running.
    term.type(" ");
    EXPECT_EQ(orders().hub3_slip(), 1);
    EXPECT_TRUE(term.ever_showed(PaymentOrders::kMsgSlipNeedsPdf));
    EXPECT_EQ(dir.read("nalog.txt"), "staro");
    screen.sm_field_put("file_name", "E");
    term.type(" ");
    EXPECT_EQ(orders().hub3_slip(), 1);

    struct Bad {
        const char* field;
        const char* text;
        const char* message;
    } bad[] = {
        {"v_ziro2", "HR1310010051863000160", kMsgNoIban},
        {"v_razno", "12344", kMsgReferenceCheck},
        {"v_model", "XX01", kMsgModel},
        {"v_namjena", "AB", kMsgPurpose},
        {"v_money", "0.00", kMsgAmountRange},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.field);
        // The form is filled again with a good order in each round, so the only bad field is the
        // one put next; without this the previous row's bad value would remain and could be
        // refused first.
        fill_order(o, 10);
        screen.sm_field_put(b.field, b.text);
        screen.sm_field_put("file_name", "bad.pdf");
        term.type(" ");
        EXPECT_EQ(orders().hub3_slip(), 1);
        EXPECT_TRUE(term.ever_showed(b.message));
        // The rows share one file name, so a file left by any of them would also fail the rows
        // after it.
        EXPECT_FALSE(dir.exists("bad.pdf"));
    }
}

}  // namespace
}  // namespace knjiga::test
