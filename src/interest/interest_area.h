#pragma once
// The default-interest work area: the rate table (rate_table.h, the window
// kamtbl of rate_table_form.h), the interest over rate periods
// (interest_period.h), and the interest statement (interest_statement.h),
// with the forms kamtbl, kamate, kamate_s and kamate_c.
//
// Registered functions:
//   control  set_kamtbl    the rate-table window (main menu "S) KAMATNE STOPE")
//            add_kamate edit_kamate prev_kamate next_kamate delete_kamate
//            find_kamate   the calculations register (calculations.h;
//                          "NO_OUTPUT" only selects into calculations().main())
//            print_kamate  the statement of the calculation on the form
//   screen   init_kamate
//   field    attach_k_kupdob  exit function of ka_firma
//            attach_k_br      entry function of ka_br
//            attach_k_fbr     exit function of t_fbr
//
// The module owns the kamate buffers and browse key (key 1, partner name,
// on the last calculation at start).
// The rate table itself lives in the configuration (AppContext::config),
// loaded at start-up by the application.
#include <span>
#include <string>
#include <vector>

#include "app/context.h"
#include "app/register.h"
#include "app/work_area.h"
#include "interest/calculations.h"
#include "interest/interest_statement.h"
#include "interest/rate_table_form.h"

namespace knjiga {

class InterestArea : public WorkArea {
public:
    explicit InterestArea(AppContext& ctx);

    std::string name() const override { return "interest"; }
    void register_functions(FunctionRegistry& registry) override;
    std::span<const EmbeddedText> forms() const override;
    void offer_lookups(Lookups& lookups) override;
    void on_files_opened() override;

    RateTableForm& rate_table_form() { return rate_form_; }
    InterestStatement& statement() { return statement_; }
    Calculations& calculations() { return calculations_; }

private:
    RateTableForm rate_form_;
    InterestStatement statement_;
    Calculations calculations_;
};

}  // namespace knjiga
