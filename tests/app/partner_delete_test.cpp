// Deleting a partner card that records of other areas name: the question
// says how many name it, by kind, before anything is deleted; a card that
// nothing names gets the usual question.
#include "address/address_area.h"
#include "app/context.h"
#include "app_fixture.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/records.h"

namespace knjiga::test {
namespace {

class PartnerDeleteTest : public AppFixture {
protected:
    // Writes the records straight to the files of a program started once.
    void seed() {
        first_start();
        Isam isam(dir_.path());
        auto defs = make_file_defs();
        for (int pos : {kFkupdob, kFaktur, kFtrans, kKamate}) ASSERT_EQ(isam.isam_open_files(defs[pos]), 0);
        auto add = [&](int pos, const char* record, std::vector<std::pair<const char*, const char*>> fields,
                       long line = 0) {
            RecordBuffer r(find_record(record));
            for (const auto& [name, text] : fields) r.set_text(name, text);
            if (line > 0) r.set_integer("t_rbr", line);
            ASSERT_EQ(isam.isam_add(defs[pos].file_no, r), 0) << record;
        };
        add(kFkupdob, "kupdob", {{"k_kupdob_cd", "000007"}, {"k_kupdob", "ALFA D.O.O."}});
        add(kFkupdob, "kupdob", {{"k_kupdob_cd", "000008"}, {"k_kupdob", "BETA"}});
        // Two documents name ALFA (its name as typed, in another case), one
        // names a partner whose name begins the same.
        add(kFaktur, "faktur", {{"f_tip", "I"}, {"f_br", "      1"}, {"f_firma", "Alfa d.o.o."}});
        add(kFaktur, "faktur", {{"f_tip", "U"}, {"f_br", "      1"}, {"f_firma", "ALFA D.O.O."}});
        add(kFaktur, "faktur", {{"f_tip", "U"}, {"f_br", "      2"}, {"f_firma", "ALFA D.O.O. ZAGREB"}});
        // Three postings carry its code, one another code.
        for (long line = 1; line <= 4; ++line)
            add(kFtrans, "ftrans",
                {{"t_ntip", "N"}, {"t_nalog", "0000001"}, {"t_konto", "120"}, {"t_kupdob_cd", line < 4 ? "000007" : "000009"}},
                line);
        add(kKamate, "kamate", {{"ka_firma", "ALFA D.O.O."}, {"ka_tip", "I"}, {"ka_br", "0000001"}});
        ASSERT_EQ(isam.isam_close_all(), 0);
    }
    AddressBook& book() {
        for (const auto& a : app().areas())
            if (auto* address = dynamic_cast<AddressArea*>(a.get())) return address->book();
        throw std::logic_error("no address area");
    }
    int cards() { return static_cast<int>(app().isam().isam_record_count(app().context().file_defs[kFkupdob].file_no)); }
    void show_card(const std::string& code) {
        ASSERT_EQ(app().context().screen.sm_form_display("kupdob"), 0);
        ASSERT_EQ(book().read_by_code(code), 0);
        book().show();
    }
};

TEST_F(PartnerDeleteTest, ACardOthersNameIsDeletedOnlyAfterAQuestionThatCountsThem) {
    ASSERT_NO_FATAL_FAILURE(seed());
    make_app();
    ASSERT_EQ(app().start(), Application::kRunning) << out_.str();
    ASSERT_NO_FATAL_FAILURE(show_card("000007"));
    const std::string question = "Partnera navodi 6 zapisa: racuni 2, kamate 1, knjizenja 3. Brisati (da/ne)?";
    term_.type("n");
    book().remove();
    EXPECT_TRUE(term_.ever_showed(question));
    EXPECT_EQ(cards(), 2);
    term_.type("d");
    book().remove();
    EXPECT_EQ(cards(), 1);

    // A card nothing names: the usual question.
    ASSERT_NO_FATAL_FAILURE(show_card("000008"));
    term_.type("d");
    book().remove();
    EXPECT_TRUE(term_.ever_showed(AddressBook::kMsgDeleteQuery));
    EXPECT_EQ(cards(), 0);
    app().shutdown();
}

}  // namespace
}  // namespace knjiga::test
