// The file definitions, built from the record descriptor tables, and the
// choice of a search key.
#include "store/file_defs.h"

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "store/isam.h"
#include "store/records.h"

namespace knjiga {
namespace {

// One field of a key: the whole field (a date as year, month, day), stored
// as it is or upper case.
struct KeyField {
    std::string_view field;
    bool upper = false;
};

// One key of a file in the tables below. The list refers to an array that lives until the end of
// the full expression it is written in, so a KeyLayout must not be kept after its make_def call
// returns.
struct KeyLayout {
    bool dup;
    std::initializer_list<KeyField> fields;
};

// Goes into KeySegment::mode, so it must stay the value filedef.h gives there for upper case.
constexpr std::uint8_t kModeUpper = 2;
// Added to a dup key's length in make_def and taken off again in pick_search_key; both have to
// mean the same trailing bytes.
constexpr std::uint16_t kPositionBytes = 4;

// Appends the segments of one field. A missing field or one that cannot be
// part of a key is a fault in the tables below, found by the tests.
void add_segments(KeyDef& key, const RecordDesc& rec, const KeyField& kf) {
    const FieldDesc* f = rec.find(kf.field);
    if (!f)
        throw std::logic_error("key field " + std::string(kf.field) + " not in record " +
                               std::string(rec.name));
    const std::uint8_t mode = kf.upper ? kModeUpper : 0;
    switch (f->type) {
    case FieldType::Date:  // "ddmmyy": year at +4, month at +2, day at +0
        // Key bytes are compared from the left, so the year has to come first for keys to run in
        // date order. A date field at offset 10 gives segments at 14, 12 and 10, two bytes each.
        for (std::uint16_t part : {4, 2, 0})
            key.segments.push_back({static_cast<std::uint16_t>(f->offset + part), 2, mode});
        break;
    case FieldType::Text:
        // A segment is one run of bytes described by a single offset and length, so a field with
        // more than one element is refused.
        if (f->occurs != 1) throw std::logic_error("array field in a key: " + std::string(kf.field));
        key.segments.push_back({f->offset, f->chars(), mode});
        break;
    case FieldType::Byte:
    case FieldType::Int16:
    case FieldType::Int32:
        // The number's bytes go in as the record holds them. Leave upper unset for such a field in
        // the tables, since mode 2 would alter bytes that happen to equal a lower-case letter.
        key.segments.push_back({f->offset, f->size, mode});
        break;
    case FieldType::Double:
    case FieldType::Unused:
        throw std::logic_error("field cannot be a key segment: " + std::string(kf.field));
    }
}

// Builds one definition from a record descriptor found by name. File and record names are separate
// arguments because they can differ: fkupdob holds kupdob records. An unknown record or field
// throws, so a wrong table entry stops the whole build. file_no keeps its default of -1 until the
// file is opened.
FileDef make_def(std::string_view file, std::string_view record_name,
                 std::initializer_list<KeyLayout> keys) {
    const RecordDesc* rec = find_record(record_name);
    if (!rec) throw std::logic_error("no record " + std::string(record_name));
    FileDef def;
    def.name = std::string(file);
    def.reclen = rec->length;
    for (const KeyLayout& layout : keys) {
        KeyDef key;
        key.dup = layout.dup;
        for (const KeyField& kf : layout.fields) add_segments(key, *rec, kf);
        // Example: a dup key made of one date field is 4 + 2 + 2 + 2 = 10 bytes long, while the
        // same key without duplicates is 6.
        std::uint16_t len = layout.dup ? kPositionBytes : 0;
        for (const KeySegment& s : key.segments) len = static_cast<std::uint16_t>(len + s.length);
        key.length = len;
        def.keys.push_back(std::move(key));
    }
    return def;
}

constexpr bool kDup = true;
constexpr bool kUnique = false;
constexpr bool U = true;  // segment stored upper case

}  // namespace

// Callers index the result by FilePos, so the calls must stay in the order of that enum. Adding a
// file or a key also means changing FilePos and kIsamFileNumbers, which is 18 files plus 39 keys.
std::vector<FileDef> make_file_defs() {
    std::vector<FileDef> defs;
    defs.reserve(kFileCount);
    // The place of a key in its list sets its number: the first is key 1, with number file_no + 1.
    // Reordering a list renumbers the keys and changes which one pick_search_key prefers.
    defs.push_back(make_def("sklad", "sklad", {
        {kUnique, {{"s_artikl", U}}},
        {kUnique, {{"s_artikl_cdl"}}},
    }));
    defs.push_back(make_def("faktur", "faktur", {
        {kDup, {{"f_tip"}, {"f_firma", U}}},
        {kDup, {{"f_tip"}, {"f_date"}}},
        {kUnique, {{"f_tip"}, {"f_br"}}},
    }));
    defs.push_back(make_def("trans", "trans", {
        {kDup, {{"t_tip"}, {"t_br"}, {"t_rbr"}}},
        {kDup, {{"t_tip"}, {"t_artikl", U}}},
        {kDup, {{"t_tip"}, {"t_firma", U}, {"t_artikl", U}}},
    }));
    defs.push_back(make_def("fsklad", "fsklad", {
        {kUnique, {{"s_konto"}}},
        {kDup, {{"s_naziv", U}}},
    }));
    defs.push_back(make_def("nalog", "nalog", {
        {kUnique, {{"n_tip"}, {"n_nalog"}}},
        {kDup, {{"n_date"}}},
        {kDup, {{"n_date"}, {"n_nalog"}}},
    }));
    defs.push_back(make_def("ftrans", "ftrans", {
        {kUnique, {{"t_ntip"}, {"t_nalog"}, {"t_rbr"}}},
        {kDup, {{"t_date"}, {"t_nalog"}, {"t_rbr"}}},
        {kDup, {{"t_konto"}, {"t_date"}, {"t_nalog"}, {"t_rbr"}}},
        {kDup, {{"t_konto"}, {"t_kupdob_cd"}, {"t_date"}, {"t_nalog"}, {"t_rbr"}}},
    }));
    defs.push_back(make_def("fkupdob", "kupdob", {
        {kUnique, {{"k_kupdob_cd"}}},
        {kDup, {{"k_kupdob", U}}},
        {kDup, {{"k_prezime", U}}},
        {kDup, {{"k_adr2", U}, {"k_kupdob", U}}},
    }));
    // The third key can be unique because it ends with os_osred_cd, which key 2 already keeps
    // unique by itself.
    defs.push_back(make_def("osred", "osred", {
        {kUnique, {{"os_osred", U}}},
        {kUnique, {{"os_osred_cd"}}},
        {kUnique, {{"os_konto"}, {"os_date"}, {"os_osred_cd"}}},
    }));
    defs.push_back(make_def("otrans", "otrans", {
        {kUnique, {{"os_osred_cd"}, {"t_rbr"}}},
    }));
    defs.push_back(make_def("kamate", "kamate", {
        {kDup, {{"ka_firma", U}}},
        {kUnique, {{"ka_br"}}},
    }));
    // The second key contains both fields of the first, ka_br and t_rbr, so it is unique whenever
    // the first is.
    defs.push_back(make_def("ktrans", "ktrans", {
        {kUnique, {{"ka_br"}, {"t_rbr"}}},
        {kUnique, {{"ka_tip"}, {"t_fbr"}, {"ka_br"}, {"t_rbr"}}},
    }));
    defs.push_back(make_def("efirma", "efirma", {
        {kUnique, {{"ef_id"}}},
    }));
    defs.push_back(make_def("epartner", "epartner", {
        {kUnique, {{"ep_kupdob_cd"}}},
        {kDup, {{"ep_oib"}}},
    }));
    defs.push_back(make_def("eartikl", "eartikl", {
        {kUnique, {{"ea_artikl_cdl"}}},
        {kDup, {{"ea_kpd"}}},
    }));
    defs.push_back(make_def("edokum", "edokum", {
        {kUnique, {{"ed_tip"}, {"ed_br"}}},
        {kDup, {{"ed_oib"}, {"ed_broj"}}},
    }));
    defs.push_back(make_def("etarifa", "etarifa", {
        {kUnique, {{"et_tbr"}}},
    }));
    defs.push_back(make_def("bankizv", "bankizv", {
        {kUnique, {{"b_ref"}}},
    }));
    defs.push_back(make_def("euro", "euro", {
        {kUnique, {{"e_year"}}},
    }));
    return defs;
}

// Each key built here overwrites key_buf, so when the data file number is returned the buffer
// holds the last key tried and is not a value to search with.
int pick_search_key(Isam& isam, const std::vector<FileDef>& defs, int pos, const void* record,
                    void* key_buf, int /*zero*/, int choice, int minimum) {
    if (pos < 0 || static_cast<std::size_t>(pos) >= defs.size() || !record || !key_buf)
        return kSearchKeyFailed;
    const FileDef& def = defs[static_cast<std::size_t>(pos)];
    // An unopened file has file_no -1, and -1 + k would be the valid number of something else.
    if (def.file_no < 0) return kSearchKeyFailed;
    const int nkeys = static_cast<int>(def.keys.size());

    if (choice > 0) {
        if (choice > nkeys) return 0;
        return isam.isam_make_key(def.file_no + choice, record, key_buf, 0, 0);
    }

    // Looks at the caller's buffer itself, so it shows the value of whichever key was built last.
    const auto* value = static_cast<const unsigned char*>(key_buf);
    for (int k = 1; k <= nkeys; ++k) {
        const KeyDef& key = def.keys[static_cast<std::size_t>(k - 1)];
        const int len = isam.isam_make_key(def.file_no + k, record, key_buf, 0, 0);
        if (len <= 0) return kSearchKeyFailed;
        // Only the segments count, never the record position of a dup key.
        const int significant = key.dup ? len - kPositionBytes : len;
        // Example with minimum 1: the value 31 00 00 00 has used 1 and is passed over, while 31 00
        // 41 00 has used 3 and is chosen. Blanks are nonzero and count as filled.
        int used = 0;  // bytes up to and including the last nonzero one
        for (int i = significant; i > 0; --i)
            if (value[i - 1] != 0) {
                used = i;
                break;
            }
        // The first key that qualifies wins, even if a later one has more of its bytes filled.
        if (used > minimum) return def.file_no + k;
    }
    return def.file_no;
}

}  // namespace knjiga
