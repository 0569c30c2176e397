// Installing the compiled-in forms.
#include "screen/form_parser.h"
#include "screen/screen.h"

namespace knjiga {

// Forms are installed one by one, so a parse failure at the third leaves the first two in place.
// Entries with null bytes are skipped, and error is written only on failure.
bool Screen::install_forms(const EmbeddedText* forms, std::size_t count, std::string* error) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!forms[i].bytes) continue;
        FormDef def;
        std::string why;
        if (!parse_form(std::string_view(forms[i].bytes, forms[i].size), def, &why)) {
            if (error) *error = std::string(forms[i].name ? forms[i].name : "?") + ": " + why;
            return false;
        }
        install_form(std::move(def));
    }
    return true;
}

}  // namespace knjiga
