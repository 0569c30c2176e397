#pragma once
// Reads of the old files by a key built from a record, for the e-invoice
// code: the record whose key k equals that of `rec` (a dup key: the first
// with those segments) is read into `rec`. Returns the ISAM code; `rec` is
// unchanged when nothing is found.
#include <string>
#include <string_view>
#include <vector>

#include "app/record_buffer.h"
#include "store/filedef.h"

namespace knjiga {

class Isam;

int read_by_key(Isam& isam, const std::vector<FileDef>& defs, int pos, int key, RecordBuffer& rec);

// Letters as the keys compare them: a-z and the 7-bit Croatian small
// letters as capitals.
std::string upper_letters(std::string_view text);

}  // namespace knjiga
