#pragma once
// Renumbering of the journal vouchers by booking date (F4 on the voucher
// form, renum_nalog): every voucher of every type gets the number of its
// place in date order, 0000001, 0000002, ... ("%07ld"); vouchers of one date
// keep their order in the date index (their order in the data file). Its
// postings (ftrans t_nalog) follow it. Totals, amounts, dates and types
// stay as they are.
//
// A voucher whose number already is its place is not touched. A voucher
// whose number does not begin with 0 ("A12", "   12", "9000004") keeps its
// number and is listed in the report with the number it would have had,
// for the user to renumber by hand.
//
// Two passes avoid two vouchers of one type and number on the way: the
// first gives each voucher to renumber its new number with a leading 9
// (0000005 becomes 9000005) and moves its postings, the second turns the 9
// of those numbers (and only those) back into 0. Both passes run as one
// store transaction: any failed rewrite, of a header or of a posting,
// undoes the whole run, and a run cut off by a kill is undone when the
// files are opened again. So no voucher keeps a temporary number, no two
// vouchers share a number, and no posting is left under another number
// than its voucher's. The scheme holds for fewer than 1,000,000 vouchers;
// more are refused before anything is written.
#include <string>
#include <vector>

namespace knjiga {

struct AppContext;

// What a run did, for the report and the tests.
struct RenumberResult {
    // A voucher that keeps its number: its type and number, and the place
    // it would have had.
    struct Kept {
        std::string type, number;
        long place = 0;
    };
    enum class Stop {
        None,            // done, committed
        NoVouchers,      // nothing to renumber
        TooMany,         // 1,000,000 vouchers or more: nothing written
        HeaderFirst,     // a header rewrite of the first pass failed
        PostingFirst,    // a posting rewrite of the first pass failed
        HeaderSecond,    // a header rewrite of the second pass failed
        PostingSecond,   // a posting rewrite of the second pass failed
        Commit,          // the transaction could not be committed
    };
    Stop stop = Stop::None;
    int code = 0;                // ISAM code of the failure
    std::string failed_number;   // the voucher's number at the failure
    std::vector<Kept> kept;
    long renumbered = 0;         // vouchers that got a new number
    long postings_moved = 0;
};

class Renumbering {
public:
    static constexpr const char* kAsk =
        "UPOZORENJE: Renumeriranje naloga po datumu. Zelite li nastaviti (d/n)?";
    static constexpr const char* kMsgNoVouchers = "error nema naloga";
    static constexpr const char* kMsgTooMany = "Previse naloga za renumeriranje: najvise 999999.";
    static constexpr const char* kMsgUndone = "Renumeriranje nije provedeno: nalozi su ostali nepromijenjeni.";
    // The longest run the temporary numbers allow.
    static constexpr long kMaxVouchers = 999999;

    explicit Renumbering(AppContext& ctx);

    // renum_nalog: the warning question, the destination window getdsc_n
    // at (21, 1), the run, and its short report of the vouchers it could
    // not renumber (with the failure, when one undid the run). Returns 0.
    int renum_nalog();

    // The run alone, without questions or report.
    RenumberResult run();

    // The numeric value of a voucher number: leading blanks skipped, then
    // the leading digits; 0 when there are none.
    static long number_value(const std::string& number);

private:
    // A voucher the first pass gave a temporary number.
    struct Moved {
        std::string type, temporary;
    };
    // NoVouchers or TooMany when the run cannot start, else None.
    RenumberResult::Stop size_check();
    // First pass: the new numbers with a leading 9, in date order; the
    // vouchers that keep their number go to r.kept. False, with the stop
    // in r, when it fails.
    bool first_pass(RenumberResult& r, std::vector<Moved>& moved);
    // Second pass: the 9 of the numbers this run gave back to 0.
    bool second_pass(RenumberResult& r, const std::vector<Moved>& moved);
    // Moves the postings of (type, from) to the number `to`: every posting
    // rewritten with t_nalog = to. Counts them into *moved. The ISAM code
    // of the first failure, else 0.
    int move_postings(const std::string& type, const std::string& from, const std::string& to, long* moved);
    // Rewrites the file's current voucher `header` with number `to`.
    int rewrite_number(std::vector<unsigned char>& header, const std::string& to);
    void print_report(const RenumberResult& r);

    AppContext& ctx_;
};

}  // namespace knjiga
