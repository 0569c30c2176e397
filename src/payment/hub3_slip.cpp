/*
 * Turns the fields of a payment form into an order and draws that order as a slip. hub3_order
 * trims and compacts the fields, and hub3_slip draws from the result, so the slip and the barcode
 * record can start from the same values. The payer's account and the date are read from the form
 * directly, as the order does not carry them. The barcode image comes ready from the caller and is
 * only placed here.
 */
#include "payment/hub3_slip.h"

#include "app/account_fields.h"
#include "app/identifiers.h"
#include "text/text.h"
#include "report/number_text.h"

namespace knjiga {

namespace {

// Labels of the slip, in the stored letter codes (] is Ć, ~ is č, { is š).
constexpr const char* kTitle = "NALOG ZA PLA]ANJE";
constexpr const char* kPayer = "PLATITELJ (naziv/ime i adresa)";
constexpr const char* kBeneficiary = "PRIMATELJ (naziv/ime i adresa)";
constexpr const char* kCurrency = "Valuta";
constexpr const char* kAmount = "Iznos";
constexpr const char* kPayerAccount = "IBAN ili broj ra~una platitelja";
constexpr const char* kBeneficiaryIban = "IBAN primatelja";
constexpr const char* kModel = "Model";
constexpr const char* kReference = "Poziv na broj primatelja";
constexpr const char* kPurpose = "{ifra namjene";
constexpr const char* kDescription = "Opis pla]anja";
constexpr const char* kDate = "Datum izvr{enja";

// The frame reaches from 5 to 205 across and from 5 to 99 down. The items in hub3_slip have
// positions of their own, so changing these values moves the frame alone.
constexpr double kSlipX = 5, kSlipY = 5, kSlipWidth = 200, kSlipHeight = 94;
constexpr double kLabelSize = 6, kItemSize = 9;

struct Builder {
    Drawing d;
    // y grows downward, so the label stands just above the top edge of its box.
    void box(double x, double y, double w, double h, const char* label) {
        d.boxes.push_back({x, y, w, h, 0.5});
        d.texts.push_back({x + 1, y - 1, kLabelSize, false, label});
    }
    void text(double x, double y, const std::string& bytes, double size = kItemSize, bool bold = false) {
        // An empty item adds nothing to the drawing, so callers need not test for it.
        if (!bytes.empty()) d.texts.push_back({x, y, size, bold, bytes});
    }
};

// Joins the parts with single blanks and skips empty ones: "Racun 12", "" and "rujan" give "Racun
// 12 rujan", with no double blank in the middle.
std::string joined(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& p : parts) {
        const std::string t = trimmed(p);
        if (t.empty()) continue;
        if (!out.empty()) out += ' ';
        out += t;
    }
    return out;
}

}  // namespace

Hub3Order hub3_order(const Virman& v, double amount) {
    Hub3Order o;
    // An amount that is not finite or is too large becomes -1, which hub3_refusal turns down.
    o.cents = amount_cents(amount).value_or(-1);
    o.payer_name = trimmed(v.get("v_teret1"));
    o.payer_street = trimmed(v.get("v_teret2"));
    o.payer_place = trimmed(v.get("v_teret3"));
    o.beneficiary_name = trimmed(v.get("v_korist1"));
    o.beneficiary_street = trimmed(v.get("v_korist2"));
    o.beneficiary_place = trimmed(v.get("v_korist3"));
    o.iban = iban_compact(v.get("v_ziro2"));
    o.model = iban_compact(v.get("v_model"));
    o.reference = trimmed(v.get("v_razno"));
    // Compacted like the IBAN and the model; hub3_refusal accepts a purpose of exactly four
    // letters.
    o.purpose = iban_compact(v.get("v_namjena"));
    o.description = joined({v.get("v_svrha1"), v.get("v_svrha2"), v.get("v_svrha3")});
    return o;
}

Drawing hub3_slip(const Hub3Order& o, const Virman& v, const DrawnImage& symbol) {
    Builder b;
    b.d.boxes.push_back({kSlipX, kSlipY, kSlipWidth, kSlipHeight, 0.8});
    b.text(9, 12, kTitle, 11, true);
    b.text(185, 12, "HUB-3A", 8, true);

    b.box(9, 19, 88, 19, kPayer);
    b.text(11, 24, o.payer_name);
    b.text(11, 29, o.payer_street);
    b.text(11, 34, o.payer_place);
    b.box(9, 44, 88, 19, kBeneficiary);
    b.text(11, 49, o.beneficiary_name);
    b.text(11, 54, o.beneficiary_street);
    b.text(11, 59, o.beneficiary_place);

    b.box(104, 19, 18, 7, kCurrency);
    b.text(107, 24, "EUR", kItemSize, true);
    b.box(125, 19, 76, 7, kAmount);
    // Taken from the cents and not from the form's amount, so the printed figure agrees with the
    // barcode.
    const std::string amount = money_text(static_cast<double>(o.cents) / 100.0);
    // Sets the amount flush right by reckoning 1.9 for each character: eight characters start at
    // 199 - 15.2 = 183.8. The box ends at 125 + 76 = 201, which leaves a margin of 2.
    b.text(199 - 1.9 * static_cast<double>(amount.size()), 24, amount, kItemSize, true);
    b.box(104, 31, 97, 7, kPayerAccount);
    b.text(106, 36, account_shown(v.get("v_ziro1")));
    b.box(104, 44, 97, 7, kBeneficiaryIban);
    b.text(106, 49, iban_grouped(o.iban), kItemSize, true);
    b.box(104, 56, 18, 7, kModel);
    b.text(106, 61, o.model);
    b.box(125, 56, 76, 7, kReference);
    b.text(127, 61, o.reference);
    b.box(104, 68, 18, 7, kPurpose);
    b.text(106, 73, o.purpose);
    b.box(125, 68, 76, 7, kDescription);
    b.text(127, 73, o.description);
    b.box(104, 80, 30, 7, kDate);
    b.text(106, 85, trimmed(v.get("v_dvo")));

    // The caller's image is const, so a copy is given its place, in the left column under the
    // beneficiary's box, which ends at 63.
    DrawnImage code = symbol;
    code.x = 12;
    code.y = 67;
    code.width = kHub3BarcodeWidth;
    b.d.images.push_back(std::move(code));
    return b.d;
}

}  // namespace knjiga
