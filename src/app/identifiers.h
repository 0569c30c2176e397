// Check digits of the numbers a Croatian firm types: the OIB and the old
// bank-code/account parts (ISO 7064 MOD 11,10) and the IBAN (ISO 13616,
// mod 97). Pure functions over text; nothing here touches a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace knjiga {

// True when the text is one or more decimal digits and nothing else.
bool all_decimal_digits(std::string_view text);

// True when `digits` is all decimal digits (at least two) and its last digit
// is the ISO 7064 MOD 11,10 check digit of the ones before it.
bool mod11_10_valid(std::string_view digits);

// The ISO 7064 MOD 11,10 check digit ('0'..'9') of `digits`; nullopt when
// `digits` is empty or holds anything but decimal digits.
std::optional<char> mod11_10_check_digit(std::string_view digits);

// An OIB: exactly eleven digits, the last its MOD 11,10 check digit.
bool oib_valid(std::string_view oib);

// `text` with every blank removed and letters in capitals: the form an IBAN
// is stored in (typed in groups of four or not).
std::string iban_compact(std::string_view text);

// True when the compact form of `text` is an IBAN: two letters, two check
// digits, 11 to 30 letters or digits, and mod 97 of the rearranged number
// is 1. A Croatian IBAN (HR) must be 21 characters with a numeric BBAN.
bool iban_valid(std::string_view text);

// The compact IBAN in groups of four ("HR60 2360 0001 1012 3456 7"), for
// showing; `text` is returned as it stands when it is not a valid IBAN.
std::string iban_grouped(std::string_view text);

// The Croatian IBAN of a 7-digit bank code and a 10-digit account
// ("2360000", "1101234567" -> "HR6023600001101234567"); nullopt when either
// part has the wrong length or is not all digits. The parts' own check
// digits are not looked at here (see mod11_10_valid).
std::optional<std::string> iban_from_croatian_account(std::string_view bank_code,
                                                      std::string_view account);

}  // namespace knjiga
