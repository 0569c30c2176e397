// Moving records between a record buffer and the form: the whole record,
// one row of a table, and a buffer without a record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/record_form.h"
#include "common/recording_terminal.h"
#include "screen/screen.h"
#include "store/records.h"

namespace knjiga::test {
namespace {

// The form carries only four fields of the record. k_adr1, k_adr2, k_fax and k_ime are left out on
// purpose of these tests, which need fields that have no place on the form.
constexpr const char* kCardForm = R"(form tkupdob 6 60
screen
|Naziv: ______________________________  Sifra: ______
|Tel:   ________________________
|
|Ziro:  ______________________________
|
|
fields
k_kupdob     required
k_kupdob_cd  edit=digits right
k_tel        occ=2
k_racun      upper
end
)";

// Each column shows three rows but holds eight, and the three scroll together, so row 5 exists
// without being visible. t_br stands above them as a single field, although the record of a line
// has a field of the same name.
constexpr const char* kLinesForm = R"(form tlines 7 60
screen
|Broj: _______
|__________   __________   __________
|
|
|
|
|
fields
t_br
t_artikl   occ=3 maxocc=8 scroll=lines upper
t_kol      occ=3 maxocc=8 scroll=lines edit=numeric right currency="n rn2yy"
t_cijena   occ=3 maxocc=8 scroll=lines edit=numeric right currency="n rn2yy"
end
)";

class RecordFormTest : public ::testing::Test {
protected:
    // The forms are installed here and not in a constructor because ASSERT_TRUE returns from the
    // function on failure, which a constructor does not allow.
    void SetUp() override {
        const EmbeddedText forms[] = {{"tkupdob", kCardForm, std::strlen(kCardForm)},
                                      {"tlines", kLinesForm, std::strlen(kLinesForm)}};
        std::string error;
        ASSERT_TRUE(screen.install_forms(forms, 2, &error)) << error;
    }
    // Occurrence 0 is used for a field that stands alone. Rows of a repeated field count from 1.
    std::string field(const std::string& name, int occ = 0) {
        std::string v;
        screen.sm_field_get_occ(v, name, occ);
        return v;
    }
    // The descriptor found is used without a check, so the name must belong to the record.
    static std::size_t offset(const RecordBuffer& r, const char* name) { return r.desc().find(name)->offset; }

    // The terminal must be declared before the screen: members are built in this order and the
    // screen is given a reference to it.
    RecordingTerminal term;
    Screen screen{term};
};

TEST_F(RecordFormTest, WholeRecordToTheFormAndTheStoreOfNamedValues) {
    ASSERT_EQ(screen.sm_form_display("tkupdob"), 0);
    RecordBuffer rec(find_record("kupdob"));
    rec.set_text("k_kupdob", "ALFA d.o.o.");
    rec.set_text("k_kupdob_cd", "000042");
    rec.set_text("k_tel", "01/111", 1);
    rec.set_text("k_tel", "01/222", 2);
    rec.set_text("k_adr1", "Ilica 1");  // not on the form
    // form_to_record returns the same number for this record, and both return 0 for a buffer that
    // has no record.
    EXPECT_EQ(record_to_form(screen, rec), 401);
    EXPECT_EQ(field("k_kupdob"), "ALFA d.o.o.");
    EXPECT_EQ(field("k_kupdob_cd"), "000042");
    EXPECT_EQ(field("k_tel", 2), "01/222");
    // A record field with no place on the form is not dropped but goes to the named values under
    // its own name, where form_to_record can pick it up again.
    EXPECT_EQ(screen.named_values().get("k_adr1"), "Ilica 1");
    screen.sm_refresh();
    EXPECT_TRUE(term.mem.shows("ALFA d.o.o."));

    // A text without its NUL stops at the end of its bytes.
    const FieldDesc* racun = rec.desc().find("k_racun");
    std::memset(rec.data() + racun->offset, 'Z', racun->size);
    record_to_form(screen, rec);
    EXPECT_EQ(field("k_racun"), std::string(30, 'Z'));
}

TEST_F(RecordFormTest, FormBackIntoTheWholeRecord) {
    ASSERT_EQ(screen.sm_form_display("tkupdob"), 0);
    screen.sm_field_put("k_kupdob", "BETA");
    screen.sm_field_put("k_kupdob_cd", "000007");
    screen.sm_field_put_occ("k_tel", 1, "385 1 555");
    screen.sm_field_put("k_adr2", "Zagreb");  // a named value: not on the form
    screen.sm_field_put("k_fax", std::string(40, 'F'));
    RecordBuffer rec(find_record("kupdob"));
    // The fill makes every byte non-zero, so a byte that was cleared, a byte that was written and
    // a byte that was never touched can be told apart below.
    std::memset(rec.data(), 0xEE, rec.size());
    EXPECT_EQ(form_to_record(screen, rec), 401);
    EXPECT_EQ(rec.text("k_kupdob"), "BETA");
    const FieldDesc* naziv = rec.desc().find("k_kupdob");
    // The check begins after the four letters of BETA and runs to the end of the field. A copy
    // that wrote only the text and one NUL would leave 0xEE behind it.
    for (std::size_t i = 4; i < naziv->size; ++i) EXPECT_EQ(rec.data()[naziv->offset + i], 0) << i;  // NUL-filled
    EXPECT_EQ(rec.text("k_kupdob_cd"), "000007");
    EXPECT_EQ(rec.text("k_tel", 1), "385 1 555");
    // Nothing was put into the second row, yet the form has it, so its emptiness replaces the old
    // bytes. Compare k_ime below, which nobody offers a value for.
    EXPECT_EQ(rec.text("k_tel", 2), "");
    EXPECT_EQ(rec.text("k_adr2"), "Zagreb");
    EXPECT_EQ(rec.text("k_fax"), std::string(24, 'F'));  // cut to the record field
    // Neither on the form nor in the store: the bytes stay.
    EXPECT_EQ(rec.data()[offset(rec, "k_ime")], 0xEE);
}

TEST_F(RecordFormTest, DoublesTravelThroughTheCurrencyFormatAndBytesStayInRange) {
    ASSERT_EQ(screen.sm_form_display("tlines"), 0);
    RecordBuffer rec(find_record("trans"));
    rec.set_text("t_artikl", "VIJAK");
    rec.set_number("t_kol", 2.5);
    rec.set_integer("t_rbr", 7);
    EXPECT_EQ(record_to_form(screen, rec), 176);
    // A whole record has one value for each column, and it lands in the first row of the table.
    EXPECT_EQ(field("t_artikl", 1), "VIJAK");
    EXPECT_EQ(field("t_kol", 1), "2.50");
    EXPECT_EQ(field("t_cijena", 1), "");  // "n rn2yy": zero shows empty
    EXPECT_EQ(screen.named_values().get("t_rbr"), "7");

    screen.sm_field_put_occ("t_kol", 1, "1,003.25");
    screen.sm_field_put("t_rbr", "300");  // held in a byte: the largest it takes
    // A fresh buffer is used so that the values checked below can only have come from the form and
    // the named values.
    RecordBuffer back(find_record("trans"));
    form_to_record(screen, back);
    // The comma that groups the thousands must be taken out before the conversion, or reading
    // would stop after the 1.
    EXPECT_DOUBLE_EQ(back.number("t_kol"), 1003.25);
    // This closes the round trip of a zero: it was shown as an empty field and is read back as 0.
    EXPECT_DOUBLE_EQ(back.number("t_cijena"), 0);
    // The value is held at the limit, not wrapped, which would have given 300 - 256 = 44.
    EXPECT_EQ(back.integer("t_rbr"), 255);
}

TEST_F(RecordFormTest, OneRowOfATableBothWaysLeavesSkippedFieldsAlone) {
    ASSERT_EQ(screen.sm_form_display("tlines"), 0);
    screen.sm_field_put("t_br", "GLAVA");
    RecordBuffer line(find_record("trans"));
    line.set_text("t_artikl", "MATICA");
    line.set_number("t_kol", 4);
    line.set_text("t_br", "STAVKA");
    // t_br is skipped because the form's only t_br belongs to the header. Without that, the line's
    // STAVKA would replace GLAVA.
    const std::vector<std::string> skip = {"t_br", "t_rbr"};
    row_to_form(screen, line, 5, skip);  // past the visible rows: held anyway
    EXPECT_EQ(field("t_artikl", 5), "MATICA");
    EXPECT_EQ(field("t_kol", 5), "4.00");
    EXPECT_EQ(field("t_artikl", 1), "");
    EXPECT_EQ(field("t_br"), "GLAVA");  // the header's field

    screen.sm_field_put_occ("t_cijena", 5, "2.5");
    RecordBuffer back(find_record("trans"));
    // The buffer gets its own t_br first, different from the form's GLAVA, so the check below
    // shows that skipping also holds on the way back.
    back.set_text("t_br", "OSTAJE");
    form_row_to_record(screen, 5, back, skip);
    EXPECT_EQ(back.text("t_artikl"), "MATICA");
    EXPECT_DOUBLE_EQ(back.number("t_cijena"), 2.5);
    EXPECT_EQ(back.text("t_br"), "OSTAJE");

    // Clearing needs only the description of the record, not a buffer. Row 5 is the one checked
    // because it is out of sight, and clearing just the three visible rows would leave it filled.
    clear_rows(screen, line.desc(), skip);
    EXPECT_EQ(field("t_artikl", 5), "");
    EXPECT_EQ(field("t_br"), "GLAVA");
}

TEST_F(RecordFormTest, ABufferWithoutARecordMovesNothing) {
    ASSERT_EQ(screen.sm_form_display("tkupdob"), 0);
    screen.sm_field_put("k_kupdob", "OSTAJE");
    // The name matches no record, and a buffer built from that result must still be usable in both
    // directions.
    RecordBuffer none(find_record("nepostojeci"));
    EXPECT_EQ(record_to_form(screen, none), 0);
    EXPECT_EQ(form_to_record(screen, none), 0);
    EXPECT_EQ(field("k_kupdob"), "OSTAJE");
}

}  // namespace
}  // namespace knjiga::test
