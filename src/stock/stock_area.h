#pragma once
// The stock area's work area: the article register (articles.h) with its
// runs over the whole file (article_runs.h), the forms sklad, sklad_s,
// sklad_c, sklad_o and get_ftip, and the shared document type
// (faktur_tip.h). Registered functions:
//
//   control  add_sklad edit_sklad prev_sklad next_sklad delete_sklad
//            find_sklad ("^find_sklad NO_OUTPUT" or the argument
//            "NO_OUTPUT" only selects into articles().main())
//            toggle_sklad show_F1 calc_prmj sklad_new_year
//   screen   init_sklad init_F1
//   field    copy_ss_full   entry function of the pick list's names
//
// The module owns the sklad buffers and browse key (key 1, the first
// article by name, at start). Other areas reach the articles through
// articles() - the line pricing calls find_sklad(kNoOutput) - and the
// document type through faktur_tip().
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
#include "stock/posting.h"
#include "stock/pricing.h"

namespace knjiga {

class StockArea : public WorkArea {
public:
    explicit StockArea(AppContext& ctx);

    std::string name() const override { return "stock"; }
    void register_functions(FunctionRegistry& registry) override;
    std::span<const EmbeddedText> forms() const override;
    std::vector<std::string> owned_files() const override { return {"sklad", "faktur"}; }
    void on_files_opened() override;

    Articles& articles() { return articles_; }
    ArticleRuns& runs() { return runs_; }
    LinePricing& pricing() { return pricing_; }
    StockPosting& posting() { return posting_; }
    Documents& documents() { return documents_; }
    // The document look-up other areas are handed (app/lookups.h).
    InvoiceLookup& invoice_lookup() { return documents_; }
    FakturTip& faktur_tip() { return faktur_tip_; }

    // The article search as other areas call it: `caller` "NO_OUTPUT"
    // leaves the form alone and reports the choice in articles().main().
    // 0 when an article was chosen, -1 when the user left the search.
    int find_sklad(std::string_view caller) { return articles_.find_sklad(caller); }

private:
    AppContext& ctx_;
    FakturTip faktur_tip_;
    Articles articles_;
    ArticleRuns runs_;
    LinePricing pricing_;
    StockPosting posting_;
    Documents documents_;
};

}  // namespace knjiga
