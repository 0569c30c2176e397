#pragma once
// The journal vouchers: a header in the data file nalog (57 bytes: type,
// number, booking date, remark) and up to 250 postings in ftrans (106
// bytes), kept on the form "nalog" ("NALOG ZA KNJIZENJE") with the
// header-and-lines register pattern (app/register.h, app/lines.h).
//
// Keys of nalog: 1 type + number (unique), 2 date, 3 date + number. Keys
// of ftrans: 1 type + number + line, 2 date + number + line, 3 account +
// date + number + line, 4 account + partner + date + number + line.
//
// Types: N normal, O open item (closed later into N), P private (copied
// later into a normal voucher). N and O share one number series, P has its
// own; the proposed number is the highest of the series + 1, "%07ld".
//
// Posting: every line of a saved voucher adds its debit and credit to the
// totals of its account (Accounts::post); an edit takes back what the
// stored lines posted before it posts the new ones, a delete takes them
// back. A change of type or number moves the postings with the header.
// Each save - header, lines taken back and written, every account total -
// is one store transaction.
//
// The rows of the form. A row is a posting when its account (t_konto) is
// filled; every posting names an account of the chart (a missing one is
// refused with "Ne mogu knjiziti na konto %s", the cursor on its row). A
// row without an account that carries an amount is refused as well, so
// that no typed amount is dropped; an empty row between postings is
// refused by the pattern. A voucher whose sides differ asks before it is
// saved; on "n" it is saved unbalanced.
//
// A number typed as digits only ("12") is stored as seven digits
// ("0000012"), the number the search looks for.
//
// voucher_entry_mode, set just before add_nalog and reset by it:
//   0 plain; 1 from an invoice (the invoice posting fills the lines through
//   the hook set_invoice_filler); 2 a copy of a private voucher: the rows
//   keep their descriptions, partners, due dates and amounts, the account
//   column and the type are emptied.
#include <functional>
#include <string>
#include <string_view>

#include "app/lookups.h"
#include "app/register.h"

namespace knjiga {

struct AppContext;
class Accounts;

class Vouchers : public Register, public PartnerUses {
public:
    static constexpr const char* kMsgDuplicateAdd = "Ponavljanje broja naloga";
    static constexpr const char* kMsgDuplicateEdit = "Ponavljanje rednog broja naloga";
    static constexpr const char* kMsgUnbalancedShown = "Ovaj konto ima saldo!";
    static constexpr const char* kAskUnbalanced =
        "UPOZORENJE: Sume dug. - pot. nejednake. Zelite li ispraviti (d/n)?";
    static constexpr const char* kAskClose = "Da li da zatvorim otvorenu stavku (da/ne)?";
    static constexpr const char* kMsgSearchType = "Za pretragu po br. naloga potrebno je zadati i tip naloga";
    static constexpr const char* kMsgAccountSearch = "Greska pri pronalazenju konta %d";
    static constexpr const char* kMsgPartnerSearch = "Greska pri pronalazenju kupca/dobavljaca %d";
    static constexpr const char* kMsgNoAccountPost = "Ne mogu knjiziti na konto %s";
    static constexpr const char* kMsgNoAccountTakeBack = "Ne mogu pronaci konto %s";
    // A row with an amount but no account (%d: the row).
    static constexpr const char* kMsgRowWithoutAccount = "Stavka %d ima iznos bez konta: upisite konto ili obrisite iznos.";
    // The series has no number left.
    static constexpr const char* kMsgNoNumber = "Nema slobodnog broja naloga: zadnji je 9999999.";

    static constexpr int kCapacity = 250;
    static constexpr long kLastNumber = 9999999;

    enum EntryMode { kPlain = 0, kFromInvoice = 1, kCopyPrivate = 2, kPrefilled = 3 };

    Vouchers(AppContext& ctx, Accounts& accounts);

    // --- registered functions ---------------------------------------------
    int init() override;  // init_nalog
    // copy_nalog: on a P voucher a new voucher from its rows. Returns 0.
    int copy_nalog();
    // close_nalog: the shown O voucher becomes N under its number with its
    // postings, then a new voucher is entered. 2 when the voucher is not of
    // type O, 1 when the user declines, else 0.
    int close_nalog();
    // get_last_nalog: the next number of the series of n_tip into n_nalog;
    // as the entry function (force false) only when the field is empty.
    // Returns 0.
    int get_last_nalog(const std::string& field_text, bool force);
    // attach_n_fsklad: the account of row `occ` must be in the chart; else
    // the account search opens (a choice replaces it, Esc empties it).
    // Nothing during the whole-form validation. Returns 0.
    int attach_n_fsklad(int occ, int flags);
    // attach_n_kupdob_cd: a partner code typed on row `occ` must be in the
    // address book; else the partner search opens (a choice replaces it,
    // Esc empties it). Nothing on entry or for an empty code. Returns 0.
    int attach_n_kupdob_cd(int occ, int flags);
    // copy_nalog_opis: an empty description of row n > 1 takes that of row
    // n - 1. Returns 0.
    int copy_nalog_opis(int occ);

    // --- state ------------------------------------------------------------
    int voucher_entry_mode() const { return entry_mode_; }
    void set_voucher_entry_mode(int mode) { entry_mode_ = mode; }
    // Mode 1: fills the form's rows from the invoice (the invoice posting).
    void set_invoice_filler(std::function<void()> filler) { invoice_filler_ = std::move(filler); }
    // A new voucher whose rows `fill` puts on the form (mode 3); the user
    // checks them and saves it as any voucher. `within_save` writes what
    // belongs to it in other files inside the save's transaction (the
    // header written as its argument; an ISAM code rolls the save back).
    // Both are dropped when the add ends, saved or not. Returns what add
    // returns.
    int add_prefilled(std::function<void()> fill, std::function<int(const RecordBuffer&)> within_save);
    const std::string& current_voucher_type() const { return current_type_; }

    // The next number of a series: the type's own (P) or N and O together
    // (any other type). 0 when the series is full.
    long next_in_series(const std::string& type);

    // PartnerUses: the postings (ftrans) whose partner code is the card's.
    long partner_uses(const RecordBuffer& card) override;
    const char* partner_uses_label() const override { return "knjizenja"; }

protected:
    void after_show() override;
    void prepare_add() override;
    void on_input_key(Entry mode, int key) override;
    bool before_save(Entry mode, RecordBuffer& record) override;
    // On a server: the proposed number another seat took is drawn again.
    bool redraw_number() override;
    bool check_line(Entry mode, int row, RecordBuffer& line) override;
    int apply_line(const RecordBuffer& line, int sign) override;
    void position_after_delete() override;
    void build_search_record(RecordBuffer& search) override;
    int within_save(Entry mode, const RecordBuffer& record) override;

private:
    long last_of_type(const std::string& type);
    std::string form_type();
    // Sums of both sides as the form shows them.
    void sums(double* debit, double* credit);

    Accounts& accounts_;
    std::string current_type_;
    std::string proposed_;  // the number get_last_nalog put in n_nalog last
    int entry_mode_ = kPlain;
    std::function<void()> invoice_filler_;
    std::function<void()> prefill_;
    std::function<int(const RecordBuffer&)> prefilled_save_;
};

}  // namespace knjiga
