#pragma once
// The interest statement ("OBRA^UN ZATEZNIH KAMATA"): the calculation on
// the screen printed for the partner, every invoice worked out period by
// period (days, rate, conformal coefficient, interest), its total, and the
// grand total. The header comes from the calculation as last read or saved
// (the register's main buffer); the rows from the form as it stands (the
// rows up to the first empty invoice number), recomputed with the current
// rate table by interest_for_period, so the statement follows the table.
//
// The destination is asked in the window getdsc_n at (21, 1); Esc, or a
// destination that cannot be opened, ends the command. The key "*" stops
// the report at once between two invoices.
namespace knjiga {

struct AppContext;
class RecordBuffer;

class InterestStatement {
public:
    explicit InterestStatement(AppContext& ctx);

    // Prints the statement of `header` (a kamate record) with the rows of
    // the current form. Returns 0.
    int print_kamate(const RecordBuffer& header);

private:
    // One invoice block; its interest (0 when nothing was printed).
    double print_invoice(int row);
    AppContext& ctx_;
};

}  // namespace knjiga
