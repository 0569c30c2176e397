#pragma once
// The computed columns of the fixed-asset card on the form osred, kept up
// to date while the user types:
//
//   running quantity  (exit function attach_o_kol of t_ulaz and t_izlaz)
//       over rows 1 .. the last row holding a date: t_kol of a row is the
//       quantity in minus out up to that row, or 0 when the row moves no
//       quantity; os_kol is the card's sum in minus out
//   running balance   (exit function attach_o_saldo of t_dug and t_pot)
//       over every row: t_saldo of a row is debit minus credit up to that
//       row, or 0 (shown empty) when the row has no amount; os_uk_dug,
//       os_uk_pot and os_uk_saldo are the card's sums
//
// Both ignore the call made on entry to a field, and during whole-form
// validation every call but the one for the first row (one pass is enough).
// Rows past the last one computed are emptied, so a deleted row leaves no
// running value behind.
#include <vector>

#include "app/record_buffer.h"

namespace knjiga {

class Screen;

// The totals of a card's movements.
struct AssetTotals {
    double quantity = 0;  // in - out
    double debit = 0;
    double credit = 0;
    double balance() const { return debit - credit; }
};

// Sums of the movement lines (otrans records): quantities as they are,
// amounts rounded to two decimals each.
AssetTotals totals_of(const std::vector<RecordBuffer>& lines);

class AssetColumns {
public:
    explicit AssetColumns(Screen& screen) : screen_(screen) {}

    // Field functions (occurrence and flags as the screen layer passes
    // them). Return 0.
    int attach_o_kol(int occ, int flags);
    int attach_o_saldo(int occ, int flags);

    // Both columns and the totals, computed now.
    void recompute();

private:
    static bool ignored(int occ, int flags);
    void running_quantity();
    void running_balance();
    Screen& screen_;
};

}  // namespace knjiga
