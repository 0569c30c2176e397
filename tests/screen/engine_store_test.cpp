// Record transfer by record name and the store of named values.
#include <cstring>

#include "engine_fixture.h"
#include "store/records.h"

namespace knjiga::test {

namespace {

// Offsets from the record descriptors, so the test follows the layout.
const FieldDesc& desc(const char* record, const char* field) {
    const RecordDesc* rd = find_record(record);
    EXPECT_NE(rd, nullptr);
    const FieldDesc* fd = rd->find(field);
    EXPECT_NE(fd, nullptr) << field;
    return *fd;
}

void put_text(std::vector<unsigned char>& rec, const char* record, const char* field, const std::string& text,
              int occ = 1) {
    const FieldDesc& fd = desc(record, field);
    std::size_t one = fd.size / fd.occurs;
    std::memcpy(rec.data() + fd.offset + one * static_cast<std::size_t>(occ - 1), text.c_str(), text.size() + 1);
}

std::string get_text(const std::vector<unsigned char>& rec, const char* record, const char* field, int occ = 1) {
    const FieldDesc& fd = desc(record, field);
    std::size_t one = fd.size / fd.occurs;
    const char* p = reinterpret_cast<const char*>(rec.data() + fd.offset + one * static_cast<std::size_t>(occ - 1));
    return std::string(p, strnlen(p, one));
}

double get_double(const std::vector<unsigned char>& rec, const char* record, const char* field) {
    double d;
    std::memcpy(&d, rec.data() + desc(record, field).offset, sizeof d);
    return d;
}

void put_double(std::vector<unsigned char>& rec, const char* record, const char* field, double d) {
    std::memcpy(rec.data() + desc(record, field).offset, &d, sizeof d);
}

}  // namespace

TEST_F(EngineTest, RecordToFormByRecordName) {
    ASSERT_EQ(screen.sm_form_display("engine_kupdob"), 0);
    std::vector<unsigned char> rec(401, 0);
    put_text(rec, "kupdob", "k_kupdob", "ALFA d.o.o.");
    put_text(rec, "kupdob", "k_kupdob_cd", "000042");
    put_text(rec, "kupdob", "k_tel", "01/111", 1);
    put_text(rec, "kupdob", "k_tel", "01/222", 2);
    put_text(rec, "kupdob", "k_adr1", "Ilica 1");  // not on the form
    int length = -1;
    screen.sm_record_to_form(rec.data(), "kupdob", &length);
    EXPECT_EQ(length, 401);
    EXPECT_EQ(field("k_kupdob"), "ALFA d.o.o.");
    EXPECT_EQ(field("k_kupdob_cd"), "000042");
    EXPECT_EQ(field("k_tel", 2), "01/222");
    EXPECT_EQ(field("k_adr1"), "Ilica 1");  // kept in the store of named values
    EXPECT_EQ(screen.named_values().get("k_adr1"), "Ilica 1");
    screen.sm_refresh();
    EXPECT_TRUE(term.shows("ALFA d.o.o."));

    // A text without its NUL stops at the end of its bytes.
    std::memset(rec.data() + desc("kupdob", "k_racun").offset, 'Z', desc("kupdob", "k_racun").size);
    screen.sm_record_to_form(rec.data(), "kupdob", &length);
    EXPECT_EQ(field("k_racun"), std::string(30, 'Z'));
}

TEST_F(EngineTest, FormToRecordByRecordName) {
    ASSERT_EQ(screen.sm_form_display("engine_kupdob"), 0);
    screen.sm_field_put("k_kupdob", "BETA");
    screen.sm_field_put("k_kupdob_cd", "000007");
    screen.sm_field_put_occ("k_tel", 1, "385 1 555");
    screen.sm_field_put("k_adr2", "Zagreb");  // a named value: not on the form
    screen.sm_field_put("k_fax", std::string(40, 'F'));
    std::vector<unsigned char> rec(401, 0xEE);
    int length = -1;
    screen.sm_wrecord(rec.data(), "kupdob", &length);
    EXPECT_EQ(length, 401);
    EXPECT_EQ(get_text(rec, "kupdob", "k_kupdob"), "BETA");
    const FieldDesc& naziv = desc("kupdob", "k_kupdob");
    for (std::size_t i = 4; i < naziv.size; ++i) EXPECT_EQ(rec[naziv.offset + i], 0) << i;  // NUL-filled
    EXPECT_EQ(get_text(rec, "kupdob", "k_kupdob_cd"), "000007");
    EXPECT_EQ(get_text(rec, "kupdob", "k_tel", 1), "385 1 555");
    EXPECT_EQ(get_text(rec, "kupdob", "k_tel", 2), "");
    EXPECT_EQ(get_text(rec, "kupdob", "k_adr2"), "Zagreb");
    EXPECT_EQ(get_text(rec, "kupdob", "k_fax"), std::string(24, 'F'));  // cut to the record field
    // Neither on the form nor in the store: the bytes stay.
    EXPECT_EQ(rec[desc("kupdob", "k_ime").offset], 0xEE);
}

TEST_F(EngineTest, DoublesTravelThroughTheCurrencyFormat) {
    ASSERT_EQ(screen.sm_form_display("engine_data"), 0);
    std::vector<unsigned char> rec(176, 0);
    put_text(rec, "trans", "t_artikl", "VIJAK");
    put_double(rec, "trans", "t_kol", 2.5);
    put_double(rec, "trans", "t_cijena", 0);
    rec[desc("trans", "t_rbr").offset] = 7;
    int length = 0;
    screen.sm_record_to_form(rec.data(), "trans", &length);
    EXPECT_EQ(length, 176);
    EXPECT_EQ(field("t_artikl", 1), "VIJAK");
    EXPECT_EQ(field("t_kol", 1), "2.50");
    EXPECT_EQ(field("t_cijena", 1), "");  // "n rn2yy": zero shows empty
    EXPECT_EQ(screen.named_values().get("t_rbr"), "7");

    screen.sm_field_put_occ("t_kol", 1, "1,003.25");
    screen.sm_field_put("t_rbr", "300");  // held in a byte: the largest it takes
    std::vector<unsigned char> back(176, 0);
    screen.sm_wrecord(back.data(), "trans", &length);
    EXPECT_DOUBLE_EQ(get_double(back, "trans", "t_kol"), 1003.25);
    EXPECT_DOUBLE_EQ(get_double(back, "trans", "t_cijena"), 0);
    EXPECT_EQ(back[desc("trans", "t_rbr").offset], 255);
}

TEST_F(EngineTest, UnknownRecordNameGivesLengthZero) {
    ASSERT_EQ(screen.sm_form_display("engine_kupdob"), 0);
    screen.sm_field_put("k_kupdob", "OSTAJE");
    std::vector<unsigned char> rec(401, 0x55);
    int length = -1;
    screen.sm_record_to_form(rec.data(), "nepostojeci", &length);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(field("k_kupdob"), "OSTAJE");
    length = -1;
    screen.sm_wrecord(rec.data(), "nepostojeci", &length);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(rec[0], 0x55);
}

TEST_F(EngineTest, NamedValuesOfFormsBelowAWindow) {
    ASSERT_EQ(screen.sm_form_display("engine_data"), 0);
    screen.sm_field_put("d_naziv", "PRVI");
    ASSERT_EQ(screen.sm_window_open("engine_win", 5, 10), 0);
    // The form below is not the current form: its names live in the store.
    EXPECT_EQ(field("d_naziv"), "PRVI");
    screen.sm_field_put("d_naziv", "DRUGI");
    screen.sm_field_put("nigdje", "samo ime");
    EXPECT_EQ(screen.sm_num_occ("nigdje"), 1);
    EXPECT_EQ(screen.sm_max_occ("nigdje"), 1);
    EXPECT_EQ(screen.sm_max_occ("nema_ga"), 0);
    std::string out;
    EXPECT_EQ(screen.sm_field_get(out, "nema_ga"), -1);
    screen.sm_window_close();
    EXPECT_EQ(screen.current_form_name(), "engine_data");
    EXPECT_EQ(field("d_naziv"), "DRUGI");  // put while covered: shown when uncovered
    EXPECT_TRUE(term.shows("DRUGI"));
    EXPECT_EQ(field("nigdje"), "samo ime");
}

TEST_F(EngineTest, ArraysKeptByNameForAWindow) {
    // Line details kept by name for the rows of a form: written while the
    // window is closed, shown by it when it opens, kept when it closes.
    ASSERT_EQ(screen.sm_form_display("engine_data"), 0);
    for (int i = 1; i <= 6; ++i) screen.sm_field_put_occ("ll_full", i, "red " + std::to_string(i));
    EXPECT_EQ(screen.sm_num_occ("ll_full"), 6);
    EXPECT_EQ(field("ll_full", 4), "red 4");
    ASSERT_EQ(screen.sm_window_open("engine_list", 2, 10), 0);
    EXPECT_EQ(field("ll_full"), "red 1");
    screen.sm_field_put("ll_full", "promijenjen");
    screen.sm_window_close();
    EXPECT_EQ(field("ll_full", 1), "promijenjen");
}

}  // namespace knjiga::test
