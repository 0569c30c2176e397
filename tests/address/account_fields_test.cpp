// The account and OIB fields: what an account field takes and refuses,
// an IBAN shown in groups of four and stored without blanks, and the run
// that turns the stored old giro numbers into IBANs.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "address_fixture.h"
#include "app/account_fields.h"
#include "app/giro_conversion.h"
#include "app/record_form.h"
#include "app/identifiers.h"
#include "store/isam_codes.h"

namespace knjiga::test {
namespace {

// One table drives the path from typed to shown text. The good Croatian IBAN passes by the mod 97
// rule: HR12 moves to the end and its letters become 17 and 27, so 10010051863000160172712 leaves
// remainder 1. With HR13 the remainder is 2, so that row has the right shape but fails as
// IbanCheck.
TEST(AccountKind, WhatAnAccountFieldTakesAndRefuses) {
    struct Case {
        const char* text;
        AccountKind kind;
        // Null leaves out both the storing and the showing check for the row; an empty string is a
        // real expectation and is compared.
        const char* stored;  // as account_stored keeps it
        const char* shown;   // as account_shown shows the stored text
    } cases[] = {
        {"", AccountKind::Empty, "", ""},
        {"   ", AccountKind::Empty, "   ", "   "},
        {"HR1210010051863000160", AccountKind::Iban, "HR1210010051863000160", "HR12 1001 0051 8630 0016 0"},
        {"hr12 1001 0051 8630 0016 0", AccountKind::Iban, "HR1210010051863000160", "HR12 1001 0051 8630 0016 0"},
        {" HR12 1001 0051 8630 0016 0 ", AccountKind::Iban, "HR1210010051863000160", "HR12 1001 0051 8630 0016 0"},
        {"DE89 3704 0044 0532 0130 00", AccountKind::Iban, "DE89370400440532013000", "DE89 3704 0044 0532 0130 00"},
        // A wrong check pair, a one-digit error, two digits swapped.
        {"HR1310010051863000160", AccountKind::IbanCheck, "HR1310010051863000160", "HR1310010051863000160"},
        {"HR1210010051863000161", AccountKind::IbanCheck, nullptr, nullptr},
        {"HR1210010015863000160", AccountKind::IbanCheck, nullptr, nullptr},
        // Not an IBAN's shape: too short, a letter in a Croatian BBAN.
        {"HR12 1001", AccountKind::IbanMalformed, nullptr, nullptr},
        {"HR121001005186300016A", AccountKind::IbanMalformed, nullptr, nullptr},
        {"HR12-1001-0051-8630-0016-0", AccountKind::IbanMalformed, nullptr, nullptr},
        // Old giro numbers: both parts pass, the bank code fails, the
        // account fails (the request's own example account does).
        {"1001005-1863000160", AccountKind::OldGiro, "1001005-1863000160", "1001005-1863000160"},
        {" 2360000 - 1101234565 ", AccountKind::OldGiro, nullptr, nullptr},
        {"2330000-1100000002", AccountKind::GiroCheck, nullptr, nullptr},
        {"2360000-1101234567", AccountKind::GiroCheck, nullptr, nullptr},
        // Anything else is kept as typed.
        {"2360000-1", AccountKind::Other, "2360000-1", "2360000-1"},
        {"30101-601-12345", AccountKind::Other, nullptr, nullptr},
        {"23600001101234565", AccountKind::Other, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(account_kind(c.text), c.kind);
        // An old number whose parts fail is taken as typed: the
        // conversion run lists it.
        const bool refused = c.kind == AccountKind::IbanCheck || c.kind == AccountKind::IbanMalformed;
        // account_refusal gives null for a kind that is taken, so GiroCheck and Other must give
        // null here just as Empty, Iban and OldGiro do.
        EXPECT_EQ(account_refusal(c.kind) != nullptr, refused);
        if (c.stored) {
            EXPECT_EQ(account_stored(c.text), c.stored);
            EXPECT_EQ(account_shown(c.stored), c.shown);
        }
    }
    EXPECT_STREQ(account_refusal(AccountKind::IbanCheck), kMsgIbanCheck);
    EXPECT_STREQ(account_refusal(AccountKind::IbanMalformed), kMsgIbanMalformed);
}

// The eleventh digit follows ISO 7064 MOD 11,10: the first ten digits of 69829966208 leave 3, and
// 11 - 3 = 8. An ending of 9 therefore fails, and so does the swapped ending 80, because
// 6982996628 calls for a 1. An empty field is not refused.
TEST(OibField, ElevenDigitsWithTheirCheckDigit) {
    EXPECT_EQ(oib_refusal(""), nullptr);
    EXPECT_EQ(oib_refusal("69829966208"), nullptr);
    EXPECT_EQ(oib_refusal(" 69829966208 "), nullptr);
    EXPECT_STREQ(oib_refusal("69829966209"), kMsgOibCheck);
    EXPECT_STREQ(oib_refusal("69829966280"), kMsgOibCheck);
    EXPECT_STREQ(oib_refusal("6982996620"), kMsgOibLength);
    EXPECT_STREQ(oib_refusal("6982996620A"), kMsgOibLength);
    EXPECT_STREQ(oib_refusal("698299662081"), kMsgOibLength);
}

using AccountFieldTest = AddressFixture;

// Works on the text of the form sources: the line that defines a field must name check_account as
// its exit function. A new account field in a form has to be added to the places table, as nothing
// here searches for such fields.
TEST_F(AccountFieldTest, EveryAccountFieldOfTheFormsIsChecked) {
    // The forms of the other areas are read from their sources here, so
    // this test sees every account field without building those areas.
    struct Place {
        const char* file;
        const char* field;
    } places[] = {{"src/address/forms/kupdob.frm", "k_racun"}, {"src/stock/forms/faktur.frm", "f_ziro"},
                  {"src/interest/forms/kamate.frm", "ka_ziro"}, {"src/payment/forms/vizvjest.frm", "v_ziro1"},
                  {"src/payment/forms/vizvjest.frm", "v_ziro2"}};
    for (const Place& p : places) {
        SCOPED_TRACE(p.field);
        std::ifstream in(std::string(KNJIGA_SOURCE_DIR) + "/" + p.file);
        ASSERT_TRUE(in) << p.file;
        std::string line, found;
        // rfind with position 0 matches only at the start of the line, and the blank after the
        // name keeps a longer field name with the same beginning from matching. If several lines
        // match, the last one counts; if none does, found stays empty and the check below fails.
        while (std::getline(in, line))
            if (line.rfind(std::string(p.field) + " ", 0) == 0) found = line;
        EXPECT_NE(found.find("exit=check_account"), std::string::npos) << found;
    }
    const FieldDef* racun = screen.form_def("kupdob")->find("k_racun");
    ASSERT_NE(racun, nullptr);
    // A grouped Croatian IBAN (26 characters) fits the field.
    EXPECT_GE(racun->max_length, 26);
}

TEST_F(AccountFieldTest, AWrongCheckDigitIsRefusedWithItsMessageAndAGoodIbanIsGrouped) {
    open_kupdob();
    struct Case {
        const char* typed;
        int result;
        const char* message;
        const char* after;
    } cases[] = {
        {"HR1310010051863000160", 1, kMsgIbanCheck, "HR1310010051863000160"},
        {"HR12 1001", 1, kMsgIbanMalformed, "HR12 1001"},
        {"2360000-1101234567", 0, nullptr, "2360000-1101234567"},
        {"HR1210010051863000160", 0, nullptr, "HR12 1001 0051 8630 0016 0"},
        {"hr12 1001 0051 8630 0016 0", 0, nullptr, "HR12 1001 0051 8630 0016 0"},
        {"1001005-1863000160", 0, nullptr, "1001005-1863000160"},
        {"", 0, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Screens kept from the row before would let ever_showed find an old message, so they are
        // dropped before the check runs.
        term.seen.clear();
        term.type(" ");  // takes the message away
        screen.sm_field_put("k_racun", c.typed);
        // Called directly with kReasonOther, the check returns 1 for a refused text and 0 for one
        // taken. It also rewrites the field: an accepted IBAN is put back grouped, while a refused
        // text stays as typed.
        EXPECT_EQ(check_account_field(screen, screen.sm_field_no("k_racun"), field("k_racun"), kReasonOther),
                  c.result);
        if (c.message) {
            EXPECT_TRUE(term.ever_showed(c.message));
        }
        EXPECT_EQ(field("k_racun"), c.after);
    }
    // The entry call checks nothing.
    screen.sm_field_put("k_racun", "HR1310010051863000160");
    EXPECT_EQ(check_account_field(screen, screen.sm_field_no("k_racun"), field("k_racun"), kFlagEntry), 0);
    // Through the screen layer: the field's exit function refuses.
    term.type(" ");
    EXPECT_NE(screen.sm_field_validate("k_racun"), 0);
}

TEST_F(AccountFieldTest, AnIbanIsShownInGroupsAndStoredWithoutBlanks) {
    seed({{"000001", "ALFA d.o.o.", "Ilica 1", "ZAGREB", "", "", "", "", "HR1210010051863000160"}});
    open_kupdob();
    EXPECT_EQ(field("k_racun"), "HR12 1001 0051 8630 0016 0");
    term.type("<End>");
    // Saving without a change must bring the grouped text back to its stored form; otherwise an
    // edit of the name alone would write blanks into the account.
    book.edit();
    EXPECT_EQ(card("000001").text("k_racun"), "HR1210010051863000160");

    RecordBuffer r(find_record("kupdob"));
    screen.sm_field_put("k_racun", "de89 3704 0044 0532 0130 00");
    form_to_record(screen, r);
    EXPECT_EQ(r.text("k_racun"), "DE89370400440532013000");
    // Other texts are stored as typed.
    screen.sm_field_put("k_racun", "2360000-1");
    // r still holds the 22-character IBAN from the step above, so this also shows that the shorter
    // text replaces it whole.
    form_to_record(screen, r);
    EXPECT_EQ(r.text("k_racun"), "2360000-1");
}

// Puts documents and interest calculations straight into their files beside the cards that seed
// adds, since one conversion run goes through all three files. An ASSERT in these helpers ends the
// helper only; the test goes on and is marked failed.
class GiroConversionTest : public AddressFixture {
protected:
    void add_document(const char* type, const char* number, const char* ziro) {
        RecordBuffer r(find_record("faktur"));
        r.set_text("f_tip", type);
        r.set_text("f_br", number);
        r.set_text("f_firma", "KUPAC");
        r.set_text("f_ziro", ziro);
        ASSERT_EQ(isam.isam_add(defs[kFaktur].file_no, r), 0);
    }
    void add_calculation(const char* number, const char* ziro) {
        RecordBuffer r(find_record("kamate"));
        r.set_text("ka_br", number);
        r.set_text("ka_firma", "DUZNIK");
        r.set_text("ka_ziro", ziro);
        ASSERT_EQ(isam.isam_add(defs[kKamate].file_no, r), 0);
    }
    // Reads the records afresh and gives the field of the first one whose key field matches, so
    // the key must be unique in the test's data. The question mark for no match keeps a missing
    // record apart from an empty field.
    std::string stored(int pos, const char* record, const char* field, const char* key_field, const char* key) {
        for (const RecordBuffer& r : all_records(record, defs[static_cast<std::size_t>(pos)].file_no))
            if (r.text(key_field) == key) return r.text(field);
        return "?";
    }
};

// Nine account fields go in: three are converted, two fail a check and two are unreadable. The
// card that already has an IBAN and the one with no account appear in none of the lists.
TEST_F(GiroConversionTest, ConvertsGoodNumbersListsTheRestInOneTransaction) {
    seed({{"000001", "ALFA", "", "", "", "", "", "", "1001005-1863000160"},
          {"000002", "BETA", "", "", "", "", "", "", "2360000-1101234567"},   // account fails
          {"000003", "GAMA", "", "", "", "", "", "", "2330000-1100000002"},   // bank code fails
          {"000004", "DELTA", "", "", "", "", "", "", "30101-601-12345"},     // unreadable
          {"000005", "EPSILON", "", "", "", "", "", "", "HR1210010051863000160"},
          {"000006", "ZETA", "", "", "", "", "", "", ""}});
    add_document("I", "     12", "2360000-1101234565");
    add_document("U", "      3", "ziro kod banke");
    add_calculation("0000001", " 2484008 - 1100000002 ");

    const GiroConversion run = convert_giro_accounts(isam, defs);
    ASSERT_EQ(run.rc, 0);
    EXPECT_FALSE(isam.isam_in_transaction());
    ASSERT_EQ(run.changed.size(), 3u);
    EXPECT_EQ(run.changed[0].file, "fkupdob");
    EXPECT_EQ(run.changed[0].record, "000001 ALFA");
    EXPECT_EQ(run.changed[0].after, "HR1210010051863000160");
    EXPECT_EQ(run.changed[1].file, "faktur");
    // The check pair is 98 minus the mod 97 remainder of bank code, account and HR00 written as
    // digits: 23600001101234565172700 leaves 81, and 98 - 81 = 17.
    EXPECT_EQ(run.changed[1].after, "HR1723600001101234565");
    EXPECT_EQ(run.changed[2].file, "kamate");
    ASSERT_EQ(run.bad_check.size(), 2u);
    EXPECT_EQ(run.bad_check[0].before, "2360000-1101234567");
    EXPECT_EQ(run.bad_check[1].before, "2330000-1100000002");
    ASSERT_EQ(run.unreadable.size(), 2u);
    EXPECT_EQ(run.unreadable[0].before, "30101-601-12345");
    EXPECT_EQ(run.unreadable[1].record, "U 3");

    EXPECT_EQ(card("000001").text("k_racun"), "HR1210010051863000160");
    EXPECT_EQ(card("000002").text("k_racun"), "2360000-1101234567");
    EXPECT_EQ(card("000004").text("k_racun"), "30101-601-12345");
    EXPECT_EQ(card("000005").text("k_racun"), "HR1210010051863000160");
    EXPECT_EQ(stored(kFaktur, "faktur", "f_ziro", "f_tip", "I"), "HR1723600001101234565");
    EXPECT_EQ(stored(kFaktur, "faktur", "f_ziro", "f_tip", "U"), "ziro kod banke");
    const std::string calc = stored(kKamate, "kamate", "ka_ziro", "ka_br", "0000001");
    EXPECT_TRUE(iban_valid(calc)) << calc;
    // The first four characters are HR and the check pair, here 56; what follows must be bank code
    // and account with the hyphen and the typed blanks gone.
    EXPECT_EQ(calc.substr(4), "24840081100000002");

    // A second run finds nothing left to change.
    const GiroConversion again = convert_giro_accounts(isam, defs);
    EXPECT_EQ(again.rc, 0);
    EXPECT_TRUE(again.changed.empty());
    // Numbers that failed were left in the files as they were, so a second run lists them again;
    // the converted ones now read as IBANs and are passed over.
    EXPECT_EQ(again.bad_check.size(), 2u);
}

TEST_F(GiroConversionTest, TheListNamesWhatChangedAndWhatDidNot) {
    seed({{"000001", "ALFA", "", "", "", "", "", "", "1001005-1863000160"},
          {"000002", "BETA", "", "", "", "", "", "", "2360000-1101234567"},
          {"000003", "GAMA", "", "", "", "", "", "", "nepoznat"}});
    const GiroConversion run = convert_giro_accounts(isam, defs);
    // The report goes to the file named in the file_name field, so the field is filled before
    // report_open.
    screen.sm_field_put("file_name", "giro.txt");
    ASSERT_EQ(report.report_open(), 0);
    print_giro_conversion(run, report);
    report.report_close_nofeed();
    std::ifstream in(dir.file("giro.txt"));
    std::stringstream text;
    text << in.rdbuf();
    const std::string out = text.str();
    EXPECT_NE(out.find("Pretvoreno (1)"), std::string::npos) << out;
    EXPECT_NE(out.find("000001 ALFA"), std::string::npos);
    // run holds the new number without blanks; the list prints it in groups, as the form shows it.
    EXPECT_NE(out.find("-> HR12 1001 0051 8630 0016 0"), std::string::npos);
    EXPECT_NE(out.find("kontrolni broj banke ili racuna nije ispravan (1)"), std::string::npos);
    EXPECT_NE(out.find("2360000-1101234567"), std::string::npos);
    EXPECT_NE(out.find("nije ziro racun (1)"), std::string::npos);
    EXPECT_NE(out.find("nepoznat"), std::string::npos);
}

TEST_F(GiroConversionTest, AFailureUndoesEveryChangeOfTheRun) {
    seed({{"000001", "ALFA", "", "", "", "", "", "", "1001005-1863000160"}});
    // A run cannot start inside another transaction: nothing is changed.
    ASSERT_EQ(isam.isam_begin(), 0);
    const GiroConversion blocked = convert_giro_accounts(isam, defs);
    EXPECT_EQ(blocked.rc, kIsamBadArgument);
    EXPECT_TRUE(blocked.changed.empty());
    // The caller's own transaction must still be open for this rollback, so a blocked run may not
    // end what it did not begin.
    ASSERT_EQ(isam.isam_rollback(), 0);
    EXPECT_EQ(card("000001").text("k_racun"), "1001005-1863000160");
}

}  // namespace
}  // namespace knjiga::test
