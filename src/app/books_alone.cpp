/*
 * Takes the store's lock on the books when built and gives it back only if it was obtained.
 */
#include "app/books_alone.h"

#include "screen/screen.h"
#include "store/isam.h"

namespace knjiga {

BooksAlone::BooksAlone(AppContext& ctx) : ctx_(ctx) {
    held_ = ctx_.isam.isam_lock_books(true) == kIsamOk;
    if (!held_) ctx_.screen.sm_message(kBusy);
}

BooksAlone::~BooksAlone() {
    if (held_) ctx_.isam.isam_lock_books(false);
}

}  // namespace knjiga
