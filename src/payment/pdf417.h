#pragma once
// The PDF417 symbol of a payment slip, made by libzint: the bytes as they
// are (no character set conversion, no ECI), error correction level 4 and
// 9 data columns, as the Croatian banks' HUB-3 standard asks. libzint
// chooses the compaction of each run of bytes itself (byte compaction for
// the letters outside ASCII); a reader gets the same bytes back whichever
// it chose.
#include <optional>
#include <string>
#include <string_view>

#include "report/drawing.h"

namespace knjiga {

inline constexpr int kHub3ErrorLevel = 4;
inline constexpr int kHub3Columns = 9;

// The symbol as modules (each symbol row repeated for its height in
// modules); nullopt and *error set when libzint refuses the data.
std::optional<DrawnImage> pdf417_symbol(std::string_view bytes, std::string* error);

}  // namespace knjiga
