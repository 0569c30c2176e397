// The work areas of the program, one line each. The application frame
// comes first; every area's module is built from the shared context, and
// an area that owns a look-up hands it to the others (ctx.lookups).
#include "address/address_area.h"
#include "app/frame_area.h"
#include "app/program/application.h"
#include "ledger/ledger_area.h"
#include "stock/stock_area.h"

namespace knjiga {

std::vector<std::unique_ptr<WorkArea>> make_work_areas(AppContext& ctx) {
    std::vector<std::unique_ptr<WorkArea>> areas;
    areas.push_back(std::make_unique<FrameArea>(ctx));
    areas.push_back(std::make_unique<AddressArea>(ctx));
    areas.push_back(std::make_unique<StockArea>(ctx));
    auto ledger = std::make_unique<LedgerArea>(ctx);
    if (ctx.lookups != nullptr) ctx.lookups->account = &ledger->accounts();
    areas.push_back(std::move(ledger));
    return areas;
}

}  // namespace knjiga
