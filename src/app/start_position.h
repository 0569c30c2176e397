#pragma once
// Where a register stands when the program starts, and which key its
// previous/next commands walk: the first or the last record along a key
// (0: physical order, the data file itself). Each register declares its
// own in RegisterDef::start (app/register.h):
//
//   file     read        order                          register
//   sklad    isam_first  key 1 (article name)           articles
//   faktur   isam_last   physical (data file number)    documents
//   fsklad   isam_first  key 1 (account)                accounts
//   nalog    isam_last   key 1 (type and number)        vouchers
//   fkupdob  isam_first  key 1 (code)                   address book
//   osred    isam_last   key 1 (name)                   fixed assets
//   kamate   isam_last   key 1 (firm)                   interest
//
// The lines file trans is read first in physical order by the program
// itself; ftrans, otrans and ktrans are not positioned.
#include <string_view>
#include <vector>

#include "store/filedef.h"

namespace knjiga {

class Isam;

struct StartPosition {
    bool last = false;  // isam_last, else isam_first
    int key = 1;        // 0: physical order (the data file number); else key k
};

// The definition of that name in `defs`, or nullptr.
FileDef* find_file_def(std::vector<FileDef>& defs, std::string_view name);

// Reads the start record of the open file `def` into `buffer` (its record
// length) and sets *key_used (when given) to the key number read along:
// the data file number for physical order, else file number + key. Returns
// the ISAM result of the read (101 on an empty file: the buffer is left
// zero-filled), or -1 when the file is not open.
int read_start_record(Isam& isam, const FileDef& def, StartPosition at, void* buffer, int* key_used);

}  // namespace knjiga
