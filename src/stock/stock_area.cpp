#include "stock/stock_area.h"

#include "app/function_registry.h"
#include "app/lookups.h"
#include "screen/screen.h"

namespace knjiga {

extern const EmbeddedText stock_forms[];
extern const std::size_t stock_forms_count;

StockArea::StockArea(AppContext& ctx) : articles_(ctx, faktur_tip_), runs_(ctx, articles_) {}

std::span<const EmbeddedText> StockArea::forms() const { return {stock_forms, stock_forms_count}; }

void StockArea::register_functions(FunctionRegistry& registry) {
    register_commands(registry, articles_, "sklad");
    registry.add_control("toggle_sklad", [this](const std::string&) { return articles_.toggle_sklad(); });
    registry.add_control("show_F1", [this](const std::string&) { return articles_.show_F1(); });
    registry.add_control("calc_prmj", [this](const std::string&) { return runs_.calc_prmj(); });
    registry.add_control("sklad_new_year", [this](const std::string&) { return runs_.sklad_new_year(); });
    registry.add_screen("init_F1", [this](const std::string&, int) { return articles_.init_F1(); });
    registry.add_field("copy_ss_full", [this](int, const std::string& text, int, int) {
        return articles_.copy_ss_full(text);
    });
}

void StockArea::offer_lookups(Lookups& lookups) { lookups.article = &articles_; }

void StockArea::on_files_opened() { articles_.position_at_start("sklad"); }

}  // namespace knjiga
