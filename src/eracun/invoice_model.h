#pragma once
// An e-invoice as EN 16931 sees it, the one shape the writer takes and the
// reader gives: texts in UTF-8, amounts in cents (exact sums), prices and
// quantities as decimals.
//
// The figures of the old pricing (pricing.h: q quantity, c price, r
// discount %, z dependent cost per unit, m margin %, p tax %, f fixed tax
// per unit) map so that what the buyer pays is what the document's lines
// add up to, each line rounded to the cent:
//
//   gross price (BT-148)   c * (1 + m/100), six decimals
//   price discount (BT-147) c * r/100 * (1 + m/100): the discount reduces
//                          the price only, as in the old pricing
//   net price (BT-146)     gross - discount
//   line charge (BG-27)    q * z * (1 + m/100), to the cent, "Zavisni
//                          troskovi": the dependent costs carry the margin
//                          and the line's tax as before
//   line net (BT-131)      q * net price, to the cent, + the line charge
//   fixed tax (t_pp)       q * f summed over the lines, to the cent: one
//                          document-level charge outside the tax base
//                          (category E "#HR:PP#", the Croatian extension's
//                          out-of-scope amount), as the old pricing adds it
//                          after the tax
//   VAT per category and rate: the category's line nets and charges
//                          summed, times the rate, to the cent
// A document whose total is negative is a credit note: every quantity
// changes sign, so that its amounts are positive.
#include <cstdint>
#include <string>
#include <vector>

namespace knjiga {

using Cents = std::int64_t;

// A money amount rounded to the cent, half away from zero.
Cents to_cents(double amount);
// Cents as "-123.45"; a decimal with at most `decimals` places ("1.5",
// "100.000000" keeps none of its trailing zeros but one) - the same under
// every locale.
std::string cents_text(Cents c);
std::string decimal_text(double value, int decimals);
// A decimal written as those texts are; false when the text is no number
// (a sign, digits, at most one point, digits; nothing else).
bool parse_decimal(const std::string& text, double* value);

struct TaxCategory {
    std::string code;      // S, Z, E, AE, O
    double percent = 0;
    std::string hr_name;   // HR:PDV25, HR:E, HR:PP ...
    std::string reason;    // exemption reason (E, AE, O)
    std::string reason_code;  // VATEX code
};

struct Party {
    std::string name, street, city, zip, country = "HR";
    std::string oib, vat_id, endpoint_scheme = "9934", endpoint, email;
};

// The reason of a line charge that carries the dependent costs.
inline constexpr const char* kDependentCostsReason = "Zavisni troskovi";

struct EInvoiceLine {
    std::string id;
    std::string name, seller_item_id, kpd, unit_code = "H87";
    double quantity = 0;
    double net_price = 0, gross_price = 0, price_discount = 0;
    Cents charge = 0;           // the dependent costs (line charge)
    Cents net_amount = 0;       // BT-131
    TaxCategory tax;
};

struct DocumentCharge {
    bool is_charge = true;
    Cents amount = 0;
    std::string reason;         // "#HR:PP#Porez na potrosnju"
    TaxCategory tax;
    bool out_of_scope = false;  // counted as out of scope in the Croatian extension
};

struct TaxSubtotal {
    TaxCategory tax;
    Cents taxable = 0, amount = 0;
};

struct EInvoice {
    bool credit_note = false;
    std::string number, issue_date, issue_time, due_date, currency = "EUR", profile = "P1";
    std::string note;
    Party seller, buyer;
    std::string operator_name, operator_oib;
    std::string iban, payment_id;
    std::vector<EInvoiceLine> lines;
    std::vector<DocumentCharge> charges;
    std::vector<TaxSubtotal> subtotals;
    Cents line_total = 0, allowance_total = 0, charge_total = 0;
    Cents tax_exclusive = 0, tax_total = 0, tax_inclusive = 0, prepaid = 0, payable = 0;
    Cents out_of_scope = 0;  // the Croatian extension's out-of-scope amount
};

// The subtotals and totals from the lines and charges (BR-CO-10 to 17).
void compute_totals(EInvoice& inv);

}  // namespace knjiga
