// The address book against the register pattern's conformance suite.
#include "address/address_area.h"
#include "common/register_conformance.h"

namespace knjiga::test {
namespace {

// Indexed by record number; entry 0 is a filler so that numbers start at 1. DELTA, the fourth,
// sorts before GAMA, the third, so name order and code order differ.
const char* const kNames[] = {"", "ALFA", "BETA", "GAMA", "DELTA"};

struct KupdobTraits : ConformanceTraits {
    using Area = AddressArea;
    static Register& reg(Area& a) { return a.book(); }
    static void add_functions(FunctionRegistry& r) {
        r.add_control("dsc_adr", [](const std::string&) { return 0; });  // the payment orders' list row
    }
    static constexpr const char* kForm = "kupdob";
    static constexpr const char* kFind = "^find_kupdob";
    static constexpr const char* kKeyField = "k_kupdob_cd";
    static constexpr const char* kEditField = "k_kupdob";
    // Gives a six-character code only for n from 0 to 9; 10 would come out as 0000010.
    static std::string key(int n) { return "00000" + std::to_string(n); }
    static RecordBuffer record(int n) {
        RecordBuffer r(find_record("kupdob"));
        r.set_text("k_kupdob_cd", key(n));
        r.set_text("k_kupdob", kNames[n]);
        r.set_text("k_adr2", "ZAGREB");
        return r;
    }
    // Entering the code field of a new card proposes the next code, so Ctrl-End clears it before
    // the wanted one is typed.
    static std::string add_keys(int n) { return std::string(kNames[n]) + "<Enter><C-End>" + key(n) + "<End>"; }
    static std::string duplicate_keys(int n) { return "NOVI<Enter><C-End>" + key(n) + "<End>"; }
    static std::string edit_keys() { return "<C-End>IZMJENA<End>"; }
    static std::string edit_duplicate_keys(int n) { return "<Tab><C-End>" + key(n) + "<End>"; }
    static std::string find_keys(int n) { return key(n) + "<End><Enter>"; }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Kupdob, RegisterConformance, KupdobTraits);
// The same suite once more through OnServer; the prefix keeps the two sets of test names apart.
INSTANTIATE_TYPED_TEST_SUITE_P(KupdobServer, RegisterConformance, OnServer<KupdobTraits>);

}  // namespace
}  // namespace knjiga::test
