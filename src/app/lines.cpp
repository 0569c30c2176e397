/*
 * Moves a header's lines between an ISAM file, line records and the rows of a form table. The
 * constructor checks the declaration and works out how many key bytes the link fields take; read
 * and take_back both find their first line by that prefix through first_of. To rewrite a header's
 * lines, rows_from_form builds the records, take_back removes the stored ones and write adds the
 * new.
 */
#include "app/lines.h"

#include <cstring>
#include <stdexcept>

#include "app/context.h"
#include "app/record_form.h"
#include "screen/screen.h"
#include "store/isam.h"
#include "store/isam_codes.h"
#include "store/key_value.h"

namespace knjiga {

namespace {

[[noreturn]] void refuse(const LinesDef& def, const std::string& why) {
    throw std::invalid_argument("lines of " + def.record_name + ": " + why);
}

bool is_integer(FieldType t) { return t == FieldType::Byte || t == FieldType::Int16 || t == FieldType::Int32; }

// A header field into a line field of the same kind (texts cut to the
// line field).
void copy_field(const RecordBuffer& from, const std::string& from_field, RecordBuffer& to,
                const std::string& to_field) {
    const FieldDesc* f = from.desc().find(from_field);
    // A header field that does not exist is skipped silently and the line field keeps its value;
    // the constructor checks only the line side of each pair.
    if (f == nullptr) return;
    if (f->type == FieldType::Double)
        to.set_number(to_field, from.number(from_field));
    else if (is_integer(f->type))
        to.set_integer(to_field, from.integer(from_field));
    else
        to.set_text(to_field, from.text(from_field));
}

}  // namespace

LineSet::LineSet(AppContext& ctx, LinesDef def)
    : ctx_(ctx), def_(std::move(def)), desc_(find_record(def_.record_name)) {
    if (desc_ == nullptr) refuse(def_, "no such record");
    if (def_.file_pos < 0 || def_.file_pos >= static_cast<int>(ctx_.file_defs.size())) refuse(def_, "no such file");
    const FileDef& fd = ctx_.file_defs[static_cast<std::size_t>(def_.file_pos)];
    if (desc_->length < fd.reclen) refuse(def_, "record shorter than the records of " + fd.name);
    if (def_.capacity < 1 || def_.capacity > 255) refuse(def_, "capacity outside 1..255");
    const FieldDesc* number = desc_->find(def_.number_field);
    if (number == nullptr || !is_integer(number->type)) refuse(def_, "no line number field " + def_.number_field);
    if (desc_->find(def_.filled_by) == nullptr) refuse(def_, "no field " + def_.filled_by);
    for (const auto* list : {&def_.link, &def_.copied})
        for (const LinkField& l : *list) {
            if (desc_->find(l.line) == nullptr) refuse(def_, "no field " + l.line);
            owned_.push_back(l.line);
        }
    owned_.push_back(def_.number_field);

    // The key: the link fields' segments, then the line number's.
    if (def_.key < 1 || def_.key > static_cast<int>(fd.keys.size())) refuse(def_, "no such key");
    const KeyDef& kd = fd.keys[static_cast<std::size_t>(def_.key - 1)];
    std::size_t seg = 0;
    for (const LinkField& l : def_.link) {
        const FieldDesc* f = desc_->find(l.line);
        const std::size_t end = f->offset + f->size;
        bool covered = false;
        // A link field may span several key segments: each one starting inside its bytes adds its
        // length to the prefix. A field at offset 4 of size 8 takes segments starting at 4 to 11;
        // one starting at 12 ends the loop. seg is not reset between fields, so they must be
        // declared in key order.
        while (seg < kd.segments.size() && kd.segments[seg].offset >= f->offset && kd.segments[seg].offset < end) {
            prefix_len_ += kd.segments[seg].length;
            ++seg;
            covered = true;
        }
        if (!covered) refuse(def_, "key does not go on with " + l.line);
    }
    if (seg >= kd.segments.size() || kd.segments[seg].offset != number->offset)
        refuse(def_, "key does not go on with " + def_.number_field);
}

RecordBuffer LineSet::make_line() const { return RecordBuffer(desc_); }

int LineSet::file_no() const { return ctx_.file_defs[static_cast<std::size_t>(def_.file_pos)].file_no; }

void LineSet::fill_from_header(const RecordBuffer& header, int number, RecordBuffer& line) const {
    for (const auto* list : {&def_.link, &def_.copied})
        for (const LinkField& l : *list) copy_field(header, l.header, line, l.line);
    line.set_integer(def_.number_field, number);
}

// The first stored line of `header` into `line`: the ISAM code (101 none).
int LineSet::first_of(const RecordBuffer& header, RecordBuffer& line) {
    if (file_no() < 0) return kIsamBadNumber;
    RecordBuffer probe = make_line();
    // Number 0 lies below the numbers from 1 that rows get, so the search for a key not less than
    // the probe lands on the header's first line.
    fill_from_header(header, 0, probe);
    return ctx_.isam.isam_find_ge_prefix(file_no() + def_.key, probe.data(), line, prefix_len_);
}

int LineSet::read(const RecordBuffer& header, std::vector<RecordBuffer>* lines) {
    lines->clear();
    RecordBuffer line = make_line();
    int rc = first_of(header, line);
    while (rc == kIsamOk) {
        lines->push_back(line);
        rc = ctx_.isam.isam_next_in_set(file_no() + def_.key, line);
    }
    // Reaching the end of the set is the normal way out, also for a header without lines, which
    // gives an empty vector.
    return rc == kIsamEnd ? kIsamOk : rc;
}

int LineSet::show(const RecordBuffer& header) {
    Screen& s = ctx_.screen;
    // Cleared before any return, so an empty header or a failed read leaves no rows of an earlier
    // header on the form.
    clear_rows(s, *desc_, owned_);
    if (header.empty()) return 0;
    std::vector<RecordBuffer> lines;
    if (read(header, &lines) != kIsamOk) return -1;
    int row = 0;
    for (const RecordBuffer& line : lines) {
        if (row == def_.capacity) break;
        row_to_form(s, line, ++row, owned_);
    }
    return static_cast<int>(lines.size());
}

bool LineSet::filled(int row) const {
    std::string text;
    ctx_.screen.sm_field_get_occ(text, def_.filled_by, row);
    return text.find_first_not_of(' ') != std::string::npos;
}

int LineSet::unkeyed_row() const {
    Screen& s = ctx_.screen;
    const int rows = s.sm_max_occ(def_.filled_by);
    for (int row = 1; row <= rows; ++row) {
        if (filled(row)) continue;
        for (const std::string& f : def_.figures)
            if (s.sm_field_double(f, row) != 0.0) return row;
    }
    return 0;
}

int LineSet::rows_from_form(const RecordBuffer& header, std::vector<RecordBuffer>* lines) const {
    lines->clear();
    Screen& s = ctx_.screen;
    int held = s.sm_max_occ(def_.filled_by);
    if (held < def_.capacity) held = def_.capacity;
    int gap = 0;
    for (int row = 1; row <= held; ++row) {
        if (!filled(row)) {
            if (gap == 0) gap = row;
            continue;
        }
        // An empty row counts only once a filled one follows it: with rows 1, 2 and 4 filled the
        // result is 3, while trailing empty rows are fine. With capacity 10 and rows 1 to 11
        // filled it is 11.
        if (gap != 0 || row > def_.capacity) return gap != 0 ? gap : row;
        RecordBuffer line = make_line();
        form_row_to_record(s, row, line, owned_);
        fill_from_header(header, row, line);
        lines->push_back(std::move(line));
    }
    return 0;
}

int LineSet::take_back(const RecordBuffer& header, const LineEffect& effect) {
    RecordBuffer line = make_line();
    // The first remaining line each time: the set is not walked while its
    // records are deleted.
    for (;;) {
        int rc = first_of(header, line);
        if (rc == kIsamEnd) return kIsamOk;
        if (rc != kIsamOk) return rc;
        if (effect && (rc = effect(line, -1)) != kIsamOk) return rc;
        // The delete names only the file, so it relies on the position first_of left there; an
        // effect must not move that file to another record. The effect comes first, so when it
        // fails its line is still stored.
        if ((rc = ctx_.isam.isam_delete(file_no())) != kIsamOk) return rc;
    }
}

int LineSet::write(const std::vector<RecordBuffer>& lines, const LineEffect& effect) {
    for (const RecordBuffer& line : lines) {
        int rc = ctx_.isam.isam_add(file_no(), line);
        if (rc != kIsamOk) return rc;
        // A failure leaves the lines added so far in the file; undoing them is up to the caller's
        // transaction.
        if (effect && (rc = effect(line, +1)) != kIsamOk) return rc;
    }
    return kIsamOk;
}

}  // namespace knjiga
