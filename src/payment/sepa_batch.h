#pragma once
// A batch of payment orders as one SEPA credit transfer initiation
// (ISO 20022 pain.001.001.09) for internet banking, written through
// libxml2's writer: one payment information block of the debtor (its
// name and IBAN, the requested execution date, service level SEPA,
// charges shared SLEV, the debtor's bank NOTPROVIDED) and one credit
// transfer per order with its amount in EUR, the creditor's name and
// IBAN, the purpose code when given, and the remittance information:
// structured (creditor reference type SCOR, the reference as the model
// and its number joined, "HR01124") when the order has a model and a
// reference, else the description unstructured. The group header and the
// block carry the number of transactions and the control sum.
//
// Texts are the stored ones (code page 437 and the Croatian letter
// codes) written as UTF-8; names are cut to the 70 characters the SEPA
// rules allow, the description to 140.
#include <string>
#include <vector>

namespace knjiga {

struct SepaTransfer {
    long long cents = 0;
    std::string name, iban, model, reference, description, purpose;
};

struct SepaBatch {
    std::string message_id;      // also the block's and the transfers' identification stem
    std::string created;         // "YYYY-MM-DDThh:mm:ss"
    std::string execution_date;  // "YYYY-MM-DD"
    std::string debtor_name, debtor_iban;
    std::vector<SepaTransfer> transfers;
};

inline constexpr const char* kMsgBatchEmpty = "Paket nema naloga.";
inline constexpr const char* kMsgDebtorIban = "IBAN platitelja nije ispravan.";
inline constexpr const char* kMsgDebtorName = "Upisite naziv platitelja.";
inline constexpr const char* kMsgCreditorName = "Upisite naziv primatelja.";
inline constexpr const char* kMsgBatchAmount = "Iznos naloga mora biti izmedju 0,01 i 999.999.999,99 EUR.";

// The message refusing the batch, or nullptr when it can be written
// (every IBAN valid, every amount within the SEPA bounds, names given,
// every reference good under its model).
const char* sepa_refusal(const SepaBatch& batch);

// The sum of the amounts, in cents.
long long sepa_control_sum(const SepaBatch& batch);

// The document's bytes (UTF-8 XML); empty when libxml2 fails.
std::string pain001_document(const SepaBatch& batch);

// Writes the document to `path` (a new file in its place, written whole
// or not at all). 0, or -1 with *error set.
int write_pain001(const SepaBatch& batch, const std::string& path, std::string* error);

}  // namespace knjiga
