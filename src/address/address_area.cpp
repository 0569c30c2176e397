/*
 * Ties the partner register and its printed lists to the program: commands and field functions
 * registered here call into book_ and lists_, and other areas get book_ as their partner look-up.
 * The registered lambdas hold this, so the area must outlive the registry's use of them.
 */
#include "address/address_area.h"

#include "app/function_registry.h"
#include "app/lookups.h"
#include "screen/screen.h"

namespace knjiga {

extern const EmbeddedText address_forms[];
extern const std::size_t address_forms_count;

AddressArea::AddressArea(AppContext& ctx) : ctx_(ctx), book_(ctx), lists_(ctx) {}

std::span<const EmbeddedText> AddressArea::forms() const { return {address_forms, address_forms_count}; }

void AddressArea::register_functions(FunctionRegistry& registry) {
    register_commands(registry, book_, "kupdob");
    add_commands(registry, lists_, {
        {"k_abcnaziv", &AddressLists::k_abcnaziv},
        {"k_abcprezime", &AddressLists::k_abcprezime},
        {"k_abcgrad", &AddressLists::k_abcgrad},
    });
    registry.add_field("update_kupdob_cd", [this](int, const std::string& text, int, int) {
        return book_.update_kupdob_cd(text, false);
    });
    // The form calls this on f_firma; the field's own text is ignored, since lookup_partner reads
    // the name from the screen.
    registry.add_field("update_kupdob", [this](int, const std::string&, int, int flags) {
        return book_.lookup_partner(invoice_partner_fields(), flags);
    });
}

void AddressArea::offer_lookups(Lookups& lookups) { lookups.partner = &book_; }

void AddressArea::on_files_opened() { book_.position_at_start(); }

}  // namespace knjiga
