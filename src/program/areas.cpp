// The work areas of the program, one line each. The application frame
// comes first; every area's module is built from the shared context.
#include "address/address_area.h"
#include "app/frame_area.h"
#include "interest/interest_area.h"
#include "assets/assets_area.h"
#include "eracun/eracun_area.h"
#include "payment/payment_area.h"
#include "ledger/ledger_area.h"
#include "program/application.h"
#include "stock/stock_area.h"

namespace knjiga {

std::vector<std::unique_ptr<WorkArea>> make_work_areas(AppContext& ctx) {
    std::vector<std::unique_ptr<WorkArea>> areas;
    areas.push_back(std::make_unique<FrameArea>(ctx));
    areas.push_back(std::make_unique<AddressArea>(ctx));
    areas.push_back(std::make_unique<StockArea>(ctx));
    areas.push_back(std::make_unique<InterestArea>(ctx));
    areas.push_back(std::make_unique<AssetsArea>(ctx));
    areas.push_back(std::make_unique<PaymentArea>(ctx));
    areas.push_back(std::make_unique<LedgerArea>(ctx));
    areas.push_back(std::make_unique<EracunArea>(ctx));
    return areas;
}

}  // namespace knjiga
