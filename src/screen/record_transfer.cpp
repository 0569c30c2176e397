// Record transfer by record name: the record descriptors of the store say
// where each named field lies in the record.
#include <cstdint>
#include <climits>
#include <cstring>
#include <string>

#include "screen/field_format.h"
#include "screen/screen.h"
#include "screen/screen_impl.h"
#include "store/records.h"

namespace knjiga {

namespace {

// Copies values between a raw record in memory and the named fields of the screen, in both
// directions, following the descriptor that find_record returns for the record name. Each
// direction walks the fields, splits a field's bytes evenly among its occurrences and converts one
// occurrence at a time; unnamed fields, unused ones and fields that would reach past the record
// are passed over. Numbers are assembled and taken apart byte by byte, low byte first, so the
// record layout does not depend on the byte order of the machine.
std::uint64_t read_le(const unsigned char* p, int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// Low byte first: 0x1234 with n = 2 is stored as 34 12. Negative values must already be cast to
// the unsigned type of the same width.
void write_le(unsigned char* p, int n, std::uint64_t v) {
    for (int i = 0; i < n; ++i) {
        p[i] = static_cast<unsigned char>(v & 0xff);
        v >>= 8;
    }
}

// The bit pattern is copied with memcpy, since reading the bytes through a double pointer would
// break the aliasing and alignment rules.
double read_double(const unsigned char* p) {
    std::uint64_t bits = read_le(p, 8);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

void write_double(unsigned char* p, double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    write_le(p, 8, bits);
}

// The text of a Text or Date occurrence: up to its NUL, never past its bytes.
std::string read_text(const unsigned char* p, std::size_t bytes) {
    // A text that fills all its bytes has no NUL, so the byte count also ends the scan.
    std::size_t n = 0;
    while (n < bytes && p[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

// A field's number as an integer of the record, held inside its range.
long long to_integer(const std::string& text, long long lo, long long hi) {
    // The range is checked before the cast, because converting a double outside the target range
    // is undefined. Fractions are cut toward zero: 12.9 gives 12; with the range 0 to 255, 300
    // gives 255 and -5 gives 0.
    double v = read_field_double(text);
    if (!(v >= static_cast<double>(lo))) return v > 0 ? hi : lo;  // also NaN
    if (v > static_cast<double>(hi)) return hi;
    return static_cast<long long>(v);
}

}  // namespace

void Screen::sm_record_to_form(const void* record, const std::string& record_name, int* length, int) {
    const RecordDesc* rd = find_record(record_name);
    // The length is set before the null check, so a caller can pass a null record just to learn
    // the size; an unknown name gives 0.
    if (length) *length = rd ? rd->length : 0;
    if (!rd || !record) return;
    const auto* base = static_cast<const unsigned char*>(record);
    for (std::size_t i = 0; i < rd->field_count; ++i) {
        const FieldDesc& fd = rd->fields[i];
        if (fd.name.empty() || fd.type == FieldType::Unused) continue;
        const std::string name(fd.name);
        int occs = fd.occurs ? fd.occurs : 1;
        // Bytes of one occurrence: size 40 with 5 occurrences gives 8, so occurrence 3 starts 16
        // bytes into the field.
        std::size_t one = fd.size / static_cast<std::size_t>(occs);
        if (one == 0 || static_cast<std::size_t>(fd.offset) + fd.size > rd->length) continue;
        for (int o = 1; o <= occs; ++o) {
            const unsigned char* p = base + fd.offset + one * static_cast<std::size_t>(o - 1);
            switch (fd.type) {
                case FieldType::Text:
                case FieldType::Date:
                    sm_field_put_occ(name, o, read_text(p, one));
                    break;
                case FieldType::Double:
                    if (one >= 8) sm_field_put_double(name, o, read_double(p));
                    break;
                case FieldType::Byte:
                    sm_field_put_occ(name, o, std::to_string(static_cast<unsigned>(p[0])));
                    break;
                case FieldType::Int16:
                    // The cast through int16_t brings the sign back: the bytes FE FF read as 65534
                    // and become -2.
                    if (one >= 2)
                        sm_field_put_occ(name, o, std::to_string(static_cast<std::int16_t>(read_le(p, 2))));
                    break;
                case FieldType::Int32:
                    if (one >= 4)
                        sm_field_put_occ(name, o, std::to_string(static_cast<std::int32_t>(read_le(p, 4))));
                    break;
                case FieldType::Unused:
                    break;
            }
        }
    }
}

void Screen::sm_wrecord(void* record, const std::string& record_name, int* length, int) {
    const RecordDesc* rd = find_record(record_name);
    if (length) *length = rd ? rd->length : 0;
    if (!rd || !record) return;
    auto* base = static_cast<unsigned char*>(record);
    FormRt* f = impl_->top();
    for (std::size_t i = 0; i < rd->field_count; ++i) {
        const FieldDesc& fd = rd->fields[i];
        if (fd.name.empty() || fd.type == FieldType::Unused) continue;
        const std::string name(fd.name);
        bool on_form = f && f->find(name) >= 0;
        // A name known neither to the top form nor to the store leaves its bytes in the record as
        // they were.
        if (!on_form && !impl_->store.has(name)) continue;
        int occs = fd.occurs ? fd.occurs : 1;
        std::size_t one = fd.size / static_cast<std::size_t>(occs);
        if (one == 0 || static_cast<std::size_t>(fd.offset) + fd.size > rd->length) continue;
        for (int o = 1; o <= occs; ++o) {
            unsigned char* p = base + fd.offset + one * static_cast<std::size_t>(o - 1);
            std::string text = impl_->get_text(name, o, nullptr);
            switch (fd.type) {
                case FieldType::Text:
                case FieldType::Date: {
                    // Clearing the whole occurrence first removes the tail of a longer old text
                    // and supplies the closing NUL.
                    std::memset(p, 0, one);
                    // One byte is kept for the NUL, so 8 bytes take at most 7 characters. The
                    // check for one == 0 above keeps this subtraction from wrapping.
                    std::size_t n = std::min(text.size(), one - 1);
                    std::memcpy(p, text.data(), n);
                    break;
                }
                case FieldType::Double:
                    if (one >= 8) write_double(p, read_field_double(text));
                    break;
                case FieldType::Byte:
                    p[0] = static_cast<unsigned char>(to_integer(text, 0, 255));
                    break;
                case FieldType::Int16:
                    // Held in range first, then cast: 40000 is stored as 32767, and -2 becomes
                    // 65534, stored as FE FF.
                    if (one >= 2) write_le(p, 2, static_cast<std::uint16_t>(to_integer(text, -32768, 32767)));
                    break;
                case FieldType::Int32:
                    if (one >= 4) write_le(p, 4, static_cast<std::uint32_t>(to_integer(text, INT32_MIN, INT32_MAX)));
                    break;
                case FieldType::Unused:
                    break;
            }
        }
    }
}

}  // namespace knjiga
