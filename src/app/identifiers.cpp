/*
 * Checks and builds the identifiers used in the books: OIB numbers, old bank and account numbers,
 * and IBANs. Two checksums carry it all, MOD 11,10 for the national numbers and mod 97 for IBANs.
 * IBAN text is first compacted to upper case without blanks, and the later steps count on that
 * form.
 */
#include "app/identifiers.h"

namespace knjiga {
namespace {

bool all_digits(std::string_view s) { return all_decimal_digits(s); }

bool alnum_upper(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

// Mod 97 of the IBAN rearranged (first four characters moved to the end,
// letters as 10..35), computed digit by digit so no length overflows.
int iban_mod97(std::string_view iban) {
    // Needs at least four characters, all digits or capitals. The remainder stays below 97, so the
    // largest step is 96 * 100 + 35 = 9635.
    int rest = 0;
    auto feed = [&rest](char c) {
        if (c >= '0' && c <= '9') {
            rest = (rest * 10 + (c - '0')) % 97;
        } else {
            int v = c - 'A' + 10;
            rest = (rest * 100 + v) % 97;
        }
    };
    for (char c : iban.substr(4)) feed(c);
    for (char c : iban.substr(0, 4)) feed(c);
    return rest;
}

}  // namespace

bool all_decimal_digits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return !text.empty();
}

// For "236000" the product runs 4, 3, 7, 3, 6, 1; 11 - 1 gives 10, which is written as 0, so
// "2360000" passes mod11_10_valid. The product stays within 1 to 10, so the check is one digit.
std::optional<char> mod11_10_check_digit(std::string_view digits) {
    if (!all_digits(digits)) return std::nullopt;
    int product = 10;
    for (char c : digits) {
        int sum = (c - '0' + product) % 10;
        if (sum == 0) sum = 10;
        product = (2 * sum) % 11;
    }
    int check = 11 - product;
    if (check == 10) check = 0;
    return static_cast<char>('0' + check);
}

bool mod11_10_valid(std::string_view digits) {
    // At least one digit must stand before the check digit.
    if (digits.size() < 2 || !all_digits(digits)) return false;
    auto check = mod11_10_check_digit(digits.substr(0, digits.size() - 1));
    return check && *check == digits.back();
}

bool oib_valid(std::string_view oib) { return oib.size() == 11 && mod11_10_valid(oib); }

std::string iban_compact(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == ' ') continue;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        out.push_back(c);
    }
    return out;
}

bool iban_valid(std::string_view text) {
    std::string iban = iban_compact(text);
    // The length test comes first because the indexing below and iban_mod97 need the leading
    // characters to exist.
    if (iban.size() < 15 || iban.size() > 34) return false;
    if (iban[0] < 'A' || iban[0] > 'Z' || iban[1] < 'A' || iban[1] > 'Z') return false;
    if (!all_digits(std::string_view(iban).substr(2, 2))) return false;
    // Letters must be capitals here, or iban_mod97 would give them values outside 10 to 35.
    for (char c : iban)
        if (!alnum_upper(c)) return false;
    if (iban.compare(0, 2, "HR") == 0 &&
        (iban.size() != 21 || !all_digits(std::string_view(iban).substr(4))))
        return false;
    return iban_mod97(iban) == 1;
}

std::string iban_grouped(std::string_view text) {
    // Text that is not a valid IBAN comes back unchanged, so it can be shown as stored.
    if (!iban_valid(text)) return std::string(text);
    std::string iban = iban_compact(text);
    std::string out;
    for (std::size_t i = 0; i < iban.size(); ++i) {
        if (i > 0 && i % 4 == 0) out.push_back(' ');
        out.push_back(iban[i]);
    }
    return out;
}

std::optional<std::string> iban_from_croatian_account(std::string_view bank_code,
                                                      std::string_view account) {
    if (bank_code.size() != 7 || account.size() != 10 || !all_digits(bank_code) ||
        !all_digits(account))
        return std::nullopt;
    std::string iban = "HR00";
    iban.append(bank_code);
    iban.append(account);
    // With "00" as check digits, 2360000 and 1101234567 leave 38, and 98 - 38 = 60 gives "HR60",
    // whose remainder is 1. The result lies between 2 and 98, so two digits suffice, with a
    // leading zero where needed.
    int check = 98 - iban_mod97(iban);
    iban[2] = static_cast<char>('0' + check / 10);
    iban[3] = static_cast<char>('0' + check % 10);
    return iban;
}

}  // namespace knjiga
