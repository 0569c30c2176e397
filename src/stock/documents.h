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
// A save is one store transaction: the header added or rewritten, the old
// lines taken out of their stock cards and deleted, the form's lines
// written and posted (posting.h). Any failed write rolls the whole back,
// so the document and every stock card stay as they were. Deleting a
// document takes its lines back and deletes the header in one transaction
// too. Every row with an article name is a line; a row with figures but
// no article is refused before anything is written.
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

class Documents : public Register, public InvoiceLookup {
public:
    static constexpr const char* kMsgDuplicateAdd = "Ponavljanje broja fakture";
    static constexpr const char* kMsgDuplicateEdit = "Ponavljanje rednog broja fakture";
    static constexpr const char* kMsgUnnamedRow = "Stavka %d nema naziva artikla.";
    static constexpr int kLines = 60;

    Documents(AppContext& ctx, FakturTip& faktur_tip, LinePricing& pricing, StockPosting& posting);

    // Entry function of the form: the current header again with its lines;
    // none: an empty form. Sets the document type. Returns 0.
    int init_faktur();
    // Exit function of the form: the document type from f_tip. Returns 0.
    int set_faktur_tip();
    int prev_faktur() { return prev(); }
    int next_faktur() { return next(); }
    int find_faktur(std::string_view mode);
    int add_faktur();
    int edit_faktur();
    int delete_faktur();
    int copy_faktur();
    int show_f_trans();
    // The next number of the document type into f_br ("%7ld"): one above
    // the highest number of the type, 1 for the first. As the entry
    // function of f_br (forced false) a number already there is kept.
    int update_fak_num(const std::string& text, bool forced);
    // Entry function of the pick list's names: the whole name into sf_full.
    int copy_sf_full(int occ);

    // The stored lines of the displayed document onto the form, and the
    // totals. Clears the lines first.
    void load_f_trans();
    // Empties the line details.
    void clear_f_trans();

    // InvoiceLookup.
    int choose_invoice(RecordBuffer* header) override;
    int invoice_by_number(std::string_view type, std::string_view number, RecordBuffer* header) override;
    double doc_total(std::string_view type, std::string_view number) override;

protected:
    void after_show() override;

private:
    enum class Mode { Add, Edit };
    // Input on the form until saved or left.
    void run_input(Mode mode);
    // 1 saved; 0 stay in input; -1 leave (nothing stored).
    int save(Mode mode);
    // The line details during input (F2), or read only (view).
    void details_window(bool view);
    // The first occurrence the form's line rows show.
    int first_shown_line();
    // Reads the header by key 3 into main, as the chosen row names it.
    bool read_chosen(int row);
    int reposition_main();

    FakturTip& faktur_tip_;
    LinePricing& pricing_;
    StockPosting& posting_;
    bool copy_mode_ = false;
    RecordBuffer probe_;
    std::vector<unsigned char> key_value_;
};

}  // namespace knjiga
