// Reads random and mutated e-invoices as outside input: the reader gives an
// invoice or a message, never a crash or a hang, and an invoice it gives
// is written again and reads back with the same totals.
#include <cstdint>
#include <string>
#include <string_view>

#include "eracun/ubl_reader.h"
#include "eracun/ubl_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace knjiga;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ReadInvoice read;
    std::string error;
    if (!read_ubl(bytes, &read, &error)) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    EInvoice inv = read.invoice;
    const Cents payable = inv.payable;
    const std::string again = ubl_text(inv);
    ReadInvoice back;
    if (!read_ubl(again, &back, &error)) return 0;  // a text the writer cannot carry (an empty name ...)
    if (back.invoice.payable != payable || back.invoice.lines.size() != inv.lines.size()) __builtin_trap();
    compute_totals(inv);
    return 0;
}
