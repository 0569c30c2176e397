// The register pattern on its own: a register that states only its definition and
// a few hooks (here over the partner file, with a form of its own, the shared
// message texts and the prefix search that the chart of accounts uses).
#include "address_fixture.h"
#include "app/register.h"
#include "screen/keys.h"

namespace knjiga::test {
namespace {

constexpr const char* kCardForm = R"(form tcard 6 60
entry init_tcard
screen
|Sifra: ______  Naziv: ______________________________
|Grad:  ________________________
|
|
|
|_____ _____ _____ _____ _____ _____
fields
k_kupdob_cd status="Sifra"
k_kupdob required
k_adr2 exit=check_tcard
- menu init="Preth" ctrl="^prev_tcard"
- menu init="Sljed" ctrl="^next_tcard"
- menu init="Trazi" ctrl="^find_tcard"
- menu init="Dodaj" ctrl="^add_tcard"
- menu init="Ispra" ctrl="^edit_tcard"
- menu init="Brisi" ctrl="^delete_tcard"
end
)";

constexpr const char* kCriteriaForm = R"(form tcard_s 3 40
entry clear_screen
screen
|Unos polja za trazenje
|Naziv: ______________________________
|Grad:  ________________________
fields
ss_naziv upper
ss_grad upper
end
)";

constexpr const char* kListForm = R"(form tcard_c 8 40
screen
|Trazenje
|______________________________ ______
|
|
|
|
|
|
fields
sss_naziv occ=5 maxocc=7 scroll=r menu
sss_sifra occ=5 maxocc=7 scroll=r protect
end
)";

RegisterDef card_def() {
    RegisterDef s;
    s.file_pos = kFkupdob;
    s.record_name = "kupdob";
    s.unique_key = 1;
    s.criteria_form = "tcard_s";
    s.list_form = "tcard_c";
    s.criteria = {{"ss_naziv", "k_kupdob", 0}, {"ss_grad", "k_adr2", 0}};
    s.prefix_search = true;
    s.columns = {{"sss_naziv", "k_kupdob"}, {"sss_sifra", "k_kupdob_cd"}};
    s.choice_column = "sss_sifra";
    s.choice_field = "k_kupdob_cd";
    s.choice_key = 1;
    s.msg_duplicate_add = "Sifra vec postoji (dodavanje)";
    s.msg_duplicate_edit = "Sifra vec postoji (ispravak)";
    return s;
}

// What a register writes itself: hooks that record what the pattern asked.
class CardRegister : public Register {
public:
    explicit CardRegister(AppContext& ctx) : Register(ctx, card_def()) {}
    std::vector<std::string> calls;

protected:
    void after_show() override { calls.push_back("show " + main().text("k_kupdob_cd")); }
    void prepare_add() override {
        calls.push_back("prepare_add");
        Register::prepare_add();
    }
    void on_input_key(Entry, int key) override {
        if (key == key::PF2) calls.push_back("F2");
    }
    bool before_save(Entry, RecordBuffer& r) override {
        calls.push_back("before_save " + r.text("k_kupdob"));
        return r.text("k_kupdob") != "NE";
    }
    void after_save(Entry mode) override {
        calls.push_back(std::string(mode == Entry::Add ? "saved add " : "saved edit ") + old().text("k_kupdob") +
                        " -> " + main().text("k_kupdob"));
    }
    void after_delete() override { calls.push_back("deleted " + old().text("k_kupdob_cd")); }
};

class RegisterPatternTest : public AddressFixture {
protected:
    void SetUp() override {
        AddressFixture::SetUp();
        const EmbeddedText forms[] = {{"tcard", kCardForm, std::strlen(kCardForm)},
                                      {"tcard_s", kCriteriaForm, std::strlen(kCriteriaForm)},
                                      {"tcard_c", kListForm, std::strlen(kListForm)}};
        std::string error;
        ASSERT_TRUE(screen.install_forms(forms, 3, &error)) << error;
        screen.register_screen_func("init_tcard", [this](const std::string&, int) { return reg.init(); });
        // Whole-form validations of the shown record, by the city they saw.
        screen.register_field_func("check_tcard", [this](int, const std::string& text, int, int flags) {
            if ((flags & kReasonMask) == kReasonForm) validated.push_back(text);
            return 0;
        });
        seed({{"000001", "ALFA", "", "ZAGREB", "", "", "", "", ""},
              {"000002", "BETA", "", "SPLIT", "", "", "", "", ""},
              {"000003", "BEZ", "", "SPLIT", "", "", "", "", ""},
              {"000004", "CETA", "", "OSIJEK", "", "", "", "", ""}});
        reg.set_browse_key(key(1));
        ASSERT_EQ(screen.sm_form_display("tcard"), 0);
    }
    CardRegister reg{ctx};
    std::vector<std::string> validated;
};

TEST_F(RegisterPatternTest, ARecordBeginningWithAFreeSlotByteIsRefused) {
    // U+00A0 is code page 437 byte 255.
    term.type("\u00a0X<Tab>IME<End> <Esc>");
    reg.add();
    EXPECT_TRUE(term.ever_showed(kMsgFreeSlotByte));
    EXPECT_EQ(cards().size(), 4u);
    for (const RecordBuffer& r : cards()) EXPECT_NE(r.data()[0], 0xFF);
}

TEST_F(RegisterPatternTest, HooksRunInTheirPlaces) {
    reg.calls.clear();
    term.type("000009<Tab>DELTA<F2><End>");
    reg.add();
    EXPECT_EQ(reg.calls, (std::vector<std::string>{"prepare_add", "F2", "before_save DELTA",
                                                   "saved add DELTA -> DELTA"}));
    reg.calls.clear();
    term.type("<Tab><C-End>NE<End><BSpace><BSpace>DELTA2<End>");
    reg.edit();
    EXPECT_EQ(reg.calls, (std::vector<std::string>{"before_save NE", "before_save DELTA2",
                                                   "saved edit DELTA -> DELTA2"}));
    EXPECT_EQ(card("000009").text("k_kupdob"), "DELTA2");
    reg.calls.clear();
    term.type("d");
    reg.remove();
    EXPECT_TRUE(term.ever_showed("Da li zaista zelite izbrisati prikazane podatke ? (Da/Ne)"));
    ASSERT_GE(reg.calls.size(), 2u);
    EXPECT_EQ(reg.calls[0], "deleted 000009");
    EXPECT_EQ(reg.calls[1], "show 000004");  // the previous one in code order
    EXPECT_EQ(cards().size(), 4u);
}

TEST_F(RegisterPatternTest, PrefixSearchListsOnlyTheMatchingRecords) {
    // "BE" lists BETA and BEZ only; Down, Enter chooses BEZ.
    term.type("BE<End><Down><Enter>");
    EXPECT_EQ(reg.find("^find_tcard"), 0);
    EXPECT_EQ(field("k_kupdob"), "BEZ");
    EXPECT_EQ(reg.browse_key(), key(2));
    bool listed_ceta = false;
    for (const auto& s : term.seen) listed_ceta = listed_ceta || s.find("CETA") != std::string::npos;
    EXPECT_FALSE(listed_ceta);
}

TEST_F(RegisterPatternTest, SearchByTheSecondCriterionUsesItsKey) {
    // Only the city: key 4 (city + name); the list starts at SPLIT.
    term.type("<Tab>SPLIT<End><Enter>");
    EXPECT_EQ(reg.find("^find_tcard"), 0);
    EXPECT_EQ(field("k_kupdob"), "BETA");
    EXPECT_EQ(reg.browse_key(), key(4));
    reg.next();
    EXPECT_EQ(field("k_kupdob"), "BEZ");
}

// Both ways out of an interactive search validate the record then shown, so
// that its calculated fields belong to it; a selecting search leaves the
// form alone.
TEST_F(RegisterPatternTest, FindValidatesTheShownRecordOnBothPaths) {
    validated.clear();
    term.type("<Tab>OSIJEK<End><Enter>");
    EXPECT_EQ(reg.find("^find_tcard"), 0);
    EXPECT_EQ(validated, std::vector<std::string>{"OSIJEK"});

    validated.clear();
    // The list of SPLIT, Esc back, Esc out: the last card read is shown.
    term.type("<Tab>SPLIT<End><Esc><Esc>");
    EXPECT_EQ(reg.find("^find_tcard"), -1);
    EXPECT_EQ(field("k_kupdob"), "BEZ");
    EXPECT_EQ(validated, std::vector<std::string>{"SPLIT"});

    validated.clear();
    term.type("<Tab>SPLIT<End><Esc><Esc>");
    EXPECT_EQ(reg.find(Register::kNoOutput), -1);
    EXPECT_TRUE(validated.empty());
}

TEST_F(RegisterPatternTest, NextNumberFollowsTheLastKeyAndRestoresThePosition) {
    std::string out;
    reg.next();  // on 000002
    EXPECT_EQ(reg.next_number(1, "k_kupdob_cd", 6, &out), 0);
    EXPECT_EQ(out, "000005");
    EXPECT_EQ(reg.main().text("k_kupdob_cd"), "000002");
    reg.next();
    EXPECT_EQ(field("k_kupdob_cd"), "000003");  // browsing goes on from the card shown
}

// The numbering of a type-led key: the last record of a key prefix, then
// the file back on the shown record.
TEST_F(RegisterPatternTest, LastRecordOfAPrefixAndBackToTheShownRecord) {
    reg.next();  // on 000002
    RecordBuffer city(find_record("kupdob"));
    city.set_text("k_adr2", "SPLIT");
    EXPECT_EQ(reg.last_record(4, &city, 5), 0);
    EXPECT_EQ(reg.work().text("k_kupdob"), "BEZ");
    city.set_text("k_adr2", "PULA");
    EXPECT_EQ(reg.last_record(4, &city, 4), 101);
    EXPECT_EQ(reg.last_record(1), 0);
    EXPECT_EQ(reg.work().text("k_kupdob_cd"), "000004");
    EXPECT_EQ(reg.restore_position(1), 0);
    reg.next();
    EXPECT_EQ(field("k_kupdob_cd"), "000003");
}

}  // namespace
}  // namespace knjiga::test
