#pragma once
// The stock area's work area: the article register (articles.h) with its
// runs over the whole file (article_runs.h), the forms sklad, sklad_s,
// sklad_c, sklad_o and get_ftip, and the shared document type
// (faktur_tip.h); the document register (documents.h) with its line
// pricing (pricing.h) and stock posting (posting.h), and the forms faktur,
// faktur_t, faktur_s, faktur_c and sklad_cc; invoice printing (getdsc) and
// the stock report window (izvjest). Registered functions:
//
//   control  add_sklad edit_sklad prev_sklad next_sklad delete_sklad
//            find_sklad ("^find_sklad NO_OUTPUT" or the argument
//            "NO_OUTPUT" only selects into articles().main())
//            toggle_sklad show_F1 calc_prmj sklad_new_year
//   screen   init_sklad init_F1
//   field    copy_ss_full   entry function of the pick list's names
//   documents: control add_faktur edit_faktur prev_faktur next_faktur
//            delete_faktur find_faktur copy_faktur show_f_trans fsi;
//            screen init_faktur set_faktur_tip; field update_fak_num
//            copy_sf_full calc_faktur calc_faktur_fore calc_faktur_rew
//            copy_racun_porez update_sklad update_sklad_cijena
//   printing and reports: control print_faktur (invoice_print.h); the
//            report window izvjest: p_skl p_prm_art p_prm_dob p_prm_pot
//            p_prm_ars p_nab_lst (stock_reports.h), p_trg p_prm_prz
//            (trade_book.h), Graf_Prometa Graf_Zaliha (stock_charts.h)
//
// The module owns the sklad buffers and browse key (key 1, the first
// article by name, at start). Other areas reach the articles only through
// the ArticleLookup it offers (app/lookups.h), and the documents through
// the InvoiceLookup; the document type of the movement list is
// faktur_tip(). The documents' browse key starts as the data file itself,
// on the physically last header. A data directory without description
// files gets the shipped examples when the files are opened
// (description_files.h).
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/context.h"
#include "app/work_area.h"
#include "stock/article_runs.h"
#include "stock/articles.h"
#include "stock/documents.h"
#include "stock/faktur_tip.h"
#include "stock/invoice_print.h"
#include "stock/posting.h"
#include "stock/pricing.h"
#include "stock/stock_charts.h"
#include "stock/stock_reports.h"
#include "stock/trade_book.h"

namespace knjiga {

class StockArea : public WorkArea {
public:
    explicit StockArea(AppContext& ctx);

    std::string name() const override { return "stock"; }
    void register_functions(FunctionRegistry& registry) override;
    std::span<const EmbeddedText> forms() const override;
    // The article register as the ArticleLookup, the document register as
    // the InvoiceLookup.
    void offer_lookups(Lookups& lookups) override;
    void on_files_opened() override;

    Articles& articles() { return articles_; }
    ArticleRuns& runs() { return runs_; }
    FakturTip& faktur_tip() { return faktur_tip_; }
    LinePricing& pricing() { return pricing_; }
    StockPosting& posting() { return posting_; }
    Documents& documents() { return documents_; }
    StockReports& reports() { return reports_; }
    TradeBook& trade_book() { return trade_book_; }
    StockCharts& charts() { return charts_; }
    InvoicePrint& invoice_print() { return invoice_print_; }

private:
    FakturTip faktur_tip_;
    Articles articles_;
    ArticleRuns runs_;
    LinePricing pricing_;
    StockPosting posting_;
    Documents documents_;
    StockReports reports_;
    TradeBook trade_book_;
    StockCharts charts_;
    InvoicePrint invoice_print_;
    AppContext& ctx_;
};

}  // namespace knjiga
