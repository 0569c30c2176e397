#pragma once
// The document register: incoming and outgoing invoices, calculations,
// pro-forma invoices, orders and the other types, each a header in the
// data file faktur (244 bytes) with up to 60 lines in trans (176 bytes),
// kept on the form "faktur" ("RACUNI").
//
// Keys of faktur: 1 type + partner name (dup), 2 type + date (dup),
// 3 type + number (unique; numbers are "%7ld", right-aligned, counted per
// type). The lines of a document are the trans records whose key 1 begins
// with its type and number (8 bytes), in line order.
//
// Buffers (Register): main() the displayed document; old() the header as
// stored before the running save (posting finds the lines to take back by
// it); work() the search record and the number look-up. The browse key
// starts as the data file itself (physical order, the last header entered
// shown first); a search replaces it by the key it searched by.
//
// The lines on the form: six arrays (t_artikl, t_kol, t_cijena, t_marza,
// t_porez, t_vrijednost) of 6 rows and 60 occurrences; the line details
// (t_jm, t_rabat, t_zt, t_tbr, t_pp, t_malcij and the line date t_date)
// are named values of the same occurrences, shown in the window faktur_t.
//
// A save is one store transaction (the register pattern, app/register.h):
// the header added or rewritten, the old lines taken out of their stock
// cards and deleted, the form's lines written and posted (post_f_trans,
// posting.h). Any failed write rolls the whole back, so the document and
// every stock card stay as they were; a delete is one transaction too. The
// posting's notes (a missing article, a stock going negative, why it
// failed) are shown once the transaction has ended.
// A row is a line when its article name is filled; an empty row between
// lines, and a row with figures but no article, are refused before
// anything is written, so no typed line is lost.
//
// Commands (registered control functions return 0; find -1 when the user
// leaves it): prev/next, find (NO_OUTPUT only selects into main()), add
// (F2 line details, F5 a new number), edit, delete, copy (add starting
// from the displayed document, with a new type and number), and
// show_f_trans (F2 outside input: the line details, read only).
#include <string>
#include <string_view>
#include <vector>

#include "app/lookups.h"
#include "app/register.h"

namespace knjiga {

struct AppContext;
class FakturTip;
class LinePricing;
class StockPosting;

class Documents : public Register, public InvoiceLookup, public PartnerUses {
public:
    static constexpr const char* kMsgDuplicateAdd = "Ponavljanje broja fakture";
    static constexpr const char* kMsgDuplicateEdit = "Ponavljanje rednog broja fakture";
    static constexpr const char* kMsgUnnamedRow = "Stavka %d nema naziva artikla.";
    static constexpr const char* kMsgNoNumber = "Nema slobodnog rednog broja racuna (najvise 9999999).";
    static constexpr int kLines = 60;

    Documents(AppContext& ctx, FakturTip& faktur_tip, LinePricing& pricing, StockPosting& posting);

    // Entry function of the form (init_faktur): the current header again
    // with its lines and total; none: an empty form. Sets the document
    // type. Returns 0.
    int init() override;
    // Exit function of the form: the document type from f_tip. Returns 0.
    int set_faktur_tip();
    // The search (Register::find): criteria faktur_s (partner, date, type,
    // number), the list faktur_c; the index is the first of key 1, 2, 3
    // that the criteria fill beyond the type letter.
    // Add starting from the displayed document: header and lines stay, the
    // user gives a new type and number. Returns 0.
    int copy_faktur();
    // F2 outside input: the line details, read only. Returns 0.
    int show_f_trans();
    // The next number of the document type into f_br ("%7ld"): one above
    // the highest number of the type, 1 for the first. As the entry
    // function of f_br (forced false) a number already there is kept.
    // Above 9999999 nothing is proposed (kMsgNoNumber). Returns 0.
    int update_fak_num(const std::string& text, bool forced);
    // Entry function of the pick list's names: the whole name into sf_full.
    int copy_sf_full(int occ);

    // Empties the line details (the named values beside the form's rows).
    void clear_f_trans();

    // InvoiceLookup.
    int choose_invoice(RecordBuffer* header) override;
    int invoice_by_number(std::string_view type, std::string_view number, RecordBuffer* header) override;
    double doc_total(std::string_view type, std::string_view number) override;
    int doc_lines(std::string_view type, std::string_view number, std::vector<RecordBuffer>* lines) override;

    // PartnerUses: the documents whose partner name (f_firma) is the card's.
    long partner_uses(const RecordBuffer& card) override;
    const char* partner_uses_label() const override { return "racuni"; }

    // Asked after a new input or output document was saved; on yes the
    // ledger's posting (LedgerPosting) starts a voucher from it.
    static constexpr const char* kAskPost = "Da li zelite proknjiziti racun u glavnu knjigu (da/ne)?";

protected:
    void after_show() override;
    void prepare_add() override;
    void on_input_key(Entry mode, int key) override;
    bool before_save(Entry mode, RecordBuffer& record) override;
    bool check_line(Entry mode, int row, RecordBuffer& line) override;
    int apply_line(const RecordBuffer& line, int sign) override;
    void transaction_begun() override;
    void transaction_ended() override;
    void after_save(Entry mode) override;
    // On a server: the proposed number another seat took is drawn again.
    bool redraw_number() override;
    void position_after_delete() override;
    // The search's default type "R" when the window opens empty.
    void prepare_search() override;
    // Partner, date, type, and the number right-aligned in seven.
    void build_search_record(RecordBuffer& search) override;
    // Reads the header the list row names by key 3 (type and number).
    int read_list_choice(int row) override;

private:
    // The line details during input (F2), or read only (view).
    void details_window(bool view);
    // The first occurrence the form's line rows show.
    int first_shown_line();

    FakturTip& faktur_tip_;
    LinePricing& pricing_;
    StockPosting& posting_;
    bool copy_mode_ = false;
    RecordBuffer probe_;
    std::string proposed_;  // the number update_fak_num put in f_br last
};

}  // namespace knjiga
