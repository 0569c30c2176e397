#pragma once
// The payment reference (poziv na broj) of Croatian payments and its
// model: at most 22 characters, at most three parts of digits joined by
// "-". The model says how it is checked:
//   HR00  no check digit
//   HR01  the last digit is the MOD 11 INI check digit of all the digits
//         before it (weights 2, 3, 4, ... from the right; 11 less the sum's
//         remainder of 11, and 0 for a remainder of 0 or 1)
//   HR02 to HR99: digits and parts as above, the check digits left to the
//         bank
// An empty reference goes with any model (or none).
#include <optional>
#include <string>
#include <string_view>

namespace knjiga {

inline constexpr const char* kMsgModel = "Model mora biti HR i dvije znamenke (npr. HR01).";
inline constexpr const char* kMsgReference =
    "Poziv na broj: najvise 22 znaka, do tri dijela od znamenki odvojena crticom.";
inline constexpr const char* kMsgReferenceCheck = "Kontrolni broj poziva na broj (MOD 11 INI) nije ispravan.";

// The message refusing a reference under its model; nullptr when good.
const char* reference_refusal(std::string_view model, std::string_view reference);

// The MOD 11 INI check digit of the digits; nullopt for anything but digits.
std::optional<char> mod11_ini_check_digit(std::string_view digits);

// An invoice's reference under HR01: the digits of its number (leading
// zeros and blanks dropped) and their check digit; nullopt when the
// number has no digit or anything else.
std::optional<std::string> hr01_reference(std::string_view invoice_number);

}  // namespace knjiga
