#include "stock/stock_area.h"

#include "app/function_registry.h"
#include "app/lookups.h"
#include "screen/screen.h"
#include "stock/description_files.h"

namespace knjiga {

extern const EmbeddedText stock_forms[];
extern const std::size_t stock_forms_count;

StockArea::StockArea(AppContext& ctx)
    : articles_(ctx, faktur_tip_),
      runs_(ctx, articles_),
      pricing_(ctx, articles_, faktur_tip_),
      posting_(ctx, faktur_tip_),
      documents_(ctx, faktur_tip_, pricing_, posting_),
      reports_(ctx, articles_),
      trade_book_(ctx),
      invoice_print_(ctx, documents_, pricing_),
      ctx_(ctx) {}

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

    // The document register.
    Documents& d = documents_;
    registry.add_screen("init_faktur", [&d](const std::string&, int) { return d.init(); });
    registry.add_control("prev_faktur", [&d](const std::string&) { return d.prev(); });
    registry.add_control("next_faktur", [&d](const std::string&) { return d.next(); });
    registry.add_control("find_faktur", [&d](const std::string& control) { return d.find_faktur(control); });
    registry.add_control("add_faktur", [&d](const std::string&) { return d.add(); });
    registry.add_control("edit_faktur", [&d](const std::string&) { return d.edit(); });
    registry.add_control("delete_faktur", [&d](const std::string&) { return d.remove(); });
    registry.add_control("copy_faktur", [&d](const std::string&) { return d.copy_faktur(); });
    registry.add_control("show_f_trans", [&d](const std::string&) { return d.show_f_trans(); });
    registry.add_screen("set_faktur_tip", [&d](const std::string&, int) { return d.set_faktur_tip(); });
    registry.add_field("copy_sf_full", [&d](int, const std::string&, int occ, int) { return d.copy_sf_full(occ); });
    registry.add_field("update_fak_num", [&d](int, const std::string& text, int, int) {
        return d.update_fak_num(text, false);
    });

    // Line pricing of the document form.
    LinePricing& p = pricing_;
    registry.add_control("fsi", [&p](const std::string&) { return p.fsi(); });
    registry.add_field("calc_faktur", [&p](int, const std::string&, int, int) { return p.calc_faktur(); });
    registry.add_field("calc_faktur_fore", [&p](int, const std::string&, int occ, int flags) {
        return p.calc_faktur_fore(occ, flags);
    });
    registry.add_field("calc_faktur_rew", [&p](int, const std::string& text, int occ, int flags) {
        return p.calc_faktur_rew(text, occ, flags);
    });
    registry.add_field("copy_racun_porez", [&p](int, const std::string&, int occ, int) {
        return p.copy_racun_porez(occ);
    });
    registry.add_field("update_sklad", [&p](int, const std::string& text, int occ, int flags) {
        return p.update_sklad(text, occ, flags);
    });
    registry.add_field("update_sklad_cijena", [&p](int, const std::string&, int occ, int flags) {
        return p.update_sklad_cijena(occ, flags);
    });

    // Printing and the report window izvjest.
    registry.add_control("print_faktur", [this](const std::string&) { return invoice_print_.print_faktur(); });
    StockReports& r = reports_;
    registry.add_control("p_skl", [&r](const std::string&) { return r.p_skl(); });
    registry.add_control("p_prm_art", [&r](const std::string&) { return r.p_prm_art(); });
    registry.add_control("p_prm_dob", [&r](const std::string&) { return r.p_prm_dob(); });
    registry.add_control("p_prm_pot", [&r](const std::string&) { return r.p_prm_pot(); });
    registry.add_control("p_prm_ars", [&r](const std::string&) { return r.p_prm_ars(); });
    registry.add_control("p_nab_lst", [&r](const std::string&) { return r.p_nab_lst(); });
    TradeBook& t = trade_book_;
    registry.add_control("p_trg", [&t](const std::string&) { return t.p_trg(); });
    registry.add_control("p_prm_prz", [&t](const std::string&) { return t.p_prm_prz(); });
}

void StockArea::offer_lookups(Lookups& lookups) {
    lookups.article = &articles_;
    lookups.invoice = &documents_;
}

void StockArea::on_files_opened() {
    articles_.position_at_start();
    documents_.position_at_start();
    install_description_files(ctx_.directory);
}

}  // namespace knjiga
