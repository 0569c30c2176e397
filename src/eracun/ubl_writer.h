#pragma once
// An EInvoice (invoice_model.h) as a UBL 2.1 Invoice or CreditNote under
// EN 16931 and the Croatian CIUS and extension 2025, built node by node
// with libxml2 (every text escaped by the library), UTF-8.
#include <string>

#include "eracun/invoice_model.h"

namespace knjiga {

inline constexpr const char* kCustomizationId =
    "urn:cen.eu:en16931:2017#compliant#urn:mfin.gov.hr:cius-2025:1.0#conformant#urn:mfin.gov.hr:ext-2025:1.0";

// The document as UTF-8 XML text.
std::string ubl_text(const EInvoice& inv);
// Written to `path` through a temporary file renamed when whole; false
// and *error when it cannot be.
bool write_ubl_file(const EInvoice& inv, const std::string& path, std::string* error);

}  // namespace knjiga
