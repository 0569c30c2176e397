#pragma once
// Open items by age: what each partner of a customer or supplier account
// still owes (or is owed) on a key date, split by the days past the due
// date.
//
// Matching: a partner's postings dated on or before the key date are taken
// in date order (then voucher, then line). Each debit and each credit is an
// item; an item meets the open items of the other side oldest first and
// closes them as far as its amount goes; what is left of it stays open on
// its own side. So a payment closes the oldest invoice first, a payment
// larger than the oldest closes the next ones too, a credit note counts as a
// payment, and what is paid beyond every invoice stays open as a credit
// (shown negative). A customer's open items are debits, a supplier's
// credits: the matching is the same.
//
// Age: the key date less the due date (t_valuta, or the posting date where
// t_valuta holds no valid date); a posting without any date is due on the
// key date. Bands: not yet due (0 days or fewer), 1 to the first limit, up
// to the second, up to the third, and over the third (30 60 90 unless the
// window's p_rokovi field says otherwise: three growing whole numbers of
// days).
//
// The report (control Izvj_Otv_Stavke, a row of the report window
// fizvjest): p_konto the account, p_kupdob_cd one partner (else all),
// datedo the key date (else p_sys_date, else today); the other ledger
// reports' destinations, frames and headings.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace knjiga {

struct AppContext;

// Day count of a "ddmmyy" date (the two-digit year read as the date fields
// read it); 0 for a text that is no date. Differences give days.
long open_item_day(std::string_view ddmmyy);

struct AgeBands {
    std::array<int, 3> limits{30, 60, 90};
    static constexpr int kCount = 5;
    // The band of an age in days: 0 not yet due .. 4 over the last limit.
    int band_of(long days) const;
    // The band headings: "Nedospjelo", "1-30", "31-60", "61-90", ">90".
    std::string heading(int band) const;
    // Reads "30 60 90"; false (bands untouched) unless three growing
    // numbers of days from 1 to 9999. An empty text keeps the defaults.
    bool parse(std::string_view text);
};

// One posting of a partner, as the matching reads it.
struct PartnerPosting {
    std::string date, valuta, nalog, opis;
    int rbr = 0;
    double dug = 0, pot = 0;
};

struct OpenItem {
    std::string date, due, nalog, opis;  // due: the date the age counts from
    double amount = 0;                   // open rest: debit positive, credit negative
    long days = 0;                       // past due on the key date
    int band = 0;
};

struct PartnerOpenItems {
    std::string code;
    std::vector<OpenItem> items;
    std::array<double, AgeBands::kCount> bands{};
    double total = 0;
};

// The open items of one partner's postings on the key date, oldest first,
// with the band sums (in cents).
PartnerOpenItems match_open_items(std::vector<PartnerPosting> postings, std::string_view key_date,
                                  const AgeBands& bands);

// The partner code a line of a screen report names: a table row that
// begins with a code between two bars ("│000001│ ...", six characters
// without a blank), or a heading "Sifra kup./dob.: 000001"; "" for any
// other line.
std::string partner_of_line(std::string_view line);

class OpenItems {
public:
    explicit OpenItems(AppContext& ctx) : ctx_(ctx) {}

    // The report; 0, or 1 when the destination cannot be opened. `partner`
    // (when given) stands for the window's p_kupdob_cd. On the screen, Enter
    // on an open item's row opens a payment order for its amount
    // (PaymentLookup): a debit is paid by the partner to the firm, a credit
    // by the firm to the partner.
    int izvj_otvorene_stavke(const std::string* partner = nullptr);

    // Runs a screen report whose rows name partners (the partner ledgers);
    // Enter on such a row shows that partner's open items on the account.
    int follow_partner_rows(const std::function<int()>& report);

    // Every partner of the account with open items on the key date (one
    // partner when `partner` is given); the postings of partner codes that
    // are empty are left out. False when the account is not in the chart.
    bool collect(const std::string& konto, const std::string& partner, std::string_view key_date,
                 const AgeBands& bands, std::vector<PartnerOpenItems>& out);

    // The window's key date and bands; false (a message shown) when the
    // bands cannot be read.
    bool read_window(std::string& konto, std::string& partner, std::string& key_date, AgeBands& bands);

private:
    // The payment order of an open item of the partner (card read here).
    void pay(const std::string& code, const OpenItem& item);

    AppContext& ctx_;
};

}  // namespace knjiga
