#include "interest/interest_area.h"

#include "app/function_registry.h"
#include "app/start_position.h"

namespace knjiga {

extern const EmbeddedText interest_forms[];
extern const std::size_t interest_forms_count;

InterestArea::InterestArea(AppContext& ctx)
    : ctx_(ctx), rate_form_(ctx), statement_(ctx), calculations_(ctx) {}

std::span<const EmbeddedText> InterestArea::forms() const { return {interest_forms, interest_forms_count}; }

void InterestArea::register_functions(FunctionRegistry& registry) {
    Calculations& c = calculations_;
    registry.add_control("set_kamtbl", [this](const std::string&) { return rate_form_.set_kamtbl(); });
    registry.add_control("add_kamate", [&c](const std::string&) { return c.add(); });
    registry.add_control("edit_kamate", [&c](const std::string&) { return c.edit(); });
    registry.add_control("prev_kamate", [&c](const std::string&) { return c.prev(); });
    registry.add_control("next_kamate", [&c](const std::string&) { return c.next(); });
    registry.add_control("delete_kamate", [&c](const std::string&) { return c.remove(); });
    registry.add_control("find_kamate", [&c](const std::string& control) { return c.find(control); });
    registry.add_control("print_kamate", [this](const std::string&) { return statement_.print_kamate(calculations_.main()); });
    registry.add_screen("init_kamate", [&c](const std::string&, int) { return c.init_kamate(); });
    registry.add_field("attach_k_kupdob", [&c](int, const std::string&, int, int flags) { return c.attach_k_kupdob(flags); });
    registry.add_field("attach_k_br", [&c](int, const std::string& text, int, int) { return c.attach_k_br(text); });
    registry.add_field("attach_k_fbr", [&c](int, const std::string&, int occ, int flags) { return c.attach_k_fbr(occ, flags); });
}

void InterestArea::on_files_opened() {
    int browse = -1;
    position_at_start(ctx_.isam, ctx_.file_defs, "kamate", calculations_.main().data(), &browse);
    if (browse >= 0) calculations_.set_browse_key(browse);
}

}  // namespace knjiga
