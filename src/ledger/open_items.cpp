/*
 * Nets an account's debits against its credits per partner, oldest first, and lists what stays
 * open in bands by days overdue. The filters come from the report window; the postings are then
 * walked in partner order, and each partner's run is settled on its own before anything is
 * printed. Settlement counts in whole cents, so an item closes exactly at zero. A row picked after
 * printing is found again by its text and leads to a payment order, so the collected list has to
 * live until then. Another report's partner row can also start the listing for that one partner.
 */
#include "ledger/open_items.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>

#include "app/config.h"
#include "app/context.h"
#include "app/lookups.h"
#include "app/messages.h"
#include "text/text.h"
#include "ledger/ledger_reports.h"
#include "ledger/report_walk.h"
#include "report/report.h"
#include "text/date_text.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/isam_codes.h"
#include "store/records.h"

namespace knjiga {

namespace {

// Both key constants are offsets: added to a file's file_no they give the key number passed to the
// isam calls.
constexpr int kAccountKey = 1;         // fsklad: s_konto
constexpr int kPostingsByPartner = 4;  // ftrans: t_konto, t_kupdob_cd, date, ...
constexpr int kAccountBytes = 6;

// Days from 1 March of year 0 (proleptic Gregorian), for differences only.
long civil_days(int y, int m, int d) {
    // January and February count with the year before, which puts a leap day at the very end of
    // the counted year.
    y -= m <= 2 ? 1 : 0;
    // Shifting negative years by 399 makes the division round down instead of towards zero.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    // Day of the year counted from March: 1 March gives 2/5 + 0 = 0, 1 April 155/5 = 31, 1 May
    // 308/5 = 61.
    const long doy = (153L * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. The added 1 makes 1 March of year 0 day 1, which leaves
    // 0 free to mean "no date".
    return era * 146097 + doe + 1;
}


}  // namespace

// Returns 0 for text that is not a date. Callers test for that 0, and it sorts before the days of
// real dates.
long open_item_day(std::string_view ddmmyy) {
    CivilDate d;
    if (!parse_ddmmyy(ddmmyy, d)) return 0;
    return civil_days(d.year, d.month, d.day);
}

// Limits are inclusive and must ascend. With 30, 60, 90: 0 days or fewer is band 0, 30 is band 1,
// 31 is band 2, 91 is band 4.
int AgeBands::band_of(long days) const {
    if (days <= 0) return 0;
    for (int i = 0; i < 3; ++i)
        if (days <= limits[static_cast<std::size_t>(i)]) return i + 1;
    return 4;
}

// Has to agree with band_of. Limits 30, 60, 90 give "1-30", "31-60", "61-90" and ">90".
std::string AgeBands::heading(int band) const {
    if (band <= 0) return "Nedospjelo";
    if (band >= 4) return ">" + std::to_string(limits[2]);
    const int from = band == 1 ? 1 : limits[static_cast<std::size_t>(band - 2)] + 1;
    return std::to_string(from) + "-" + std::to_string(limits[static_cast<std::size_t>(band - 1)]);
}

// Reads three numbers separated by spaces or commas. The limits are replaced only after every
// check has passed, so a refused text leaves them as they were.
bool AgeBands::parse(std::string_view text) {
    std::array<int, 3> got{};
    std::size_t at = 0, n = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == ',')) ++at;
        if (at >= text.size()) break;
        std::size_t end = at;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        // Refuses a character that is no digit, a number longer than four digits, and a fourth
        // number before it could be written past the array.
        if (end == at || end - at > 4 || n == 3) return false;
        got[n++] = std::atoi(std::string(text.substr(at, end - at)).c_str());
        at = end;
    }
    // A blank text is accepted and keeps the present limits.
    if (n == 0) return true;
    // Equal limits are refused too: 30 30 90 would leave the second band with no days in it.
    if (n != 3 || got[0] < 1 || got[0] >= got[1] || got[1] >= got[2]) return false;
    limits = got;
    return true;
}

// Settles one partner's postings first in, first out. Debits of 100.00 and 50.00 followed by a
// credit of 120.00: the first debit closes, 20.00 comes off the second, and one item of 30.00 with
// the second debit's date stays open.
PartnerOpenItems match_open_items(std::vector<PartnerPosting> postings, std::string_view key_date,
                                  const AgeBands& bands) {
    // A key date that cannot be read gives 0; then no posting is cut off and every item gets 0
    // days.
    const long key_day = open_item_day(key_date);
    // A posting without a date sorts first, as the ledger's reports count it.
    std::stable_sort(postings.begin(), postings.end(), [](const PartnerPosting& a, const PartnerPosting& b) {
        const long da = open_item_day(a.date), db = open_item_day(b.date);
        if (da != db) return da < db;
        // Voucher and line number settle ties within a day, so the same postings leave the same
        // items open on each run.
        if (a.nalog != b.nalog) return a.nalog < b.nalog;
        return a.rbr < b.rbr;
    });
    struct Open {
        // Points into postings, which is already sorted and must not change while the queue is in
        // use.
        const PartnerPosting* p;
        long cents;  // signed: debit positive
    };
    std::deque<Open> open;
    for (const PartnerPosting& p : postings) {
        const long day = open_item_day(p.date);
        // A later payment is left out as well, so the items show as they stood on the key date. An
        // undated posting has day 0 and stays in.
        if (key_day != 0 && day > key_day) continue;
        // Debit and credit on one line are two items, the debit first.
        for (const long amount : {std::lround(p.dug * 100), -std::lround(p.pot * 100)}) {
            long rest = amount;
            // The queue holds items of one sign at a time, because an opposite amount first uses
            // up the front ones. Only the sign counts: a negative debit settles debits just as a
            // credit does.
            while (rest != 0 && !open.empty() && (open.front().cents > 0) != (rest > 0)) {
                Open& o = open.front();
                const long take = std::min(std::labs(rest), std::labs(o.cents));
                // Both sides move towards zero by the same amount, so each pass closes the front
                // item, the incoming amount, or both.
                o.cents += o.cents > 0 ? -take : take;
                rest += rest > 0 ? -take : take;
                if (o.cents == 0) open.pop_front();
            }
            // What could not be settled waits as a new item under its own posting's dates.
            if (rest != 0) open.push_back({&p, rest});
        }
    }
    PartnerOpenItems out;
    // Summed in cents and divided once at the end, so the bands add up to the total without
    // rounding drift.
    long band_cents[AgeBands::kCount] = {};
    long total = 0;
    for (const Open& o : open) {
        OpenItem it;
        it.date = o.p->date;
        // The due date is t_valuta when it reads as a date, otherwise the posting's own date.
        it.due = open_item_day(o.p->valuta) != 0 ? o.p->valuta : o.p->date;
        it.nalog = o.p->nalog;
        it.opis = o.p->opis;
        it.amount = static_cast<double>(o.cents) / 100;
        const long due_day = open_item_day(it.due);
        // Positive when overdue: due 010324 with key date 310324 gives 30. If either date is
        // missing the item counts as not yet due.
        it.days = due_day == 0 || key_day == 0 ? 0 : key_day - due_day;
        it.band = bands.band_of(it.days);
        band_cents[it.band] += o.cents;
        total += o.cents;
        out.items.push_back(std::move(it));
    }
    for (int b = 0; b < AgeBands::kCount; ++b)
        out.bands[static_cast<std::size_t>(b)] = static_cast<double>(band_cents[b]) / 100;
    out.total = static_cast<double>(total) / 100;
    return out;
}

// False means that a file number is missing, konto is empty or the account was not found. True
// with an empty list means that nothing is open.
bool OpenItems::collect(const std::string& konto, const std::string& partner, std::string_view key_date,
                        const AgeBands& bands, std::vector<PartnerOpenItems>& out) {
    out.clear();
    Isam& isam = ctx_.isam;
    const int fsklad = ctx_.file_defs[static_cast<std::size_t>(kFsklad)].file_no;
    const int ftrans = ctx_.file_defs[static_cast<std::size_t>(kFtrans)].file_no;
    if (fsklad < 0 || ftrans < 0 || konto.empty()) return false;
    RecordBuffer account(find_record("fsklad"));
    account.set_text("s_konto", konto);
    if (read_equal(isam, fsklad + kAccountKey, account) != kIsamOk) return false;

    RecordBuffer p(find_record("ftrans"));
    p.set_text("t_konto", account.text("s_konto"));
    const int key = ftrans + kPostingsByPartner;
    const PostingFields pf(p);
    std::string code;
    std::vector<PartnerPosting> postings;
    // Closes the current partner's run. A partner whose postings settle completely gets no entry.
    auto flush = [&] {
        if (!code.empty() && !postings.empty()) {
            PartnerOpenItems items = match_open_items(std::move(postings), key_date, bands);
            items.code = code;
            if (!items.items.empty()) out.push_back(std::move(items));
        }
        // The vector may have been moved from above; clearing it gives a known empty state for the
        // next partner.
        postings.clear();
    };
    for (int rc = open_set(isam, key, p, kAccountBytes); rc == kIsamOk; rc = isam.isam_next_in_set(key, p)) {
        const std::string c(text_of(p, pf.kupdob));
        // Postings without a partner code cannot be assigned to anyone and are skipped; an empty
        // partner filter lets every code through.
        if (c.empty() || (!partner.empty() && c != partner)) continue;
        // Comparing with the previous code is enough because the key orders postings by partner
        // within the account. In another order one partner would be split into several blocks.
        if (c != code) {
            flush();
            code = c;
        }
        PartnerPosting pp;
        pp.date = std::string(text_of(p, pf.date));
        pp.valuta = p.text("t_valuta");
        pp.nalog = std::string(text_of(p, pf.nalog));
        pp.opis = std::string(text_of(p, pf.opis));
        pp.rbr = static_cast<int>(p.number("t_rbr"));
        pp.dug = number_of(p, pf.dug);
        pp.pot = number_of(p, pf.pot);
        postings.push_back(std::move(pp));
    }
    // No change of code follows the last partner, so its run is closed here.
    flush();
    return true;
}

// Fills the filters for collect. False means the typed limits were refused and the user has been
// told.
bool OpenItems::read_window(std::string& konto, std::string& partner, std::string& key_date, AgeBands& bands) {
    Screen& s = ctx_.screen;
    const LedgerReports::Filters f = LedgerReports(ctx_).read_filters();
    konto = f.konto;
    partner = f.kupdob_cd;
    // 999999 is the default for no upper bound; then the heading date serves as key date, and
    // today's date if that one cannot be read.
    key_date = f.to != "999999" ? f.to : trimmed(f.sys_date);
    if (open_item_day(key_date) == 0) key_date = s.sm_date_today(kDatePictureShort);
    std::string rokovi;
    // A negative result from the field read skips parsing, so bands keeps the limits it came with.
    if (s.sm_field_get(rokovi, "p_rokovi") >= 0 && !bands.parse(rokovi)) {
        s.sm_message("Rokovi: tri rastuca broja dana, npr. 30 60 90");
        return false;
    }
    return true;
}

namespace {

// 179 is the vertical frame line in the DOS code page. Without the cast a signed char holding it
// would be negative and never equal 179.
bool is_bar(char c) { return c == '|' || static_cast<unsigned char>(c) == 179; }

// A screen line as the report wrote it: the bars of plain frames as the
// frame's bar (the viewer shows them so).
std::string bars_as_frame(std::string line) {
    // Stored rows and the picked line both pass through here, so they compare equal whichever bar
    // they carry and whatever blanks trail them.
    for (char& c : line)
        if (c == '|') c = static_cast<char>(179);
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
    return line;
}

}  // namespace

// Knows two shapes: the partner heading line, and a table row with a six-character code between
// bars at positions 0 and 7, as in "|000123|". Anything else gives an empty text. An item row of
// this listing has its second bar at position 8.
std::string partner_of_line(std::string_view line) {
    constexpr std::string_view kHeading = "Sifra kup./dob.: ";
    const std::size_t at = line.find(kHeading);
    if (at != std::string_view::npos) return trimmed(line.substr(at + kHeading.size(), 6));
    if (line.size() < 8 || !is_bar(line[0]) || !is_bar(line[7])) return {};
    const std::string_view code = line.substr(1, 6);
    // A blank inside the cell marks a label or an empty cell, not a full code.
    if (code.find(' ') != std::string_view::npos) return {};
    for (char c : code)
        if (is_bar(c)) return {};
    return std::string(code);
}

// Runs another report with row picking switched on, then opens this listing for the partner in the
// picked row. Without a usable pick the other report's result is returned.
int OpenItems::follow_partner_rows(const std::function<int()>& report) {
    Report& r = ctx_.report;
    r.offer_choice(true);
    const int rc = report();
    r.offer_choice(false);
    std::string line;
    if (!r.take_choice(&line)) return rc;
    const std::string code = partner_of_line(line);
    if (code.empty()) return rc;
    return izvj_otvorene_stavke(&code);
}

// Hands a prefilled payment order for one item to the payment lookup.
void OpenItems::pay(const std::string& code, const OpenItem& item) {
    PaymentLookup* payment = ctx_.lookups.payment;
    if (payment == nullptr) {
        ctx_.screen.sm_message("Nalozi za placanje nisu ugradjeni.");
        return;
    }
    PaymentOrderItems o;
    RecordBuffer card(find_record("kupdob"));
    PartnerLookup* partners = ctx_.lookups.partner;
    // Without a partner card the code stands in for the name, and address and account stay empty.
    const bool named = partners != nullptr && partners->partner_by_code(code, &card) == kIsamOk;
    std::string partner[3] = {named ? card.text("k_kupdob") : code, named ? card.text("k_adr1") : "",
                              named ? card.text("k_adr2") : ""};
    const std::string partner_account = named ? card.text("k_racun") : "";
    std::string firm[3] = {ctx_.config.c_naziv(), "", ""};
    // A positive item is an open debit, so the partner owes the firm and pays. At -250.00 the firm
    // is the payer, and the amount is written as 250.00.
    const bool partner_pays = item.amount > 0;
    for (int i = 0; i < 3; ++i) {
        o.payer[i] = partner_pays ? partner[i] : firm[i];
        o.payee[i] = partner_pays ? firm[i] : partner[i];
    }
    (partner_pays ? o.payer_account : o.payee_account) = partner_account;
    o.purpose[0] = "Placanje po nalogu " + item.nalog;
    o.purpose[1] = "od " + LedgerReports::date_dots(item.date);
    o.purpose[2] = trimmed(item.opis);
    char amount[40];
    // The direction is already in payer and payee, so the sign is dropped.
    std::snprintf(amount, sizeof amount, "%.2f", std::fabs(item.amount));
    o.amount = amount;
    payment->open_payment_order(o);
}

namespace {

// The item rows as written, for the line the screen viewer picks: the
// row's text, the partner code and the item.
using ItemRows = std::vector<std::pair<std::string, std::pair<std::string, const OpenItem*>>>;

// The column widths here (7, 9, 4, then 10 per band) must match those in item_row, or the bars no
// longer line up.
void print_heading(Report& r, const std::string& firm, const std::string& konto, const std::string& key_date,
                   const AgeBands& bands) {
    const int bar = r.frame_bar();
    const int ascii = r.frame_ascii();
    r.prn_bold(1);
    r.print_firm_heading();
    r.report_out("%70s\n\n\n", firm.c_str());
    r.prn_bold(0);
    r.prn_double_width(1);
    r.report_out("%26s", "OTVORENE STAVKE\n\n");
    r.prn_double_width(0);
    r.prn_bold(1);
    r.report_out("   Konto: %-7.7s  Na dan: %s   Rokovi: %d %d %d dana\n\n", konto.c_str(),
                 LedgerReports::date_dots(key_date).c_str(), bands.limits[0], bands.limits[1], bands.limits[2]);
    r.prn_bold(0);
    r.prn_double_strike(1);
    r.print_frame_line("UPPER", ascii, 80);
    r.report_out("%c Nalog %cDospijece%cDana", bar, bar, bar);
    for (int b = 0; b < AgeBands::kCount; ++b) r.report_out("%c%10.10s", bar, bands.heading(b).c_str());
    r.report_out("%c\n", bar);
    r.print_frame_line("MID", ascii, 80);
    r.prn_double_strike(0);
}

// The label spans the first three columns and the two bars between them: 7 + 1 + 9 + 1 + 4 = 22.
void band_row(Report& r, const std::string& label, const std::array<double, AgeBands::kCount>& sums) {
    const int bar = r.frame_bar();
    r.report_out("%c%-22.22s", bar, label.c_str());
    for (double v : sums) r.report_out("%c%10.2lf", bar, v);
    r.report_out("%c\n", bar);
}

// One item's row: its voucher, due date and days, the amount in its band.
std::string item_row(int bar, const OpenItem& it) {
    char cell[64];
    // Days are clamped to -999..9999, the range that fits four characters; a longer number would
    // push the bars out of line.
    std::snprintf(cell, sizeof cell, "%c%-7.7s%c%-9.9s%c%4ld", bar, it.nalog.c_str(), bar,
                  (" " + LedgerReports::date_dots(it.due)).c_str(), bar, std::clamp(it.days, -999L, 9999L));
    std::string row = cell;
    for (int b = 0; b < AgeBands::kCount; ++b) {
        if (b == it.band)
            std::snprintf(cell, sizeof cell, "%c%10.2f", bar, it.amount);
        else
            std::snprintf(cell, sizeof cell, "%c%10s", bar, "");
        row += cell;
    }
    row += static_cast<char>(bar);
    return row;
}

// A partner's heading, its items and its total; false when the user
// stopped the report.
bool print_partner(Report& r, PartnerLookup* partners, const PartnerOpenItems& po, ItemRows& rows) {
    RecordBuffer card(find_record("kupdob"));
    const bool named = partners != nullptr && partners->partner_by_code(po.code, &card) == kIsamOk;
    r.prn_bold(1);
    r.report_out(" Sifra kup./dob.: %-6.6s  %-40.40s\n", po.code.c_str(), named ? card.text("k_kupdob").c_str() : "");
    r.prn_bold(0);
    for (const OpenItem& it : po.items) {
        const std::string row = item_row(r.frame_bar(), it);
        r.report_write(row + "\n");
        // Keeps a pointer to the item in the caller's list, along with the text by which a picked
        // line is recognised.
        rows.push_back({bars_as_frame(row), {po.code, &it}});
        if (r.report_abort_check(0) == -1) return false;
    }
    char label[32];
    // 7 characters of label plus 14 of amount make 21; the grand total's 10 plus 11 do too, so
    // both amounts end in the same column.
    std::snprintf(label, sizeof label, " Ukupno%14.2lf", po.total);
    band_row(r, label, po.bands);
    return true;
}

}  // namespace

// Returns 1 when the destination cannot be opened, otherwise 0, also when the filters are refused
// or the account is not found.
int OpenItems::izvj_otvorene_stavke(const std::string* chosen_partner) {
    Screen& s = ctx_.screen;
    Report& r = ctx_.report;
    std::string konto, partner, key_date;
    AgeBands bands;
    if (!read_window(konto, partner, key_date, bands)) return 0;
    // Must follow read_window, which would overwrite the chosen partner with the window's filter.
    if (chosen_partner != nullptr) partner = *chosen_partner;
    std::vector<PartnerOpenItems> all;
    // Collected before the destination is opened, so an unknown account gives a message and no
    // started report.
    if (!collect(konto, partner, key_date, bands, all)) {
        s.sm_message("Konto ne postoji u kontnom planu!");
        return 0;
    }
    if (!open_report(r, s)) return 1;
    print_heading(r, ctx_.config.c_naziv(), konto, key_date, bands);

    std::array<double, AgeBands::kCount> grand{};
    double grand_total = 0;
    // The rows point into all, which must stay unchanged until the pick has been handled.
    ItemRows rows;
    if (all.empty()) r.report_out("   Nema otvorenih stavaka.\n");
    for (const PartnerOpenItems& po : all) {
        if (!print_partner(r, ctx_.lookups.partner, po, rows)) return 0;
        for (std::size_t b = 0; b < grand.size(); ++b) grand[b] = round_cents(grand[b] + po.bands[b]);
        grand_total = round_cents(grand_total + po.total);
    }
    r.print_frame_line("MID", r.frame_ascii(), 80);
    char label[32];
    std::snprintf(label, sizeof label, " SVEUKUPNO%11.2lf", grand_total);
    r.prn_bold(1);
    band_row(r, label, grand);
    r.prn_bold(0);
    // Picking is on just for the close and off again right after, so it does not carry over to the
    // next report.
    r.offer_choice(true);
    r.report_close();
    r.offer_choice(false);
    std::string line;
    if (r.take_choice(&line)) {
        // Headings and totals were never stored in rows, so picking one of them opens no payment
        // order.
        line = bars_as_frame(line);
        for (const auto& [text, item] : rows)
            if (text == line) {
                pay(item.first, *item.second);
                break;
            }
    }
    return 0;
}

}  // namespace knjiga
