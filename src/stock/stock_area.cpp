#include "stock/stock_area.h"

#include "app/function_registry.h"
#include "app/start_position.h"
#include "screen/screen.h"

namespace knjiga {

extern const EmbeddedText stock_forms[];
extern const std::size_t stock_forms_count;

StockArea::StockArea(AppContext& ctx) : ctx_(ctx), articles_(ctx, faktur_tip_),
      runs_(ctx, articles_),
      pricing_(ctx, articles_, faktur_tip_),
      posting_(ctx, faktur_tip_),
      documents_(ctx, faktur_tip_, pricing_, posting_) {}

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

    // The document register.
    Documents& d = documents_;
    registry.add_control("add_faktur", [&d](const std::string&) { return d.add_faktur(); });
    registry.add_control("edit_faktur", [&d](const std::string&) { return d.edit_faktur(); });
    registry.add_control("prev_faktur", [&d](const std::string&) { return d.prev_faktur(); });
    registry.add_control("next_faktur", [&d](const std::string&) { return d.next_faktur(); });
    registry.add_control("delete_faktur", [&d](const std::string&) { return d.delete_faktur(); });
    registry.add_control("find_faktur", [&d](const std::string& control) { return d.find_faktur(control); });
    registry.add_control("copy_faktur", [&d](const std::string&) { return d.copy_faktur(); });
    registry.add_control("show_f_trans", [&d](const std::string&) { return d.show_f_trans(); });
    registry.add_screen("init_faktur", [&d](const std::string&, int) { return d.init_faktur(); });
    registry.add_screen("set_faktur_tip", [&d](const std::string&, int) { return d.set_faktur_tip(); });
    registry.add_field("copy_sf_full", [&d](int, const std::string&, int occ, int) { return d.copy_sf_full(occ); });
    registry.add_field("update_fak_num", [&d](int, const std::string& text, int, int) {
        return d.update_fak_num(text, false);
    });

    // Line pricing of the document form.
    registry.add_control("fsi", [this](const std::string&) { return pricing_.fsi(); });
    registry.add_field("calc_faktur", [this](int, const std::string&, int, int) { return pricing_.calc_faktur(); });
    registry.add_field("calc_faktur_fore", [this](int, const std::string&, int occ, int flags) {
        return pricing_.calc_faktur_fore(occ, flags);
    });
    registry.add_field("calc_faktur_rew", [this](int, const std::string& text, int occ, int flags) {
        return pricing_.calc_faktur_rew(text, occ, flags);
    });
    registry.add_field("copy_racun_porez", [this](int, const std::string&, int occ, int) {
        return pricing_.copy_racun_porez(occ);
    });
    registry.add_field("update_sklad", [this](int, const std::string& text, int occ, int flags) {
        return pricing_.update_sklad(text, occ, flags);
    });
    registry.add_field("update_sklad_cijena", [this](int, const std::string&, int occ, int flags) {
        return pricing_.update_sklad_cijena(occ, flags);
    });
}

void StockArea::on_files_opened() {
    int browse = -1;
    position_at_start(ctx_.isam, ctx_.file_defs, "sklad", articles_.main().data(), &browse);
    if (browse >= 0) articles_.set_browse_key(browse);
    browse = -1;
    position_at_start(ctx_.isam, ctx_.file_defs, "faktur", documents_.main().data(), &browse);
    if (browse >= 0) documents_.set_browse_key(browse);
}

}  // namespace knjiga
