#pragma once
// The chart of accounts: one record per general-ledger account in the data
// file fsklad (140 bytes), kept on the form "fsklad" ("KONTNI PLAN") with
// the register pattern (app/register.h).
//
// Keys of fsklad: 1 account number (unique; NUL-padded, so 12 sorts before
// 120), 2 name in upper case (duplicates allowed).
//
// Account types (s_tip): A analytic and P private analytic accounts receive
// postings; S synthetic and Z private synthetic accounts group the A (resp.
// P) accounts whose numbers begin with their number, at any depth. The
// stored totals s_dug / s_pot of A and P accounts are kept by the journal
// vouchers (post()); a synthetic account's form shows the sums of its
// sub-accounts instead of its stored totals.
//
// The rows below the account show an A or P account's newest postings
// (ftrans key 3, newest first, up to 50), or a synthetic account's
// sub-accounts of its kind in number order with their totals: the first 50
// are listed, and all of them are summed into the shown totals.
//
// Amounts added to and compared with the totals are rounded to the cent,
// so that adding and taking back the same postings ends where it began.
//
// Zeroing (clean_accounts) and reconciling (adjust_accounts) each run as
// one store transaction: a failed rewrite undoes the whole run.
#include <functional>
#include <string>
#include <string_view>

#include "app/lookups.h"
#include "app/register.h"

namespace knjiga {

struct AppContext;

class Accounts : public Register, public AccountLookup {
public:
    static constexpr const char* kMsgDuplicate = "Konto vec postoji!";
    static constexpr const char* kMsgSaveError = "GRESKA - DODAVANJE GLAVNOM FILEU %d";
    static constexpr const char* kMsgNextError = "GRESKA - pozicioniranje %d";
    static constexpr const char* kMsgDeleteError = "GRESKA - BRISANJE ZAPISA %d";
    static constexpr const char* kMsgDeleteQuery = "Molim Vas za potvrdu odluke brisanja zapisa (da/ne)?";
    static constexpr const char* kMsgWrecord = "GRESKA sm_wrecord";
    static constexpr const char* kMsgNoSubAccounts = "Sinteticki konto bez podkonta";
    static constexpr const char* kMsgNoReturn = "Ne mogu vratiti konto";
    static constexpr const char* kMsgPostings = "Greska u A_load_fsklad: %d";
    static constexpr const char* kAskClean = "Da li zaista zelite ocistiti kontni plan (da/ne)?";
    static constexpr const char* kAskCleanAgain = "Potvrdite jos jednom !!! (da/ne)?";
    static constexpr const char* kMsgBadType = "Greska u tipu konta";
    static constexpr const char* kAskAdjust = "Da li zelite uskladiti saldo (da/ne)?";
    static constexpr const char* kMsgAdjusted = "Konto uskladen.";
    static constexpr const char* kMsgAllAdjusted = "Sva konta su uskladena.";
    // A rewrite of the runs failed: everything the run changed is undone.
    static constexpr const char* kMsgRunFailed = "GRESKA (%d) - nista nije promijenjeno.";

    explicit Accounts(AppContext& ctx);

    // --- registered functions ---------------------------------------------
    // "Nuliraj": after two questions every account's s_dug and s_pot become
    // 0 (opening balances, plans and postings stay). The account shown
    // before is shown again with its new totals. Returns 0.
    int clean_accounts();
    // "Uskladi": every A and P account's totals compared with the sums of
    // its postings; each difference shows the postings and asks before the
    // totals are set to the sums. Returns 0.
    int adjust_accounts();
    // What reconcile() lets its caller see and decide. Every hook may be
    // empty (no decide: every difference is set right).
    struct ReconcileHooks {
        std::function<void(const RecordBuffer&)> visit;    // each account
        std::function<bool(const RecordBuffer&)> decide;   // a difference: set it?
        std::function<void(const RecordBuffer&)> adjusted; // the account as rewritten
        std::function<void(const RecordBuffer&)> bad_type; // a type not A, P, S, Z
    };
    // The run of "Uskladi" without its form: every account by number in one
    // transaction; an A or P account whose totals differ from its postings'
    // sums gets those sums when decide says so. *differed tells whether any
    // differed. Returns 0, or the ISAM code that undid the run.
    int reconcile(const ReconcileHooks& hooks, bool* differed);
    // Entry and exit function of the pick list's sss_konto: the whole name
    // of row `occ` into full_naziv. Returns 0.
    int copy_full_naziv(int occ);

    // --- for the journal vouchers -------------------------------------------
    // Adds debit and credit (rounded to the cent; negative to take back) to
    // the stored totals of the account. 0; 101 when there is no such
    // account; another ISAM code when it could not be rewritten (nothing
    // changed). The account becomes the file's current record.
    int post(std::string_view konto, double debit, double credit);

    // --- AccountLookup --------------------------------------------------------
    int account_by_number(std::string_view number, RecordBuffer* account) override;
    int choose_account(RecordBuffer* account) override;

    // The rows of the form (see above).
    void show_account_postings();
    void show_sub_accounts(char wanted);

protected:
    void after_show() override;

private:
    // The record's fields that are on the form, put one by one.
    void put_fields(const RecordBuffer& account);
    void clear_rows();
    int ftrans_key(int k) const;
    // Reads the account displayed before a run again and shows it.
    void show_again(const RecordBuffer& displayed);

    RecordBuffer read_;  // reads of the runs and of posting
};

}  // namespace knjiga
