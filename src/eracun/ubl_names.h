#pragma once
// The namespaces of UBL 2.1 and of the Croatian extension, and the owner
// of a libxml2 document, shared by the writer and the reader.
#include <libxml/tree.h>

namespace knjiga::ubl {

inline constexpr const char* kNsInvoice = "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2";
inline constexpr const char* kNsCreditNote = "urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2";
inline constexpr const char* kNsCac = "urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2";
inline constexpr const char* kNsCbc = "urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2";
inline constexpr const char* kNsExt = "urn:oasis:names:specification:ubl:schema:xsd:CommonExtensionComponents-2";
inline constexpr const char* kNsHr = "urn:mfin.gov.hr:schema:xsd:HRExtensionAggregateComponents-1";

struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

}  // namespace knjiga::ubl
