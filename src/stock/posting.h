#pragma once
// Stock posting of documents. A saved document's lines are in its stock
// cards: every save takes the stored lines of the old header back out of
// their cards and deletes them, then writes the lines now on the form and
// puts them into their cards. Editing a document is deleting its old lines
// and entering them again.
//
// What a line does to its card (sklad), by the class of the document type
// (doc_types.h), with A and u of posting_figures (pricing.h):
//   input   post: u above the highest input price raises it; with A != 0
//                 and s_kol + q != 0 the average input price becomes
//                 (s_kol*s_scijena + q*u) / (s_kol + q), its sign dropped;
//                 then s_kol += q
//           take back: with A != 0 and s_kol - q != 0 the average becomes
//                 (s_kol*s_scijena - q*u) / (s_kol - q); s_kol -= q; the
//                 highest price stays
//   output  post: s_kol -= q, s_promtg += q ("ide u minus" when the stock
//                 does not cover q); take back: the reverse
//   other   no change
// A foreign document (f_valuta not empty) never changes a price, and a
// line of quantity 0 has no unit price, so its price steps are skipped.
//
// post_f_trans does no transaction of its own: the caller wraps the whole
// save (the header and the lines) in one and rolls everything back when it
// reports a failed write.
#include <string>
#include <vector>

#include "app/register.h"
#include "stock/pricing.h"

namespace knjiga {

struct AppContext;
class FakturTip;

// Messages of the posting.
inline constexpr const char* kMsgBadType = "Nekorektan tip racuna!";
inline constexpr const char* kMsgNoArticle = "Ne mogu naci %s";
inline constexpr const char* kMsgCardWrite = "Ne mogu azurirati karticu!";
inline constexpr const char* kMsgGoesMinus = "Artikl: %-30.30s ide u minus.";
inline constexpr const char* kMsgLineAdd = "GRESKA (%d) PRI DODAVANJU STAVKE (%d).";
inline constexpr const char* kMsgLineDelete = "GRESKA - BRISANJE ZAPISA, (%d)";

// Applies one line to a stock card. cls: +1 input, -1 output, 0 none.
// direction: +1 posts the line, -1 takes it back. Returns true when an
// output line takes more than the card holds (the stock goes negative).
bool apply_line_to_card(RecordBuffer& card, const LineFigures& line, int cls, bool foreign, int direction);

// The text of "Artikl: %-30.30s ide u minus." for that article name.
std::string goes_minus_text(const std::string& article_name);

class StockPosting {
public:
    StockPosting(AppContext& ctx, FakturTip& faktur_tip);

    // Takes the stored lines of `old_header` (type, number, currency) out
    // of their cards and deletes them, then writes `lines` (trans records,
    // filled by the caller) under `header` and posts them. Returns 0, -1
    // for a type that is not a letter (nothing done), or the ISAM code of
    // the first write that failed (a card rewrite, a line delete or add);
    // posting stops there and the caller rolls the transaction back. A
    // missing article is reported and its line is kept without posting.
    int post_f_trans(const RecordBuffer& old_header, const RecordBuffer& header,
                     const std::vector<RecordBuffer>& lines);

    // The lines of the document currently on the form, as trans records
    // under `header` (type, number, currency, partner; the header's date
    // where a line has none). Every row with an article name is a line,
    // numbered from 1 in form order; *unnamed_row receives the first row
    // that holds figures but no article name (0 when none).
    std::vector<RecordBuffer> form_lines(const RecordBuffer& header, int* unnamed_row);

private:
    int undo_lines(const RecordBuffer& old_header);
    int write_lines(const RecordBuffer& header, const std::vector<RecordBuffer>& lines);
    // Reads the card of that article name into card_; the ISAM code.
    int read_card(const std::string& name);
    int card_key() const;
    int card_file() const;
    int trans_file() const;

    AppContext& ctx_;
    FakturTip& faktur_tip_;
    RecordBuffer card_;
    RecordBuffer line_;
};

}  // namespace knjiga
