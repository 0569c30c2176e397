// Reads mutated bank statements (camt.053) as the voucher form reads a
// file from the bank: any input must give a statement or a message, never
// a crash, a hang or an entity resolved; what it gives must be sound.
#include <cstdint>
#include <string_view>

#include "ledger/bank_statement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace knjiga;
    const StatementRead r = read_camt053(std::string_view(reinterpret_cast<const char*>(data), size));
    if (r.ok != r.error.empty()) __builtin_trap();
    if (!r.ok) return 0;
    if (r.statement.account_iban.empty()) __builtin_trap();
    for (const StatementEntry& e : r.statement.entries) {
        if (e.cents < 0 || e.servicer_ref.empty()) __builtin_trap();
        if (!e.booking_date.empty() && e.booking_date.size() != 6) __builtin_trap();
    }
    return 0;
}
