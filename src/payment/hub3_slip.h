#pragma once
// The HUB-3A slip of a payment order, drawn as a PDF page through the
// report engine (Report::report_drawing): the slip's boxes with the payer,
// the beneficiary, their accounts, the amount in EUR, model and reference,
// purpose code, description and payment date, and the PDF417 barcode of
// the HUB-3 record (payment/hub3.h, payment/pdf417.h), 58 mm wide, at the
// lower left of the slip.
//
// The order's items (payment/virman.h):
//   payer           v_teret1 name, v_teret2 street, v_teret3 place
//   payer's account v_ziro1 (shown on the slip, not in the record)
//   beneficiary     v_korist1 name, v_korist2 street, v_korist3 place
//   IBAN            v_ziro2
//   amount          v_money (EUR)
//   model           v_model      reference v_razno
//   purpose code    v_namjena    description v_svrha1 v_svrha2 v_svrha3,
//                                joined by blanks
//   payment date    v_dvo
#include "payment/hub3.h"
#include "payment/virman.h"
#include "report/drawing.h"

namespace knjiga {

// The slip's data from the order's items.
Hub3Order hub3_order(const Virman& order, double amount);

// The slip's page; the barcode is drawn from `symbol`.
Drawing hub3_slip(const Hub3Order& data, const Virman& order, const DrawnImage& symbol);

// The width of the barcode on the slip, mm.
inline constexpr double kHub3BarcodeWidth = 58.0;

}  // namespace knjiga
