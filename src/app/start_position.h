#pragma once
// Where each register stands when the program starts, and which key its
// previous/next commands walk first.
//
//   file     read        order                          becomes browse_key
//   sklad    isam_first  key 1 (article name)           yes
//   faktur   isam_last   physical (data file number)    yes
//   trans    isam_first  physical (data file number)    no
//   fsklad   isam_first  key 1 (account)                yes
//   nalog    isam_last   key 1 (type and number)        yes
//   fkupdob  isam_first  key 1 (code)                   yes
//   osred    isam_last   key 1 (name)                   yes
//   kamate   isam_last   key 1 (firm)                   yes
//
// ftrans, otrans and ktrans are not positioned.
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "store/filedef.h"

namespace knjiga {

class Isam;

struct StartPosition {
    std::string_view file;  // file definition name
    bool last;              // isam_last, else isam_first
    int key;                // 0: physical order (the data file number); else key k
    bool browse;            // the key becomes the module's browse_key
};

std::span<const StartPosition> start_positions();

// The entry for that file, or nullptr when the file is not positioned.
const StartPosition* find_start_position(std::string_view file);

// The definition of that name in `defs`, or nullptr.
FileDef* find_file_def(std::vector<FileDef>& defs, std::string_view name);

// Reads the file's start record into `buffer` (the file's record length)
// by the table above, and sets *browse_key (when given and the entry says
// so) to the key number used: the data file number for physical order,
// else file number + key. Returns the ISAM result of the read (101 on an
// empty file: the buffer is left zero-filled), or -1 when the file is not
// in the table or not open.
int position_at_start(Isam& isam, std::vector<FileDef>& defs, std::string_view file,
                      void* buffer, int* browse_key);

}  // namespace knjiga
