#pragma once
// The general ledger's work area: the chart of accounts (accounts.h), its
// forms fsklad, fsklad_s and fsklad_c, and its registered functions:
//
//   control  add_fsklad edit_fsklad prev_fsklad next_fsklad delete_fsklad
//            find_fsklad ("^find_fsklad NO_OUTPUT" or the argument
//            "NO_OUTPUT" only selects into accounts().main())
//            clean_accounts adjust_accounts
//            renum_nalog (F4 on the voucher form; renumber.h)
//   screen   init_fsklad
//   field    copy_full_naziv   entry and exit function of the pick list's
//                              account column
//
// The destination window of its reports, getdsc_n, comes with its forms.
//
// The module owns the fsklad buffers and browse key (key 1, the first
// account by number, at start). Other areas reach the accounts through
// the AccountLookup that accounts() implements.
#include <span>
#include <string>
#include <vector>

#include "app/context.h"
#include "app/work_area.h"
#include "ledger/accounts.h"
#include "ledger/renumber.h"

namespace knjiga {

class LedgerArea : public WorkArea {
public:
    explicit LedgerArea(AppContext& ctx);

    std::string name() const override { return "ledger"; }
    void register_functions(FunctionRegistry& registry) override;
    std::span<const EmbeddedText> forms() const override;
    std::vector<std::string> owned_files() const override { return {"fsklad"}; }
    void on_files_opened() override;
    // The chart of accounts as the others' AccountLookup.
    void offer_lookups(Lookups& lookups) override;

    Accounts& accounts() { return accounts_; }
    Renumbering& renumbering() { return renumbering_; }

private:
    AppContext& ctx_;
    std::vector<EmbeddedText> forms_;
    Accounts accounts_;
    Renumbering renumbering_;
};

}  // namespace knjiga
