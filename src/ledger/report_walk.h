#pragma once
// Small pieces the ledger's reports and its control run share: reading the
// chart and the postings by key, and printing numbers with a decimal point
// whatever the user's locale.
#include <clocale>
#include <cmath>
#include <locale.h>
#include <string>
#include <string_view>
#include <vector>

#include "app/record_buffer.h"

namespace knjiga {

class Isam;

// While it lives, printf-style formatting on this thread uses the C
// locale (a decimal point), so that "%12.2lf" prints as the reports show
// it also under hr_HR.UTF-8.
class CNumbers {
public:
    CNumbers() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0))) {
        if (c_ != static_cast<locale_t>(0)) old_ = uselocale(c_);
    }
    ~CNumbers() {
        if (c_ == static_cast<locale_t>(0)) return;
        uselocale(old_);
        freelocale(c_);
    }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    locale_t c_;
    locale_t old_ = static_cast<locale_t>(0);
};

// round2 (report/number_text.h) without printing where the result is
// plain: away from a half cent, and for amounts below 10^10, the nearest
// cent is the one printf rounds to, and dividing it by 100 gives the double
// that reading "%.2lf" back gives. Anything else goes through round2.
double round_cents(double value);

// A field of a record found once by name: its place and bytes.
struct FieldSpan {
    std::size_t at = 0, len = 0;
};
FieldSpan field_span(const RecordBuffer& record, std::string_view name);
// The field's text up to its NUL (never past the field).
std::string_view text_of(const RecordBuffer& record, FieldSpan f);
double number_of(const RecordBuffer& record, FieldSpan f);

// The fields of a posting the reports read.
struct PostingFields {
    FieldSpan nalog, date, konto, opis, kupdob, dug, pot;
    explicit PostingFields(const RecordBuffer& posting);
};

// Builds the key value of `record` for key number `key` and opens the set
// of the records whose key begins with its first `prefix` bytes; the first
// record goes into `record`. Returns the ISAM code.
int open_set(Isam& isam, int key, RecordBuffer& record, int prefix);

// Reads the record whose key equals the key built from `record` into it.
int read_equal(Isam& isam, int key, RecordBuffer& record);

// Every account of the chart in number order (key number `key` is fsklad's
// key 1).
std::vector<RecordBuffer> all_accounts(Isam& isam, int key);

}  // namespace knjiga
