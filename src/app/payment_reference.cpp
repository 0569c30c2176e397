/*
 * Checks a payment model and reference typed by the user or stored, and builds an HR01 reference
 * from an invoice number. Both ways use the same check digit routine, so a built reference passes
 * the check under model HR01.
 */
#include "app/payment_reference.h"

#include "app/identifiers.h"

namespace knjiga {

std::optional<char> mod11_ini_check_digit(std::string_view digits) {
    if (!all_decimal_digits(digits)) return std::nullopt;
    int sum = 0, weight = 2;
    for (std::size_t i = digits.size(); i-- > 0; ++weight) sum += (digits[i] - '0') * weight;
    const int rest = sum % 11;
    // Weights run 2, 3, 4 from the right: "123" gives 3*2 + 2*3 + 1*4 = 16, rest 5, digit 6. Rests
    // 0 and 1 would give 11 and 10, which are not single digits, so both become 0.
    return static_cast<char>(rest <= 1 ? '0' : '0' + (11 - rest));
}

namespace {

// "HR" and two digits.
bool model_shape(std::string_view model) {
    return model.size() == 4 && model.substr(0, 2) == "HR" && all_decimal_digits(model.substr(2));
}

}  // namespace

const char* reference_refusal(std::string_view model, std::string_view reference) {
    if (reference.empty()) return model.empty() || model_shape(model) ? nullptr : kMsgModel;
    if (!model_shape(model)) return kMsgModel;
    if (reference.size() > 22) return kMsgReference;
    std::string digits;
    int parts = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dash = reference.find('-', start);
        const std::string_view part =
            reference.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start);
        // An empty part is not all digits, so a leading, trailing or doubled dash is refused here,
        // as is a fourth part.
        if (!all_decimal_digits(part) || ++parts > 3) return kMsgReference;
        digits += part;
        if (dash == std::string_view::npos) break;
        start = dash + 1;
    }
    if (model == "HR01") {
        if (digits.size() < 2) return kMsgReferenceCheck;
        const auto check = mod11_ini_check_digit(std::string_view(digits).substr(0, digits.size() - 1));
        if (!check || *check != digits.back()) return kMsgReferenceCheck;
    }
    return nullptr;
}

std::optional<std::string> hr01_reference(std::string_view invoice_number) {
    std::string digits;
    for (char c : invoice_number) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return std::nullopt;
        if (digits.empty() && c == '0') continue;
        digits.push_back(c);
    }
    // At most 21 digits, since the check digit makes 22, the longest reference reference_refusal
    // accepts. A number of zeros alone ends up empty and gives nullopt.
    if (digits.empty() || digits.size() > 21) return std::nullopt;
    return digits + *mod11_ini_check_digit(digits);
}

}  // namespace knjiga
