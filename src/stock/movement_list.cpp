/*
 * Fills the article form's list with the document lines of one article and type, and computes a
 * line's unit retail price. fill_movement_list clears the list, builds an index key from type and
 * name, finds the last record with that prefix and steps backwards until the rows are full or the
 * set ends. The index yields the order, so nothing is sorted here.
 */
#include "stock/movement_list.h"

#include <cstring>
#include <vector>

#include "app/context.h"
#include "app/register.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/key_value.h"
#include "store/records.h"

namespace knjiga {

namespace {

constexpr int kTransNameKey = 2;     // t_tip, t_artikl upper (dup)
constexpr int kPositionBytes = 4;    // record position ending a dup key

}  // namespace

double unit_retail_price(const RecordBuffer& line) {
    double q = line.number("t_kol");
    const double c = line.number("t_cijena");
    const double r = line.number("t_rabat");
    const double z = line.number("t_zt");
    const double m = line.number("t_marza");
    const double p = line.number("t_porez");
    const double f = line.number("t_pp");
    if (q == 0.0) q = 1.0;
    // With q 2, c 100, r 10, z 5, m 20, p 25, f 1: a = 180, b = 10, d = 38, e = 57 + 2 = 59, price
    // 287 / 2 = 143.50. The discount leaves the dependent cost z untouched.
    const double a = q * c - q * c * r / 100;
    const double b = z * q;
    const double d = (a + b) * m / 100;
    const double e = (a + b + d) * p / 100 + q * f;
    return (a + b + d + e) / q;
}

void clear_movement_list(AppContext& ctx) { ctx.screen.sm_field_clear("t_firma"); }

int fill_movement_list(AppContext& ctx, const std::string& article_name, const std::string& type) {
    Screen& s = ctx.screen;
    Isam& isam = ctx.isam;
    clear_movement_list(ctx);
    if (type.empty() || type[0] == kNoMovementsType || article_name.empty()) return 0;
    const FileDef& def = ctx.file_defs[static_cast<std::size_t>(kTrans)];
    if (def.file_no < 0) return 0;
    const int key = def.file_no + kTransNameKey;

    RecordBuffer line(find_record("trans"));
    RecordBuffer search(find_record("trans"));
    search.set_text("t_artikl", article_name);
    search.set_text("t_tip", type);
    std::vector<unsigned char> value(static_cast<std::size_t>(kMaxKeyLength) + kPositionBytes, 0);
    const int klen = isam.isam_make_key(key, search.data(), value.data());
    // The key's length includes the record position at its end. Cutting those 4 bytes leaves type
    // and name as the prefix shared by all lines wanted; a key no longer than that has no prefix
    // to search.
    if (klen <= kPositionBytes) return 0;
    if (isam.isam_get_le_prefix(key, value.data(), line, klen - kPositionBytes) != kIsamOk) return 0;

    int rows = s.sm_max_occ("t_firma");
    if (rows <= 0 || rows > kMovementRows) rows = kMovementRows;
    int filled = 0;
    for (int row = 1; row <= rows; ++row) {
        s.sm_field_put_occ("t_firma", row, line.text("t_firma"));
        s.sm_field_put_occ("t_tip", row, line.text("t_tip"));
        s.sm_field_put_occ("t_date", row, line.text("t_date"));
        s.sm_field_put_occ("t_br", row, line.text("t_br"));
        s.sm_field_put_double("t_kol", row, line.number("t_kol"));
        s.sm_field_put_occ("t_valuta", row, line.text("t_valuta"));
        s.sm_field_put_double("t_cijena", row, unit_retail_price(line));
        filled = row;
        // Leaves before another record is read that would have no row.
        if (row == rows) break;
        if (isam.isam_prev_in_set(key, line) != kIsamOk) break;
    }
    return filled;
}

}  // namespace knjiga
