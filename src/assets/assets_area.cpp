#include "assets/assets_area.h"

#include "app/function_registry.h"
#include "screen/screen.h"

namespace knjiga {

extern const EmbeddedText assets_forms[];
extern const std::size_t assets_forms_count;

AssetsArea::AssetsArea(AppContext& ctx) : cards_(ctx), reports_(ctx) {}

std::span<const EmbeddedText> AssetsArea::forms() const { return {assets_forms, assets_forms_count}; }

void AssetsArea::register_functions(FunctionRegistry& registry) {
    register_commands(registry, cards_, "osred");
    registry.add_control("print_osred", [this](const std::string&) { return reports_.print_osred(cards_.main()); });
    registry.add_control("izv_osred", [this](const std::string&) {
        const int rc = reports_.izv_osred(cards_.main());
        // The list moved the file: the form shows its current card.
        cards_.init();
        return rc;
    });
    registry.add_field("attach_o_kol", [this](int, const std::string&, int occ, int flags) {
        return cards_.columns().attach_o_kol(occ, flags);
    });
    registry.add_field("attach_o_saldo", [this](int, const std::string&, int occ, int flags) {
        return cards_.columns().attach_o_saldo(occ, flags);
    });
}

void AssetsArea::on_files_opened() { cards_.position_at_start("osred"); }

}  // namespace knjiga
