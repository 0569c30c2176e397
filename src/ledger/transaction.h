#pragma once
// One store transaction for a save or a run that writes more than one
// record: begun when made, rolled back when it goes out of scope without
// commit(). Made while another transaction is open (a voucher saved from
// inside a larger save), it joins that one: commit() and the roll-back are
// then left to the owner of the outer transaction.
#include "store/isam.h"

namespace knjiga {

class Transaction {
public:
    explicit Transaction(Isam& isam) : isam_(isam), owns_(isam.isam_begin() == kIsamOk) {}
    ~Transaction() {
        if (owns_ && !done_) isam_.isam_rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Makes every change since the start permanent. Returns the ISAM code
    // (0 when joined to an outer transaction).
    int commit() {
        if (!owns_ || done_) return kIsamOk;
        done_ = true;
        return isam_.isam_commit();
    }
    // Undoes every change since the start (nothing when joined: the outer
    // owner decides).
    void rollback() {
        if (!owns_ || done_) return;
        done_ = true;
        isam_.isam_rollback();
    }
    bool owns() const { return owns_; }

private:
    Isam& isam_;
    bool owns_;
    bool done_ = false;
};

}  // namespace knjiga
