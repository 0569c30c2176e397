// The partner look-up other forms use: an empty company-name field opens
// the address-book search in selecting mode and the chosen card fills the
// calling form's four fields; a typed name is kept; whole-form validation
// and a search given up change nothing. Also the voucher's partner code.
#include "address_fixture.h"
#include "screen/keys.h"
#include "store/isam_codes.h"

namespace knjiga::test {
namespace {

// An invoice header and an interest calculation header, as far as the
// look-up sees them.
constexpr const char* kInvoiceForm = R"(form tfaktur 6 60
screen
|Firma: ______________________________
|Adr1:  _________________________
|Adr2:  _________________________
|Ziro:  ______________________________
|Broj:  _______
|
fields
f_firma upper exit=update_kupdob
f_adr1 upper
f_adr2 upper
f_ziro upper
f_br
end
)";

constexpr const char* kInterestForm = R"(form tkamate 6 60
screen
|Firma: ______________________________
|Adr1:  _________________________
|Adr2:  _________________________
|Ziro:  ______________________________
|Broj:  _______
|
fields
ka_firma upper exit=attach_test_kupdob
ka_adr1 upper
ka_adr2 upper
ka_ziro upper
ka_br
end
)";

const std::vector<Card> kCards = {
    {"000001", "ALFA d.o.o.", "Ilica 1", "ZAGREB", "Ivo", "Ivic", "01 111", "", "2360000-1"},
    {"000002", "BETA", "Riva 2", "SPLIT", "Ana", "Anic", "021 222", "", "2330000-2"},
};

class PartnerLookupTest : public AddressFixture {
protected:
    void SetUp() override {
        AddressFixture::SetUp();
        screen.register_field_func("attach_test_kupdob", [this](int, const std::string&, int, int flags) {
            return book.lookup_partner({"ka_firma", "ka_adr1", "ka_adr2", "ka_ziro", ""}, flags);
        });
        const EmbeddedText forms[] = {{"tfaktur", kInvoiceForm, std::strlen(kInvoiceForm)},
                                      {"tkamate", kInterestForm, std::strlen(kInterestForm)}};
        std::string error;
        ASSERT_TRUE(screen.install_forms(forms, 2, &error)) << error;
        seed(kCards);
    }
    // Runs input on the form under keyset_entry, as add and edit do.
    int input(const std::string& form, const std::string& keys) {
        EXPECT_EQ(screen.sm_form_display(form), 0);
        term.type(keys);
        screen.load_keyset(keyset_entry());
        return screen.sm_form_input();
    }
};

TEST_F(PartnerLookupTest, LeavingAnEmptyNameFillsTheInvoiceHeader) {
    // Enter leaves the empty name: criteria (Tab to the name) BETA, End;
    // Enter chooses the row; End saves the header.
    EXPECT_EQ(input("tfaktur", "<Enter><Tab>BETA<End><Enter><End>"), key::XMIT);
    EXPECT_TRUE(term.ever_showed("Unos polja za trazenje"));
    EXPECT_EQ(field("f_firma"), "BETA");
    EXPECT_EQ(field("f_adr1"), "Riva 2");
    EXPECT_EQ(field("f_adr2"), "SPLIT");
    EXPECT_EQ(field("f_ziro"), "2330000-2");
    EXPECT_EQ(field("dob_pot"), "BETA");
    EXPECT_EQ(book.main().text("k_kupdob_cd"), "000002");
}

TEST_F(PartnerLookupTest, TheSameStepsServeOtherFieldNames) {
    EXPECT_EQ(input("tkamate", "<Enter>1<End><Enter><End>"), key::XMIT);
    EXPECT_EQ(field("ka_firma"), "ALFA d.o.o.");
    EXPECT_EQ(field("ka_adr1"), "Ilica 1");
    EXPECT_EQ(field("ka_adr2"), "ZAGREB");
    EXPECT_EQ(field("ka_ziro"), "2360000-1");
}

TEST_F(PartnerLookupTest, ATypedNameIsKeptWithoutALookUp) {
    EXPECT_EQ(input("tfaktur", "NEPOZNATI<Enter>ULICA<End>"), key::XMIT);
    EXPECT_FALSE(term.ever_showed("Unos polja za trazenje"));
    EXPECT_EQ(field("f_firma"), "NEPOZNATI");
    EXPECT_EQ(field("f_adr1"), "ULICA");
    EXPECT_TRUE(book.main().text("k_kupdob").empty());
}

TEST_F(PartnerLookupTest, WholeFormValidationDoesNotOpenTheSearch) {
    // End at once: the empty name is validated with the whole form.
    EXPECT_EQ(input("tfaktur", "<End>"), key::XMIT);
    EXPECT_FALSE(term.ever_showed("Unos polja za trazenje"));
}

TEST_F(PartnerLookupTest, GivingUpLeavesTheFormAsItWas) {
    screen.sm_form_display("tfaktur");
    screen.sm_field_put("f_adr1", "STARA");
    term.type("<Enter><Esc><End>");
    screen.load_keyset(keyset_entry());
    EXPECT_EQ(screen.sm_form_input(), key::XMIT);
    EXPECT_EQ(field("f_firma"), "");
    EXPECT_EQ(field("f_adr1"), "STARA");
    EXPECT_TRUE(book.main().text("k_kupdob").empty());
}

TEST_F(PartnerLookupTest, VoucherPartnerCode) {
    std::string code = "000002";
    EXPECT_EQ(book.check_partner_code(&code), 0);
    EXPECT_EQ(code, "000002");
    EXPECT_EQ(book.main().text("k_kupdob"), "BETA");
    EXPECT_TRUE(term.seen.empty());

    // Not on file: the search opens; the chosen card's code replaces it.
    code = "000099";
    term.type("<Tab>A<End><Enter>");
    EXPECT_EQ(book.check_partner_code(&code), 0);
    EXPECT_EQ(code, "000001");

    // Given up: the code is emptied.
    code = "000099";
    term.type("<Esc>");
    EXPECT_EQ(book.check_partner_code(&code), -1);
    EXPECT_EQ(code, "");
}

}  // namespace
}  // namespace knjiga::test
