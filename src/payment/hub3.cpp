/*
 * Builds the bytes of the payment slip's barcode and decides whether an order may be printed.
 * hub3_record passes its texts through item and latin2_text and yields a complete record even for
 * poor input, forcing the amount into range without reporting it. Callers therefore have to ask
 * hub3_refusal first. All amounts are held to the one limit kMaxCents.
 */
#include "payment/hub3.h"

#include <cmath>

#include "app/identifiers.h"
#include "text/cp437.h"
#include "text/croatian.h"

namespace knjiga {

namespace {

constexpr long long kMaxCents = 999999999999999LL;  // 15 digits

// ISO 8859-2 byte of a character, 0 when it has none. The Croatian letters,
// and the letters code page 437 shares with ISO 8859-2 (where ISO 8859-2
// keeps them at their ISO 8859-1 places).
unsigned char latin2_byte(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return static_cast<unsigned char>(c);
    switch (c) {
    case U'Č': return 0xC8;
    case U'č': return 0xE8;
    case U'Ć': return 0xC6;
    case U'ć': return 0xE6;
    case U'Đ': return 0xD0;
    case U'đ': return 0xF0;
    case U'Š': return 0xA9;
    case U'š': return 0xB9;
    case U'Ž': return 0xAE;
    case U'ž': return 0xBE;
    case U'Ä': case U'Ç': case U'É': case U'Ö': case U'Ü': case U'ß': case U'á': case U'â':
    case U'ä': case U'ç': case U'é': case U'í': case U'ó': case U'ô': case U'ö': case U'ú':
    case U'ü':
        return static_cast<unsigned char>(c);
    default: return 0;
    }
}

// The item trimmed of blanks at both ends, in ISO 8859-2, cut to `width`.
std::string item(std::string_view stored, std::size_t width) {
    std::size_t b = 0, e = stored.size();
    while (b < e && stored[b] == ' ') ++b;
    while (e > b && stored[e - 1] == ' ') --e;
    // Converted before the cut; each stored byte gives one byte, so `width` counts bytes of the
    // record.
    std::string out = latin2_text(stored.substr(b, e - b));
    // The cut can end on a blank: "ABC DEF" cut to 4 is "ABC ", which the next line shortens to
    // "ABC".
    if (out.size() > width) out.resize(width);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

std::string latin2_text(std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    for (unsigned char c : stored) {
        // The Croatian codes are tried first because they reuse ordinary characters: a stored "]"
        // is Ć, not a bracket.
        const char32_t letter = croatian_letter(c);
        const unsigned char b = latin2_byte(letter != 0 ? letter : cp437_glyph(c));
        out.push_back(static_cast<char>(b != 0 ? b : '?'));
    }
    return out;
}

std::optional<long long> amount_cents(double amount) {
    // Has to precede the cast below, which is undefined for NaN and infinity.
    if (!std::isfinite(amount)) return std::nullopt;
    // Rounding is needed because 0.29 * 100 comes out just below 29 and a bare cast would give 28.
    const double cents = std::round(amount * 100.0);
    if (std::fabs(cents) > static_cast<double>(kMaxCents)) return std::nullopt;
    return static_cast<long long>(cents);
}

std::string hub3_record(const Hub3Order& o) {
    char amount[24];
    const long long cents = o.cents < 0 ? 0 : (o.cents > kMaxCents ? kMaxCents : o.cents);
    // 1234 cents become "000000000001234".
    std::snprintf(amount, sizeof amount, "%015lld", cents);
    const std::string fields[] = {
        "HRVHUB30",
        "EUR",
        amount,
        item(o.payer_name, 30),
        item(o.payer_street, 27),
        item(o.payer_place, 27),
        item(o.beneficiary_name, 25),
        item(o.beneficiary_street, 25),
        item(o.beneficiary_place, 27),
        item(iban_compact(o.iban), 21),
        item(o.model, 4),
        item(o.reference, 22),
        item(o.purpose, 4),
        item(o.description, 35),
    };
    std::string out;
    for (const std::string& f : fields) {
        // Separates the fields without a line feed at the end; an empty field still keeps its
        // place.
        if (&f != &fields[0]) out.push_back('\n');
        out += f;
    }
    return out;
}

const char* hub3_refusal(const Hub3Order& o) {
    // Also catches the -1 that hub3_order sets for an amount it cannot express.
    if (o.cents < 1 || o.cents > kMaxCents) return kMsgAmountRange;
    if (!iban_valid(o.iban)) return kMsgNoIban;
    if (const char* r = reference_refusal(o.model, o.reference)) return r;
    // The purpose code may be left out, but one that is given must be four capitals A to Z.
    if (!o.purpose.empty()) {
        if (o.purpose.size() != 4) return kMsgPurpose;
        for (char c : o.purpose)
            if (c < 'A' || c > 'Z') return kMsgPurpose;
    }
    return nullptr;
}

}  // namespace knjiga
