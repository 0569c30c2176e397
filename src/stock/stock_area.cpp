/*
 * Builds the objects of the stock area and connects them to the rest of the program. Registration
 * ties the function names used by forms and menus to methods of the members, and the look-ups hand
 * out pointers to the same members, so the area must outlive whatever uses either. Positioning on
 * a first record waits for on_files_opened, as it needs open data files.
 */
#include "stock/stock_area.h"

#include "app/function_registry.h"
#include "app/lookups.h"
#include "screen/screen.h"
#include "stock/description_files.h"

namespace knjiga {

// A const object at namespace scope is local to its source file unless declared extern. The array
// has no bound here, so its length comes as a separate count, which forms() joins to it in a span.
extern const EmbeddedText stock_forms[];
extern const std::size_t stock_forms_count;

// Members are built in the order the class declares them, not the order of this list: faktur_tip_
// first, pricing_ and posting_ before documents_, documents_ before invoice_print_. ctx_ comes
// last, so the initialisers above it must use the parameter ctx; ctx_ is not yet bound when they
// run.
StockArea::StockArea(AppContext& ctx)
    : articles_(ctx, faktur_tip_),
      runs_(ctx, articles_),
      pricing_(ctx, articles_, faktur_tip_),
      posting_(ctx),
      documents_(ctx, faktur_tip_, pricing_, posting_),
      reports_(ctx, articles_),
      trade_book_(ctx),
      charts_(ctx),
      invoice_print_(ctx, documents_, pricing_),
      ctx_(ctx) {}

std::span<const EmbeddedText> StockArea::forms() const { return {stock_forms, stock_forms_count}; }

void StockArea::register_functions(FunctionRegistry& registry) {
    register_commands(registry, articles_, "sklad");
    add_commands(registry, articles_, {{"toggle_sklad", &Articles::toggle_sklad}, {"show_F1", &Articles::show_F1}});
    add_commands(registry, runs_, {{"calc_prmj", &ArticleRuns::calc_prmj}, {"sklad_new_year", &ArticleRuns::sklad_new_year}});
    add_screen_commands(registry, articles_, {{"init_F1", &Articles::init_F1}});
    registry.add_field("copy_ss_full", [this](int, const std::string& text, int, int) {
        return articles_.copy_ss_full(text);
    });

    // The document register.
    Documents& d = documents_;
    register_commands(registry, d, "faktur");
    add_commands(registry, d, {{"copy_faktur", &Documents::copy_faktur}, {"show_f_trans", &Documents::show_f_trans}});
    add_screen_commands(registry, d, {{"set_faktur_tip", &Documents::set_faktur_tip}});
    // Capturing d by reference refers to documents_ itself and not to a local of this function, so
    // the lambda stays valid after the return for as long as the area lives. The lambdas on p
    // below work the same way.
    registry.add_field("copy_sf_full", [&d](int, const std::string&, int occ, int) { return d.copy_sf_full(occ); });
    registry.add_field("update_fak_num", [&d](int, const std::string& text, int, int) {
        return d.update_fak_num(text, false);
    });

    // Line pricing of the document form.
    LinePricing& p = pricing_;
    add_commands(registry, p, {{"fsi", &LinePricing::fsi}});
    // calc_faktur and copy_racun_porez are not handed the flags, so unlike their neighbours they
    // cannot tell a whole-form validation from a single field.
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
    add_commands(registry, invoice_print_, {{"print_faktur", &InvoicePrint::print_faktur}});
    add_commands(registry, reports_, {
        {"p_skl", &StockReports::p_skl},
        {"p_prm_art", &StockReports::p_prm_art},
        {"p_prm_dob", &StockReports::p_prm_dob},
        {"p_prm_pot", &StockReports::p_prm_pot},
        {"p_prm_ars", &StockReports::p_prm_ars},
        {"p_nab_lst", &StockReports::p_nab_lst},
    });
    add_commands(registry, trade_book_, {{"p_trg", &TradeBook::p_trg}});
    add_commands(registry, charts_, {{"Graf_Prometa", &StockCharts::graf_prometa}, {"Graf_Zaliha", &StockCharts::graf_zaliha}});
    add_commands(registry, trade_book_, {{"p_prm_prz", &TradeBook::p_prm_prz}});
}

// article and invoice are single slots that an assignment replaces, whereas partner_uses is a list
// that grows, so a second call would enter the documents twice.
void StockArea::offer_lookups(Lookups& lookups) {
    lookups.article = &articles_;
    lookups.invoice = &documents_;
    lookups.partner_uses.push_back(&documents_);
}

void StockArea::on_files_opened() {
    articles_.position_at_start();
    documents_.position_at_start();
    install_description_files(ctx_.directory);
}

}  // namespace knjiga
