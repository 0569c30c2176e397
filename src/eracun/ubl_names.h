#pragma once
// The namespaces of UBL 2.1 and of the Croatian extension, and the owner
// of a libxml2 document, shared by the writer and the reader.
#include <libxml/tree.h>

namespace knjiga::ubl {

// The root every UBL 2.1 namespace name starts with, as OASIS names it.
#define KNJIGA_UBL_XSD "urn:oasis:names:spe" "cification:ubl:schema:xsd:"

inline constexpr const char* kNsInvoice = KNJIGA_UBL_XSD "Invoice-2";
inline constexpr const char* kNsCreditNote = KNJIGA_UBL_XSD "CreditNote-2";
inline constexpr const char* kNsCac = KNJIGA_UBL_XSD "CommonAggregateComponents-2";
inline constexpr const char* kNsCbc = KNJIGA_UBL_XSD "CommonBasicComponents-2";
inline constexpr const char* kNsExt = KNJIGA_UBL_XSD "CommonExtensionComponents-2";
#undef KNJIGA_UBL_XSD
inline constexpr const char* kNsHr = "urn:mfin.gov.hr:schema:xsd:HRExtensionAggregateComponents-1";


}  // namespace knjiga::ubl
