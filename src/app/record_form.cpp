/*
 * Copies field values between a record's bytes and the screen, driven by the descriptor table.
 * each_field picks the usable fields, each_occurrence adds the walk over array fields for whole
 * records, and put_occurrence and get_occurrence convert a single value in either direction. The
 * row functions use each_field directly, because there the form's occurrence is the table row and
 * the record holds one value. Numbers are put together byte by byte, low byte first, whatever the
 * machine's own order.
 */
#include "app/record_form.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "app/account_fields.h"
#include "screen/screen.h"

namespace knjiga {

namespace {

// Starts from the last byte, the highest one: 34 12 gives 0x12 and then 0x1234.
std::uint64_t read_le(const unsigned char* p, std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = n; i-- > 0;) v = v << 8 | p[i];
    return v;
}

void write_le(unsigned char* p, std::size_t n, std::uint64_t v) {
    for (std::size_t i = 0; i < n; ++i, v >>= 8) p[i] = static_cast<unsigned char>(v & 0xff);
}

bool skipped(std::span<const std::string> skip, std::string_view name) {
    return std::find(skip.begin(), skip.end(), name) != skip.end();
}

// A form number as an integer of the record, held inside its range.
long long to_integer(double v, long long lo, long long hi) {
    // Written as a negated comparison because NaN fails every comparison and so lands here, giving
    // lo.
    if (!(v >= static_cast<double>(lo))) return v > 0 ? hi : lo;  // also NaN
    if (v > static_cast<double>(hi)) return hi;
    // The fraction is dropped towards zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<long long>(v);
}

// One occurrence of a record field: bytes [p, p + one).
void put_occurrence(Screen& s, const FieldDesc& fd, const std::string& name, int form_occ, const unsigned char* p,
                    std::size_t one) {
    switch (fd.type) {
        case FieldType::Text:
        case FieldType::Date: {
            std::size_t n = 0;
            while (n < one && p[n] != 0) ++n;
            const std::string_view stored(reinterpret_cast<const char*>(p), n);
            s.sm_field_put_occ(name, form_occ, is_account_field(name) ? account_shown(stored) : std::string(stored));
            break;
        }
        case FieldType::Double:
            // A descriptor size too small for the type leaves the form field as it is, here and
            // for the integers below.
            if (one >= 8) {
                const std::uint64_t bits = read_le(p, 8);
                double d;
                std::memcpy(&d, &bits, sizeof d);
                s.sm_field_put_double(name, form_occ, d);
            }
            break;
        case FieldType::Byte:
            s.sm_field_put_occ(name, form_occ, std::to_string(static_cast<unsigned>(p[0])));
            break;
        case FieldType::Int16:
            // The cast to a signed type brings the sign back: FF FF is read as 65535 and shown as
            // "-1".
            if (one >= 2) s.sm_field_put_occ(name, form_occ, std::to_string(static_cast<std::int16_t>(read_le(p, 2))));
            break;
        case FieldType::Int32:
            if (one >= 4) s.sm_field_put_occ(name, form_occ, std::to_string(static_cast<std::int32_t>(read_le(p, 4))));
            break;
        // each_field has already left these out.
        case FieldType::Unused:
            break;
    }
}

void get_occurrence(Screen& s, const FieldDesc& fd, const std::string& name, int form_occ, unsigned char* p,
                    std::size_t one) {
    std::string text;
    if (s.sm_field_get_occ(text, name, form_occ) < 0) return;  // neither on the form nor in the store
    switch (fd.type) {
        case FieldType::Text:
        case FieldType::Date: {
            // The grouping blanks go before the cut below; a 21-character IBAN in groups of four
            // carries 5 of them, which would push its end out of a field sized for the bare
            // number.
            if (is_account_field(name)) text = account_stored(text);
            std::memset(p, 0, one);
            // One byte stays for the NUL. The subtraction cannot wrap, since each_field passes
            // over fields whose occurrence has no bytes.
            std::memcpy(p, text.data(), std::min(text.size(), one - 1));
            break;
        }
        case FieldType::Double:
            if (one >= 8) {
                const double d = s.sm_field_double(name, form_occ);
                std::uint64_t bits;
                std::memcpy(&bits, &d, sizeof bits);
                write_le(p, 8, bits);
            }
            break;
        case FieldType::Byte:
            // Held in range before narrowing, so 300 becomes 255 and not its low byte, 44.
            p[0] = static_cast<unsigned char>(to_integer(s.sm_field_double(name, form_occ), 0, 255));
            break;
        case FieldType::Int16:
            if (one >= 2)
                write_le(p, 2, static_cast<std::uint16_t>(to_integer(s.sm_field_double(name, form_occ), INT16_MIN, INT16_MAX)));
            break;
        case FieldType::Int32:
            if (one >= 4)
                write_le(p, 4, static_cast<std::uint32_t>(to_integer(s.sm_field_double(name, form_occ), INT32_MIN, INT32_MAX)));
            break;
        case FieldType::Unused:
            break;
    }
}

// Calls f(field, name, occurrences, bytes of one) for every named field that
// lies inside the record.
template <class F>
void each_field(const RecordDesc& rd, std::size_t size, F&& f) {
    // A buffer shorter than its descriptor is not walked at all, so the callbacks may use each
    // field's bytes without a check of their own.
    if (size < rd.length) return;
    for (std::size_t i = 0; i < rd.field_count; ++i) {
        const FieldDesc& fd = rd.fields[i];
        if (fd.name.empty() || fd.type == FieldType::Unused) continue;
        const int occs = fd.occurs ? fd.occurs : 1;
        const std::size_t one = fd.size / static_cast<std::size_t>(occs);
        // Passes over a field that would reach past the record's end, and one with more
        // occurrences than bytes.
        if (one == 0 || static_cast<std::size_t>(fd.offset) + fd.size > rd.length) continue;
        f(fd, std::string(fd.name), occs, one);
    }
}

// Every occurrence of every field of the whole record: f(field, name,
// occurrence, its bytes, their count). Returns the record's length, or 0
// for a buffer without a record.
template <class Record, class F>
int each_occurrence(Record& record, F&& f) {
    const RecordDesc& rd = record.desc();
    if (rd.field_count == 0 || record.size() < rd.length) return 0;
    each_field(rd, record.size(), [&](const FieldDesc& fd, const std::string& name, int occs, std::size_t one) {
        // With an offset of 100 and 15 bytes each, occurrence 3 starts at 130.
        for (int o = 1; o <= occs; ++o) f(fd, name, o, record.data() + fd.offset + one * static_cast<std::size_t>(o - 1), one);
    });
    return rd.length;
}

}  // namespace

int record_to_form(Screen& screen, const RecordBuffer& record) {
    return each_occurrence(record, [&](const FieldDesc& fd, const std::string& name, int o, const unsigned char* p,
                                       std::size_t one) { put_occurrence(screen, fd, name, o, p, one); });
}

int form_to_record(Screen& screen, RecordBuffer& record) {
    return each_occurrence(record, [&](const FieldDesc& fd, const std::string& name, int o, unsigned char* p,
                                       std::size_t one) { get_occurrence(screen, fd, name, o, p, one); });
}

void row_to_form(Screen& screen, const RecordBuffer& line, int row, std::span<const std::string> skip) {
    if (row < 1) return;
    each_field(line.desc(), line.size(), [&](const FieldDesc& fd, const std::string& name, int occs, std::size_t one) {
        // The row takes the place of the occurrence on the form, which leaves no index for a field
        // that is itself an array in the record.
        if (occs == 1 && !skipped(skip, name)) put_occurrence(screen, fd, name, row, line.data() + fd.offset, one);
    });
}

void form_row_to_record(Screen& screen, int row, RecordBuffer& line, std::span<const std::string> skip) {
    if (row < 1) return;
    each_field(line.desc(), line.size(), [&](const FieldDesc& fd, const std::string& name, int occs, std::size_t one) {
        if (occs == 1 && !skipped(skip, name)) get_occurrence(screen, fd, name, row, line.data() + fd.offset, one);
    });
}

void clear_rows(Screen& screen, const RecordDesc& line, std::span<const std::string> skip) {
    // Only names and layout are needed, so the descriptor's own length stands for a buffer size
    // and passes the length test.
    each_field(line, line.length, [&](const FieldDesc&, const std::string& name, int occs, std::size_t) {
        if (occs == 1 && !skipped(skip, name)) screen.sm_field_clear(name);
    });
}

}  // namespace knjiga
