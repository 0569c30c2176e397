#pragma once
// A received e-invoice read into an EInvoice (invoice_model.h): a UBL 2.1
// Invoice or CreditNote as bytes from outside. The bytes are handled as
// outside input: at most kMaxBytes, parsed by libxml2 without the network,
// without loading or expanding any DTD or entity (a file that declares a
// DTD or entities is refused, never resolved), and every amount checked to
// be a decimal. What the reader does not understand it refuses with a
// message rather than guess.
#include <cstddef>
#include <string>
#include <string_view>

#include "eracun/invoice_model.h"

namespace knjiga {

inline constexpr std::size_t kMaxInvoiceBytes = 4u << 20;  // 4 MB

struct ReadInvoice {
    EInvoice invoice;
    // What the file itself says, beside the invoice's figures.
    std::string supplier_iban;
    Cents rounding = 0;  // PayableRoundingAmount
};

// Reads the bytes of a file; true and *out filled, or false and *error
// (a message for the user, in the program's 7-bit Croatian).
bool read_ubl(std::string_view bytes, ReadInvoice* out, std::string* error);

}  // namespace knjiga
