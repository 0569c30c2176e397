#pragma once
// The reports of the general ledger. All but the voucher print are items of
// the report window "fizvjest" and read their filters from it:
//
//   p_sys_date   the date printed in the heading ("ddmmyy")
//   p_konto      the account (from), p_konto_do the last account (cards)
//   p_kupdob_cd  the partner (customer/supplier ledgers); a code shorter
//                than six digits is padded with zeros, as the address book
//                search pads it ("1" is 000001)
//   dateod, datedo  date bounds, both inclusive; empty: 000000 and 999999.
//                A posting without a date counts as dated on the lower bound.
//   file_name    the destination (report/report.h)
//
// From the chart of accounts (stored totals):
//   kontni_plan      every account with its stored totals
//   p_stanje_sk      the accounts under p_konto with their stored totals; the
//                    account p_konto itself heads the report (its name, its
//                    opening balance). When p_konto is not an account the
//                    heading has no name and no opening balance, and every
//                    account under the number is listed and summed.
//   p_bilanca        period debits and credits per account: A accounts from
//                    their own postings, S accounts from the postings of the
//                    A accounts under their number (private ones never enter
//                    the public balance); P and Z accounts get no row. A
//                    class sum line ends every class that printed a row,
//                    whatever the type of the account after it. Class sums
//                    and grand totals take the A rows only (an S row would
//                    count its sub-accounts twice). To the screen: the narrow
//                    layout; elsewhere the wide one with opening balances.
//   izvrsenje_plana  nothing.
// From the postings:
//   Izvj_Salda_Konti  the postings of account p_konto per partner (key 4),
//                    one block per partner code with its totals. A partner
//                    code without an address-book card gets its block without
//                    the name lines. The account's opening balance is counted
//                    once: in the first block; later blocks show 0.00 there.
//   Sint_salda_konti  one row per partner code with its sums, and the total.
//   Izvj_Dnevnik     every posting within the bounds in date order (key 2).
//   Izvj_Kartice     a card with a running balance for p_konto, or for every
//                    A account from p_konto to p_konto_do (compared over the
//                    length of p_konto_do).
//   prn_nalog        the voucher on the form (lines up to the first without
//                    an account), destination asked in the window getdsc_n.
//
// Amounts are added to sums rounded to the cent. The key "*" ends a report
// during its rows. Numbers are printed with a decimal point whatever the
// user's locale. The registered functions return 0; Izvj_* and
// Sint_salda_konti return 1 when the destination cannot be opened.
#include <string>
#include <string_view>

namespace knjiga {

struct AppContext;
class RecordBuffer;

class LedgerReports {
public:
    explicit LedgerReports(AppContext& ctx);

    int p_bilanca();
    int kontni_plan();
    int p_stanje_sk();
    int izvrsenje_plana() { return 0; }
    int izvj_salda_konti();
    int sint_salda_konti();
    int izvj_dnevnik();
    int izvj_kartice();
    int prn_nalog();

    // The filters of the report window, with their defaults.
    struct Filters {
        std::string sys_date, konto, konto_do, kupdob_cd;
        std::string from = "000000", to = "999999";
        // True when the "ddmmyy" date lies within the bounds.
        bool in_bounds(std::string_view date) const;
    };
    Filters read_filters();

    // "dd.mm.yy" as "%2.2s.%2.2s.%2.2s" prints it from the pieces of a
    // "ddmmyy" text; a short text gives blank pieces, never bytes past it.
    static std::string date_dots(const std::string& ddmmyy);
    // A partner code as the address book keys it: digits padded to six with
    // leading zeros; anything else as typed.
    static std::string partner_code(const std::string& typed);

private:
    enum class Partners { Detailed, Summary };
    int partner_ledger(Partners which);
    // One account card of Izvj_Kartice; false when "*" ended the report.
    bool account_card(const Filters& f, const RecordBuffer& a, const std::string& number, RecordBuffer& p, int prc);
    // Opens the destination; false (and a message for a disk file) when it
    // cannot be opened.
    bool open_destination();
    void common_heading(const char* title);
    void company_line(const char* format);
    int key_no(int pos, int k) const;

    AppContext& ctx_;
};

}  // namespace knjiga
