/*
 * Moves stock cards when document lines are posted or taken back. post_f_trans finds the direction
 * from the line's type, reads the card by article name into card_, lets apply_line_to_card change
 * it in memory and rewrites it. Messages gather in notes_ until show_notes, so a caller that
 * restarts its transaction must call drop_notes first.
 */
#include "stock/posting.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/context.h"
#include "screen/screen.h"
#include "stock/doc_types.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/key_value.h"
#include "store/records.h"

namespace knjiga {

namespace {

// `format` must take exactly one string. Results beyond 159 characters are cut.
std::string with_text(const char* format, const std::string& text) {
    char buf[160];
    std::snprintf(buf, sizeof buf, format, text.c_str());
    return buf;
}

}  // namespace

bool apply_line_to_card(RecordBuffer& card, const LineFigures& line, int cls, bool foreign, int direction) {
    if (cls == 0 || (direction != 1 && direction != -1)) return false;
    const double q = line.q;
    const PostingFigures pf = posting_figures(line);
    const bool prices = !foreign && pf.has_unit_price;
    double kol = card.number("s_kol");
    if (cls > 0) {
        double avg = card.number("s_scijena");
        if (direction > 0) {
            if (prices && pf.u > card.number("s_mcijena")) card.set_number("s_mcijena", pf.u);
            // Needs the old quantity, so it comes before kol changes. With 10 in stock at average
            // 5, posting 5 at 8 gives (50 + 40) / 15 = 6; taking them back gives (90 - 40) / 10 =
            // 5.
            if (prices && pf.a != 0.0 && kol + q != 0.0) avg = std::fabs((kol * avg + q * pf.u) / (kol + q));
            kol += q;
        } else {
            if (prices && pf.a != 0.0 && kol - q != 0.0) avg = (kol * avg - q * pf.u) / (kol - q);
            kol -= q;
        }
        card.set_number("s_scijena", avg);
        card.set_number("s_kol", kol);
        return false;
    }
    // Judged on the stock before the change, and only when posting. With 2 in stock, an output of
    // 3 returns true and still leaves s_kol at -1 and s_promtg 3 higher.
    const bool minus = direction > 0 && kol < q;
    card.set_number("s_kol", kol - direction * q);
    card.set_number("s_promtg", card.number("s_promtg") + direction * q);
    return minus;
}

std::string goes_minus_text(const std::string& article_name) { return with_text(kMsgGoesMinus, article_name); }

StockPosting::StockPosting(AppContext& ctx) : ctx_(ctx), card_(find_record("sklad")) {}

void StockPosting::show_notes() {
    for (const std::string& note : notes_) ctx_.screen.sm_message(note);
    notes_.clear();
}

int StockPosting::read_card(const std::string& name) {
    const int no = ctx_.file_defs[static_cast<std::size_t>(kSklad)].file_no;
    // A stock file that is not open is no missing article: post_f_trans passes this code on, and
    // the save is rolled back.
    if (no < 0) return kIsamBadNumber;
    const int key = no + 1;
    card_.clear();
    card_.set_text("s_artikl", name);
    return ctx_.isam.isam_find_eq(key, card_.data(), card_);
}

int StockPosting::post_f_trans(const RecordBuffer& line, int sign) {
    bool valid = false;
    const int cls = stock_direction(line.text("t_tip"), &valid);
    if (!valid) {
        notes_.emplace_back(kMsgBadType);
        return kIsamBadArgument;
    }
    if (cls == 0) return 0;
    const std::string name = line.text("t_artikl");
    const int found = read_card(name);
    if (found == kIsamEnd || found == kIsamDeleted) {
        notes_.push_back(with_text(kMsgNoArticle, stored_text(name)));
        return 0;
    }
    if (found != kIsamOk) return found;
    // Any text in t_valuta makes the line foreign: quantities move, prices stay.
    const bool foreign = !line.text("t_valuta").empty();
    if (apply_line_to_card(card_, line_figures(line), cls, foreign, sign > 0 ? 1 : -1)) {
        const std::string card_name = card_.text("s_artikl");
        notes_.push_back(with_stored(goes_minus_text(card_name), with_text("%-30.30s", card_name)));
    }
    const int rc = ctx_.isam.isam_rewrite(ctx_.file_defs[static_cast<std::size_t>(kSklad)].file_no, card_);
    if (rc != kIsamOk) notes_.emplace_back(kMsgCardWrite);
    return rc;
}

}  // namespace knjiga
