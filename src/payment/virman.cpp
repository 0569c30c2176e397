/*
 * Keeps the order's items in an array parallel to kFields: slot i holds the text of the field
 * kFields[i], which serves both access by name and the copying to and from the form.
 */
#include "payment/virman.h"

#include "screen/screen.h"

namespace knjiga {

// Names must match exactly: "v_ziro1" gives 3, "v_ziro" gives -1.
int Virman::index(std::string_view field) {
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (kFields[i] == field) return static_cast<int>(i);
    return -1;
}

std::string Virman::get(std::string_view field) const {
    const int i = index(field);
    return i < 0 ? std::string() : items_[static_cast<std::size_t>(i)];
}

void Virman::set(std::string_view field, std::string value) {
    const int i = index(field);
    if (i >= 0) items_[static_cast<std::size_t>(i)] = std::move(value);
}

void Virman::from_form(Screen& screen) {
    for (std::size_t i = 0; i < kFields.size(); ++i) screen.sm_field_get(items_[i], std::string(kFields[i]));
}

void Virman::to_form(Screen& screen) const {
    for (std::size_t i = 0; i < kFields.size(); ++i) screen.sm_field_put(std::string(kFields[i]), items_[i]);
}

}  // namespace knjiga
