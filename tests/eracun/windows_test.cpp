// The windows of the e-invoice data, typed through the in-memory terminal:
// each reached from its record, each with its checks, saved on End.
#include <filesystem>

#include "eracun/code_lists.h"
#include "eracun/incoming.h"
#include "eracun_fixture.h"

namespace knjiga {
// Without extern a const at this level would belong to this file alone. The declaration stands in
// knjiga, outside the test namespace, because it must name the same array as the definition.
extern const EmbeddedText stock_forms[];
extern const std::size_t stock_forms_count;
}  // namespace knjiga

namespace knjiga::test {
namespace {

// A test stores the records a window needs, sets the screen field that says which record is meant,
// queues the keys and then calls the window, which reads them. The queue must be filled before the
// call; what was saved is checked in the store afterwards.
class WindowsTest : public EracunFixture {
protected:
    DataWindows& windows() { return area->windows(); }
    void card(const std::string& code, const std::string& name) {
        RecordBuffer k(find_record("kupdob"));
        k.set_text("k_kupdob_cd", code);
        k.set_text("k_kupdob", name);
        add_record(kFkupdob, k);
    }
    // The return code is dropped, so a partner without stored data shows as empty fields. Tests
    // that expect nothing saved compare with "".
    RecordBuffer stored_partner(const std::string& code) {
        RecordBuffer r = EInvoiceData::record(kEpartner);
        data.partner(code, &r);
        return r;
    }
};

TEST_F(WindowsTest, PartnerWindowSavesAValidOibWithItsElectronicAddress) {
    card("000001", "KUPAC d.o.o.");
    // The window takes its record from this field of the screen, not from an argument.
    screen.sm_field_put("k_kupdob_cd", "000001");
    const std::string oib = oib_of("3456789012");
    term.type(oib + "<End>");
    windows().partner_window();
    const RecordBuffer r = stored_partner("000001");
    EXPECT_EQ(r.text("ep_oib"), oib);
    // Only the OIB was typed: the scheme, the electronic address and the country must have been
    // filled in by the window.
    EXPECT_EQ(r.text("ep_shema"), "9934");
    EXPECT_EQ(r.text("ep_adresa"), oib);
    EXPECT_EQ(r.text("ep_drzava"), "HR");
    EXPECT_TRUE(term.ever_showed("KUPAC d.o.o."));
    // No key is left over, so the window neither closed early nor skipped an input.
    EXPECT_EQ(term.mem.keys_left(), 0u);
}

TEST_F(WindowsTest, PartnerWindowRefusesAnOibWithAWrongCheckDigit) {
    card("000001", "KUPAC d.o.o.");
    screen.sm_field_put("k_kupdob_cd", "000001");
    std::string bad = oib_of("3456789012");
    // Moves the last digit on by one, 4 to 5 and 9 to 0. The first ten digits allow a single check
    // digit, so the changed number is certain to be wrong.
    bad.back() = bad.back() == '9' ? '0' : static_cast<char>(bad.back() + 1);
    // End is refused with a message, the blank answers it, and Esc leaves the window without
    // saving.
    term.type(bad + "<End> <Esc>");
    windows().partner_window();
    EXPECT_TRUE(term.ever_showed(DataWindows::kMsgBadOib));
    EXPECT_EQ(stored_partner("000001").text("ep_oib"), "");
}

TEST_F(WindowsTest, AWindowForARecordNotStoredIsNotOpened) {
    // No card was stored for this code; the single blank queued next answers the message.
    screen.sm_field_put("k_kupdob_cd", "000009");
    term.type(" ");
    windows().partner_window();
    EXPECT_TRUE(term.ever_showed(DataWindows::kMsgSaveFirst));
    EXPECT_EQ(isam.isam_record_count(defs[kEpartner].file_no), 0);
}

TEST_F(WindowsTest, ArticleWindowTakesAKpdCodeThatExistsAndAKnownUnit) {
    RecordBuffer s(find_record("sklad"));
    s.set_text("s_artikl", "VIJAK M8");
    s.set_text("s_artikl_cdl", "V-8");
    // The card's unit is free text in small letters and has to be turned into a code before it can
    // be proposed.
    s.set_text("s_jm", "kg");
    add_record(kSklad, s);
    screen.sm_field_put("s_artikl_cdl", "V-8");
    // The unit is proposed from the card's ("kg": KGM); a bad unit first.
    term.type("25.94.11<Tab><Del><Del><Del>QQQ<End> <Del><Del><Del>H87<End>");
    // The queued keys hold two attempts. The three Del clear the proposed KGM, QQQ is refused at
    // End, the blank answers the message, and then QQQ gives way to H87, which is saved.
    windows().article_window();
    EXPECT_TRUE(term.ever_showed("Jedinica QQQ nije sifra UN/ECE preporuke 20."));
    RecordBuffer r = EInvoiceData::record(kEartikl);
    ASSERT_EQ(data.article("V-8", &r), 0);
    EXPECT_EQ(r.text("ea_kpd"), "25.94.11");
    EXPECT_EQ(r.text("ea_jed"), "H87");
}

TEST_F(WindowsTest, AKpdCodeThatDoesNotExistOpensTheSearchByName) {
    RecordBuffer s(find_record("sklad"));
    s.set_text("s_artikl", "VIJAK M8");
    s.set_text("s_artikl_cdl", "V-8");
    add_record(kSklad, s);
    screen.sm_field_put("s_artikl_cdl", "V-8");
    // 99.99.99 is no code: the message, then the search; "vijci" and End
    // list the names, Enter takes the first row.
    term.type("99.99.99<End> vijci<End><Enter><End>");
    windows().article_window();
    EXPECT_TRUE(term.ever_showed("KPD sifra 99.99.99 ne postoji u klasifikaciji KPD 2025."));
    EXPECT_TRUE(term.ever_showed("Trazenje KPD sifre"));
    RecordBuffer r = EInvoiceData::record(kEartikl);
    ASSERT_EQ(data.article("V-8", &r), 0);
    // The same search with a limit of one gives the row Enter took, so the test does not depend on
    // which code comes first for that word.
    const auto found = kpd_search("vijci", 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(r.text("ea_kpd"), std::string(found[0]->code));
}

TEST_F(WindowsTest, KpdSearchFindsEveryWordInTheNamesWithoutCaseAndCroatianLetters) {
    // "{" is the stored form of Š, and the two words are typed in different cases; both have to be
    // found in the names.
    const auto found = kpd_search("P{ENICA tvrda", 10);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0]->code, "01.11.11");
    EXPECT_TRUE(kpd_search("nema takve rijeci", 10).empty());
    // Ties the table to its full size, so a cut or doubled list is noticed. The number changes
    // with the classification.
    EXPECT_EQ(kpd_entries().size(), 3359u);
    EXPECT_NE(kpd_find("62.20.20"), nullptr);
    // A beginning of a code is not a match: the lookup wants the whole code.
    EXPECT_EQ(kpd_find("62.20.2"), nullptr);
    EXPECT_TRUE(unit_code_known("KGM"));
    // Unit codes are compared as they stand. The small "kg" of a stock card is not one, though the
    // article window can propose KGM from it.
    EXPECT_FALSE(unit_code_known("kg"));
}

TEST_F(WindowsTest, TariffWindowNeedsAReasonForAnExemption) {
    // The first End comes without a reason and is refused. After the blank the reason is typed
    // with no Tab before it, so the cursor must already stand in the reason's field.
    term.type("5<Tab>E<End> Oslobo|eno<End>");
    windows().tariff_window();
    // The 1 in the message is not the tariff's number, which was typed as 5 and is the key the
    // record is read by below.
    EXPECT_TRUE(term.ever_showed("Tarifa 1: kategorije E, AE i O trebaju razlog ili VATEX kod."));
    RecordBuffer t = EInvoiceData::record(kEtarifa);
    ASSERT_EQ(data.tariff(5, &t), 0);
    EXPECT_EQ(t.text("et_kat"), "E");
    EXPECT_EQ(t.text("et_razlog"), "Oslobo|eno");
}

TEST_F(WindowsTest, FirmWindowRefusesABadIban) {
    // OIB, then Tab past the VAT number, name, street, city, postal code
    // and country to the IBAN.
    term.type(oib_of("1234567890") + "<Tab><Tab><Tab><Tab><Tab><Tab><Tab>HR0000000000000000000<End> <Esc>");
    windows().firm_window();
    EXPECT_TRUE(term.ever_showed(DataWindows::kMsgBadIban));
    RecordBuffer f = EInvoiceData::record(kEfirma);
    // This test stores no firm beforehand, so finding none shows that the valid OIB was not saved
    // without the IBAN either.
    EXPECT_NE(data.firm(&f), 0);
}

// A received invoice on the document form: shown, saved on End in one
// transaction; Esc saves nothing and leaves the file.
TEST_F(WindowsTest, AReceivedInvoiceIsShownAndSavedOnlyOnEnd) {
    std::string error;
    ASSERT_TRUE(screen.install_forms(stock_forms, stock_forms_count, &error)) << error;
    const std::string shared = eracun_materials();
    ASSERT_FALSE(shared.empty()) << "../shared/eracun is missing";
    std::filesystem::create_directories(dir / "eracun/ulaz");
    std::filesystem::copy_file(shared + "/examples/eRacun_PDV25.xml", dir / "eracun/ulaz/a.xml");
    // The form has to be on the screen first, because the received invoice is shown in its fields.
    screen.sm_form_display("faktur");
    // Esc: nothing saved.
    term.type("     <Esc> ");
    // The run left with Esc comes first on purpose: the file it leaves behind is what the second
    // run reads.
    area->read_received();
    EXPECT_EQ(isam.isam_record_count(defs[kFaktur].file_no), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "eracun/ulaz/a.xml"));
    EXPECT_TRUE(term.ever_showed("Nova kartica partnera: "));
    // End: saved, moved.
    term.type("     <End> ");
    area->read_received();
    // One document after both runs, so the second did not come on top of something the first had
    // saved.
    EXPECT_EQ(isam.isam_record_count(defs[kFaktur].file_no), 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "eracun/procitano/a.xml"));
    EXPECT_EQ(field("f_tip"), "U");
    EXPECT_NE(field("f_ukupno").find("125"), std::string::npos) << field("f_ukupno");
}

// A line without a card goes to an existing article the user chooses.
class ChosenArticle : public ArticleLookup {
public:
    // The test fills this card beforehand; the lookup hands it out as the user's choice.
    RecordBuffer card{find_record("sklad")};
    int asked = 0;
    // Answers with a code other than 0 and leaves the record alone, so no article is ever found by
    // its name and the line stays without a card.
    int article_by_name(std::string_view, RecordBuffer*) override { return 101; }
    int choose_article(RecordBuffer* out) override {
        // Counted so that the test can tell one question from none or several.
        ++asked;
        out->copy_from(card);
        return 0;
    }
};

TEST_F(WindowsTest, ALineWithoutACardCanGoToAnExistingArticle) {
    std::string error;
    ASSERT_TRUE(screen.install_forms(stock_forms, stock_forms_count, &error)) << error;
    const std::string shared = eracun_materials();
    ASSERT_FALSE(shared.empty()) << "../shared/eracun is missing";
    ChosenArticle chosen;
    chosen.card.set_text("s_artikl", "VIJAK M8");
    chosen.card.set_text("s_artikl_cdl", "V-8");
    chosen.card.set_text("s_jm", "kom");
    // The chosen card is also in the data file, as a card picked from the real list would be; with
    // it the count of one below means that none was added.
    add_record(kSklad, chosen.card);
    // The lookup is held by pointer, so chosen must live until read_received() has returned.
    lookups.article = &chosen;
    std::filesystem::create_directories(dir / "eracun/ulaz");
    std::filesystem::copy_file(shared + "/examples/eRacun_PDV25.xml", dir / "eracun/ulaz/a.xml");
    screen.sm_form_display("faktur");
    // The new partner's message, "ne" to a new article card, the prompt,
    // End, the message that it was saved.
    term.type(" n <End> ");
    area->read_received();
    EXPECT_EQ(chosen.asked, 1);
    EXPECT_TRUE(term.ever_showed("nema kartice: nova kartica (da) ili postojeca (ne)?"));
    EXPECT_EQ(isam.isam_record_count(defs[kFaktur].file_no), 1);
    EXPECT_EQ(isam.isam_record_count(defs[kSklad].file_no), 1);  // no new card
    RecordBuffer t(find_record("trans"));
    // The document line must carry the name of the chosen card instead of the one on the invoice.
    ASSERT_EQ(isam.isam_first(defs[kTrans].file_no + 1, t), 0);
    EXPECT_EQ(t.text("t_artikl"), "VIJAK M8");
    EXPECT_EQ(term.mem.keys_left(), 0u);
}

}  // namespace
}  // namespace knjiga::test
