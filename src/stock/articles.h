#pragma once
// The article register: one stock card per article in the data file sklad
// (238 bytes), kept on the form "sklad" ("SKLADISTE") with the register
// pattern (app/register.h). The lower half of the form lists the document
// lines of the shown article (movement_list.h) of the current document
// type (faktur_tip.h).
//
// Keys of sklad: 1 name (unique, stored in upper case, so names that
// differ only in letter case collide), 2 code (unique).
//
// Buffers (Register): main() the displayed article - browse, find, delete
// and the movement list work from it, and the look-ups of other areas
// (ArticleLookup) read an article into it; work() the target of an
// edit's form transfer and the search record; the runs over the whole file
// (article_runs.h) use it as their copy.
//
// The previous year's values (s_prompg, s_pcijenamx, s_pcijenasr) are not
// on the form: add stores 0 for them and edit the stored values, unless the
// options window (F1 during input, "sklad_o") was confirmed with End. The
// monthly averages (s_prosjek, s_pprosjek) are set only by the runs: add
// stores 0, edit keeps the stored values.
//
// The prices on the card show to the cent, the quantities to three
// decimals, while the stored figures hold what the stock posting computed
// (an average price of 1.10185, say). The values of the stock at each price
// (s_ukmx, s_uksr, s_uk0, s_ukdc) of a stored card shown are the products
// of the stored figures, as the stock state report prints them (200 at
// 1.10185: 220.37, not 1.10 x 200); while a card is typed, its form
// calculations take the figures as typed. An edit keeps the stored figure
// of every price and quantity the user left as shown.
#include <string>
#include <string_view>

#include "app/lookups.h"
#include "app/register.h"
#include "stock/faktur_tip.h"

namespace knjiga {

struct AppContext;

class Articles : public Register, public ArticleLookup {
public:
    // Messages of the article register.
    static constexpr const char* kMsgDuplicate = "Ponavljanje naziva artikla";
    static constexpr const char* kMsgNotFound = "Ne mogu naci artikl %d";

    Articles(AppContext& ctx, FakturTip& faktur_tip);

    // Entry function of the form (init_sklad): reads the current article
    // again and shows it with its movement list and its calculated fields;
    // without a current article the form (and the list) is cleared.
    // Returns 0.
    int init() override;
    int init_sklad() { return init(); }
    // The document type of the movement list: the window "get_ftip" shows
    // the current letter; Enter takes the typed one and rebuilds the list,
    // Esc leaves it unchanged. Returns 0.
    int toggle_sklad();
    // F1 on the form: the previous year's values of the displayed article
    // in "sklad_o" until the space bar. Returns 0.
    int show_F1();
    // Screen function: a bell, and the two deviations recomputed. Returns 0.
    int init_F1();
    // Entry function of the pick list's name column: the row's whole text
    // into ss_full (its last 40 characters when longer). Returns 0.
    int copy_ss_full(const std::string& row_text);

    // The search is Register::find: when the user leaves it, the article
    // it read last is shown with its calculated fields filled again.
    // The article search in selecting mode for a report filter: the chosen
    // article's name goes into the form field `into`; false when the user
    // gave up (main's name is then emptied). keyset_normal afterwards.
    bool choose_name_into(const std::string& into);

    // Rebuilds the movement list from the displayed article.
    void show_s_trans();

    // --- ArticleLookup ---------------------------------------------------------
    // The card of that exact name (key 1) into *card (and main); the ISAM code.
    int article_by_name(std::string_view name, RecordBuffer* card) override;
    // The search in selecting mode: the chosen card into *card (and main).
    int choose_article(RecordBuffer* card) override;

    // For the lines of a document, which are priced from a copy and leave
    // the displayed article as it is: the card of that exact name (key 1)
    // into *card, the ISAM code; the search in selecting mode with the
    // chosen card into *card, 0 chosen, -1 left.
    int card_by_name(std::string_view name, RecordBuffer* card);
    int pick_card(RecordBuffer* card);

    // Validates the form, then puts the stock values of the stored figures.
    void validate_shown() override;

protected:
    void after_show() override;
    void prepare_add() override;
    void prepare_edit() override;
    void on_input_key(Entry mode, int key) override;
    bool before_save(Entry mode, RecordBuffer& record) override;
    void after_save(Entry mode) override;
    void after_cancel(Entry mode) override;

private:
    // Values of the options window to be stored with the next save.
    struct PreviousYear {
        double prompg = 0, pcijenamx = 0, pcijenasr = 0;
    };

    // The options window during add and edit: End takes its three values
    // (Esc does not leave it).
    void options_window();
    // Recomputes s_odstmx and s_odstsr on the current form.
    void deviations();
    void put_previous_year(const PreviousYear& values);

    FakturTip& faktur_tip_;
    PreviousYear pending_;
};

}  // namespace knjiga
