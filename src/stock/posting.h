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
// post_f_trans is the line hook of the document register: the register
// writes the header and the lines and calls it for every line taken back
// and written, all in one transaction, which a failed posting rolls back
// whole. The posting shows nothing while the transaction is open: what the
// user is to be told is kept as notes, which the register shows once the
// transaction has ended (committed or rolled back).
#include <string>
#include <vector>

#include "app/register.h"
#include "stock/pricing.h"

namespace knjiga {

struct AppContext;

// Messages of the posting.
inline constexpr const char* kMsgBadType = "Nekorektan tip racuna!";
inline constexpr const char* kMsgNoArticle = "Ne mogu naci %s";
inline constexpr const char* kMsgCardWrite = "Ne mogu azurirati karticu!";
inline constexpr const char* kMsgGoesMinus = "Artikl: %-30.30s ide u minus.";

// Applies one line to a stock card. cls: +1 input, -1 output, 0 none.
// direction: +1 posts the line, -1 takes it back. Returns true when an
// output line takes more than the card holds (the stock goes negative).
bool apply_line_to_card(RecordBuffer& card, const LineFigures& line, int cls, bool foreign, int direction);

// The text of "Artikl: %-30.30s ide u minus." for that article name.
std::string goes_minus_text(const std::string& article_name);

class StockPosting {
public:
    explicit StockPosting(AppContext& ctx);

    // The line hook of the document register, inside the save's
    // transaction: sign +1 after the line was written (it goes into its
    // card), -1 before a stored line is deleted (it comes out again). The
    // class and the currency are the line's own (t_tip, t_valuta: those of
    // its header when it was saved). Returns 0, or the store's code that
    // rolls the save back: kIsamBadArgument for a type that is not a
    // letter (noted kMsgBadType), the code of a card read that failed other
    // than for a missing card, the code of a card rewrite that failed
    // (noted kMsgCardWrite). A missing article is noted and the line moves
    // no card; an output beyond the stock is noted and posted. Sets nothing
    // else (the document type the user works with is the form's business).
    int post_f_trans(const RecordBuffer& line, int sign);

    // Forgets the notes: a transaction begins (or begins again).
    void drop_notes() { notes_.clear(); }
    // Shows the notes one after the other and forgets them; for the end of
    // the transaction.
    void show_notes();

private:
    // Reads the card of that article name into card_; the ISAM code.
    int read_card(const std::string& name);

    AppContext& ctx_;
    RecordBuffer card_;
    std::vector<std::string> notes_;
};

}  // namespace knjiga
