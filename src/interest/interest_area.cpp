/*
 * Connects the interest screens to the application: the constructor builds the three parts on one
 * context, and register_functions ties command, control and field names to them. The registered
 * callbacks refer to this object and its register, so the area must outlive every use of the
 * registry.
 */
#include "interest/interest_area.h"

#include "app/function_registry.h"
#include "app/lookups.h"

namespace knjiga {

extern const EmbeddedText interest_forms[];
extern const std::size_t interest_forms_count;

InterestArea::InterestArea(AppContext& ctx)
    : rate_form_(ctx), statement_(ctx), calculations_(ctx) {}

std::span<const EmbeddedText> InterestArea::forms() const { return {interest_forms, interest_forms_count}; }

void InterestArea::register_functions(FunctionRegistry& registry) {
    Calculations& c = calculations_;
    register_commands(registry, c, "kamate");
    add_commands(registry, rate_form_, {{"set_kamtbl", &RateTableForm::set_kamtbl}});
    // main() is evaluated when the command runs, so the statement gets the header held at that
    // moment, not the one at registration.
    registry.add_control("print_kamate", [this](const std::string&) { return statement_.print_kamate(calculations_.main()); });
    registry.add_field("attach_k_kupdob", [&c](int, const std::string&, int, int flags) { return c.attach_k_kupdob(flags); });
    registry.add_field("attach_k_br", [&c](int, const std::string& text, int, int) { return c.attach_k_br(text); });
    registry.add_field("attach_k_fbr", [&c](int, const std::string&, int occ, int flags) { return c.attach_k_fbr(occ, flags); });
}

void InterestArea::offer_lookups(Lookups& lookups) { lookups.partner_uses.push_back(&calculations_); }

void InterestArea::on_files_opened() { calculations_.position_at_start(); }

}  // namespace knjiga
