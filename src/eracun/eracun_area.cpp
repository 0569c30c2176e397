#include "eracun/eracun_area.h"

#include "app/function_registry.h"
#include "screen/screen.h"

namespace knjiga {

extern const EmbeddedText eracun_forms[];
extern const std::size_t eracun_forms_count;

EracunArea::EracunArea(AppContext& ctx) : ctx_(ctx), windows_(ctx) {}
EracunArea::~EracunArea() = default;

std::span<const EmbeddedText> EracunArea::forms() const { return {eracun_forms, eracun_forms_count}; }

void EracunArea::register_functions(FunctionRegistry& registry) {
    registry.add_control("eracun_firma", [this](const std::string&) { return windows_.firm_window(); });
    registry.add_control("eracun_tarife", [this](const std::string&) { return windows_.tariff_window(); });
    registry.add_control("eracun_partner", [this](const std::string&) { return windows_.partner_window(); });
    registry.add_control("eracun_artikl", [this](const std::string&) { return windows_.article_window(); });
    registry.add_control("eracun_dokument", [this](const std::string&) { return windows_.document_window(); });
    registry.add_control("eracun_izlaz", [this](const std::string&) { return write_shown(); });
    registry.add_control("eracun_ulaz", [this](const std::string&) { return read_received(); });
}

int EracunArea::write_shown() {
    ctx_.screen.sm_message("Ova funkcija jos nije ugradjena.");
    return 0;
}

int EracunArea::read_received() {
    ctx_.screen.sm_message("Ova funkcija jos nije ugradjena.");
    return 0;
}

}  // namespace knjiga
