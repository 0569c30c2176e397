/*
 * Connects the fixed-asset cards and reports to the application: registered commands and field
 * functions forward to the two member objects, and the cards are positioned once the files are
 * open.
 */
#include "assets/assets_area.h"

#include "app/function_registry.h"
#include "screen/screen.h"

namespace knjiga {

extern const EmbeddedText assets_forms[];
extern const std::size_t assets_forms_count;

AssetsArea::AssetsArea(AppContext& ctx) : cards_(ctx), reports_(ctx) {
    // The extern array carries no size here, so the separate count bounds the copy.
    forms_.assign(assets_forms, assets_forms + assets_forms_count);
}

std::span<const EmbeddedText> AssetsArea::forms() const { return forms_; }

void AssetsArea::register_functions(FunctionRegistry& registry) {
    register_commands(registry, cards_, "osred");
    // The lambdas hold this, so the area must live as long as the registered functions can be
    // called.
    registry.add_control("print_osred", [this](const std::string&) { return reports_.print_osred(cards_.main()); });
    add_commands(registry, *this, {{"izv_osred", &AssetsArea::izv_osred}});
    registry.add_field("attach_o_kol", [this](int, const std::string&, int occ, int flags) {
        return cards_.columns().attach_o_kol(occ, flags);
    });
    registry.add_field("attach_o_saldo", [this](int, const std::string&, int occ, int flags) {
        return cards_.columns().attach_o_saldo(occ, flags);
    });
}

int AssetsArea::izv_osred() {
    // The list reads into the register's own main buffer and replaces the current card there, so
    // init follows whatever the result.
    const int rc = reports_.izv_osred(cards_.main());
    cards_.init();
    return rc;
}

void AssetsArea::on_files_opened() { cards_.position_at_start(); }

}  // namespace knjiga
