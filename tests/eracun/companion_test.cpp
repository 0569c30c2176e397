// The e-invoice data of an old record goes with it: deleted with the
// partner card, moved with a changed code, in the same transaction.
#include "address/address_book.h"
#include "eracun_fixture.h"

namespace knjiga::test {
namespace {

using CompanionTest = EracunFixture;

TEST_F(CompanionTest, DeletingAPartnerCardDeletesItsEInvoiceData) {
    partner("000001", "KUPAC d.o.o.", oib_of("3456789012"));
    partner("000002", "DRUGI d.o.o.", oib_of("4567890123"));
    AddressBook book(ctx);
    ASSERT_EQ(book.read_by_code("000001"), 0);
    term.type("d");
    book.remove();
    RecordBuffer r = EInvoiceData::record(kEpartner);
    EXPECT_EQ(data.partner("000001", &r), kIsamEnd);
    EXPECT_EQ(data.partner("000002", &r), 0);
    EXPECT_EQ(data.partner_code_by_oib(oib_of("3456789012")), "");
}

TEST_F(CompanionTest, AChangedCodeTakesTheDataAlongAndOtherFilesAreLeftAlone) {
    partner("000001", "KUPAC d.o.o.", oib_of("3456789012"));
    RecordBuffer before(find_record("kupdob")), after(find_record("kupdob"));
    before.set_text("k_kupdob_cd", "000001");
    after.set_text("k_kupdob_cd", "000007");
    ASSERT_EQ(isam.isam_begin(), 0);
    ASSERT_EQ(follow_companion(isam, defs, kFkupdob, before, &after), 0);
    ASSERT_EQ(isam.isam_commit(), 0);
    EXPECT_EQ(data.partner_code_by_oib(oib_of("3456789012")), "000007");
    RecordBuffer osred(find_record("osred"));
    EXPECT_EQ(follow_companion(isam, defs, kOsred, osred, nullptr), 0);
}

}  // namespace
}  // namespace knjiga::test
