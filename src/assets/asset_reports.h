#pragma once
// The fixed-asset reports, both asking for the destination in the window
// getdsc_n (Esc gives up) and written through the report engine:
//
//   print_osred  "Cstampaj": the card on the screen - its header from the
//                card record given, its movements from the form's rows as
//                they stand, up to the first row without a date - with the
//                running quantity and balance and the totals
//   izv_osred    "Lista": every card in key 3 order (account, date, code)
//                with the totals stored on it, a total line per account
//                and the grand total; an empty file prints nothing and
//                returns 1
//
// "*" stops either at once (without its total). A number too wide for its
// column of the card print shows "#" in every position of it instead of
// being cut to some of its digits.
#include "app/record_buffer.h"

namespace knjiga {

struct AppContext;

class AssetReports {
public:
    explicit AssetReports(AppContext& ctx);

    int print_osred(const RecordBuffer& card);
    // Reads the cards into `card` (the module's main buffer): after the list
    // it holds the last card read, the file's current record.
    int izv_osred(RecordBuffer& card);

private:
    AppContext& ctx_;
};

}  // namespace knjiga
