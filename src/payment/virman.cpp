/*
 * Keeps the order's texts in one array parallel to kFields, so position i of items_ belongs to the
 * form field named at position i; get and set find it by name, while the form transfers walk all
 * positions.
 */
#include "payment/virman.h"

#include "app/account_fields.h"
#include "screen/screen.h"

namespace knjiga {

int Virman::index(std::string_view field) {
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (kFields[i] == field) return static_cast<int>(i);
    return -1;
}

std::string Virman::get(std::string_view field) const {
    const int i = index(field);
    return i < 0 ? std::string() : items_[static_cast<std::size_t>(i)];
}

// Only from_form converts accounts, so a caller setting v_ziro1 or v_ziro2 has to pass the stored
// form without blanks.
void Virman::set(std::string_view field, std::string value) {
    const int i = index(field);
    if (i >= 0) items_[static_cast<std::size_t>(i)] = std::move(value);
}

namespace {
bool account_item(std::string_view field) { return field == "v_ziro1" || field == "v_ziro2"; }
}  // namespace

void Virman::from_form(Screen& screen) {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        screen.sm_field_get(items_[i], std::string(kFields[i]));
        if (account_item(kFields[i])) items_[i] = account_stored(items_[i]);
    }
}

void Virman::to_form(Screen& screen) const {
    for (std::size_t i = 0; i < kFields.size(); ++i)
        screen.sm_field_put(std::string(kFields[i]), account_item(kFields[i]) ? account_shown(items_[i]) : items_[i]);
}

}  // namespace knjiga
