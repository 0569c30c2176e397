#include "interest/calculations.h"

#include <cstdio>
#include <cstring>

#include "app/config.h"
#include "app/context.h"
#include "app/lookups.h"
#include "app/messages.h"
#include "interest/interest_period.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/isam_codes.h"
#include "store/key_value.h"
#include "store/records.h"

namespace knjiga {

namespace {

constexpr int kNumberPrefix = 7;  // ka_br's characters lead ktrans key 1

// The row fields, as they stand on the form and in a ktrans record.
constexpr const char* kRowTexts[] = {"t_fbr", "t_dvo", "t_dospjece", "t_uplata"};
constexpr const char* kRowNumbers[] = {"t_br_dana", "t_osnovica", "t_iznos"};

RegisterDef kamate_def() {
    RegisterDef s;
    s.file_pos = kKamate;
    s.record_name = "kamate";
    s.unique_key = 2;
    s.criteria_form = "kamate_s";
    s.criteria_line = 15;
    s.criteria_col = 5;
    s.list_form = "kamate_c";
    s.list_line = 2;
    s.list_col = 10;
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
    return s;
}

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// An invoice number as the document file stores it: right-justified in 7.
std::string number7(const std::string& typed) {
    std::string t = typed;
    while (!t.empty() && t.front() == ' ') t.erase(t.begin());
    while (!t.empty() && t.back() == ' ') t.pop_back();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%7.7s", t.c_str());
    return buf;
}

bool whole_form(int flags) { return (flags & 0x80) == 0 && (flags & kReasonMask) == kReasonForm; }

}  // namespace

Calculations::Calculations(AppContext& ctx) : Register(ctx, kamate_def()) {}

int Calculations::ktrans_key(int k) const {
    const FileDef& fd = ctx_.file_defs[kKtrans];
    return fd.file_no >= 0 ? fd.file_no + k : -1;
}

int Calculations::init_kamate() {
    init();
    if (!has_record()) clear_rows();
    return 0;
}

void Calculations::after_show() { load_kamate_lines(); }

void Calculations::clear_rows() {
    ctx_.screen.sm_field_clear("t_fbr");
    ctx_.screen.sm_calc("ka_ukupno");
}

void Calculations::prepare_add() {
    clear_rows();
    ctx_.screen.clear_screen();
}

void Calculations::after_cancel(Entry mode) {
    Register::after_cancel(mode);
    if (!has_record()) clear_rows();
}

int Calculations::attach_k_kupdob(int flags) {
    if (ctx_.lookups == nullptr || ctx_.lookups->partner == nullptr) return 0;
    return ctx_.lookups->partner->lookup_partner({"ka_firma", "ka_adr1", "ka_adr2", "ka_ziro", ""}, flags);
}

int Calculations::attach_k_br(const std::string& text) {
    if (!blank(text)) return 0;
    std::string number;
    if (next_number(2, "ka_br", kNumberDigits, &number) != 0) {
        ctx_.screen.sm_message(kMsgNoFreeNumber);
        return 0;
    }
    ctx_.screen.sm_field_put("ka_br", number);
    return 0;
}

int Calculations::attach_k_fbr(int occ, int flags) {
    if (whole_form(flags)) return 0;
    if (ctx_.lookups == nullptr || ctx_.lookups->invoice == nullptr) return 0;
    InvoiceLookup& invoices = *ctx_.lookups->invoice;
    Screen& s = ctx_.screen;
    if (occ <= 0) occ = s.sm_occ_current();
    if (occ <= 0) occ = 1;

    std::string type, typed;
    s.sm_field_get(type, "ka_tip");
    s.sm_field_get_occ(typed, "t_fbr", occ);
    RecordBuffer invoice(find_record("faktur"));
    const int rc = invoices.invoice_by_number(type, number7(typed), &invoice);
    if (rc == kIsamOk) return 0;
    if (rc != kIsamEnd) {
        show_msgf(s, kMsgInvoiceError, rc);
        return blank(typed) ? 0 : 1;
    }
    if (invoices.choose_invoice(&invoice) == 0) {
        if (invoice.text("f_tip") == type) {
            s.sm_field_put_occ("t_fbr", occ, number7(invoice.text("f_br")));
            fill_kamate_line(occ, invoice);
            return 0;
        }
        s.sm_message(kMsgWrongType);
        return blank(typed) ? 0 : 1;
    }
    if (blank(typed)) return 0;
    s.sm_message(kMsgNoInvoice);
    return 1;
}

void Calculations::fill_kamate_line(int row, const RecordBuffer& invoice) {
    Screen& s = ctx_.screen;
    const std::string due = invoice.text("f_date2");
    const std::string paid = invoice.text("f_date3");
    s.sm_field_put_occ("t_dvo", row, invoice.text("f_date"));
    s.sm_field_put_occ("t_dospjece", row, due);
    s.sm_field_put_occ("t_uplata", row, paid);
    double base = 0;
    if (ctx_.lookups != nullptr && ctx_.lookups->invoice != nullptr)
        base = ctx_.lookups->invoice->doc_total(invoice.text("f_tip"), invoice.text("f_br"));
    s.sm_field_put_double("t_osnovica", row, base);
    const InterestResult r = interest_for_period(ctx_.config.rate_table, due, paid, base);
    // No delay, or no rate for it: the row shows none, never another
    // invoice's figures.
    const bool charged = r.days > 0;
    s.sm_field_put_double("t_br_dana", row, charged ? static_cast<double>(r.days) : 0.0);
    s.sm_field_put_double("t_iznos", row, charged ? r.interest : 0.0);
    s.sm_calc("ka_ukupno");
}

void Calculations::load_kamate_lines() {
    Screen& s = ctx_.screen;
    Isam& isam = ctx_.isam;
    s.sm_field_clear("t_fbr");
    const int key = ktrans_key(1);
    RecordBuffer line(find_record("ktrans"));
    line.set_text("ka_br", main().text("ka_br"));
    std::vector<unsigned char> value(kMaxKeyLength + 4, 0);
    int rc = kIsamBadNumber;
    if (key >= 0 && isam.isam_make_key(key, line.data(), value.data()) > 0)
        rc = isam.isam_get_ge_prefix(key, value.data(), line.data(), kNumberPrefix);
    for (int row = 1; rc == kIsamOk && row <= kRows; ++row) {
        for (const char* f : kRowTexts) s.sm_field_put_occ(f, row, line.text(f));
        for (const char* f : kRowNumbers) s.sm_field_put_double(f, row, line.number(f));
        rc = isam.isam_next_in_set(key, line.data());
    }
    s.sm_calc("ka_ukupno");
}

int Calculations::delete_kamate_lines() {
    Isam& isam = ctx_.isam;
    const int key = ktrans_key(1);
    const int file = ktrans_key(0);
    RecordBuffer line(find_record("ktrans"));
    line.set_text("ka_br", old().text("ka_br"));
    std::vector<unsigned char> value(kMaxKeyLength + 4, 0);
    if (key < 0 || isam.isam_make_key(key, line.data(), value.data()) <= 0) return kIsamBadNumber;
    for (;;) {
        int rc = isam.isam_get_ge_prefix(key, value.data(), line.data(), kNumberPrefix);
        if (rc == kIsamEnd) return 0;
        if (rc == kIsamOk) rc = isam.isam_delete(file);
        if (rc != kIsamOk) {
            show_code(def().msg_delete_error, rc);
            return rc;
        }
    }
}

int Calculations::save_kamate_lines() {
    Screen& s = ctx_.screen;
    int rc = delete_kamate_lines();
    if (rc != 0) return rc;
    const FieldDesc* rbr = find_record("ktrans")->find("t_rbr");
    for (int row = 1; row <= kRows; ++row) {
        std::string number;
        s.sm_field_get_occ(number, "t_fbr", row);
        if (blank(number)) break;
        RecordBuffer line(find_record("ktrans"));
        line.set_text("ka_br", main().text("ka_br"));
        line.set_text("ka_tip", main().text("ka_tip"));
        line.set_text("t_fbr", number7(number));
        line.data()[rbr->offset] = static_cast<unsigned char>(row);
        for (const char* f : {"t_dvo", "t_dospjece", "t_uplata"}) {
            std::string v;
            s.sm_field_get_occ(v, f, row);
            line.set_text(f, v);
        }
        for (const char* f : kRowNumbers) line.set_number(f, s.sm_field_double(f, row));
        rc = ctx_.isam.isam_add(ktrans_key(0), line.data());
        if (rc != kIsamOk) {
            show_msgf(s, error_texts[kErrAddLine], rc, row);
            return rc;
        }
    }
    return 0;
}

bool Calculations::before_save(Entry, RecordBuffer& record) {
    // Every row saved must name an invoice of the header's type.
    if (ctx_.lookups == nullptr || ctx_.lookups->invoice == nullptr) return true;
    Screen& s = ctx_.screen;
    RecordBuffer invoice(find_record("faktur"));
    for (int row = 1; row <= kRows; ++row) {
        std::string number;
        s.sm_field_get_occ(number, "t_fbr", row);
        if (blank(number)) break;
        if (ctx_.lookups->invoice->invoice_by_number(record.text("ka_tip"), number7(number), &invoice) != kIsamOk) {
            show_msgf(s, kMsgRowInvoice, row);
            s.sm_field_goto_occ("t_fbr", row);
            return false;
        }
    }
    return true;
}

void Calculations::after_save(Entry) { save_kamate_lines(); }

void Calculations::after_delete() {
    delete_kamate_lines();
    clear_rows();
}

}  // namespace knjiga
