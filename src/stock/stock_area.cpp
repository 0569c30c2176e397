#include "stock/stock_area.h"

#include "app/function_registry.h"
#include "app/start_position.h"
#include "screen/screen.h"

namespace knjiga {

extern const EmbeddedText stock_forms[];
extern const std::size_t stock_forms_count;

StockArea::StockArea(AppContext& ctx) : ctx_(ctx), articles_(ctx, faktur_tip_), runs_(ctx, articles_) {}

std::span<const EmbeddedText> StockArea::forms() const { return {stock_forms, stock_forms_count}; }

void StockArea::register_functions(FunctionRegistry& registry) {
    registry.add_control("add_sklad", [this](const std::string&) { return articles_.add(); });
    registry.add_control("edit_sklad", [this](const std::string&) { return articles_.edit(); });
    registry.add_control("prev_sklad", [this](const std::string&) { return articles_.prev(); });
    registry.add_control("next_sklad", [this](const std::string&) { return articles_.next(); });
    registry.add_control("delete_sklad", [this](const std::string&) { return articles_.remove(); });
    registry.add_control("find_sklad", [this](const std::string& control) { return articles_.find_sklad(control); });
    registry.add_control("toggle_sklad", [this](const std::string&) { return articles_.toggle_sklad(); });
    registry.add_control("show_F1", [this](const std::string&) { return articles_.show_F1(); });
    registry.add_control("calc_prmj", [this](const std::string&) { return runs_.calc_prmj(); });
    registry.add_control("sklad_new_year", [this](const std::string&) { return runs_.sklad_new_year(); });
    registry.add_screen("init_sklad", [this](const std::string&, int) { return articles_.init_sklad(); });
    registry.add_screen("init_F1", [this](const std::string&, int) { return articles_.init_F1(); });
    registry.add_field("copy_ss_full", [this](int, const std::string& text, int, int) {
        return articles_.copy_ss_full(text);
    });
}

void StockArea::on_files_opened() {
    int browse = -1;
    position_at_start(ctx_.isam, ctx_.file_defs, "sklad", articles_.main().data(), &browse);
    if (browse >= 0) articles_.set_browse_key(browse);
}

}  // namespace knjiga
