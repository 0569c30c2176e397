/*
 * Runs the form of interest calculations, a kamate header with ktrans rows, on top of the generic
 * register that kamate_def sets up. Leaving an invoice number runs attach_k_fbr, which finds the
 * invoice by number or through the search and hands it to fill_kamate_line for the dates, base,
 * days and interest. Code that replaces rows on the form ends in sum_rows, because the total is
 * worked out from the rows. check_line has the last word on a row before it is saved.
 */
#include "interest/calculations.h"

#include <cstdio>

#include "app/config.h"
#include "app/context.h"
#include "app/lookups.h"
#include "app/messages.h"
#include "text/text.h"
#include "interest/interest_period.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam_codes.h"
#include "store/records.h"

namespace knjiga {

namespace {

RegisterDef kamate_def() {
    RegisterDef s;
    s.file_pos = kKamate;
    s.record_name = "kamate";
    // Key 2 is the number key; choice_key below, next_number in attach_k_br and restore_position
    // in partner_uses use the same one, so they must change together.
    s.unique_key = 2;
    s.start = {.last = true};
    s.criteria_form = "kamate_s";
    s.list_form = "kamate_c";
    s.criteria = {
        {"kka_firma", "ka_firma", 0},
        {"kka_br", "ka_br", Calculations::kNumberDigits},
    };
    s.columns = {{"kkka_firma", "ka_firma"}, {"kkka_br", "ka_br"}};
    s.choice_column = "kkka_br";
    s.choice_field = "ka_br";
    s.choice_key = 2;
    s.msg_duplicate_add = Calculations::kMsgDuplicateAdd;
    s.msg_duplicate_edit = Calculations::kMsgDuplicateEdit;
    s.lines.file_pos = kKtrans;
    s.lines.record_name = "ktrans";
    s.lines.link = {{"ka_br", "ka_br"}};
    s.lines.copied = {{"ka_tip", "ka_tip"}};
    s.lines.capacity = Calculations::kRows;
    s.lines.filled_by = "t_fbr";
    return s;
}

// An invoice number as the document file stores it: right-justified in 7.
std::string number7(const std::string& typed) {
    // Pads on the left and cuts after 7 characters: "123" becomes four blanks and "123",
    // "12345678" becomes "1234567", and an empty text becomes seven blanks.
    const std::string t = trimmed(typed);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%7.7s", t.c_str());
    return buf;
}

bool whole_form(int flags) { return (flags & 0x80) == 0 && (flags & kReasonMask) == kReasonForm; }

}  // namespace

Calculations::Calculations(AppContext& ctx) : Register(ctx, kamate_def()) {}

void Calculations::sum_rows() { ctx_.screen.sm_calc("ka_ukupno"); }

int Calculations::init() {
    Register::init();
    sum_rows();
    return 0;
}

void Calculations::after_show() {
    sum_rows();
    // The rows as stored: none of them counts as typed.
    ctx_.screen.sm_array_unmark();
}

void Calculations::prepare_add() {
    Register::prepare_add();
    sum_rows();
}

void Calculations::after_cancel(Entry mode) {
    Register::after_cancel(mode);
    sum_rows();
}

int Calculations::attach_k_kupdob(int flags) {
    if (ctx_.lookups.partner == nullptr) return 0;
    return ctx_.lookups.partner->lookup_partner({"ka_firma", "ka_adr1", "ka_adr2", "ka_ziro", ""}, flags);
}

int Calculations::attach_k_br(const std::string& text) {
    if (!blank(text)) return 0;
    std::string number;
    // When no number can be given, the field stays blank and only the message tells the user.
    if (next_number(2, "ka_br", kNumberDigits, &number) != 0) {
        ctx_.screen.sm_message(kMsgNoFreeNumber);
        return 0;
    }
    ctx_.screen.sm_field_put("ka_br", number);
    return 0;
}

int Calculations::attach_k_fbr(int occ, int flags) {
    if (whole_form(flags)) return 0;
    InvoiceLookup* invoices = ctx_.lookups.invoice;
    if (invoices == nullptr) return 0;
    Screen& s = ctx_.screen;
    // An occurrence of 0 or less means the current row, and row 1 if the screen has none.
    if (occ <= 0) occ = s.sm_occ_current();
    if (occ <= 0) occ = 1;

    std::string type, typed;
    s.sm_field_get(type, "ka_tip");
    s.sm_field_get_occ(typed, "t_fbr", occ);
    RecordBuffer invoice(find_record("faktur"));
    // The typed text must be padded first, since the document file holds its numbers
    // right-justified and "123" alone would not match.
    const int rc = invoices->invoice_by_number(type, number7(typed), &invoice);
    if (rc == kIsamOk) {
        // A number typed in this visit fills the row as the search does; a
        // row only passed over keeps what it holds, by hand too.
        if (changed_since_validated(flags)) {
            s.sm_field_put_occ("t_fbr", occ, number7(typed));
            fill_kamate_line(occ, invoice);
        }
        return 0;
    }
    // Only kIsamEnd means that no such invoice exists and leads on to the search; any other code
    // is a store error and stops here with the row unchanged.
    if (rc != kIsamEnd) {
        show_msgf(s, kMsgInvoiceError, rc);
        return 0;
    }
    if (!blank(typed)) show_msgf(s, kMsgNoInvoice, stored_text(trimmed(typed)).c_str(), type.c_str());
    if (invoices->choose_invoice(&invoice) != 0) return 0;
    // The search can return an invoice of another type, so the type is compared before anything is
    // written to the row.
    if (invoice.text("f_tip") != type) {
        s.sm_message(kMsgWrongType);
        return 0;
    }
    s.sm_field_put_occ("t_fbr", occ, number7(invoice.text("f_br")));
    fill_kamate_line(occ, invoice);
    return 0;
}

void Calculations::fill_kamate_line(int row, const RecordBuffer& invoice) {
    Screen& s = ctx_.screen;
    const std::string due = invoice.text("f_date2");
    const std::string paid = invoice.text("f_date3");
    s.sm_field_put_occ("t_dvo", row, invoice.text("f_date"));
    s.sm_field_put_occ("t_dospjece", row, due);
    s.sm_field_put_occ("t_uplata", row, paid);
    InvoiceLookup* invoices = ctx_.lookups.invoice;
    const double base = invoices != nullptr ? invoices->doc_total(invoice.text("f_tip"), invoice.text("f_br")) : 0.0;
    s.sm_field_put_double("t_osnovica", row, base);
    const InterestResult r = interest_for_period(ctx_.config.rate_table, due, paid, base);
    // Without a delay both figures are still written, as 0, so that nothing from the row's
    // previous invoice stays in the total.
    const bool charged = r.days > 0;
    s.sm_field_put_double("t_br_dana", row, charged ? static_cast<double>(r.days) : 0.0);
    s.sm_field_put_double("t_iznos", row, charged ? r.interest : 0.0);
    sum_rows();
}

bool Calculations::check_line(Entry, int row, RecordBuffer& line) {
    // Done before the early return, so rows with a due date typed by hand also get the padded
    // number.
    line.set_text("t_fbr", number7(line.text("t_fbr")));
    InvoiceLookup* invoices = ctx_.lookups.invoice;
    if (invoices == nullptr || !line.text("t_dospjece").empty()) return true;
    RecordBuffer invoice(find_record("faktur"));
    // Any result but kIsamOk refuses the row, a store error as well as a missing invoice.
    if (invoices->invoice_by_number(line.text("ka_tip"), line.text("t_fbr"), &invoice) == kIsamOk) return true;
    show_msgf(ctx_.screen, kMsgRowInvoice, row);
    ctx_.screen.sm_field_goto_occ("t_fbr", row);
    return false;
}

long Calculations::partner_uses(const RecordBuffer& card) {
    const std::string name = card.text("k_kupdob");
    const long n = count_records(ctx_, kKamate, "kamate",
                                 [&](const RecordBuffer& k) { return names_partner(k.text("ka_firma"), name); });
    // Counting reads the same data file as the form, so the position of the current calculation is
    // put back afterwards.
    if (has_record()) restore_position(2);
    return n;
}

}  // namespace knjiga
