/*
 * Computes movement totals from records for saving and from form rows for display, by one rule:
 * amounts are rounded to two decimals before adding, quantities are added as they are. Field exits
 * pass through a filter to one running column, while recompute does both. Each pass starts from
 * zero at row 1 and keeps no sums between calls.
 */
#include "assets/asset_columns.h"

#include "text/rounding.h"
#include "screen/screen.h"

namespace knjiga {

namespace {
// A quantity with no decimals, as the computed quantity fields show it.
constexpr const char* kWhole = "%.0f";
}  // namespace

AssetTotals totals_of(const std::vector<RecordBuffer>& lines) {
    AssetTotals t;
    for (const RecordBuffer& l : lines) {
        t.quantity += l.number("t_ulaz") - l.number("t_izlaz");
        // Two lines of 0.004 add up to 0.00, where rounding their sum 0.008 would give 0.01.
        t.debit += round2(l.number("t_dug"));
        t.credit += round2(l.number("t_pot"));
    }
    return t;
}

bool AssetColumns::ignored(int occ, int flags) {
    if ((flags & 0x80) != 0) return true;  // entry to the field
    // Form validation of 50 rows thus makes one pass instead of 50. Leaving a single field is not
    // filtered by row.
    return (flags & kReasonMask) == kReasonForm && occ > 1;
}

int AssetColumns::attach_o_kol(int occ, int flags) {
    if (!ignored(occ, flags)) running_quantity();
    return 0;
}

int AssetColumns::attach_o_saldo(int occ, int flags) {
    if (!ignored(occ, flags)) running_balance();
    return 0;
}

void AssetColumns::recompute() {
    running_quantity();
    running_balance();
}

void AssetColumns::running_quantity() {
    Screen& s = screen_;
    const int last = s.sm_num_occ("t_date");
    const int rows = s.sm_max_occ("t_kol");
    double in = 0, out = 0;
    for (int row = 1; row <= rows; ++row) {
        // The last dated row sets the limit, so an undated row above it still counts.
        if (row > last) {
            s.sm_field_put_occ("t_kol", row, "");
            continue;
        }
        const double u = s.sm_field_double("t_ulaz", row);
        const double i = s.sm_field_double("t_izlaz", row);
        in += u;
        out += i;
        // In 5, an empty row, then out 2 show 5, 0 and 3: the empty row shows zero but the sums
        // carry on.
        s.sm_field_put_double("t_kol", row, (u != 0 || i != 0) ? in - out : 0.0, kWhole);
    }
    s.sm_field_put_double("os_kol", 0, in - out, kWhole);
}

void AssetColumns::running_balance() {
    Screen& s = screen_;
    // No date limit applies here: an amount counts even on a row without a date.
    const int rows = s.sm_max_occ("t_saldo");
    double debit = 0, credit = 0;
    for (int row = 1; row <= rows; ++row) {
        const double d = round2(s.sm_field_double("t_dug", row));
        const double p = round2(s.sm_field_double("t_pot", row));
        debit += d;
        credit += p;
        s.sm_field_put_double("t_saldo", row, (d != 0 || p != 0) ? debit - credit : 0.0);
    }
    s.sm_field_put_double("os_uk_dug", 0, debit);
    s.sm_field_put_double("os_uk_pot", 0, credit);
    s.sm_field_put_double("os_uk_saldo", 0, debit - credit);
}

}  // namespace knjiga
