#pragma once
// The fixed assets' work area: the asset cards with their movements
// (asset_cards.h), their two reports (asset_reports.h), the forms osred,
// osred_s and osred_c, and the registered functions:
//
//   control  add_osred edit_osred prev_osred next_osred delete_osred
//            find_osred ("^find_osred NO_OUTPUT" only selects)
//            print_osred izv_osred
//   screen   init_osred
//   field    attach_o_kol    exit function of t_ulaz and t_izlaz
//            attach_o_saldo  exit function of t_dug and t_pot
//
// The module owns the osred buffers and browse key (key 1, the last card
// by name, at start). Its reports open the report engine's destination
// window getdsc_n, which the application frame installs.
#include <span>
#include <string>
#include <vector>

#include "app/context.h"
#include "app/work_area.h"
#include "assets/asset_cards.h"
#include "assets/asset_reports.h"

namespace knjiga {

class AssetsArea : public WorkArea {
public:
    explicit AssetsArea(AppContext& ctx);

    std::string name() const override { return "assets"; }
    void register_functions(FunctionRegistry& registry) override;
    std::span<const EmbeddedText> forms() const override;
    void on_files_opened() override;

    // The list by account; afterwards the form shows the file's current
    // card (the last one the list read).
    int izv_osred();

    AssetCards& cards() { return cards_; }
    AssetReports& reports() { return reports_; }

private:
    std::vector<EmbeddedText> forms_;  // the area's forms
    AssetCards cards_;
    AssetReports reports_;
};

}  // namespace knjiga
