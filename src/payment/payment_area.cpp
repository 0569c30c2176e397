/*
 * Connects the names that the payment forms call to the methods of one PaymentOrders held by the
 * area, so the registered functions share one order in memory and one SEPA batch. The lambdas
 * capture this, so the area must stay alive and in place for as long as the registry can call
 * them.
 */
#include "payment/payment_area.h"

#include "app/function_registry.h"
#include "payment/virman_template.h"
#include "screen/screen.h"

namespace knjiga {

extern const EmbeddedText payment_forms[];
extern const std::size_t payment_forms_count;

PaymentArea::PaymentArea(AppContext& ctx) : ctx_(ctx), orders_(ctx) {}

std::span<const EmbeddedText> PaymentArea::forms() const { return {payment_forms, payment_forms_count}; }

void PaymentArea::register_functions(FunctionRegistry& registry) {
    registry.add_control("dsc_vir", [this](const std::string&) { return orders_.dsc_vir(); });
    registry.add_control("hub3_slip", [this](const std::string&) { return orders_.hub3_slip(); });
    registry.add_control("sepa_racuni", [this](const std::string&) { return orders_.sepa_racuni(); });
    registry.add_control("sepa_batch", [this](const std::string&) { return orders_.sepa_batch(); });
    for (const char* idle : {"dsc_got", "dsc_bar", "dsc_opc", "dsc_adr"})
        registry.add_control(idle, [](const std::string&) { return 0; });
    // The order is put on the form on entry only; for other contexts the function returns 0
    // without touching the fields.
    registry.add_screen("init_virman", [this](const std::string&, int context) {
        return context == kContextEntry ? orders_.init_virman() : 0;
    });
    registry.add_field("update_korist", [this](int, const std::string&, int, int flags) {
        return orders_.update_korist(flags);
    });
}

void PaymentArea::on_files_opened() { install_example_template(ctx_.directory); }

}  // namespace knjiga
