/*
 * Reads the postings one after another, prints what it finds and deletes the gathered ones at the
 * end. f_super_check drives the loop, while Walk holds what the checks share: the buffer that each
 * read refills, the account types and last voucher already looked up, and the copies to delete.
 * The books are held from before the first read until after the deletions, because remembered
 * lookups are not read again.
 */
#include "ledger/control_run.h"

#include <unordered_map>
#include <vector>

#include "app/books_alone.h"
#include "app/context.h"
#include "app/messages.h"
#include "app/record_buffer.h"
#include "ledger/report_walk.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/isam_codes.h"
#include "store/records.h"

namespace knjiga {

namespace {

constexpr int kAccountKey = 1;  // fsklad: s_konto
constexpr int kVoucherKey = 1;  // nalog: n_tip, n_nalog
constexpr int kPostingKey = 1;  // ftrans: t_ntip, t_nalog, t_rbr (unique)

constexpr const char* kAsk = "Proces kontrole ? (d/n)";
constexpr const char* kNothing = "Nije bilo unosa                   ";
constexpr const char* kAllSeen = "PREGLEDAO SAM SVE PODATKE FINANCIJSKOG KNJIGOVODSTVA";
constexpr const char* kReconcile = "PREPORUCA SE DA SADA USKLADITE KONTA.";

// Keys are numbered straight after their data file, so k = 0 gives the data file itself and k = 1
// its first key. A negative file number gives -1 for every k, not a number that would belong to
// another file.
int key_of(AppContext& ctx, int pos, int k) {
    const int f = ctx.file_defs[static_cast<std::size_t>(pos)].file_no;
    return f < 0 ? -1 : f + k;
}

}  // namespace

ControlRun::ControlRun(AppContext& ctx) : ctx_(ctx) {}

// Compares bytes because this pattern, read as a double, is a NaN, which is unequal even to
// itself.
bool ControlRun::damaged(const unsigned char* b) {
    for (int i = 0; i < 8; ++i)
        if (b[i] != 0xFF) return false;
    return true;
}

void ControlRun::say(const std::string& cp437) { ctx_.screen.terminal().console_write(cp437); }

// The walk over ftrans: the checks of one posting, the readings of the
// chart and of the voucher headers they remember, and the postings gathered
// for deletion.
struct ControlRun::Walk {
    // Members are initialised in the order of their declaration, so posting must stay declared
    // before dug_at and pot_at, whose offsets come from its description. Looking them up once
    // spares a search by name for each posting.
    Walk(ControlRun& run, int data)
        : run(run),
          isam(run.ctx_.isam),
          data(data),
          accounts(key_of(run.ctx_, kFsklad, kAccountKey)),
          vouchers(key_of(run.ctx_, kNalog, kVoucherKey)),
          posting(find_record("ftrans")),
          account(find_record("fsklad")),
          voucher(find_record("nalog")),
          dug_at(posting.desc().find("t_dug")->offset),
          pot_at(posting.desc().find("t_pot")->offset) {}

    // Reports a posting to a missing or a synthetic account; it stays.
    void check_account(const std::string& nalog, const std::string& konto, const std::string& ntip);
    // Reports a posting with a damaged debit or credit and gathers it.
    bool damaged_amounts(const std::string& nalog, const std::string& konto, const std::string& ntip);
    // True when the voucher of the posting exists.
    bool voucher_exists(const std::string& nalog, const std::string& ntip);
    // Deletes what the walk gathered, by the unique key, in one transaction.
    void delete_doomed();

    ControlRun& run;
    Isam& isam;
    const int data, accounts, vouchers;
    RecordBuffer posting, account, voucher;
    const std::size_t dug_at, pot_at;
    bool found = false;
    std::vector<RecordBuffer> doomed;

    // A value that is no type letter, so that missing accounts are remembered in the same map and
    // not looked up again for each of their postings.
    static constexpr char kMissing = '\x01';
    std::unordered_map<std::string, char> types;  // account -> its type letter, or kMissing
    std::string last_type, last_number;
    bool last_exists = false;
};

void ControlRun::Walk::check_account(const std::string& nalog, const std::string& konto,
                                     const std::string& ntip) {
    // The chart does not change during the run: each account is read once.
    auto known = types.find(konto);
    if (known == types.end()) {
        account.clear();
        account.set_text("s_konto", konto);
        // An empty type gives a NUL character here, which matches neither test below, so such an
        // account is not reported.
        const char type = read_equal(isam, accounts, account) == kIsamOk ? account.text("s_tip").c_str()[0] : kMissing;
        known = types.emplace(konto, type).first;
    }
    if (known->second == kMissing) {
        run.say(format_bounded(kMessageMax, "Knjizenje na nepostojeci konto: %-8s, nalog: %-7s, tip: %s.\n",
                               konto.c_str(), nalog.c_str(), ntip.c_str()));
        found = true;
    } else if (known->second == 'S') {
        run.say(format_bounded(kMessageMax,
                               "Stavka naloga broj: %-8s, tipa: %s, knjizena na SINTETICKI konto: %-8s!\n",
                               nalog.c_str(), ntip.c_str(), konto.c_str()));
        found = true;
    }
}

bool ControlRun::Walk::damaged_amounts(const std::string& nalog, const std::string& konto,
                                       const std::string& ntip) {
    if (!damaged(posting.data() + dug_at) && !damaged(posting.data() + pot_at)) return false;
    run.say(format_bounded(kMessageMax,
                           "Stavka naloga broj: %-8s, tipa: %s, knjizena na konto: %-8s\n ima pogresan zapis!\n",
                           nalog.c_str(), ntip.c_str(), konto.c_str()));
    run.say("Brisem navedeno knjizenje.\n");
    // Stores a copy, since the next read overwrites posting.
    doomed.push_back(posting);
    found = true;
    return true;
}

bool ControlRun::Walk::voucher_exists(const std::string& nalog, const std::string& ntip) {
    // A voucher's postings mostly follow one another: its header is read
    // again only when another voucher's posting comes.
    if (ntip != last_type || nalog != last_number) {
        // Both key fields are set on a cleared buffer, as type and number together identify a
        // voucher. Postings of vouchers 12, 12, 13, 12 of one type cost three reads: only the
        // latest answer is remembered.
        voucher.clear();
        voucher.set_text("n_tip", ntip);
        voucher.set_text("n_nalog", nalog);
        last_exists = read_equal(isam, vouchers, voucher) == kIsamOk;
        last_type = ntip;
        last_number = nalog;
    }
    return last_exists;
}

void ControlRun::Walk::delete_doomed() {
    if (doomed.empty()) return;
    const int key = key_of(run.ctx_, kFtrans, kPostingKey);
    const bool tx = isam.isam_begin() == kIsamOk;
    RecordBuffer stored(find_record("ftrans"));
    for (const RecordBuffer& d : doomed) {
        // The search works on a second buffer, which the read fills, so d stays as gathered and
        // can still name the posting in the message.
        stored.copy_from(d);
        int rc = read_equal(isam, key, stored);
        // isam_delete is given only the file, so the read just before it must have found the
        // posting; without that success nothing is deleted.
        if (rc == kIsamOk) rc = isam.isam_delete(data);
        if (rc != kIsamOk)
            run.say(format_bounded(kMessageMax, "Knjizenje na nalog %-7s, tipa %-2s ne moze se brisati.\n",
                                   d.text("t_nalog").c_str(), d.text("t_ntip").c_str()));
    }
    // Commits only a transaction that was begun here. A failed commit is reported as no posting
    // deleted, whatever the loop above achieved.
    if (tx) {
        const int rc = isam.isam_commit();
        if (rc != kIsamOk) run.say(format_bounded(kMessageMax, "GRESKA (%d) - nijedno knjizenje nije izbrisano.\n", rc));
    }
}

int ControlRun::f_super_check() {
    Screen& s = ctx_.screen;
    Isam& isam = ctx_.isam;
    if (s.sm_query(kAsk) != key::YES) return 0;
    // Must live to the end of the function: it covers both the walk and the deletions.
    const BooksAlone alone(ctx_);
    if (!alone.held()) return 0;
    const int data = key_of(ctx_, kFtrans, 0);
    Walk w(*this, data);
    // The same buffer under a short name: isam_first and isam_next fill it, and the checks in Walk
    // read it from there.
    RecordBuffer& p = w.posting;
    if (data < 0 || isam.isam_first(data, p) != kIsamOk) {
        s.sm_message(kNothing);
        return 0;
    }

    // Plain console lines follow, so the form's screen is suspended until sm_resume, and
    // sm_refresh then draws it again.
    s.sm_suspend();
    say(std::string(27, '\n'));
    say("Provjeravam ...             \n\n");
    Terminal& term = s.terminal();
    for (int rc = kIsamOk; rc == kIsamOk; rc = isam.isam_next(data, p)) {
        const std::string nalog = p.text("t_nalog"), konto = p.text("t_konto"), ntip = p.text("t_ntip");
        // The closing carriage return lets the next line, progress or finding, overwrite this one.
        say(format_bounded(kMessageMax, " Nalog: %8s    Konto: %7s%c", nalog.c_str(), konto.c_str(), '\r'));
        w.check_account(nalog, konto, ntip);
        // Skipping the voucher check keeps a posting from being gathered twice; the second
        // deletion would not find it and would report a failure.
        if (w.damaged_amounts(nalog, konto, ntip)) continue;
        if (w.voucher_exists(nalog, ntip)) {
            // Asks first whether a key is waiting, so the walk does not stop for input. Keys other
            // than "*" are read and dropped.
            if (term.key_waiting()) {
                const KeyEvent k = term.read_key();
                if (k.key == PKey::Char && k.ch == '*') break;
            }
            continue;
        }
        say(format_bounded(kMessageMax, "Nalog broj: %-7s,  tipa: %-2s ne postoji.\n", nalog.c_str(), ntip.c_str()));
        say("Brisem knjizenje na taj nalog\n");
        w.doomed.push_back(p);
        w.found = true;
    }
    w.delete_doomed();

    // Returns to the start of the line and wipes the last progress text with 79 blanks.
    say(format_bounded(kMessageMax, "%c%79s\n\n", '\r', ""));
    s.sm_message(w.found ? kReconcile : kAllSeen);
    s.sm_resume();
    s.sm_refresh();
    return 0;
}

}  // namespace knjiga
