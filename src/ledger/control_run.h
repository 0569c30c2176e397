#pragma once
// The control run of the general ledger ("d) Kontrola", f_super_check):
// every posting of ftrans, in the physical order of the data file, is
// checked and the findings are written as plain lines over the screen:
//
//   - a posting to an account missing from the chart, or to a synthetic
//     (S) account, is reported and stays;
//   - a posting whose debit or credit is damaged (all eight bytes 0xFF) is
//     reported and deleted, without looking at its voucher;
//   - a posting whose voucher (type and number) no longer exists is
//     reported and deleted.
//
// The walk only reads: the postings to delete are gathered, and deleted
// after it by their unique key, all in one store transaction. So deleting
// never moves the walk, and a kill leaves either every deletion of the run
// or none. A deletion that fails is reported ("ne moze se brisati") and
// that posting stays. The key "*", noticed after a posting that passed
// every check, ends the walk; what it found is still deleted. The run ends
// with the advice to reconcile the accounts when it found anything, and
// the screen is drawn again. Account totals are never changed.
#include <string>

namespace knjiga {

struct AppContext;

class ControlRun {
public:
    explicit ControlRun(AppContext& ctx);

    // The registered function. Returns 0.
    int f_super_check();

    // True when the eight bytes of a double all hold 0xFF.
    static bool damaged(const unsigned char* eight_bytes);

private:
    struct Walk;  // the walk over the postings, with what it has read so far
    void say(const std::string& cp437);
    AppContext& ctx_;
};

}  // namespace knjiga
