// Record descriptor tables of the eleven data files.
//
// Layout rule: the fields follow one another in the record's field order; a
// text of n characters takes n + 1 bytes (NUL-terminated and NUL-padded, no
// alignment); a date is a text of six digits "ddmmyy" (7 bytes); doubles
// (8 bytes, little-endian IEEE) and integers start at even offsets, and the
// gap before them is an Unused entry. Areas no operation reads are Unused
// entries too, so that every byte of a record belongs to exactly one entry.
// The static_asserts at the end check that each table covers its record
// without gaps or overlaps and keeps numbers at even offsets.
#include "store/records.h"

#include <array>

namespace knjiga {
namespace {

using F = FieldType;

constexpr FieldDesc text(std::string_view name, std::uint16_t offset, std::uint16_t size) {
    return {name, offset, size, F::Text};
}
constexpr FieldDesc date(std::string_view name, std::uint16_t offset) {
    return {name, offset, 7, F::Date};
}
constexpr FieldDesc dbl(std::string_view name, std::uint16_t offset) {
    return {name, offset, 8, F::Double};
}
constexpr FieldDesc byte(std::string_view name, std::uint16_t offset) {
    return {name, offset, 1, F::Byte};
}
constexpr FieldDesc unused(std::uint16_t offset, std::uint16_t size) {
    return {{}, offset, size, F::Unused};
}
constexpr FieldDesc text_array(std::string_view name, std::uint16_t offset, std::uint16_t size,
                               std::uint16_t occurs) {
    return {name, offset, size, F::Text, occurs};
}

// sklad: one stock card (article), 238 bytes.
//  OFFSET SIZE FIELD
//     0    41  s_artikl      name, 40 characters (key 1, upper case)
//    41    11  s_artikl_cdl  code, 10 characters (key 2)
//    52     7  -             not used by any operation
//    59     5  s_jm          unit of measure, 4 characters
//    64    16  -             not used by any operation
//    80     8  s_min         minimum stock
//    88     8  -             not used by any operation
//    96 .. 151 s_prompg s_promtg s_pprosjek s_prosjek s_pcijenamx
//              s_pcijenasr s_marza (doubles)
//   152     7  s_date        date the card was opened
//   159     1  -             padding
//   160 .. 191 s_mcijena s_scijena s_kol s_0cijena (doubles)
//   192     5  s_valuta      currency, 4 characters
//   197     1  -             padding
//   198     8  s_dcijena     foreign-currency price
//   206    31  s_proizv      producer, 30 characters
//   237     1  -             padding
constexpr std::array kSklad{
    text("s_artikl", 0, 41),     text("s_artikl_cdl", 41, 11), unused(52, 7),
    text("s_jm", 59, 5),         unused(64, 16),               dbl("s_min", 80),
    unused(88, 8),               dbl("s_prompg", 96),          dbl("s_promtg", 104),
    dbl("s_pprosjek", 112),      dbl("s_prosjek", 120),        dbl("s_pcijenamx", 128),
    dbl("s_pcijenasr", 136),     dbl("s_marza", 144),          date("s_date", 152),
    unused(159, 1),              dbl("s_mcijena", 160),        dbl("s_scijena", 168),
    dbl("s_kol", 176),           dbl("s_0cijena", 184),        text("s_valuta", 192, 5),
    unused(197, 1),              dbl("s_dcijena", 198),        text("s_proizv", 206, 31),
    unused(237, 1),
};

// faktur: document header, 244 bytes. Texts and dates only, no gaps.
//     0 f_firma 31 | 31 f_tip 2 | 33 f_br 8 (right-aligned) | 41 f_date 7
//    48 f_valuta 5 | 53 f_adr1 26 | 79 f_adr2 26 | 105 f_dokum_cd 21
//   126 f_rem 66 | 192 f_ziro 31 | 223 f_date1 7 | 230 f_date2 7 | 237 f_date3 7
constexpr std::array kFaktur{
    text("f_firma", 0, 31),      text("f_tip", 31, 2),         text("f_br", 33, 8),
    date("f_date", 41),          text("f_valuta", 48, 5),      text("f_adr1", 53, 26),
    text("f_adr2", 79, 26),      text("f_dokum_cd", 105, 21),  text("f_rem", 126, 66),
    text("f_ziro", 192, 31),     date("f_date1", 223),         date("f_date2", 230),
    date("f_date3", 237),
};

// trans: document line (stock movement), 176 bytes.
//     0 t_artikl 41 | 41 t_tip 2 | 43 t_br 8 | 51 t_date 7 | 58 t_firma 31
//    89 t_valuta 5 | 94 .. 165 nine doubles t_kol t_cijena t_marza t_porez
//   t_rabat t_malcij t_tbr t_zt t_pp | 166 t_jm 5 | 171 t_rbr 1 (line 1..60)
//   172 4 not used
constexpr std::array kTrans{
    text("t_artikl", 0, 41),     text("t_tip", 41, 2),         text("t_br", 43, 8),
    date("t_date", 51),          text("t_firma", 58, 31),      text("t_valuta", 89, 5),
    dbl("t_kol", 94),            dbl("t_cijena", 102),         dbl("t_marza", 110),
    dbl("t_porez", 118),         dbl("t_rabat", 126),          dbl("t_malcij", 134),
    dbl("t_tbr", 142),           dbl("t_zt", 150),             dbl("t_pp", 158),
    text("t_jm", 166, 5),        byte("t_rbr", 171),           unused(172, 4),
};

// fsklad: ledger account, 140 bytes.
//     0 s_konto 7 | 7 s_naziv 31 | 38 s_tip 2 | 40 s_opis 51 | 91 1 filler
//    92 s_dug | 100 s_pot | 108 s_dug_plan | 116 s_pot_plan | 124 s_dug_pg
//   132 s_pot_pg (doubles)
// Nothing reads the plan amounts at fixed positions; the debit plan comes
// first, as on the form.
constexpr std::array kFsklad{
    text("s_konto", 0, 7),       text("s_naziv", 7, 31),       text("s_tip", 38, 2),
    text("s_opis", 40, 51),      unused(91, 1),                dbl("s_dug", 92),
    dbl("s_pot", 100),           dbl("s_dug_plan", 108),       dbl("s_pot_plan", 116),
    dbl("s_dug_pg", 124),        dbl("s_pot_pg", 132),
};

// nalog: journal voucher header, 57 bytes.
//     0 n_tip 2 | 2 n_nalog 8 | 10 n_date 7 | 17 n_napomena 40
constexpr std::array kNalog{
    text("n_tip", 0, 2),         text("n_nalog", 2, 8),        date("n_date", 10),
    text("n_napomena", 17, 40),
};

// ftrans: posting (voucher line), 106 bytes.
//     0 t_nalog 8 | 8 t_date 7 | 15 t_konto 7 | 22 t_opis 51
//    73 t_kupdob_cd 7 | 80 t_valuta 7 (due date as typed, a text)
//    87 t_rbr 1 (line 1..250) | 88 t_ntip 2 | 90 t_dug | 98 t_pot (doubles)
constexpr std::array kFtrans{
    text("t_nalog", 0, 8),       date("t_date", 8),            text("t_konto", 15, 7),
    text("t_opis", 22, 51),      text("t_kupdob_cd", 73, 7),   text("t_valuta", 80, 7),
    byte("t_rbr", 87),           text("t_ntip", 88, 2),        dbl("t_dug", 90),
    dbl("t_pot", 98),
};

// kupdob (file fkupdob): customer or supplier, 401 bytes. Texts only.
//     0 k_kupdob_cd 7 | 7 k_kupdob 31 | 38 k_racun 31 | 69 k_adr1 25
//    94 k_adr2 25 | 119 k_ime 25 | 144 k_prezime 25 | 169 k_tel 2 x 25
//   219 k_fax 25 | 244 k_zip 9 | 253 k_drzava 21 | 274 k_tlx 25
//   299 k_napomena 2 x 51
// The program never addresses the last four by offset; they follow the
// form's field order (postal code, country, telex, remark lines).
constexpr std::array kKupdob{
    text("k_kupdob_cd", 0, 7),   text("k_kupdob", 7, 31),      text("k_racun", 38, 31),
    text("k_adr1", 69, 25),      text("k_adr2", 94, 25),       text("k_ime", 119, 25),
    text("k_prezime", 144, 25),  text_array("k_tel", 169, 50, 2),
    text("k_fax", 219, 25),      text("k_zip", 244, 9),        text("k_drzava", 253, 21),
    text("k_tlx", 274, 25),      text_array("k_napomena", 299, 102, 2),
};

// osred: fixed asset card, 120 bytes.
//     0 os_osred 41 | 41 os_osred_cd 11 | 52 os_konto 7 | 59 os_date 7
//    66 os_inbr 21 | 87 1 alignment | 88 os_kol | 96 os_uk_dug
//   104 os_uk_pot | 112 os_uk_saldo (doubles)
constexpr std::array kOsred{
    text("os_osred", 0, 41),     text("os_osred_cd", 41, 11),  text("os_konto", 52, 7),
    date("os_date", 59),         text("os_inbr", 66, 21),      unused(87, 1),
    dbl("os_kol", 88),           dbl("os_uk_dug", 96),         dbl("os_uk_pot", 104),
    dbl("os_uk_saldo", 112),
};

// otrans: fixed-asset movement line, 100 bytes.
//     0 os_osred_cd 11 (code of the card) | 11 t_rbr 1 (line 1..50)
//    12 1 not used | 13 t_date 7 | 20 t_opis 31 | 51 1 alignment
//    52 t_ulaz | 60 t_izlaz | 68 8 not written (running quantity)
//    76 t_dug | 84 t_pot | 92 8 not written (running balance)
// The line number has no form field of its own; it is named t_rbr, as in
// the other line files.
constexpr std::array kOtrans{
    text("os_osred_cd", 0, 11),  byte("t_rbr", 11),            unused(12, 1),
    date("t_date", 13),          text("t_opis", 20, 31),       unused(51, 1),
    dbl("t_ulaz", 52),           dbl("t_izlaz", 60),           unused(68, 8),
    dbl("t_dug", 76),            dbl("t_pot", 84),             unused(92, 8),
};

// kamate: default-interest calculation header, 197 bytes. Texts only.
//     0 ka_firma 31 | 31 ka_tip 2 | 33 ka_br 8 ("%07ld") | 41 ka_date 7
//    48 ka_adr1 26 | 74 ka_adr2 26 | 100 ka_ziro 31 | 131 ka_rem 66
// The giro account comes before the remark, as on the form.
constexpr std::array kKamate{
    text("ka_firma", 0, 31),     text("ka_tip", 31, 2),        text("ka_br", 33, 8),
    date("ka_date", 41),         text("ka_adr1", 48, 26),      text("ka_adr2", 74, 26),
    text("ka_ziro", 100, 31),    text("ka_rem", 131, 66),
};

// ktrans: default-interest calculation line, 132 bytes.
//     0 ka_br 8 (of the calculation) | 8 ka_tip 2 | 10 7 not used
//    17 t_fbr 8 (invoice number, "%7s") | 25 t_rbr 1 (line 1..24)
//    26 t_dvo 7 | 33 t_dospjece 7 | 40 t_uplata 7 | 47 37 not used
//    84 t_br_dana | 92 t_osnovica | 100 t_iznos (doubles) | 108 24 not used
// The line number is named t_rbr, as in the other line files.
constexpr std::array kKtrans{
    text("ka_br", 0, 8),         text("ka_tip", 8, 2),         unused(10, 7),
    text("t_fbr", 17, 8),        byte("t_rbr", 25),            date("t_dvo", 26),
    date("t_dospjece", 33),      date("t_uplata", 40),         unused(47, 37),
    dbl("t_br_dana", 84),        dbl("t_osnovica", 92),        dbl("t_iznos", 100),
    unused(108, 24),
};

// The e-invoice data the eleven files never held, in files of this
// program's own (texts only, no gaps), each keyed to an old record.
//
// efirma: the firm itself, one record (ef_id "1"), 395 bytes.
//     0 ef_id 2 | 2 ef_oib 12 | 14 ef_pdv 15 (VAT number, HR + OIB)
//    29 ef_naziv 71 (legal name) | 100 ef_ulica 51 | 151 ef_grad 36
//   187 ef_zip 11 | 198 ef_drzava 3 (ISO 3166 code) | 201 ef_iban 35
//   236 ef_pdv_st 2 (D in the VAT system, N not) | 238 ef_oper 41
//   279 ef_oper_oib 12 | 291 ef_prostor 21 (business premises)
//   312 ef_uredaj 21 (device) | 333 ef_email 51 | 384 ef_odobr 11 (the
//   document types whose documents are approvals: credit notes)
constexpr std::array kEfirma{
    text("ef_id", 0, 2),         text("ef_oib", 2, 12),        text("ef_pdv", 14, 15),
    text("ef_naziv", 29, 71),    text("ef_ulica", 100, 51),    text("ef_grad", 151, 36),
    text("ef_zip", 187, 11),     text("ef_drzava", 198, 3),    text("ef_iban", 201, 35),
    text("ef_pdv_st", 236, 2),   text("ef_oper", 238, 41),     text("ef_oper_oib", 279, 12),
    text("ef_prostor", 291, 21), text("ef_uredaj", 312, 21),   text("ef_email", 333, 51),
    text("ef_odobr", 384, 11),
};

// epartner: a partner's e-invoice data, keyed by the card's code, 144 bytes.
//     0 ep_kupdob_cd 7 | 7 ep_oib 12 | 19 ep_pdv 15 | 34 ep_email 51
//    85 ep_shema 5 (electronic address scheme, 9934) | 90 ep_adresa 51
//   141 ep_drzava 3 (ISO 3166 code)
constexpr std::array kEpartner{
    text("ep_kupdob_cd", 0, 7),  text("ep_oib", 7, 12),        text("ep_pdv", 19, 15),
    text("ep_email", 34, 51),    text("ep_shema", 85, 5),      text("ep_adresa", 90, 51),
    text("ep_drzava", 141, 3),
};

// eartikl: an article's classification, keyed by the card's code, 24 bytes.
//     0 ea_artikl_cdl 11 | 11 ea_kpd 9 (KPD 2025, NN.NN.NN)
//    20 ea_jed 4 (UN/ECE Recommendation 20 unit code)
constexpr std::array kEartikl{
    text("ea_artikl_cdl", 0, 11), text("ea_kpd", 11, 9),      text("ea_jed", 20, 4),
};

// edokum: a document's e-invoice data, keyed by its type and number, 160 bytes.
//     0 ed_tip 2 | 2 ed_br 8 | 10 ed_vrijeme 9 (issue time HH:MM:SS)
//    19 ed_oper 41 | 60 ed_oper_oib 12 | 72 ed_model 5 (HR00 ...)
//    77 ed_poziv 23 (payment reference) | 100 ed_oib 12 (a received
//   invoice: the supplier's OIB) | 112 ed_broj 41 (its invoice number)
//   153 ed_izdan 7 (the date the e-invoice was first written: issued)
constexpr std::array kEdokum{
    text("ed_tip", 0, 2),        text("ed_br", 2, 8),          text("ed_vrijeme", 10, 9),
    text("ed_oper", 19, 41),     text("ed_oper_oib", 60, 12),  text("ed_model", 72, 5),
    text("ed_poziv", 77, 23),    text("ed_oib", 100, 12),      text("ed_broj", 112, 41),
    date("ed_izdan", 153),
};

// etarifa: the tax category of a tariff number, 143 bytes.
//     0 et_tbr 8 (the tariff number as "%.2f") | 8 et_kat 3 (S, Z, E, AE, O)
//    11 et_razlog 101 (exemption reason) | 112 et_vatex 31 (its VATEX code)
constexpr std::array kEtarifa{
    text("et_tbr", 0, 8),        text("et_kat", 8, 3),         text("et_razlog", 11, 101),
    text("et_vatex", 112, 31),
};

// Files of our own, beside the eleven of the old program (data they never
// held, keyed to their records):

// bankizv: a bank statement entry read into a journal voucher, 53 bytes.
//     0 b_ref 36 (the entry's account servicer reference, key 1)
//    36 b_ntip 2 | 38 b_nalog 8 (the voucher it went into) | 46 b_date 7
//   (the entry's booking date)
constexpr std::array kBankizv{
    text("b_ref", 0, 36),        text("b_ntip", 36, 2),        text("b_nalog", 38, 8),
    date("b_date", 46),
};

// euro: a year of the books converted from kuna to euro, 24 bytes.
//     0 e_year 5 ("2022", key 1) | 5 e_date 7 (the day of the run)
//    12 e_rate 12 (the rate used, "7.53450")
constexpr std::array kEuro{
    text("e_year", 0, 5),        date("e_date", 5),            text("e_rate", 12, 12),
};

// True when the table covers [0, length) in order without gaps or
// overlaps, numbers sit at even offsets, dates take 7 bytes, array fields
// split evenly, and named fields have names.
template <std::size_t N>
constexpr bool well_formed(const std::array<FieldDesc, N>& fields, std::uint16_t length) {
    std::uint32_t at = 0;
    for (const FieldDesc& f : fields) {
        if (f.offset != at || f.size == 0 || f.occurs == 0 || f.size % f.occurs != 0) return false;
        switch (f.type) {
        case F::Double: if (f.size != 8 || f.offset % 2 != 0) return false; break;
        case F::Int32: if (f.size != 4 || f.offset % 2 != 0) return false; break;
        case F::Int16: if (f.size != 2 || f.offset % 2 != 0) return false; break;
        case F::Byte: if (f.size != 1) return false; break;
        case F::Date: if (f.size != 7) return false; break;
        case F::Text: if (f.size / f.occurs < 2) return false; break;
        case F::Unused: break;
        }
        if ((f.type == F::Unused) != f.name.empty()) return false;
        at += f.size;
    }
    return at == length;
}

static_assert(well_formed(kSklad, 238));
static_assert(well_formed(kFaktur, 244));
static_assert(well_formed(kTrans, 176));
static_assert(well_formed(kFsklad, 140));
static_assert(well_formed(kNalog, 57));
static_assert(well_formed(kFtrans, 106));
static_assert(well_formed(kKupdob, 401));
static_assert(well_formed(kOsred, 120));
static_assert(well_formed(kOtrans, 100));
static_assert(well_formed(kKamate, 197));
static_assert(well_formed(kKtrans, 132));
static_assert(well_formed(kEfirma, 395));
static_assert(well_formed(kEpartner, 144));
static_assert(well_formed(kEartikl, 24));
static_assert(well_formed(kEdokum, 160));
static_assert(well_formed(kEtarifa, 143));
static_assert(well_formed(kBankizv, 53));
static_assert(well_formed(kEuro, 24));

template <std::size_t N>
constexpr RecordDesc record(std::string_view name, std::uint16_t length,
                            const std::array<FieldDesc, N>& fields) {
    return {name, length, fields.data(), N};
}

constexpr RecordDesc kRecords[] = {
    record("sklad", 238, kSklad),   record("faktur", 244, kFaktur),
    record("trans", 176, kTrans),   record("fsklad", 140, kFsklad),
    record("nalog", 57, kNalog),    record("ftrans", 106, kFtrans),
    record("kupdob", 401, kKupdob), record("osred", 120, kOsred),
    record("otrans", 100, kOtrans), record("kamate", 197, kKamate),
    record("ktrans", 132, kKtrans),
    record("efirma", 395, kEfirma), record("epartner", 144, kEpartner),
    record("eartikl", 24, kEartikl), record("edokum", 160, kEdokum),
    record("etarifa", 143, kEtarifa),
    record("bankizv", 53, kBankizv),
    record("euro", 24, kEuro),
};
constexpr std::size_t kRecordCount = sizeof kRecords / sizeof kRecords[0];

constexpr std::array<const RecordDesc*, kRecordCount> kRecordList = [] {
    std::array<const RecordDesc*, kRecordCount> list{};
    for (std::size_t i = 0; i < kRecordCount; ++i) list[i] = &kRecords[i];
    return list;
}();

}  // namespace

const FieldDesc* RecordDesc::find(std::string_view field) const {
    if (field.empty()) return nullptr;  // Unused entries have no name
    for (std::size_t i = 0; i < field_count; ++i)
        if (fields[i].name == field) return &fields[i];
    return nullptr;
}

const RecordDesc* find_record(std::string_view record_name) {
    for (const RecordDesc& r : kRecords)
        if (r.name == record_name) return &r;
    return nullptr;
}

const RecordDesc* const* all_records(std::size_t* count) {
    if (count) *count = kRecordCount;
    return kRecordList.data();
}

}  // namespace knjiga
