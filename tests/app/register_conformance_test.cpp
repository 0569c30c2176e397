// The test register with lines against the register pattern's conformance
// suite: a header with lines browses, finds, adds, edits and deletes as
// every register does.
#include "common/register_conformance.h"
#include "interest_register.h"

namespace knjiga::test {
namespace {

// Supplies the shared conformance suite with what it needs to drive a register with lines: file
// and form names, ready records and key scripts. A record number n ties these together, so a
// record written directly and one typed through the form carry the same key and firm. The suite
// runs twice, with the traits as they are and wrapped in OnServer. The firm table limits n to 1
// through 4; entry 0 is a blank filler.
const char* const kFirms[] = {"", "FIRMA A", "FIRMA B", "FIRMA C", "FIRMA D"};

struct InterestTraits : ConformanceTraits {
    using Area = InterestArea;
    static Register& reg(Area& a) { return a.reg(); }
    // The account the lines move.
    static void prepare(Isam& isam, std::vector<FileDef>& defs) {
        RecordBuffer acc(find_record("fsklad"));
        acc.set_text("s_konto", kInterestAccount);
        ASSERT_EQ(isam.isam_add(defs[kFsklad].file_no, acc), 0);
    }
    static constexpr const char* kForm = "tkam";
    static constexpr const char* kFind = "^find_tkam";
    static constexpr bool kStartsAtLast = true;
    static constexpr const char* kKeyField = "ka_br";
    static constexpr const char* kEditField = "ka_firma";
    // Six fixed zeros go before n, so 3 gives "0000003"; a two-digit n would make the key eight
    // characters long.
    static std::string key(int n) { return "000000" + std::to_string(n); }
    static RecordBuffer record(int n) {
        RecordBuffer r(find_record("kamate"));
        r.set_text("ka_br", key(n));
        r.set_text("ka_firma", kFirms[n]);
        r.set_text("ka_tip", "K");
        return r;
    }
    // For n = 2 this types 0000002, FIRMA B and R1, the same key and firm that record(2) stores.
    static std::string add_keys(int n) { return key(n) + "<Tab>" + kFirms[n] + "<Tab>R1<End>"; }
    static std::string duplicate_keys(int n) { return key(n) + "<Tab>NOVA<End>"; }
    static std::string edit_keys() { return "<Tab><C-End>IZMJENA<End>"; }
    static std::string edit_duplicate_keys(int n) { return "<C-End>" + key(n) + "<End>"; }
    static std::string find_keys(int n) { return key(n) + "<End><Enter>"; }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Interest, RegisterConformance, InterestTraits);
INSTANTIATE_TYPED_TEST_SUITE_P(InterestServer, RegisterConformance, OnServer<InterestTraits>);

}  // namespace
}  // namespace knjiga::test
