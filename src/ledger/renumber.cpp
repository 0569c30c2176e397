/*
 * Gives vouchers their date-order numbers in two sweeps within one store transaction, then prints
 * what happened. run checks the voucher count, opens the transaction and calls first_pass, which
 * lists the vouchers it renamed in `moved`; second_pass works from that list alone. Both passes
 * change a header before its postings, through rewrite_number and move_postings. A failing pass
 * records its stop in the result and returns false, and run then rolls back. renum_nalog puts the
 * question, the BooksAlone hold and the report around the run.
 */
#include "ledger/renumber.h"

#include <cstdio>
#include <cstring>

#include "app/books_alone.h"
#include "app/context.h"
#include "app/messages.h"
#include "app/register.h"
#include "ledger/transaction.h"
#include "report/report.h"
#include "app/screen_report_host.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/isam_codes.h"
#include "store/key_value.h"
#include "store/records.h"
#include "text/text.h"

namespace knjiga {

namespace {

// Key numbers count within one file: added to the file's file_no they address that index.
constexpr int kNumberKey = 1;   // nalog: n_tip, n_nalog
constexpr int kDateKey = 2;     // nalog: n_date
constexpr int kLinesKey = 1;    // ftrans: t_ntip, t_nalog, t_rbr
constexpr int kVoucherBytes = 8;  // t_ntip + t_nalog in that key
constexpr char kTemporary = '9';

std::string seven_digits(long n) { return zero_padded(n, 7); }

}  // namespace

Renumbering::Renumbering(AppContext& ctx) : ctx_(ctx) {}

long Renumbering::number_value(const std::string& number) {
    // The value, not the text, is compared with a voucher's place: "0000012" and "   12" both give
    // 12. "A12" gives 0, which matches no place because places start at 1.
    std::size_t i = 0;
    while (i < number.size() && number[i] == ' ') ++i;
    long v = 0;
    for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i) {
        // Stopping here bounds the value at nine digits: 99999999 may still grow to 999999999,
        // which fits a 32-bit long.
        if (v > 99999999L) break;  // seven characters never get there
        v = v * 10 + (number[i] - '0');
    }
    return v;
}

int Renumbering::move_postings(const std::string& type, const std::string& from, const std::string& to, long* moved) {
    Isam& isam = ctx_.isam;
    const FileDef& fd = ctx_.file_defs[static_cast<std::size_t>(kFtrans)];
    if (fd.file_no < 0) return kIsamBadNumber;
    const int key = fd.file_no + kLinesKey;
    // One buffer serves as search key and as target: the type and number set here select the
    // postings, and each posting found replaces the whole buffer, so the rewrite changes t_nalog
    // and keeps the other fields as read.
    RecordBuffer p(find_record("ftrans"));
    p.set_text("t_ntip", type);
    p.set_text("t_nalog", from);
    int rc = isam.isam_find_ge_prefix(key, p.data(), p, kVoucherBytes);
    while (rc == kIsamOk) {
        // The set goes on from the key it read last, though the rewrite
        // takes this posting out of it.
        p.set_text("t_nalog", to);
        rc = isam.isam_rewrite(fd.file_no, p);
        if (rc != kIsamOk) return rc;
        ++*moved;
        rc = isam.isam_next_in_set(key, p);
    }
    // Running out of postings is the normal end of the set; other codes go back as failures.
    return rc == kIsamEnd ? kIsamOk : rc;
}

int Renumbering::rewrite_number(std::vector<unsigned char>& header, const std::string& to) {
    RecordBuffer h(find_record("nalog"));
    std::memcpy(h.data(), header.data(), h.size());
    // The new number goes into a copy, so `header` changes only once the store has accepted the
    // rewrite.
    h.set_text("n_nalog", to);
    const int rc = ctx_.isam.isam_rewrite(ctx_.file_defs[static_cast<std::size_t>(kNalog)].file_no, h);
    if (rc == kIsamOk) std::memcpy(header.data(), h.data(), h.size());
    return rc;
}

namespace {

// Records where the run stopped; false, for the pass to return.
bool stopped(RenumberResult& r, RenumberResult::Stop stop, int code, const std::string& number) {
    r.stop = stop;
    r.code = code;
    r.failed_number = number;
    return false;
}

}  // namespace

RenumberResult::Stop Renumbering::size_check() {
    using Stop = RenumberResult::Stop;
    const FileDef& fd = ctx_.file_defs[static_cast<std::size_t>(kNalog)];
    if (fd.file_no < 0) return Stop::NoVouchers;
    const long count = ctx_.isam.isam_record_count(fd.file_no);
    if (count <= 0) return Stop::NoVouchers;
    // At place 1000000 the leading 9 would overwrite a real digit: 1000000 would become 9000000
    // and then 0000000. Up to 999999 the first of the seven digits is 0, so nothing is lost.
    if (count > kMaxVouchers) return Stop::TooMany;
    return Stop::None;
}

bool Renumbering::first_pass(RenumberResult& r, std::vector<Moved>& moved) {
    using Stop = RenumberResult::Stop;
    Isam& isam = ctx_.isam;
    const int by_date = ctx_.file_defs[static_cast<std::size_t>(kNalog)].file_no + kDateKey;
    RecordBuffer v(find_record("nalog"));
    std::vector<unsigned char> header(v.size());
    long counter = 0;
    int rc = isam.isam_first(by_date, v);
    if (rc == kIsamEnd) return stopped(r, Stop::NoVouchers, 0, {});
    while (rc == kIsamOk) {
        // Vouchers that keep their number are counted too, so the place of a kept voucher is given
        // to no other.
        ++counter;
        const std::string type = v.text("n_tip");
        const std::string number = v.text("n_nalog");
        if (number_value(number) != counter) {
            if (number.empty() || number[0] != '0') {
                r.kept.push_back({type, number, counter});
            } else {
                std::string temporary = seven_digits(counter);
                temporary[0] = kTemporary;
                std::memcpy(header.data(), v.data(), v.size());
                // The walk runs over the date key, which does not hold n_nalog, so changing the
                // number leaves the voucher at its place in the walk.
                rc = rewrite_number(header, temporary);
                if (rc != kIsamOk) return stopped(r, Stop::HeaderFirst, rc, number);
                rc = move_postings(type, number, temporary, &r.postings_moved);
                if (rc != kIsamOk) return stopped(r, Stop::PostingFirst, rc, number);
                moved.push_back({type, temporary});
            }
        }
        rc = isam.isam_next(by_date, v);
    }
    if (rc != kIsamEnd) return stopped(r, Stop::HeaderFirst, rc, v.text("n_nalog"));
    return true;
}

// Must start only after the whole first pass. If 0000002 stands first by date and 0000001 second,
// giving the first its final number at once would meet the other voucher; after the first pass
// they are 9000001 and 9000002, and both final numbers are free.
bool Renumbering::second_pass(RenumberResult& r, const std::vector<Moved>& moved) {
    using Stop = RenumberResult::Stop;
    Isam& isam = ctx_.isam;
    const int by_number = ctx_.file_defs[static_cast<std::size_t>(kNalog)].file_no + kNumberKey;
    RecordBuffer v(find_record("nalog"));
    std::vector<unsigned char> header(v.size());
    for (const Moved& m : moved) {
        RecordBuffer target(find_record("nalog"));
        target.set_text("n_tip", m.type);
        target.set_text("n_nalog", m.temporary);
        int rc = isam.isam_find_eq(by_number, target.data(), v);
        std::string final_number = m.temporary;
        final_number[0] = '0';
        if (rc == kIsamOk) {
            std::memcpy(header.data(), v.data(), v.size());
            rc = rewrite_number(header, final_number);
        }
        // One test covers a voucher not found under its temporary number and a failed rewrite.
        if (rc != kIsamOk) return stopped(r, Stop::HeaderSecond, rc, m.temporary);
        // A separate counter, because r.postings_moved already counted these postings in the first
        // pass.
        long again = 0;
        rc = move_postings(m.type, m.temporary, final_number, &again);
        if (rc != kIsamOk) return stopped(r, Stop::PostingSecond, rc, m.temporary);
    }
    return true;
}

RenumberResult Renumbering::run() {
    using Stop = RenumberResult::Stop;
    RenumberResult r;
    r.stop = size_check();
    if (r.stop != Stop::None) return r;

    Transaction tx(ctx_.isam);
    std::vector<Moved> moved;
    if (first_pass(r, moved) && second_pass(r, moved)) {
        const int rc = tx.commit();
        if (rc == kIsamOk) {
            // Set only after the commit, so a count above zero means the numbers are stored.
            r.renumbered = static_cast<long>(moved.size());
            return r;
        }
        stopped(r, Stop::Commit, rc, {});
    }
    // Nothing of a stopped run stays.
    tx.rollback();
    // The counts go back to zero with the rollback, while r.kept stays and print_report still
    // lists those vouchers.
    r.renumbered = 0;
    r.postings_moved = 0;
    return r;
}

void Renumbering::print_report(const RenumberResult& r) {
    using Stop = RenumberResult::Stop;
    Report& out = ctx_.report;
    for (const RenumberResult::Kept& k : r.kept)
        out.report_out("| %s                     | %07ld                   |\n", k.number.c_str(), k.place);
    switch (r.stop) {
    case Stop::HeaderFirst:
        out.report_out("NALOG  [%s] ne mogu renumerirati %d \n ", r.failed_number.c_str(), r.code);
        break;
    case Stop::PostingFirst:
        out.report_out("ftrans error %d\n", r.code);
        break;
    case Stop::HeaderSecond:
        out.report_out("greska popravljam x %d\n", r.code);
        break;
    case Stop::PostingSecond:
        out.report_out("error ftrans rex %d\n", r.code);
        break;
    case Stop::Commit:
        out.report_out("xloop err = %d\n", r.code);
        break;
    default:
        break;
    }
    if (r.stop != Stop::None) out.report_out("%s\n", kMsgUndone);
}

int Renumbering::renum_nalog() {
    Screen& s = ctx_.screen;
    Report& out = ctx_.report;
    if (s.sm_query(kAsk) != key::YES) return 0;
    if (getdsc_n_input(s, 21, 1) != key::XMIT) return 0;
    // Lives until the function returns, so it covers the run and the printing of its report.
    const BooksAlone alone(ctx_);
    if (!alone.held()) return 0;
    if (!open_report(out, s)) return 0;

    out.prn_double_strike(1);
    out.prn_bold(1);
    out.print_firm_heading();
    out.prn_bold(0);
    out.prn_double_width(1);
    out.report_out("     RENUMERIRANJE NALOGA PO DATUMU\n\n");
    out.prn_double_width(0);
    out.report_out("\n| Ne mogu renumerirati naloge | renumerirajte ih rucno u |\n");
    out.report_out("|========================================================|\n");

    const RenumberResult r = run();
    // The heading is already printed by now, so the report is closed before the message appears.
    if (r.stop == RenumberResult::Stop::NoVouchers) {
        out.report_close();
        s.sm_message(kMsgNoVouchers);
        return 0;
    }
    if (r.stop == RenumberResult::Stop::TooMany) {
        out.report_close();
        s.sm_message(kMsgTooMany);
        return 0;
    }
    print_report(r);
    out.report_out("\n\n");
    out.report_close();
    if (r.stop != RenumberResult::Stop::None) s.sm_message(kMsgUndone);
    return 0;
}

}  // namespace knjiga
