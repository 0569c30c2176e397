/*
 * Converts money amounts and decimals to text and back, and derives an invoice's subtotals and
 * totals from its lines and charges. Sums run in whole cents; floating point comes in only where
 * an amount is converted or a tax rate applied. compute_totals overwrites the figures it derives
 * and takes prepaid as given, so it has to run again after a change to the lines or charges.
 */
#include "eracun/invoice_model.h"

#include <charconv>
#include <cmath>
#include <map>
#include <utility>

namespace knjiga {

Cents to_cents(double amount) {
    if (!std::isfinite(amount)) return 0;
    const double y = amount * 100.0;
    // Binary fractions: 2.675 is 2.67499999...; a nudge of a millionth of a
    // cent rounds the decimal the user typed.
    return static_cast<Cents>(std::llround(y + (y >= 0 ? 1e-6 : -1e-6)));
}

std::string cents_text(Cents c) {
    const bool neg = c < 0;
    // Adding one before the sign change keeps the lowest 64-bit value from overflowing: -12345
    // gives 12344 + 1 = 12345, printed "-123.45".
    const std::uint64_t a = neg ? static_cast<std::uint64_t>(-(c + 1)) + 1 : static_cast<std::uint64_t>(c);
    std::string s = std::to_string(a / 100);
    s += '.';
    s += static_cast<char>('0' + (a % 100) / 10);
    s += static_cast<char>('0' + a % 10);
    return neg ? "-" + s : s;
}

std::string decimal_text(double value, int decimals) {
    if (!std::isfinite(value)) value = 0;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string s(buf, r.ptr);
    // Only a text with a point loses zeros, so "100" at no decimals stays whole, while "1.500000"
    // becomes "1.5".
    if (s.find('.') != std::string::npos) {
        while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
    }
    // A tiny negative value rounds to "-0.000000", which the loop has cut to "-0.0"; the sign goes
    // too.
    if (s == "-0" || s == "-0.0") s = s.substr(1);
    return s;
}

bool parse_decimal(const std::string& text, double* value) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (n == 0 || n > 40) return false;
    if (text[0] == '-' || text[0] == '+') ++i;
    bool digits = false, point = false;
    for (std::size_t j = i; j < n; ++j) {
        if (text[j] >= '0' && text[j] <= '9') digits = true;
        else if (text[j] == '.' && !point) point = true;
        else return false;
    }
    if (!digits) return false;
    // from_chars takes a leading minus but no plus, so the plus is stepped over.
    const char* b = text.data() + (text[0] == '+' ? 1 : 0);
    double v = 0;
    auto r = std::from_chars(b, text.data() + n, v, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != text.data() + n || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

namespace {

// The tax of a taxable amount in cents at a rate, to the cent.
Cents tax_of(Cents taxable, double percent) {
    // Cents times percent over 10000 is the tax in whole currency units, which to_cents scales
    // back: 1000 cents at 25 % give 2.5, so 250 cents.
    return to_cents(static_cast<double>(taxable) * percent / 10000.0);
}

}  // namespace

void compute_totals(EInvoice& inv) {
    // One subtotal per category and rate, in order of first use; every
    // exempt amount shares one (EN 16931 sums every E amount into it).
    std::vector<TaxSubtotal> subs;
    auto add = [&](const TaxCategory& t, Cents amount) {
        for (TaxSubtotal& s : subs)
            if (s.tax.code == t.code && (t.code == "E" || s.tax.percent == t.percent)) {
                s.taxable += amount;
                return;
            }
        subs.push_back({t, amount, 0});
    };
    inv.line_total = inv.charge_total = inv.allowance_total = inv.out_of_scope = 0;
    for (const EInvoiceLine& l : inv.lines) {
        inv.line_total += l.net_amount;
        add(l.tax, l.net_amount);
    }
    for (const DocumentCharge& c : inv.charges) {
        (c.is_charge ? inv.charge_total : inv.allowance_total) += c.amount;
        add(c.tax, c.is_charge ? c.amount : -c.amount);
        if (c.out_of_scope) inv.out_of_scope += c.is_charge ? c.amount : -c.amount;
    }
    inv.tax_total = 0;
    for (TaxSubtotal& s : subs) {
        s.amount = s.tax.code == "S" ? tax_of(s.taxable, s.tax.percent) : 0;
        inv.tax_total += s.amount;
    }
    inv.subtotals = std::move(subs);
    // Out-of-scope charges count here as well: lines of 1000 cents at 25 % with a fixed tax of 50
    // make 1050 before tax, 250 tax and 1300 in all.
    inv.tax_exclusive = inv.line_total + inv.charge_total - inv.allowance_total;
    inv.tax_inclusive = inv.tax_exclusive + inv.tax_total;
    inv.payable = inv.tax_inclusive - inv.prepaid;
}

}  // namespace knjiga
