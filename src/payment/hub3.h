#pragma once
// The HUB-3A payment slip's data: the barcode record of the Croatian
// banks' HUB-3 standard and the payment reference (poziv na broj) with
// its model.
//
// The record: 14 fields separated by line feeds, each cut to its length:
//    HRVHUB30 | EUR | amount in cents, 15 digits with leading zeros
//    | payer name 30 | street 27 | place 27 | beneficiary name 25
//    | street 25 | place 27 | IBAN 21 | model 4 | reference 22
//    | purpose code 4 | description 35
// in ISO 8859-2: the Croatian letter codes of the stored texts
// (screen/croatian.h) become their ISO 8859-2 bytes, ASCII stays, any
// other character becomes "?". An empty item leaves its field empty.
//
// References and their models: app/payment_reference.h.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/payment_reference.h"

namespace knjiga {

struct Hub3Order {
    long long cents = 0;
    std::string payer_name, payer_street, payer_place;
    std::string beneficiary_name, beneficiary_street, beneficiary_place;
    std::string iban;  // compact
    std::string model, reference, purpose, description;
};

inline constexpr const char* kMsgAmountRange = "Iznos mora biti izmedju 0,01 i 9.999.999.999.999,99 EUR.";
inline constexpr const char* kMsgNoIban = "IBAN primatelja nije ispravan.";
inline constexpr const char* kMsgPurpose = "Sifra namjene ima cetiri velika slova (npr. OTHR).";

// The record's bytes.
std::string hub3_record(const Hub3Order& order);

// The message refusing the order's items, or nullptr when it can be
// printed (amount, beneficiary's IBAN, model, reference, purpose code).
const char* hub3_refusal(const Hub3Order& order);

// A stored text (code page 437 and the Croatian letter codes) as ISO
// 8859-2 bytes.
std::string latin2_text(std::string_view stored);

// An amount as cents, rounded half away from zero; nullopt when it is not
// a finite number or does not fit 15 digits.
std::optional<long long> amount_cents(double amount);

}  // namespace knjiga
