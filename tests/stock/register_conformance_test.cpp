// The article register against the register pattern's conformance suite.
#include "common/register_conformance.h"
#include "stock/stock_area.h"

namespace knjiga::test {
namespace {

// Entry 0 is blank in both arrays, so a record number n from 1 to 4 indexes them directly. Entry 4
// sorts before entry 3 by name (DELTA, GAMA) and by code (D1, G1) alike: adding 1 to 4 in turn
// isn't adding in key order.
const char* const kNames[] = {"", "ALFA", "BETA", "GAMA", "DELTA"};
const char* const kCodes[] = {"", "A1", "B1", "G1", "D1"};

struct SkladTraits : ConformanceTraits {
    using Area = StockArea;
    static Register& reg(Area& a) { return a.articles(); }
    static constexpr const char* kForm = "sklad";
    static constexpr const char* kFind = "^find_sklad";
    static constexpr const char* kKeyField = "s_artikl_cdl";
    static constexpr const char* kEditField = "s_artikl";
    static std::string key(int n) { return kCodes[n]; }
    static RecordBuffer record(int n) {
        RecordBuffer r(find_record("sklad"));
        r.set_text("s_artikl", kNames[n]);
        r.set_text("s_artikl_cdl", kCodes[n]);
        r.set_text("s_jm", "KOM");
        return r;
    }
    static std::string add_keys(int n) { return std::string(kNames[n]) + "<Enter>" + kCodes[n] + "<End>"; }
    // Repeats the name of record n with X9, a code absent from kCodes, so only the name clashes.
    static std::string duplicate_keys(int n) { return std::string(kNames[n]) + "<Enter>X9<End>"; }
    static std::string edit_keys() { return "<C-End>IZMJENA<End>"; }
    // Types the code of record n after a <Tab>, so here the clash is on the code.
    static std::string edit_duplicate_keys(int n) { return "<Tab><C-End>" + key(n) + "<End>"; }
    static std::string find_keys(int n) { return std::string(kNames[n]) + "<End><Enter>"; }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Sklad, RegisterConformance, SkladTraits);
INSTANTIATE_TYPED_TEST_SUITE_P(SkladServer, RegisterConformance, OnServer<SkladTraits>);

}  // namespace
}  // namespace knjiga::test
