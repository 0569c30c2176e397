#pragma once
// The two runs over the whole article file, each visiting every article
// once in physical record order and rewriting it:
//
//   calc_prmj        the average run: s_prosjek = s_promtg / months, the
//                    months read from the field prosjek_mj of the form it
//                    is called from (0 months: nothing changes)
//   sklad_new_year   the year change ("Nova_God"): this year's turnover,
//                    monthly average, highest and average input price move
//                    into the previous-year fields; turnover and average
//                    start again at 0. Stock and current prices stay.
//
// Each asks first (the year change twice) and goes on only on yes. A
// rewrite that fails is passed over; the run goes on with the next
// article. Afterwards the article that was displayed is shown again with
// its new values (init_sklad), and browsing goes on from it. Both return 0.
#include "app/register.h"

namespace knjiga {

struct AppContext;
class Articles;

class ArticleRuns {
public:
    static constexpr const char* kAskAverage = "Da li zaista zelite kalkulaciju prosjeka (da/ne)?";
    static constexpr const char* kAskNewYear = "Potvrdite proces 'Nova Godina' (da/ne)?";
    // The run could not be written; the transaction left every card as it was.
    static constexpr const char* kRunNotSaved = "Obrada nije spremljena: kartice su ostale nepromijenjene.";
    static constexpr const char* kAskNewYearAgain = "Potvrdite proces 'Nova Godina' jos jednom (da/ne)?";

    ArticleRuns(AppContext& ctx, Articles& articles);

    int calc_prmj();
    int sklad_new_year();

private:
    // Rewrites every article through `change` (applied to the work copy).
    // Returns the number of articles visited.
    template <class Change>
    int visit_all(Change change);
    // Shows the article displayed before the run again.
    void show_again(const RecordBuffer& displayed);

    AppContext& ctx_;
    Articles& articles_;
    RecordBuffer read_;  // the read buffer of the runs
};

}  // namespace knjiga
