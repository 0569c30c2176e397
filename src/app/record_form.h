#pragma once
// Moving records between a record buffer and the current form, by the
// record's descriptor table (store/records.h): every named field of the
// record goes to the form field of the same name, or, when the current
// form lacks it, to the screen layer's store of named values.
//
//   text, date   up to its NUL (never past its bytes); back: cut to the
//                field's characters and NUL-filled. An account field
//                (app/account_fields.h) shows an IBAN in groups of four
//                and takes it back without blanks
//   double       through the form field's currency format; back: read as a
//                number ("1,003.25" is 1003.25)
//   byte, int16, int32   as decimal text; back: held inside the type's range
//
// A record field that is neither on the form nor in the store keeps its
// bytes when the form is read back.
//
// A table row: the fields of a line record (trans, ftrans, otrans, ktrans)
// are arrays on the form; row r of the table is occurrence r of each of
// them. Fields named in `skip` are left alone both ways (the link and the
// header fields a line record shares with its header's form).
#include <span>
#include <string>

#include "app/record_buffer.h"

namespace knjiga {

class Screen;  // screen/screen.h

// The whole record to the form; array fields of the record (k_tel) to the
// occurrences of the form's array. Returns the record's length, 0 when the
// buffer has no record descriptor (nothing is copied).
int record_to_form(Screen& screen, const RecordBuffer& record);
// The form back into the whole record. Returns the record's length, or 0.
int form_to_record(Screen& screen, RecordBuffer& record);

// Row `row` (from 1) of the form's table to and from a line record. Only
// single fields of the record take part.
void row_to_form(Screen& screen, const RecordBuffer& line, int row, std::span<const std::string> skip = {});
void form_row_to_record(Screen& screen, int row, RecordBuffer& line, std::span<const std::string> skip = {});
// Empties the form's arrays of the line record's fields (not in `skip`),
// with the arrays scrolled with them, back at their first row.
void clear_rows(Screen& screen, const RecordDesc& line, std::span<const std::string> skip = {});

}  // namespace knjiga
