#pragma once
// Record layouts: one descriptor table per record of the eleven data files
// and of the program's own files beside them (the e-invoice data).
// This is the one source of truth for field offsets and record lengths: the
// file definitions build their key segments from it and the screen layer
// transfers records to and from forms by record name through it.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace knjiga {

enum class FieldType : std::uint8_t {
    Text,    // n characters + NUL terminator (size = n + 1)
    Date,    // "ddmmyy" + NUL (size 7)
    Double,  // 8-byte IEEE double, little-endian, even offset
    Byte,    // one byte holding a small number (line number and the like)
    Int16,   // 2-byte little-endian integer, even offset
    Int32,   // 4-byte little-endian integer, even offset
    Unused,  // filler: alignment gap or an area the program does not read
};

struct FieldDesc {
    std::string_view name;    // field name as on the forms ("s_artikl"); empty for Unused
    std::uint16_t offset;     // from the start of the record
    std::uint16_t size;       // bytes taken in the record (all occurrences)
    FieldType type;
    std::uint16_t occurs = 1; // occurrences of an array field (k_tel: 2 x 25
                              // bytes); one occurrence takes size / occurs

    // Characters a Text or Date occurrence holds (its bytes less the NUL);
    // the byte count for the other types.
    constexpr std::uint16_t chars() const {
        const std::uint16_t one = static_cast<std::uint16_t>(size / (occurs ? occurs : 1));
        return (type == FieldType::Text || type == FieldType::Date) ? static_cast<std::uint16_t>(one - 1) : one;
    }
};

struct RecordDesc {
    std::string_view name;        // record name ("sklad", "kupdob", ...)
    std::uint16_t length;         // record length in bytes
    const FieldDesc* fields;      // in record order, covering every byte
    std::size_t field_count;

    // The field of that name, or nullptr.
    const FieldDesc* find(std::string_view field) const;
};

// The record descriptor of that record name, or nullptr when there is none.
// Record names are the file names except fkupdob, whose record is "kupdob".
const RecordDesc* find_record(std::string_view record_name);

// Every record, in file definition order: the eleven old ones (sklad,
// faktur, trans, fsklad, nalog, ftrans, kupdob, osred, otrans, kamate,
// ktrans), then efirma, epartner, eartikl, edokum, etarifa, bankizv, euro.
const RecordDesc* const* all_records(std::size_t* count);

}  // namespace knjiga
