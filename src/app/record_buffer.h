#pragma once
// One record buffer, addressed by field name through the record's
// descriptor table (store/records.h). Texts are written bounded to their
// field (cut to its characters, NUL-padded); reads stop at the NUL or the
// field's end. A field name the record does not have is a fault of the
// calling code: in debug and test builds (KNJIGA_CHECKED_FIELDS) it throws
// std::logic_error naming the record and the field; elsewhere it reads as
// empty and writes nothing.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "store/records.h"

namespace knjiga {

class RecordBuffer {
public:
    // A buffer of the record's length, every byte zero (no bytes for a null
    // descriptor).
    explicit RecordBuffer(const RecordDesc* desc);

    // The record's descriptor (an empty one when the record name was unknown).
    const RecordDesc& desc() const;
    unsigned char* data() { return bytes_.data(); }
    const unsigned char* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }

    void clear();  // every byte zero
    bool any_set() const;  // some byte is not zero: the buffer holds a record
    void copy_from(const RecordBuffer& other);  // same record type
    bool empty() const;  // every byte zero

    // Occurrence from 1 for array fields (k_tel, k_napomena).
    std::string text(std::string_view field, int occ = 1) const;
    void set_text(std::string_view field, std::string_view value, int occ = 1);
    double number(std::string_view field) const;  // Double fields; 0 otherwise
    void set_number(std::string_view field, double value);
    // Byte, Int16 and Int32 fields (little-endian); 0 otherwise. A value
    // outside the field's range is held at its nearest end.
    long integer(std::string_view field) const;
    void set_integer(std::string_view field, long value);

private:
    const FieldDesc* field(std::string_view name, int occ, std::size_t* at, std::size_t* len) const;
    const RecordDesc* desc_;
    std::vector<unsigned char> bytes_;
};

// A field of a record found once by name: its place and bytes (nothing
// for an unknown name), for loops that read the same fields of many
// records.
struct FieldSpan {
    std::size_t at = 0, len = 0;
};
FieldSpan field_span(const RecordBuffer& record, std::string_view name);
// The field's text up to its NUL (never past the field).
std::string_view text_of(const RecordBuffer& record, FieldSpan f);
// A Double field's value; 0 for a span of another size.
double number_of(const RecordBuffer& record, FieldSpan f);

}  // namespace knjiga
