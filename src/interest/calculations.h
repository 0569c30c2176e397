#pragma once
// The default-interest calculations: one header per calculation in the data
// file kamate (197 bytes) and up to 24 lines in ktrans (132 bytes), kept on
// the form "kamate" ("ZATEZNE KAMATE") with the header-and-lines register
// pattern (app/register.h, app/lines.h): every save and delete is one store
// transaction. Each line takes one invoice of the header's type with its
// date, due date, payment date and amount, and shows the days of delay and
// the interest for them (interest_period.h).
//
// Keys of kamate: 1 partner name (duplicates allowed), 2 number ("%07ld",
// unique). Keys of ktrans: 1 number + line number, 2 type + invoice number
// ("%7s") + number + line number. A line repeats its header's number and
// type. The total ka_ukupno is not stored: the form sums the rows.
//
// Invoices come through InvoiceLookup, partners through PartnerLookup
// (app/lookups.h); while a look-up is not built, the field functions that
// need it do nothing and rows are saved as typed.
#include <string>

#include "app/lookups.h"
#include "app/register.h"

namespace knjiga {

struct AppContext;

class Calculations : public Register, public PartnerUses {
public:
    static constexpr const char* kMsgDuplicateAdd = "Ponavljanje broja obracuna!";
    static constexpr const char* kMsgDuplicateEdit = "Ponavljanje rednog broja obracuna!";
    static constexpr const char* kMsgWrongType = "Izabran je racun pogresnog tipa";
    static constexpr const char* kMsgInvoiceError = "Greska pri pronalazenju racuna %d";
    // A typed invoice number with no invoice of the calculation's type.
    static constexpr const char* kMsgNoInvoice = "Racun broj %s tipa %s ne postoji.";
    // A row at saving that names no invoice of the type and holds no due
    // date: nothing of it could be charged.
    static constexpr const char* kMsgRowInvoice = "Na stavci %d je broj racuna kojeg nema.";
    static constexpr const char* kMsgNoFreeNumber = "Nema slobodnog broja obracuna.";
    static constexpr int kNumberDigits = 7;
    static constexpr int kRows = 24;

    explicit Calculations(AppContext& ctx);

    // Entry function of the form: the current calculation again, with its
    // lines and total; none clears the form (the total shows 0.00).
    // Returns 0.
    int init() override;
    // Exit function of ka_firma: an empty name opens the partner search and
    // the chosen card fills name, address and giro account. Returns 0.
    int attach_k_kupdob(int flags);
    // Entry function of ka_br: an empty field gets the last number + 1
    // ("0000001" for an empty file). Returns 0.
    int attach_k_br(const std::string& text);
    // Exit function of t_fbr in row `occ`. A number typed in the field (since
    // it was last left or shown) that names an invoice of the header's type
    // fills the row from it as a choice in the search does; passing over a
    // row leaves it as it is. A typed number that names none is said so
    // (kMsgNoInvoice); then, as for an empty field, the document search
    // opens: an invoice of the right type fills the row; one of another type
    // shows kMsgWrongType and changes nothing; leaving the search changes
    // nothing (the row may be filled by hand). Nothing during whole-form
    // validation. Returns 0.
    int attach_k_fbr(int occ, int flags);

    // Fills row `row` from an invoice header (a faktur record): its date,
    // due date and payment date, the document total as base, and the days
    // and interest of the delay - 0 and nothing when there is no delay or
    // no rate for it, never the figures the row held before. The total is
    // summed again.
    void fill_kamate_line(int row, const RecordBuffer& invoice);

    // PartnerUses: the calculations whose partner name (ka_firma) is the
    // card's.
    long partner_uses(const RecordBuffer& card) override;
    const char* partner_uses_label() const override { return "kamate"; }

protected:
    void after_show() override;
    void prepare_add() override;
    // Every line's invoice number is stored right-justified in 7 ("%7s"). A
    // row without a due date must name an invoice of the header's type
    // (while the documents are reachable): a number that matches nothing,
    // left without dates, is refused with kMsgRowInvoice and the cursor on
    // that row, never saved as an empty line.
    bool check_line(Entry mode, int row, RecordBuffer& line) override;
    void after_cancel(Entry mode) override;

private:
    void sum_rows();
};

}  // namespace knjiga
