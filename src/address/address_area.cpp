#include "address/address_area.h"

#include "app/function_registry.h"
#include "app/start_position.h"
#include "screen/screen.h"

namespace knjiga {

extern const EmbeddedText address_forms[];
extern const std::size_t address_forms_count;

AddressArea::AddressArea(AppContext& ctx) : ctx_(ctx), book_(ctx), lists_(ctx) {}

std::span<const EmbeddedText> AddressArea::forms() const { return {address_forms, address_forms_count}; }

void AddressArea::register_functions(FunctionRegistry& registry) {
    registry.add_control("add_kupdob", [this](const std::string&) { return book_.add(); });
    registry.add_control("edit_kupdob", [this](const std::string&) { return book_.edit(); });
    registry.add_control("prev_kupdob", [this](const std::string&) { return book_.prev(); });
    registry.add_control("next_kupdob", [this](const std::string&) { return book_.next(); });
    registry.add_control("delete_kupdob", [this](const std::string&) { return book_.remove(); });
    registry.add_control("find_kupdob", [this](const std::string& control) { return book_.find(control); });
    registry.add_control("k_abcnaziv", [this](const std::string&) { return lists_.k_abcnaziv(); });
    registry.add_control("k_abcprezime", [this](const std::string&) { return lists_.k_abcprezime(); });
    registry.add_control("k_abcgrad", [this](const std::string&) { return lists_.k_abcgrad(); });
    registry.add_screen("init_kupdob", [this](const std::string&, int) { return book_.init(); });
    registry.add_field("update_kupdob_cd", [this](int, const std::string& text, int, int) {
        return book_.update_kupdob_cd(text, false);
    });
    registry.add_field("update_kupdob", [this](int, const std::string&, int, int flags) {
        return book_.lookup_partner(invoice_partner_fields(), flags);
    });
}

void AddressArea::on_files_opened() {
    int browse = -1;
    position_at_start(ctx_.isam, ctx_.file_defs, "fkupdob", book_.main().data(), &browse);
    if (browse >= 0) book_.set_browse_key(browse);
}

}  // namespace knjiga
