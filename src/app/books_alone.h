#pragma once
// A run over the whole books (year change, averages, renumbering, the
// control run, reconciling the accounts, the changeover to the euro) has
// them alone while it works: with the store on a server no other seat
// saves until it is done, and a run does not start while another seat is
// saving or has the books. On the data files, which one program holds
// whole, it always has them.
#include "app/context.h"

namespace knjiga {

class BooksAlone {
public:
    // Shown when another seat has the books or is saving; the run does
    // not start.
    static constexpr const char* kBusy =
        "Drugi korisnik upravo radi s knjigama; pokusajte ponovo kad zavrsi.";

    // Takes the books; when it cannot, shows kBusy (held() is false).
    explicit BooksAlone(AppContext& ctx);
    ~BooksAlone();  // gives them back
    BooksAlone(const BooksAlone&) = delete;
    BooksAlone& operator=(const BooksAlone&) = delete;

    bool held() const { return held_; }

private:
    AppContext& ctx_;
    bool held_ = false;
};

}  // namespace knjiga
