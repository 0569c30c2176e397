#pragma once
// Small pieces the ledger's reports and its control run share: reading the
// chart and the postings by key and by field place, and sums in cents.
#include <string>
#include <string_view>
#include <vector>

#include "app/record_buffer.h"

namespace knjiga {

class Isam;

// round2 (text/rounding.h) without printing where the result is
// plain: away from a half cent, and for amounts below 10^10, the nearest
// cent is the one printf rounds to, and dividing it by 100 gives the double
// that reading "%.2lf" back gives. Anything else goes through round2.
double round_cents(double value);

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
