/*
 * Keeps one record as a block of bytes and reaches its fields by name. The named getters and
 * setters go through field(), which turns a name and occurrence into an offset and length inside
 * the buffer; on null or an unfitting type they read as empty or write nothing. Loops over many
 * records call field_span once and then text_of or number_of, which skip the name look-up and
 * check only sizes and bounds.
 */
#include "app/record_buffer.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace knjiga {

RecordBuffer::RecordBuffer(const RecordDesc* desc) : desc_(desc), bytes_(desc ? desc->length : 0, 0) {}

const RecordDesc& RecordBuffer::desc() const {
    // Stands in for a missing descriptor, so that callers can walk the fields without a null test;
    // its field count of 0 ends such a loop at once.
    static constexpr RecordDesc kNone{"", 0, nullptr, 0};
    return desc_ != nullptr ? *desc_ : kNone;
}

void RecordBuffer::clear() { std::memset(bytes_.data(), 0, bytes_.size()); }

bool RecordBuffer::any_set() const {
    for (unsigned char b : bytes_)
        if (b != 0) return true;
    return false;
}

void RecordBuffer::copy_from(const RecordBuffer& other) {
    if (&other == this) return;
    // The shorter length bounds the copy; in a longer target the bytes past it keep their old
    // values.
    const std::size_t n = bytes_.size() < other.bytes_.size() ? bytes_.size() : other.bytes_.size();
    std::memcpy(bytes_.data(), other.bytes_.data(), n);
}

namespace {

// The field of that name; a name the record lacks is the caller's mistake.
const FieldDesc* find_field(const RecordDesc& desc, std::string_view name) {
    const FieldDesc* f = desc.find(name);
#ifdef KNJIGA_CHECKED_FIELDS
    if (f == nullptr && desc.field_count > 0)
        throw std::logic_error("record " + std::string(desc.name) + " has no field " + std::string(name));
#endif
    return f;
}

}  // namespace

const FieldDesc* RecordBuffer::field(std::string_view name, int occ, std::size_t* at, std::size_t* len) const {
    if (desc_ == nullptr) return nullptr;
    const FieldDesc* f = find_field(*desc_, name);
    if (f == nullptr) return nullptr;
    const int occurs = f->occurs ? f->occurs : 1;
    if (occ < 1 || occ > occurs) return nullptr;
    // 60 bytes with occurs 3 give 20 for each occurrence; occurrence 2 then starts 20 bytes after
    // the field's offset.
    const std::size_t one = f->size / static_cast<std::size_t>(occurs);
    *at = f->offset + one * static_cast<std::size_t>(occ - 1);
    *len = one;
    // Both outputs are already set here, so a caller must test the returned pointer before using
    // them.
    if (*at + *len > bytes_.size()) return nullptr;
    return f;
}

std::string RecordBuffer::text(std::string_view name, int occ) const {
    std::size_t at = 0, len = 0;
    const FieldDesc* f = field(name, occ, &at, &len);
    if (f == nullptr || (f->type != FieldType::Text && f->type != FieldType::Date)) return {};
    const char* p = reinterpret_cast<const char*>(bytes_.data() + at);
    // A field filled to its last byte has no NUL, so the length has to stop the scan too.
    std::size_t n = 0;
    while (n < len && p[n] != '\0') ++n;
    return std::string(p, n);
}

void RecordBuffer::set_text(std::string_view name, std::string_view value, int occ) {
    std::size_t at = 0, len = 0;
    const FieldDesc* f = field(name, occ, &at, &len);
    if (f == nullptr || (f->type != FieldType::Text && f->type != FieldType::Date) || len == 0) return;
    // Zeroing first removes the tail of a longer old text, so value must not be a view into this
    // same field. With len 5, "ABCDEFG" is stored as "ABCD" and a NUL.
    std::memset(bytes_.data() + at, 0, len);
    const std::size_t n = value.size() < len - 1 ? value.size() : len - 1;
    std::memcpy(bytes_.data() + at, value.data(), n);
}

double RecordBuffer::number(std::string_view name) const {
    std::size_t at = 0, len = 0;
    const FieldDesc* f = field(name, 1, &at, &len);
    if (f == nullptr || f->type != FieldType::Double || len != sizeof(double)) return 0.0;
    double v = 0.0;
    std::memcpy(&v, bytes_.data() + at, sizeof v);
    return v;
}

void RecordBuffer::set_number(std::string_view name, double value) {
    std::size_t at = 0, len = 0;
    const FieldDesc* f = field(name, 1, &at, &len);
    if (f == nullptr || f->type != FieldType::Double || len != sizeof(double)) return;
    std::memcpy(bytes_.data() + at, &value, sizeof value);
}

bool RecordBuffer::empty() const {
    for (unsigned char b : bytes_)
        if (b != 0) return false;
    return true;
}

long RecordBuffer::integer(std::string_view name) const {
    std::size_t at = 0, len = 0;
    const FieldDesc* f = field(name, 1, &at, &len);
    if (f == nullptr) return 0;
    const unsigned char* p = bytes_.data() + at;
    switch (f->type) {
        case FieldType::Byte: return p[0];
        // Low byte first: the bytes FE FF make 0xFFFE, which the cast turns into -2.
        case FieldType::Int16: return static_cast<std::int16_t>(p[0] | p[1] << 8);
        case FieldType::Int32:
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                             static_cast<std::uint32_t>(p[2]) << 16 |
                                             static_cast<std::uint32_t>(p[3]) << 24);
        default: return 0;
    }
}

void RecordBuffer::set_integer(std::string_view name, long value) {
    std::size_t at = 0, len = 0;
    const FieldDesc* f = field(name, 1, &at, &len);
    if (f == nullptr) return;
    long lo = 0, hi = 0;
    std::size_t n = 0;
    switch (f->type) {
        case FieldType::Byte: lo = 0; hi = 255; n = 1; break;
        case FieldType::Int16: lo = INT16_MIN; hi = INT16_MAX; n = 2; break;
        case FieldType::Int32: lo = INT32_MIN; hi = INT32_MAX; n = 4; break;
        default: return;
    }
    if (len < n) return;
    // A Byte field given 300 stores 255, and given -5 stores 0.
    const long v = value < lo ? lo : value > hi ? hi : value;
    auto u = static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
    for (std::size_t i = 0; i < n; ++i, u >>= 8) bytes_[at + i] = static_cast<unsigned char>(u & 0xff);
}

FieldSpan field_span(const RecordBuffer& record, std::string_view name) {
    const FieldDesc* f = find_field(record.desc(), name);
    if (f == nullptr) return {};
    // For an array field this spans all its occurrences together, not the first one.
    return {f->offset, f->size};
}

std::string_view text_of(const RecordBuffer& record, FieldSpan f) {
    // The view returned below points into the record's own bytes: it holds only while the buffer
    // lives and is not changed.
    if (f.at + f.len > record.size()) return {};
    const char* p = reinterpret_cast<const char*>(record.data() + f.at);
    std::size_t n = 0;
    while (n < f.len && p[n] != '\0') ++n;
    return {p, n};
}

double number_of(const RecordBuffer& record, FieldSpan f) {
    double v = 0;
    if (f.len == sizeof v && f.at + f.len <= record.size()) std::memcpy(&v, record.data() + f.at, sizeof v);
    return v;
}

}  // namespace knjiga
