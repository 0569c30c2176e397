#pragma once
// The movement list of the article form: the document lines (trans) of the
// displayed article whose type is the current document type, newest
// record position first.
//
// The lines are found through trans key 2 (type, article name in upper
// case): the set of records whose key begins with the type and the padded
// name, read from its last record backwards. Within that set the index
// orders the lines by their record position, so the list shows them in
// descending order of position in the data file.
#include <string>

namespace knjiga {

struct AppContext;
class RecordBuffer;

// The unit retail price of a line (fields of trans): with quantity q, price
// c, discount r (%), dependent cost z per unit, margin m (%), tax p (%) and
// fixed tax f per unit
//     a = q*c - q*c*r/100; b = z*q; d = (a+b)*m/100;
//     e = (a+b+d)*p/100 + q*f; price = (a+b+d+e)/q
// computed in that order. A line with quantity 0 has no value to divide;
// its price is the same sum for one unit (q = 1), which is what the price
// of any other quantity comes to as well.
double unit_retail_price(const RecordBuffer& line);

// Rows of the list.
inline constexpr int kMovementRows = 100;
// The type letter whose list stays empty.
inline constexpr char kNoMovementsType = 'X';

// Fills the rows of the form's movement list (t_firma, t_tip, t_br, t_date,
// t_kol, t_valuta, t_cijena; t_ukupno is their calculation) with the lines
// of `article_name` and type `type`, after clearing the list. Nothing is
// listed for type "X", an empty type or an empty name. Returns the number
// of rows filled (0 also when the trans file is not open).
int fill_movement_list(AppContext& ctx, const std::string& article_name, const std::string& type);

// Empties the list (t_firma and the arrays that scroll with it).
void clear_movement_list(AppContext& ctx);

}  // namespace knjiga
