#pragma once
// A bank statement in ISO 20022 camt.053 (Bank to Customer Statement), as
// the banks send it: the namespaces of version 001.08 and of the older
// 001.02 are read. Parsed with libxml2 without the network, without
// loading a DTD and without substituting entities; a document that
// declares a DTD is refused as a whole.
//
// Of every statement (Stmt) the account's IBAN and identification; of
// every entry (Ntry):
//   AcctSvcrRef    the entry's, else the first transaction's (TxDtls/Refs)
//   Amt            in EUR, digits with at most two decimals ("1234.56")
//   CdtDbtInd      CRDT money in, DBIT money out
//   RvslInd        a reversal
//   BookgDt        Dt or the date of DtTm
//   the counterparty of the first transaction: for money in the debtor,
//                  for money out the creditor (name and IBAN; Pty/Nm of
//                  001.08 or Nm of 001.02)
//   RmtInf         the structured creditor reference (Strd/CdtrRefInf/Ref,
//                  "HR01124") and the unstructured text (Ustrd, the first)
// Anything else of the message is ignored.
#include <string>
#include <string_view>
#include <vector>

namespace knjiga {

struct StatementEntry {
    std::string servicer_ref;
    long long cents = 0;
    bool credit = false;
    bool reversal = false;
    std::string booking_date;  // "ddmmyy"
    std::string counterparty_name, counterparty_iban;
    std::string reference, unstructured;
};

struct BankStatement {
    std::string account_iban;
    std::string id;
    std::vector<StatementEntry> entries;
};

struct StatementRead {
    bool ok = false;
    std::string error;  // why the file was refused (ok false)
    BankStatement statement;
};

inline constexpr std::size_t kMaxStatementBytes = 32u << 20;

inline constexpr const char* kMsgNotCamt = "Datoteka nije izvod banke (camt.053).";
inline constexpr const char* kMsgDtd = "Izvod sadrzi DTD ili entitete: takav se ne ucitava.";
inline constexpr const char* kMsgOtherAccounts = "Izvod ima vise racuna: ucitajte izvod jednog racuna.";
inline constexpr const char* kMsgNoAccount = "Izvod ne navodi IBAN racuna.";

// Reads the statement from the document's bytes. Every statement of the
// document must be of the same account. An entry without an amount that
// parses, without its credit/debit indicator or in another currency than
// EUR refuses the whole file, naming the entry.
StatementRead read_camt053(std::string_view bytes);

}  // namespace knjiga
