#pragma once
// A bank statement (camt.053, ledger/bank_statement.h) read into a new
// journal voucher, F6 on the voucher form: the window "izvod" asks for the
// statement's file, the firm's IBAN of that account (at first the IBAN of
// the firm's e-invoice data, efirma) and its account in the chart; the
// voucher form then shows the new voucher, and the user
// checks it and saves it as any voucher (one transaction).
//
// The rows: one per entry not read before, on the side opposite the bank
// (money in on the credit side, money out on the debit side), described
// by the counterparty's name (the remittance text when there is none;
// "Storno " before a reversal), with
//   the partner   the address-book card whose account (k_racun, an IBAN
//                 or an old giro number that converts to one) is the
//                 counterparty's IBAN; else the partner whose OIB (of its
//                 e-invoice data, epartner) stands in the remittance
//                 information; else none
//   the account   the account of the partner's last posting; else empty,
//                 for the user to fill in
//   the due date  where the reference is HR01 and the number of an
//                 unpaid document (faktur, no payment date): that
//                 document's due date
// then the bank's account with the sum of the money in (debit) and of the
// money out (credit), so the voucher balances.
//
// Every entry is keyed by its account servicer reference in the file of
// our own bankizv, written inside the voucher's save: a statement read
// again adds only its new entries, one whose entries are all read adds
// nothing, and an entry a statement repeats is taken once. A file that is not a camt.053 statement, a statement of
// another account, an entry that does not parse, or more rows than a
// voucher holds: a message, and no voucher is started.
#include <string>
#include <vector>

#include "ledger/bank_statement.h"

namespace knjiga {

struct AppContext;
class Vouchers;

struct VoucherRow {
    std::string konto, opis, partner, due;
    double debit = 0, credit = 0;
};

struct StatementVoucher {
    std::string error;              // why nothing is offered
    std::string remark, date;       // n_napomena, n_date
    std::vector<VoucherRow> rows;
    std::vector<StatementEntry> entries;  // the new entries
    int already_read = 0;
};

inline constexpr const char* kMsgAllRead = "Sve stavke ovog izvoda su vec ucitane: nema nista novo.";
inline constexpr const char* kMsgTooManyRows = "Izvod ima vise stavki nego sto nalog prima (250 redaka).";
inline constexpr const char* kMsgNoFile = "Ne mogu procitati datoteku izvoda %s.";
inline constexpr const char* kMsgBankKonto = "Upisite konto banke iz kontnog plana.";
inline constexpr const char* kMsgFirmIban = "Upisite ispravan IBAN racuna firme.";
inline constexpr const char* kMsgOtherAccount = "Izvod je za racun %s, a ne za racun %s.";

class StatementImport {
public:
    static constexpr const char* kWindow = "izvod";
    static constexpr int kWindowLine = 6, kWindowCol = 8;

    StatementImport(AppContext& ctx, Vouchers& vouchers);

    // F6 on the voucher form. 0 when a voucher was offered, 1 otherwise.
    int take_izvod();

    // The voucher of a statement read, against the books as they are.
    StatementVoucher prepare(const StatementRead& read, const std::string& firm_iban, const std::string& bank_konto);

    // Writes the bankizv records of the entries for the voucher `header`
    // (inside its save's transaction): 0 or the first ISAM code.
    int record_entries(const std::vector<StatementEntry>& entries, const class RecordBuffer& header);

private:
    AppContext& ctx_;
    Vouchers& vouchers_;
};

}  // namespace knjiga
