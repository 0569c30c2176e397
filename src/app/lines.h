#pragma once
// The lines of a header-and-lines register (documents, vouchers, fixed
// assets, interest calculations): records of a second file whose key
// begins with the header's key fields, then the line number.
//
// LinesDef declares that shape; LineSet is the one piece that moves the
// lines: stored lines into the form's table, the table's rows into line
// records, and the stored lines of a header taken back and written anew.
// The register pattern (app/register.h) drives it; a register states only
// its LinesDef and, where lines move other files, Register::apply_line.
//
// Rows. Row r of the form's table is occurrence r of every array named
// like a field of the line record (app/record_form.h). A row is filled when
// the occurrence of `filled_by` holds anything but blanks; its line number
// is r. Rows that are not filled are not lines: what else they hold is not
// stored.
#include <functional>
#include <string>
#include <vector>

#include "app/record_buffer.h"

namespace knjiga {

struct AppContext;

// A header field and the line field that receives it.
struct LinkField {
    std::string header;
    std::string line;
};

struct LinesDef {
    int file_pos = -1;            // the line file (FilePos); -1: no lines
    std::string record_name;      // record of the line file ("trans")
    std::vector<LinkField> link;  // header field -> line field, the line
                                  // key's prefix, in key order
    std::string number_field = "t_rbr";  // the line number, 1..capacity
    int capacity = 0;             // lines a header holds (rows of the table)
    std::string filled_by;        // line field whose form array marks a row filled
    std::vector<LinkField> copied;  // further header fields each line repeats
    int key = 1;                  // line file key: the link fields, then number_field
    // Form arrays of figures a row may hold only beside its `filled_by`
    // field (a quantity, an amount): a row with one of them nonzero and
    // `filled_by` blank would lose them, so the save refuses it with
    // msg_unkeyed_row (%d: the row), the cursor on that row's `filled_by`
    // (Register::unkeyed_row_refused).
    std::vector<std::string> figures;
    std::string msg_unkeyed_row;

    bool present() const { return file_pos >= 0; }
};

// Side effect of one line on other files: sign +1 when the line is
// written, -1 when it is taken back. Returns 0 or an ISAM code.
using LineEffect = std::function<int(const RecordBuffer& line, int sign)>;

class LineSet {
public:
    // Checks the declaration against the record and file definitions:
    // std::invalid_argument (naming the mistake) when the record is unknown
    // or shorter than the file's records, a named field is missing, the
    // capacity is not 1..255, or the key does not begin with the link
    // fields followed by the line number. Touches no file.
    LineSet(AppContext& ctx, LinesDef def);
    LineSet(const LineSet&) = delete;
    LineSet& operator=(const LineSet&) = delete;

    const LinesDef& def() const { return def_; }
    // An empty line record.
    RecordBuffer make_line() const;
    // The line fields the header fills (link, copied, line number): never
    // moved between the table and the line records.
    const std::vector<std::string>& header_owned() const { return owned_; }

    // --- the form ---------------------------------------------------------
    // Empties the table and fills rows 1, 2, ... with the stored lines of
    // `header` (an empty header: the table stays empty). Returns the number
    // of stored lines (also those beyond the capacity, which are not
    // shown), or -1 when they could not be read.
    int show(const RecordBuffer& header);
    // The filled rows of the table as line records of `header`, in row
    // order. Returns 0, or the first row that breaks the rules: an empty
    // row before a filled one, or a filled row past the capacity.
    int rows_from_form(const RecordBuffer& header, std::vector<RecordBuffer>* lines) const;

    // The first row of the table whose `filled_by` is blank while one of
    // the declared figures is nonzero; 0 when there is none.
    int unkeyed_row() const;

    // --- the file (inside the caller's transaction) ----------------------------
    // The stored lines of `header` in key order. Returns 0 or an ISAM code.
    int read(const RecordBuffer& header, std::vector<RecordBuffer>* lines);
    // Every stored line of `header`: effect(line, -1), then the line is
    // deleted. Stops at the first failure and returns its code; 0.
    int take_back(const RecordBuffer& header, const LineEffect& effect);
    // Adds each line, then effect(line, +1). Stops at the first failure and
    // returns its code; 0.
    int write(const std::vector<RecordBuffer>& lines, const LineEffect& effect);

    // The line fields of `header` filled in: link, copied, line number.
    void fill_from_header(const RecordBuffer& header, int number, RecordBuffer& line) const;

private:
    bool filled(int row) const;
    int file_no() const;
    int first_of(const RecordBuffer& header, RecordBuffer& line);

    AppContext& ctx_;
    LinesDef def_;
    const RecordDesc* desc_ = nullptr;
    std::vector<std::string> owned_;
    int prefix_len_ = 0;  // key bytes of the link fields
};

}  // namespace knjiga
