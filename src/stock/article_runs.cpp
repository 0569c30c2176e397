#include "stock/article_runs.h"

#include "app/books_alone.h"
#include "app/context.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "stock/articles.h"
#include "store/isam.h"
#include "store/records.h"

namespace knjiga {

ArticleRuns::ArticleRuns(AppContext& ctx, Articles& articles)
    : ctx_(ctx), articles_(articles), read_(find_record("sklad")) {}

template <class Change>
int ArticleRuns::visit_all(Change change) {
    Isam& isam = ctx_.isam;
    const int file = articles_.data_file();
    if (file < 0) return 0;
    RecordBuffer& copy = articles_.work();
    ctx_.screen.sm_working(Screen::kPleaseWait);
    // The whole run is one transaction: after a crash every card has the
    // new figures or none has.
    const bool grouped = isam.isam_begin() == kIsamOk;
    int visited = 0;
    int rc = isam.isam_first(file, read_);
    while (rc == kIsamOk) {
        copy.copy_from(read_);
        change(copy);
        isam.isam_rewrite(file, copy);  // a failure is passed over
        ++visited;
        rc = isam.isam_next(file, read_);
    }
    if (grouped && isam.isam_commit() != kIsamOk) {
        // The commit undid itself: no card changed.
        ctx_.screen.sm_message(kRunNotSaved);
        return 0;
    }
    return visited;
}

void ArticleRuns::show_again(const RecordBuffer& displayed) {
    // The run left the file on its last article; the card on the screen is
    // read again by its name, so that init_sklad shows it.
    if (displayed.any_set()) articles_.read_equal(1, displayed);
    articles_.init_sklad();
}

int ArticleRuns::calc_prmj() {
    Screen& s = ctx_.screen;
    if (s.sm_query(kAskAverage) != key::YES) return 0;
    const double months = s.sm_field_double("prosjek_mj");
    if (months == 0) return 0;
    const BooksAlone alone(ctx_);
    if (!alone.held()) return 0;
    RecordBuffer displayed(&articles_.main().desc());
    displayed.copy_from(articles_.main());
    if (visit_all([months](RecordBuffer& a) { a.set_number("s_prosjek", a.number("s_promtg") / months); }) == 0)
        return 0;
    show_again(displayed);
    return 0;
}

int ArticleRuns::sklad_new_year() {
    Screen& s = ctx_.screen;
    if (s.sm_query(kAskNewYear) != key::YES) return 0;
    if (s.sm_query(kAskNewYearAgain) != key::YES) return 0;
    const BooksAlone alone(ctx_);
    if (!alone.held()) return 0;
    RecordBuffer displayed(&articles_.main().desc());
    displayed.copy_from(articles_.main());
    const int visited = visit_all([](RecordBuffer& a) {
        a.set_number("s_prompg", a.number("s_promtg"));
        a.set_number("s_pprosjek", a.number("s_prosjek"));
        a.set_number("s_pcijenamx", a.number("s_mcijena"));
        a.set_number("s_pcijenasr", a.number("s_scijena"));
        a.set_number("s_promtg", 0);
        a.set_number("s_prosjek", 0);
    });
    if (visited == 0) return 0;
    show_again(displayed);
    return 0;
}

}  // namespace knjiga
