#pragma once
// The code lists an e-invoice's items are checked against, carried as the
// program's own data (compiled in, 7-bit text as every stored text):
//
//   KPD 2025  the product classification HR-BR-25 asks for on every line:
//             3,359 six-digit codes "NN.NN.NN" with their Croatian names
//             (data/kpd2025.txt: code, tab, name)
//   Rec 20    the UN/ECE Recommendation 20 unit codes EN 16931 accepts
//             (data/unit_codes.txt: one code a line)
#include <string>
#include <string_view>
#include <vector>

namespace knjiga {

struct KpdEntry {
    std::string_view code;  // "01.11.11"
    std::string_view name;  // 7-bit Croatian letters
};

// True when `code` has the shape NN.NN.NN.
bool kpd_code_shape(std::string_view code);
// The entry of that code; null when the classification has none.
const KpdEntry* kpd_find(std::string_view code);
// The entries whose name holds every blank-separated word of `words`
// (letters compared without case, Croatian letters with their capitals),
// in code order, at most `limit`.
std::vector<const KpdEntry*> kpd_search(std::string_view words, std::size_t limit);
// Every entry, in code order.
const std::vector<KpdEntry>& kpd_entries();

// True when `code` is a unit code of UN/ECE Recommendation 20.
bool unit_code_known(std::string_view code);
// A unit code for an old unit of measure ("kom", "kg", "l", "m"...);
// empty when the unit says nothing known.
std::string unit_code_for(std::string_view unit);

}  // namespace knjiga
