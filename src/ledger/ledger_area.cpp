#include "ledger/ledger_area.h"

#include "app/function_registry.h"
#include "app/lookups.h"
#include "app/start_position.h"
#include "screen/screen.h"

namespace knjiga {

extern const EmbeddedText ledger_forms[];
extern const std::size_t ledger_forms_count;
extern const EmbeddedText report_forms[];
extern const std::size_t report_forms_count;

LedgerArea::LedgerArea(AppContext& ctx) : ctx_(ctx), accounts_(ctx), renumbering_(ctx) {
    forms_.assign(ledger_forms, ledger_forms + ledger_forms_count);
    forms_.insert(forms_.end(), report_forms, report_forms + report_forms_count);
}

std::span<const EmbeddedText> LedgerArea::forms() const { return forms_; }

void LedgerArea::register_functions(FunctionRegistry& registry) {
    registry.add_control("add_fsklad", [this](const std::string&) { return accounts_.add(); });
    registry.add_control("edit_fsklad", [this](const std::string&) { return accounts_.edit(); });
    registry.add_control("prev_fsklad", [this](const std::string&) { return accounts_.prev(); });
    registry.add_control("next_fsklad", [this](const std::string&) { return accounts_.next(); });
    registry.add_control("delete_fsklad", [this](const std::string&) { return accounts_.remove(); });
    registry.add_control("find_fsklad", [this](const std::string& control) { return accounts_.find_fsklad(control); });
    registry.add_control("clean_accounts", [this](const std::string&) { return accounts_.clean_accounts(); });
    registry.add_control("adjust_accounts", [this](const std::string&) { return accounts_.adjust_accounts(); });
    registry.add_control("renum_nalog", [this](const std::string&) { return renumbering_.renum_nalog(); });
    registry.add_screen("init_fsklad", [this](const std::string&, int) { return accounts_.init_fsklad(); });
    registry.add_field("copy_full_naziv", [this](int, const std::string&, int occ, int) {
        return accounts_.copy_full_naziv(occ);
    });
}

void LedgerArea::offer_lookups(Lookups& lookups) { lookups.account = &accounts_; }

void LedgerArea::on_files_opened() {
    int browse = -1;
    position_at_start(ctx_.isam, ctx_.file_defs, "fsklad", accounts_.main().data(), &browse);
    if (browse >= 0) accounts_.set_browse_key(browse);
}

}  // namespace knjiga
