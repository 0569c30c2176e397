#pragma once
// Document types: one upper-case letter A to Z. The letter decides what
// saving a document does to the stock cards:
//
//   tip_ulaz  "STUVZ"  input (receipt): quantity added, input prices follow
//   tip_izlaz "IJKLM"  output (issue): quantity taken off, turnover added
//   tip_svi   every valid letter; the others (A-H, N-R, W, X, Y) are kept
//             as documents and touch no card
//
// Named letters: U incoming invoice, I outgoing invoice, C calculation,
// P pro-forma invoice, N order, R revers.
#include <string_view>

namespace knjiga {

inline constexpr std::string_view kTipUlaz = "STUVZ";
inline constexpr std::string_view kTipIzlaz = "IJKLM";
inline constexpr std::string_view kTipSvi = "ABCDEFGHIJKLMNOPQRSTUVWYXZ";

// The class argument of tip_in_class.
inline constexpr char kClassAll = 0;       // tip_svi
inline constexpr char kClassInput = 'U';   // tip_ulaz
inline constexpr char kClassOutput = 'I';  // tip_izlaz

// 0 when the first letter of `type` is in the class, -1 otherwise (also for
// an empty type and an unknown class).
inline int tip_in_class(std::string_view type, char cls) {
    if (type.empty()) return -1;
    const std::string_view set = cls == kClassInput ? kTipUlaz : cls == kClassOutput ? kTipIzlaz
                                 : cls == kClassAll  ? kTipSvi : std::string_view();
    return set.find(type[0]) == std::string_view::npos ? -1 : 0;
}

// What a line of that type does to its stock card: +1 input, -1 output, 0
// none; `valid` (when given) tells whether the type is a letter of tip_svi.
inline int stock_direction(std::string_view type, bool* valid = nullptr) {
    if (valid != nullptr) *valid = tip_in_class(type, kClassAll) == 0;
    if (tip_in_class(type, kClassInput) == 0) return 1;
    if (tip_in_class(type, kClassOutput) == 0) return -1;
    return 0;
}

}  // namespace knjiga
