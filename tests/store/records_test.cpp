// The record descriptor tables against the published record layouts.
#include "store/records.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace knjiga {
namespace {

using F = FieldType;

// The position of a row counts as well as its content: row i is compared with entry i of
// all_records(), so a new record has to be inserted here at the same place as in the descriptor
// list.
struct ExpectedRecord {
    std::string_view name;
    std::uint16_t length;
};

// Record lengths, in file definition order.
constexpr ExpectedRecord kLengths[] = {
    {"sklad", 238}, {"faktur", 244}, {"trans", 176},  {"fsklad", 140},
    {"nalog", 57},  {"ftrans", 106}, {"kupdob", 401}, {"osred", 120},
    {"otrans", 100}, {"kamate", 197}, {"ktrans", 132},
    {"efirma", 395}, {"epartner", 144}, {"eartikl", 24}, {"edokum", 160}, {"etarifa", 143},
    {"bankizv", 53}, {"euro", 24},
};

// Record and field together identify a row, because field names repeat between records: t_date
// occurs in trans, ftrans and otrans, each time at another offset.
struct ExpectedField {
    std::string_view record;
    std::string_view field;
    // Counted in bytes from the start of the record, starting at 0.
    std::uint16_t offset;
    // The whole area in bytes, with all occurrences of an array field: k_tel is listed with 50,
    // which is two occurrences of 25 bytes.
    std::uint16_t size;
    FieldType type;
};

// Every named field of every record with the offset and size its layout
// table publishes.
constexpr ExpectedField kFields[] = {
    {"sklad", "s_artikl", 0, 41, F::Text},
    {"sklad", "s_artikl_cdl", 41, 11, F::Text},
    {"sklad", "s_jm", 59, 5, F::Text},
    {"sklad", "s_min", 80, 8, F::Double},
    {"sklad", "s_prompg", 96, 8, F::Double},
    {"sklad", "s_promtg", 104, 8, F::Double},
    {"sklad", "s_pprosjek", 112, 8, F::Double},
    {"sklad", "s_prosjek", 120, 8, F::Double},
    {"sklad", "s_pcijenamx", 128, 8, F::Double},
    {"sklad", "s_pcijenasr", 136, 8, F::Double},
    {"sklad", "s_marza", 144, 8, F::Double},
    {"sklad", "s_date", 152, 7, F::Date},
    {"sklad", "s_mcijena", 160, 8, F::Double},
    {"sklad", "s_scijena", 168, 8, F::Double},
    {"sklad", "s_kol", 176, 8, F::Double},
    {"sklad", "s_0cijena", 184, 8, F::Double},
    {"sklad", "s_valuta", 192, 5, F::Text},
    {"sklad", "s_dcijena", 198, 8, F::Double},
    {"sklad", "s_proizv", 206, 31, F::Text},

    {"faktur", "f_firma", 0, 31, F::Text},
    {"faktur", "f_tip", 31, 2, F::Text},
    {"faktur", "f_br", 33, 8, F::Text},
    {"faktur", "f_date", 41, 7, F::Date},
    {"faktur", "f_valuta", 48, 5, F::Text},
    {"faktur", "f_adr1", 53, 26, F::Text},
    {"faktur", "f_adr2", 79, 26, F::Text},
    {"faktur", "f_dokum_cd", 105, 21, F::Text},
    {"faktur", "f_rem", 126, 66, F::Text},
    {"faktur", "f_ziro", 192, 31, F::Text},
    {"faktur", "f_date1", 223, 7, F::Date},
    {"faktur", "f_date2", 230, 7, F::Date},
    {"faktur", "f_date3", 237, 7, F::Date},

    {"trans", "t_artikl", 0, 41, F::Text},
    {"trans", "t_tip", 41, 2, F::Text},
    {"trans", "t_br", 43, 8, F::Text},
    {"trans", "t_date", 51, 7, F::Date},
    {"trans", "t_firma", 58, 31, F::Text},
    {"trans", "t_valuta", 89, 5, F::Text},
    {"trans", "t_kol", 94, 8, F::Double},
    {"trans", "t_cijena", 102, 8, F::Double},
    {"trans", "t_marza", 110, 8, F::Double},
    {"trans", "t_porez", 118, 8, F::Double},
    {"trans", "t_rabat", 126, 8, F::Double},
    {"trans", "t_malcij", 134, 8, F::Double},
    {"trans", "t_tbr", 142, 8, F::Double},
    {"trans", "t_zt", 150, 8, F::Double},
    {"trans", "t_pp", 158, 8, F::Double},
    {"trans", "t_jm", 166, 5, F::Text},
    {"trans", "t_rbr", 171, 1, F::Byte},

    {"fsklad", "s_konto", 0, 7, F::Text},
    {"fsklad", "s_naziv", 7, 31, F::Text},
    {"fsklad", "s_tip", 38, 2, F::Text},
    {"fsklad", "s_opis", 40, 51, F::Text},
    {"fsklad", "s_dug", 92, 8, F::Double},
    {"fsklad", "s_pot", 100, 8, F::Double},
    {"fsklad", "s_dug_plan", 108, 8, F::Double},  // the two plan amounts: 108..123
    {"fsklad", "s_pot_plan", 116, 8, F::Double},
    {"fsklad", "s_dug_pg", 124, 8, F::Double},
    {"fsklad", "s_pot_pg", 132, 8, F::Double},

    {"nalog", "n_tip", 0, 2, F::Text},
    {"nalog", "n_nalog", 2, 8, F::Text},
    {"nalog", "n_date", 10, 7, F::Date},
    {"nalog", "n_napomena", 17, 40, F::Text},

    {"ftrans", "t_nalog", 0, 8, F::Text},
    {"ftrans", "t_date", 8, 7, F::Date},
    {"ftrans", "t_konto", 15, 7, F::Text},
    {"ftrans", "t_opis", 22, 51, F::Text},
    {"ftrans", "t_kupdob_cd", 73, 7, F::Text},
    {"ftrans", "t_valuta", 80, 7, F::Text},
    {"ftrans", "t_rbr", 87, 1, F::Byte},
    {"ftrans", "t_ntip", 88, 2, F::Text},
    {"ftrans", "t_dug", 90, 8, F::Double},
    {"ftrans", "t_pot", 98, 8, F::Double},

    {"kupdob", "k_kupdob_cd", 0, 7, F::Text},
    {"kupdob", "k_kupdob", 7, 31, F::Text},
    {"kupdob", "k_racun", 38, 31, F::Text},
    {"kupdob", "k_adr1", 69, 25, F::Text},
    {"kupdob", "k_adr2", 94, 25, F::Text},
    {"kupdob", "k_ime", 119, 25, F::Text},
    {"kupdob", "k_prezime", 144, 25, F::Text},
    {"kupdob", "k_tel", 169, 50, F::Text},
    {"kupdob", "k_fax", 219, 25, F::Text},
    // The tail 244..400: postal code, country, telex, two remark lines.
    {"kupdob", "k_zip", 244, 9, F::Text},
    {"kupdob", "k_drzava", 253, 21, F::Text},
    {"kupdob", "k_tlx", 274, 25, F::Text},
    {"kupdob", "k_napomena", 299, 102, F::Text},

    {"osred", "os_osred", 0, 41, F::Text},
    {"osred", "os_osred_cd", 41, 11, F::Text},
    {"osred", "os_konto", 52, 7, F::Text},
    {"osred", "os_date", 59, 7, F::Date},
    {"osred", "os_inbr", 66, 21, F::Text},
    {"osred", "os_kol", 88, 8, F::Double},
    {"osred", "os_uk_dug", 96, 8, F::Double},
    {"osred", "os_uk_pot", 104, 8, F::Double},
    {"osred", "os_uk_saldo", 112, 8, F::Double},

    {"otrans", "os_osred_cd", 0, 11, F::Text},
    {"otrans", "t_rbr", 11, 1, F::Byte},
    {"otrans", "t_date", 13, 7, F::Date},
    {"otrans", "t_opis", 20, 31, F::Text},
    {"otrans", "t_ulaz", 52, 8, F::Double},
    {"otrans", "t_izlaz", 60, 8, F::Double},
    {"otrans", "t_dug", 76, 8, F::Double},
    {"otrans", "t_pot", 84, 8, F::Double},

    {"kamate", "ka_firma", 0, 31, F::Text},
    {"kamate", "ka_tip", 31, 2, F::Text},
    {"kamate", "ka_br", 33, 8, F::Text},
    {"kamate", "ka_date", 41, 7, F::Date},
    {"kamate", "ka_adr1", 48, 26, F::Text},
    {"kamate", "ka_adr2", 74, 26, F::Text},
    // The tail 100..196: giro account, then remark.
    {"kamate", "ka_ziro", 100, 31, F::Text},
    {"kamate", "ka_rem", 131, 66, F::Text},

    {"ktrans", "ka_br", 0, 8, F::Text},
    {"ktrans", "ka_tip", 8, 2, F::Text},
    {"ktrans", "t_fbr", 17, 8, F::Text},
    {"ktrans", "t_rbr", 25, 1, F::Byte},
    {"ktrans", "t_dvo", 26, 7, F::Date},
    {"ktrans", "t_dospjece", 33, 7, F::Date},
    {"ktrans", "t_uplata", 40, 7, F::Date},
    {"ktrans", "t_br_dana", 84, 8, F::Double},
    {"ktrans", "t_osnovica", 92, 8, F::Double},
    {"ktrans", "t_iznos", 100, 8, F::Double},

    {"efirma", "ef_id", 0, 2, F::Text},
    {"efirma", "ef_oib", 2, 12, F::Text},
    {"efirma", "ef_pdv", 14, 15, F::Text},
    {"efirma", "ef_naziv", 29, 71, F::Text},
    {"efirma", "ef_ulica", 100, 51, F::Text},
    {"efirma", "ef_grad", 151, 36, F::Text},
    {"efirma", "ef_zip", 187, 11, F::Text},
    {"efirma", "ef_drzava", 198, 3, F::Text},
    {"efirma", "ef_iban", 201, 35, F::Text},
    {"efirma", "ef_pdv_st", 236, 2, F::Text},
    {"efirma", "ef_oper", 238, 41, F::Text},
    {"efirma", "ef_oper_oib", 279, 12, F::Text},
    {"efirma", "ef_prostor", 291, 21, F::Text},
    {"efirma", "ef_uredaj", 312, 21, F::Text},
    {"efirma", "ef_email", 333, 51, F::Text},
    {"efirma", "ef_odobr", 384, 11, F::Text},

    {"epartner", "ep_kupdob_cd", 0, 7, F::Text},
    {"epartner", "ep_oib", 7, 12, F::Text},
    {"epartner", "ep_pdv", 19, 15, F::Text},
    {"epartner", "ep_email", 34, 51, F::Text},
    {"epartner", "ep_shema", 85, 5, F::Text},
    {"epartner", "ep_adresa", 90, 51, F::Text},
    {"epartner", "ep_drzava", 141, 3, F::Text},

    {"eartikl", "ea_artikl_cdl", 0, 11, F::Text},
    {"eartikl", "ea_kpd", 11, 9, F::Text},
    {"eartikl", "ea_jed", 20, 4, F::Text},

    {"edokum", "ed_tip", 0, 2, F::Text},
    {"edokum", "ed_br", 2, 8, F::Text},
    {"edokum", "ed_vrijeme", 10, 9, F::Text},
    {"edokum", "ed_oper", 19, 41, F::Text},
    {"edokum", "ed_oper_oib", 60, 12, F::Text},
    {"edokum", "ed_model", 72, 5, F::Text},
    {"edokum", "ed_poziv", 77, 23, F::Text},
    {"edokum", "ed_oib", 100, 12, F::Text},
    {"edokum", "ed_broj", 112, 41, F::Text},
    {"edokum", "ed_izdan", 153, 7, F::Date},

    {"etarifa", "et_tbr", 0, 8, F::Text},
    {"etarifa", "et_kat", 8, 3, F::Text},
    {"etarifa", "et_razlog", 11, 101, F::Text},
    {"etarifa", "et_vatex", 112, 31, F::Text},

    {"bankizv", "b_ref", 0, 36, F::Text},
    {"bankizv", "b_ntip", 36, 2, F::Text},
    {"bankizv", "b_nalog", 38, 8, F::Text},
    {"bankizv", "b_date", 46, 7, F::Date},
    {"euro", "e_year", 0, 5, F::Text},
    {"euro", "e_date", 5, 7, F::Date},
    {"euro", "e_rate", 12, 12, F::Text},
};

TEST(Records, EveryRecordInFileOrderWithItsLength) {
    std::size_t count = 0;
    const RecordDesc* const* all = all_records(&count);
    ASSERT_EQ(count, std::size(kLengths));
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(kLengths[i].name);
        ASSERT_NE(all[i], nullptr);
        EXPECT_EQ(all[i]->name, kLengths[i].name);
        EXPECT_EQ(all[i]->length, kLengths[i].length);
        EXPECT_EQ(find_record(kLengths[i].name), all[i]);
    }
}

// Goes from the expected rows to the tables, so it finds missing, moved or resized fields but not
// surplus ones. The next test goes the other way, and only the two together show that both sides
// name the same fields.
TEST(Records, EveryNamedFieldAtItsPublishedOffset) {
    for (const ExpectedField& e : kFields) {
        // All rows fail at the same source lines, so the trace is what tells which field a message
        // belongs to.
        SCOPED_TRACE(std::string(e.record) + "." + std::string(e.field));
        const RecordDesc* rec = find_record(e.record);
        // A missing record or field ends the whole test here, as the pointer is used right after.
        // Wrong offsets, sizes or types are only noted, and the remaining rows are still checked.
        ASSERT_NE(rec, nullptr);
        const FieldDesc* f = rec->find(e.field);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->offset, e.offset);
        EXPECT_EQ(f->size, e.size);
        EXPECT_EQ(f->type, e.type);
    }
}

TEST(Records, NoNamedFieldBeyondThePublishedOnes) {
    // Keyed by the pair, because a field name alone would let a field pass that is published only
    // for another record, such as f_tip turning up in sklad.
    std::set<std::pair<std::string_view, std::string_view>> expected;
    for (const ExpectedField& e : kFields) expected.insert({e.record, e.field});
    std::size_t count = 0;
    const RecordDesc* const* all = all_records(&count);
    for (std::size_t r = 0; r < count; ++r)
        for (std::size_t i = 0; i < all[r]->field_count; ++i) {
            const FieldDesc& f = all[r]->fields[i];
            // Unused areas carry no name and have no row in kFields, so they would all be reported
            // as unpublished.
            if (f.type == F::Unused) continue;
            EXPECT_TRUE(expected.count({all[r]->name, f.name}))
                << all[r]->name << "." << f.name << " is not a published field";
        }
}

// Every byte belongs to exactly one entry, in order; numbers at even
// offsets; names unique within a record; unused areas unnamed.
TEST(Records, TablesCoverEveryByteOnce) {
    // Needs no expected table except the rules themselves, so it also covers the unused entries,
    // which the tests above do not look at.
    std::size_t count = 0;
    const RecordDesc* const* all = all_records(&count);
    for (std::size_t r = 0; r < count; ++r) {
        const RecordDesc& rec = *all[r];
        SCOPED_TRACE(rec.name);
        std::set<std::string_view> names;
        // The first byte not yet covered. Each entry must start exactly here, so a gap and an
        // overlap both show up as a wrong offset.
        unsigned at = 0;
        for (std::size_t i = 0; i < rec.field_count; ++i) {
            const FieldDesc& f = rec.fields[i];
            EXPECT_EQ(f.offset, at) << "field " << f.name;
            // Continues from the entry's own offset instead of adding up sizes, so one misplaced
            // entry does not make all the later ones fail too. In fsklad, s_opis ends at 40 + 51 =
            // 91 and s_dug starts at 92, so an unused entry of one byte has to stand between them.
            at = f.offset + f.size;
            // Text, Byte and Date entries may start at odd offsets, as s_artikl_cdl does at 41.
            if (f.type == F::Double || f.type == F::Int16 || f.type == F::Int32) {
                EXPECT_EQ(f.offset % 2, 0) << f.name;
            }
            if (f.type == F::Date) {
                EXPECT_EQ(f.size, 7) << f.name;
            }
            if (f.type == F::Unused) {
                EXPECT_TRUE(f.name.empty());
            } else {
                // insert() reports false in second for a name already seen. Names must be unique
                // because find() takes nothing but the name and returns a single field.
                EXPECT_TRUE(names.insert(f.name).second) << "duplicate " << f.name;
            }
        }
        // Catches a table that ends too early or too late. In sklad the last named field ends at
        // 206 + 31 = 237 while the record has 238 bytes, so a closing unused byte is needed.
        EXPECT_EQ(at, rec.length);
    }
}

// The size in the table covers all occurrences together, while chars() gives the usable characters
// of one, which is a byte less than its share. For k_tel that is 50 / 2 - 1 = 24, for k_napomena
// 102 / 2 - 1 = 50.
TEST(Records, ArrayFieldsSplitIntoOccurrences) {
    const RecordDesc* kupdob = find_record("kupdob");
    ASSERT_NE(kupdob, nullptr);
    const FieldDesc* tel = kupdob->find("k_tel");
    ASSERT_NE(tel, nullptr);
    EXPECT_EQ(tel->occurs, 2);
    EXPECT_EQ(tel->chars(), 24);
    const FieldDesc* rem = kupdob->find("k_napomena");
    ASSERT_NE(rem, nullptr);
    EXPECT_EQ(rem->occurs, 2);
    EXPECT_EQ(rem->chars(), 50);
    // A plain field counts as one occurrence, not zero, so the same calculation holds for it: 31 /
    // 1 - 1 = 30.
    EXPECT_EQ(kupdob->find("k_kupdob")->occurs, 1);
    EXPECT_EQ(kupdob->find("k_kupdob")->chars(), 30);
}

TEST(Records, UnknownNamesFindNothing) {
    EXPECT_EQ(find_record("fkupdob"), nullptr);  // the file's record is "kupdob"
    EXPECT_EQ(find_record(""), nullptr);
    EXPECT_EQ(find_record("SKLAD"), nullptr);
    const RecordDesc* sklad = find_record("sklad");
    ASSERT_NE(sklad, nullptr);
    EXPECT_EQ(sklad->find(""), nullptr);  // unused areas are not fields
    EXPECT_EQ(sklad->find("f_tip"), nullptr);
    std::size_t count = 0;
    EXPECT_NE(all_records(nullptr), nullptr);
    all_records(&count);
    EXPECT_EQ(count, 18u);
}

}  // namespace
}  // namespace knjiga
