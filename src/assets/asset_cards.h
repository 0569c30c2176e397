#pragma once
// The fixed-asset cards: one card per asset in the data file osred (120
// bytes; keys 1 name (upper case), 2 code, 3 account + date + code, all
// unique) with up to 50 movement lines in otrans (key: the card's code and
// the line number), kept on the form "osred" with the register pattern
// (app/register.h): previous, next, find (osred_s, osred_c), add, edit and
// delete, each save of a card and its lines one transaction.
//
// A save
//   - takes the card's date from its first movement (empty without lines);
//   - stores the card totals summed from the lines it writes, so that the
//     card and its lines always agree, also when a total is too wide for
//     its field on the screen;
//   - refuses a row that holds a movement but no date, as the pattern
//     refuses an empty row between movements: nothing typed is dropped.
// Changing a card's code moves its lines to the new code; deleting a card
// deletes its lines with it.
#include <string>

#include "app/register.h"
#include "assets/asset_columns.h"

namespace knjiga {

struct AppContext;

class AssetCards : public Register {
public:
    // Shown for a row with a movement but no date (%d: the row).
    static constexpr const char* kMsgNoDate = "Stavka %d nema datuma.";
    static constexpr int kLines = 50;

    explicit AssetCards(AppContext& ctx);

    AssetColumns& columns() { return columns_; }

protected:
    // Lines shown: the computed columns and the totals follow them; a card
    // without lines keeps the totals stored on it.
    void after_show() override;
    bool before_save(Entry mode, RecordBuffer& card) override;
    // The saved card is shown as stored: its date, its lines, its totals.
    void after_save(Entry mode) override;

private:
    AssetColumns columns_;
};

}  // namespace knjiga
