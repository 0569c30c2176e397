/*
 * Looks fields up by name with a linear scan; the 1-based number lets 0 mean absent, so find takes
 * one off before it indexes the vector.
 */
#include "screen/form.h"

namespace knjiga {

bool FormDef::is_menu() const { return find("sm_menu") != nullptr; }

const FieldDef* FormDef::find(const std::string& field_name) const {
    int n = index_of(field_name);
    return n ? &fields[static_cast<std::size_t>(n - 1)] : nullptr;
}

int FormDef::index_of(const std::string& field_name) const {
    if (field_name.empty()) return 0;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == field_name) return static_cast<int>(i + 1);
    return 0;
}

}  // namespace knjiga
