// The reports built from the postings: the customer/supplier ledgers, the
// journal, the account cards and the voucher print; and what every ledger
// report shares.
#include "text/text.h"
#include "ledger/ledger_reports.h"

#include <cctype>
#include <cstring>
#include <cmath>
#include <vector>

#include "app/config.h"
#include "app/context.h"
#include "app/lookups.h"
#include "app/messages.h"
#include "ledger/report_walk.h"
#include "report/date_compare.h"
#include "text/rounding.h"
#include "report/report.h"
#include "app/screen_report_host.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/isam_codes.h"
#include "store/key_value.h"
#include "store/records.h"

namespace knjiga {

// --- shared pieces -------------------------------------------------------------

double round_cents(double value) {
    // The quick way is taken only when the fraction of a cent is clearly away from one half, where
    // the inexactness of a double cannot change the outcome. 12.344 scales to 1234.4 and gives
    // 12.34; -12.346 scales to -1234.6, whose floor is -1235 with fraction 0.4, and gives -12.35.
    if (std::fabs(value) < 1e10) {
        const double scaled = value * 100;
        const double whole = std::floor(scaled);
        const double frac = scaled - whole;
        if (std::fabs(frac - 0.5) > 1e-3) {
            const double cents = (frac < 0.5 ? whole : whole + 1) / 100;
            return cents == 0 ? std::copysign(0.0, value) : cents;  // "-0.00" reads back as -0
        }
    }
    // Amounts close to half a cent, such as 2.675, and those of 1e10 or more are left to round2.
    return round2(value);
}

// Finds the fields by name once, so that a loop over many postings can read them through text_of
// and number_of without naming them again for each record.
PostingFields::PostingFields(const RecordBuffer& p)
    : nalog(field_span(p, "t_nalog")), date(field_span(p, "t_date")), konto(field_span(p, "t_konto")),
      opis(field_span(p, "t_opis")), kupdob(field_span(p, "t_kupdob_cd")), dug(field_span(p, "t_dug")),
      pot(field_span(p, "t_pot")) {}

int open_set(Isam& isam, int key, RecordBuffer& record, int prefix) {
    // A negative key is how key_no reports a file that is not open; it comes back as an ISAM code,
    // so callers need only one test.
    if (key < 0) return kIsamBadNumber;
    // The record serves twice: its key fields must be filled in beforehand as the value to look
    // for, and the record found is read over it. The prefix is the number of key bytes that the
    // set has in common.
    return isam.isam_find_ge_prefix(key, record.data(), record, prefix);
}

int read_equal(Isam& isam, int key, RecordBuffer& record) {
    if (key < 0) return kIsamBadNumber;
    // As in open_set, the record supplies the key and receives the result, so its earlier contents
    // are gone after a hit.
    return isam.isam_find_eq(key, record.data(), record);
}

std::vector<RecordBuffer> all_accounts(Isam& isam, int key) {
    std::vector<RecordBuffer> out;
    // A file that is not open gives an empty list, which callers cannot tell from a file without
    // accounts.
    if (key < 0) return out;
    RecordBuffer a(find_record("fsklad"));
    // Each step reads into the same buffer, so the list keeps a copy of every record.
    for (int rc = isam.isam_first(key, a); rc == kIsamOk; rc = isam.isam_next(key, a))
        out.push_back(a);
    return out;
}

namespace {

constexpr int kAccountKey = 1;          // fsklad: s_konto
constexpr int kPostingsByDate = 2;      // ftrans: date, number, line
constexpr int kPostingsByAccount = 3;   // ftrans: t_konto, date, number, line
constexpr int kPostingsByPartner = 4;   // ftrans: t_konto, t_kupdob_cd, date, ...
// The length of the account number at the start of the two posting keys that begin with it; used
// as the prefix that keeps a set to one account.
constexpr int kAccountBytes = 6;

// The test is needed because substr throws when it starts past the end of the text.
std::string piece(const std::string& s, std::size_t at) { return at < s.size() ? s.substr(at, 2) : std::string(); }

// A piece of a date for "%2.2s": from `at` of the text (its field holds
// the bytes "%2.2s" may read), or an empty text past its end.
const char* piece_at(std::string_view s, std::size_t at) { return at < s.size() ? s.data() + at : ""; }

}  // namespace

LedgerReports::LedgerReports(AppContext& ctx) : ctx_(ctx) {}

int LedgerReports::key_no(int pos, int k) const {
    const int f = ctx_.file_defs[static_cast<std::size_t>(pos)].file_no;
    // The keys of a file are numbered on from its file number: file 20 and key 3 give 23. The -1
    // must not have k added, or it could look like a valid key.
    return f < 0 ? -1 : f + k;
}

bool LedgerReports::Filters::in_bounds(std::string_view date) const {
    // A posting without a date is treated as dated on the lower bound, so it is inside whenever
    // the bounds themselves are in order.
    const std::string_view d = date.empty() ? std::string_view(from) : date;
    return date_cmp(from, d) <= 0 && date_cmp(d, to) <= 0;
}

std::string LedgerReports::date_dots(const std::string& ddmmyy) {
    // "150324" becomes "15.03.24". A text that is too short leaves its missing pieces empty:
    // "1503" gives "15.03.".
    const std::string d = piece(ddmmyy, 0), m = piece(ddmmyy, 2), y = piece(ddmmyy, 4);
    return format_bounded(16, "%2.2s.%2.2s.%2.2s", d.c_str(), m.c_str(), y.c_str());
}

std::string LedgerReports::partner_code(const std::string& typed) {
    const std::string t = trimmed(typed);
    if (t.find(' ') != std::string::npos) return t;  // not a code
    // When the text cannot be taken as a code of up to 6 digits, it is kept as typed.
    return typed_digits(t, 6).value_or(t);
}

LedgerReports::Filters LedgerReports::read_filters() {
    Screen& s = ctx_.screen;
    Filters f;
    std::string v;
    s.sm_field_get(v, "p_sys_date");
    f.sys_date = v;
    s.sm_field_get(v, "p_konto");
    f.konto = trimmed(v);
    s.sm_field_get(v, "p_konto_do");
    f.konto_do = trimmed(v);
    s.sm_field_get(v, "p_kupdob_cd");
    f.kupdob_cd = partner_code(v);
    s.sm_field_get(v, "dateod");
    // A blank bound leaves the default that Filters was created with, so the reports can compare
    // dates without asking whether one was given.
    if (!trimmed(v).empty()) f.from = trimmed(v);
    s.sm_field_get(v, "datedo");
    if (!trimmed(v).empty()) f.to = trimmed(v);
    return f;
}

bool LedgerReports::open_destination() { return open_report(ctx_.report, ctx_.screen); }

// The format must hold exactly one conversion, for a string, since the company name is the only
// argument passed.
void LedgerReports::company_line(const char* format) { ctx_.report.report_out(format, ctx_.config.c_naziv().c_str()); }

// --- customer and supplier ledgers -------------------------------------------------

int LedgerReports::izvj_salda_konti() { return partner_ledger(Partners::Detailed); }
int LedgerReports::sint_salda_konti() { return partner_ledger(Partners::Summary); }

namespace {

// What a partner ledger prints at each step of its walk; the detailed and
// the summary ledger are the same walk over the postings by partner.
class PartnerLedgerPrint {
public:
    PartnerLedgerPrint(Report& r, const std::string& konto, const RecordBuffer& account, const RecordBuffer& card,
                       const std::string& code)
        : r_(r), konto_(konto), card_(card), code_(code), bar_(r.frame_bar()),
          pg_dug_(account.number("s_dug_pg")), pg_pot_(account.number("s_pot_pg")) {}

    void account_line() {
        r_.prn_bold(1);
        r_.report_out("   Konto: %-7.7s\n\n", konto_.c_str());
        r_.prn_bold(0);
    }
    void summary_heading() {
        account_line();
        r_.print_table_heading(80, {"| Sifra| Naziv                    | Duguje      | Potrazuje   | Saldo         |"});
    }
    void block_heading() {
        account_line();
        const std::string card_code = card_.text("k_kupdob_cd");
        // Without a card the code, name and address lines are left out, but the table heading
        // below is still printed, as the posting rows need it.
        if (!card_code.empty()) {
            r_.report_out("   Sifra kup./dob.: %s   Naziv: %-30.30s\n", card_code.c_str(), card_.text("k_kupdob").c_str());
            const std::string address = card_.text("k_adr1") + " " + card_.text("k_adr2");
            r_.report_out("   Adresa: %-30.30s\n   Br.z.r.: %-30.30s\n\n", address.c_str(), card_.text("k_racun").c_str());
        }
        r_.prn_double_strike(1);
        r_.report_out("\n\n\n");
        r_.print_table_heading(80, {"| Nalog | Opis                | Datum  | Duguje     | Potrazuje  | Saldo      |"});
        r_.prn_double_strike(0);
    }
    void next_block_heading() {
        r_.report_out("\n\n");
        block_heading();
    }
    void posting_row(const RecordBuffer& p, const PostingFields& pf, double d, double c) {
        const std::string_view date = text_of(p, pf.date);
        // The texts are passed as bare pointers into the record without their lengths; the
        // precision of each conversion limits how many bytes are read, so it must not be dropped
        // or widened beyond the field.
        r_.report_out("%c%-7.7s%c%-21.21s%c%2.2s.%2.2s.%2.2s%c%12.2lf%c%12.2lf%c%12.2lf%c\n", bar_,
                      text_of(p, pf.nalog).data(), bar_, text_of(p, pf.opis).data(), bar_, piece_at(date, 0),
                      piece_at(date, 2), piece_at(date, 4), bar_, d, bar_, c, bar_, d - c, bar_);
    }
    // The account's opening balance counts once, in the first block.
    void totals_block(double d, double c) {
        // Three sums follow: the postings, the opening balance and both together. With postings of
        // 50 and 30 and an opening balance of 100 and 40 they read 50, 30, 20, then 100, 40, 60,
        // then 150, 70, 80.
        const char* eq = "============";
        r_.report_out("\n%39s %12s %12s %12s", " ", eq, eq, eq);
        r_.report_out("\n%39s %12.2lf %12.2lf %12.2lf", " ", d, c, d - c);
        r_.report_out("\n%39s %12s %12s %12s", " + Poc. st.   ", eq, eq, eq);
        r_.report_out("\n%39s %12.2lf %12.2lf %12.2lf", " ", pg_dug_, pg_pot_, pg_dug_ - pg_pot_);
        r_.report_out("\n%39s %12s %12s %12s", " Ukupno       ", eq, eq, eq);
        r_.report_out("\n%39s %12.2lf %12.2lf %12.2lf", " ", d + pg_dug_, c + pg_pot_, (d + pg_dug_) - (c + pg_pot_));
        // The opening balance belongs to the account and not to a partner; cleared here, it shows
        // as zero in later blocks and is not counted again.
        pg_dug_ = pg_pot_ = 0;
    }
    void summary_row(double d, double c) {
        // A code without a card is listed under the code the postings carry.
        const std::string shown = card_.text("k_kupdob_cd").empty() ? code_ : card_.text("k_kupdob_cd");
        r_.report_out("%c%-6.6s%c %-24.24s %c%12.2lf %c%12.2lf %c%14.2lf %c\n", bar_, shown.c_str(), bar_,
                      card_.text("k_kupdob").c_str(), bar_, d, bar_, c, bar_, d - c, bar_);
    }
    void grand_total(double d, double c) {
        r_.report_out("                                  =============================================\n");
        r_.report_out(" Ukupno                            %12.2lf  %12.2lf  %14.2lf\n\n\n", d, c, d - c);
    }

private:
    Report& r_;
    // This and the two references below follow the variables of partner_ledger: when that loop
    // moves on to another partner it changes the code and the card in place, and the next heading
    // or row shows the new values. The variables must outlive this object.
    const std::string& konto_;
    const RecordBuffer& card_;
    const std::string& code_;
    int bar_;
    double pg_dug_, pg_pot_;
};

// The two partner ledgers: a step left empty prints nothing.
struct PartnerLedgerKind {
    using Step = void (PartnerLedgerPrint::*)();
    using Sums = void (PartnerLedgerPrint::*)(double, double);
    const char* title;
    bool beep_when_empty;  // an account without postings
    Step heading;          // once, under the title
    Step first_block;      // before the first partner's postings
    Step next_block;       // before each further partner's postings
    bool rows;             // a row per posting
    // Called without a test for null, unlike the other steps, so each kind has to set it.
    Sums block_end;        // a partner's sums
    Sums report_end;       // the sums of every partner
};

// A block of posting rows for each partner with its own sums, and no sum over all partners.
constexpr PartnerLedgerKind kDetailedLedger{
    "SALDA-KONTI\n\n", true, nullptr, &PartnerLedgerPrint::block_heading, &PartnerLedgerPrint::next_block_heading,
    true, &PartnerLedgerPrint::totals_block, nullptr};
// One heading, one row for each partner and a grand total. The opening balance of the account does
// not appear, as only totals_block prints it.
constexpr PartnerLedgerKind kSummaryLedger{
    "SINTETIKA SALDA-KONTI\n\n", false, &PartnerLedgerPrint::summary_heading, nullptr, nullptr,
    false, &PartnerLedgerPrint::summary_row, &PartnerLedgerPrint::grand_total};

// From the first posting of the account's set in `p` (`rc` its code) on to
// the first posting of partner `wanted`, or of the first partner with a
// code when none is wanted; its code goes to `code`. Returns the ISAM code.
int first_partner(Isam& isam, int key, RecordBuffer& p, int rc, const std::string& wanted, std::string& code) {
    code = wanted;
    // With no partner wanted, postings that carry no partner code are passed over, and the first
    // code found decides where the report starts. The loop below then stops at once, as the record
    // already has that code.
    if (code.empty()) {
        while (rc == kIsamOk && p.text("t_kupdob_cd").empty()) rc = isam.isam_next_in_set(key, p);
        if (rc != kIsamOk) return rc;
        code = p.text("t_kupdob_cd");
    }
    while (rc == kIsamOk && p.text("t_kupdob_cd").compare(0, code.size(), code) != 0)
        rc = isam.isam_next_in_set(key, p);
    return rc;
}

}  // namespace

int LedgerReports::partner_ledger(Partners which) {
    Screen& s = ctx_.screen;
    Isam& isam = ctx_.isam;
    Report& r = ctx_.report;
    const PartnerLedgerKind& kind = which == Partners::Detailed ? kDetailedLedger : kSummaryLedger;
    RecordBuffer p(find_record("ftrans"));
    const Filters f = read_filters();

    RecordBuffer account(find_record("fsklad"));
    account.set_text("s_konto", f.konto);
    // An empty or unknown account ends here without a message and before any destination is
    // opened.
    if (f.konto.empty() || read_equal(isam, key_no(kFsklad, kAccountKey), account) != kIsamOk) return 0;

    // Every posting of the account, by partner code and date.
    const int key = key_no(kFtrans, kPostingsByPartner);
    // The number is taken from the account record just read and not from the typed text, so the
    // key is built from the stored form.
    p.set_text("t_konto", account.text("s_konto"));
    int rc = open_set(isam, key, p, kAccountBytes);
    if (rc != kIsamOk) {
        // Only the detailed ledger signals an account without postings; the summary ends silently.
        if (kind.beep_when_empty) s.sm_beep();
        return 0;
    }
    std::string code;
    rc = first_partner(isam, key, p, rc, f.kupdob_cd, code);
    // The account has postings, but none of the partner asked for, or none with a partner at all;
    // nothing is printed.
    if (rc != kIsamOk) return 0;
    const bool one_partner = !f.kupdob_cd.empty();

    PartnerLookup* partners = ctx_.lookups.partner;
    RecordBuffer card(find_record("kupdob"));
    auto read_card = [&](const std::string& c) {
        // Cleared first so that a code without a card does not show the name and address of the
        // partner before it. A missing look-up answers like a missing card.
        card.clear();
        return partners != nullptr ? partners->partner_by_code(c, &card) : kIsamEnd;
    };
    // A code without a card is listed with an empty name, as in the
    // listing of every partner; only a file that cannot be read stops it.
    const int found = read_card(code);
    // Applies only when one partner was asked for. In the listing of all partners a failed read
    // just leaves the card empty and the report goes on.
    if (found != kIsamOk && found != kIsamEnd && one_partner) {
        show_msgf(s, "Kupac ili dobavljac ne postoji! err=%d target = [%s]", found, stored_text(code).c_str());
        return 0;
    }

    // Everything that can end the report without output is tested above, so those returns have no
    // open report to close.
    if (!open_destination()) return 1;
    PartnerLedgerPrint print(r, f.konto, account, card, code);
    auto step = [&](PartnerLedgerKind::Step st) {
        if (st != nullptr) (print.*st)();
    };
    r.prn_bold(1);
    r.print_firm_heading();
    company_line("%70s\n\n\n");
    r.prn_bold(0);
    r.prn_double_width(1);
    r.report_out("%26s", kind.title);
    r.prn_double_width(0);
    step(kind.heading);
    step(kind.first_block);

    double dug = 0, pot = 0, all_dug = 0, all_pot = 0;
    const PostingFields pf(p);
    // The key groups the postings by partner, so a change of code marks the end of a partner. With
    // codes 000012, 000012, 000015 the third posting closes the first block and sets the new code;
    // the loop then comes round without reading on, and the same posting is counted under 000015.
    for (;;) {
        // The code of the last read is tested first, because after the end of the set the buffer
        // holds no further posting.
        if (rc == kIsamOk && text_of(p, pf.kupdob) == code) {
            if (f.in_bounds(text_of(p, pf.date))) {
                const double d = number_of(p, pf.dug), c = number_of(p, pf.pot);
                if (kind.rows) print.posting_row(p, pf, d, c);
                // Each amount is rounded before it is added, so fractions of a cent do not build
                // up: 10.004 twice gives 20.00, where the plain sum 20.008 would print as 20.01.
                dug += round_cents(d);
                pot += round_cents(c);
                if (r.report_abort_check(0) == -1) return 0;
            }
            rc = isam.isam_next_in_set(key, p);
            continue;
        }
        // The end of the set, or the postings of another partner.
        all_dug += dug;
        all_pot += pot;
        (print.*kind.block_end)(dug, pot);
        // This comes after the block's sums, so the last partner, or the only one asked for, is
        // still totalled. A partner whose postings all lie outside the dates is printed too, with
        // zero sums.
        if (rc != kIsamOk || one_partner) break;
        // The buffer already holds the first posting of the next partner. Code, sums and card must
        // all be renewed before the next heading is printed, since it reads the card.
        code = p.text("t_kupdob_cd");
        dug = pot = 0;
        read_card(code);
        step(kind.next_block);
    }
    // The grand total is printed once, after the last partner's row, from sums that take in every
    // block above.
    if (kind.report_end != nullptr) (print.*kind.report_end)(all_dug, all_pot);
    r.report_close();
    return 0;
}

// --- the journal -------------------------------------------------------------------

int LedgerReports::izvj_dnevnik() {
    Isam& isam = ctx_.isam;
    Report& r = ctx_.report;
    const Filters f = read_filters();
    const int key = key_no(kFtrans, kPostingsByDate);
    if (key < 0) return 0;
    RecordBuffer p(find_record("ftrans"));
    // The date in the buffer is the search value for the first posting on or after the lower
    // bound.
    p.set_text("t_date", f.from);
    // From the lowest bound on, a posting without a date (its key sorts
    // first) counts as dated on that bound.
    int rc = f.from == "000000" ? isam.isam_first(key, p)
                                : isam.isam_find_ge(key, p.data(), p);
    // No posting from that date on: the report ends before a destination is opened.
    if (rc != kIsamOk) return 0;

    if (!open_destination()) return 1;
    const int bar = r.frame_bar();
    r.prn_bold(1);
    r.print_firm_heading();
    company_line("%70s\n\n\n");
    r.prn_bold(0);
    r.prn_double_width(1);
    r.report_out("%24s", "DNEVNIK\n\n");
    r.prn_double_width(0);
    r.prn_bold(1);
    r.report_out("   Datum od: %-6.6s do: %-6.6s\n\n", f.from.c_str(), f.to.c_str());
    r.prn_bold(0);
    r.prn_double_strike(1);
    r.report_out("\n\n\n");
    r.print_table_heading(80, {"| Datum  | Nalog |Konto | Opis                      | Duguje     | Potrazuje  |"});
    r.prn_double_strike(0);

    double dug = 0, pot = 0;
    const PostingFields pf(p);
    for (; rc == kIsamOk; rc = isam.isam_next(key, p)) {
        const std::string_view date = text_of(p, pf.date);
        // The walk is in date order, so the first posting past the upper bound ends it and the
        // rest of the file is not read. An empty date is not compared and never ends the walk.
        if (!date.empty() && date_cmp(date, f.to) > 0) break;
        const double d = number_of(p, pf.dug), c = number_of(p, pf.pot);
        // Each text printed with a precision below its field's width.
        r.report_out("%c%2.2s.%2.2s.%2.2s%c%-7.7s%c%-6.6s%c%-27.27s%c%12.2lf%c%12.2lf%c\n", bar, piece_at(date, 0),
                     piece_at(date, 2), piece_at(date, 4), bar, text_of(p, pf.nalog).data(), bar,
                     text_of(p, pf.konto).data(), bar, text_of(p, pf.opis).data(), bar, d, bar, c, bar);
        dug += round_cents(d);
        pot += round_cents(c);
        if (r.report_abort_check(0) == -1) return 0;
    }
    r.prn_double_strike(1);
    r.report_out("\n%53s%12s %12s", "", "===========", "===========");
    r.report_out("\n%53s%12.2lf %12.2lf", "", dug, pot);
    r.prn_double_strike(0);
    r.report_close();
    return 0;
}

// --- account cards -------------------------------------------------------------------

namespace {

// The account number against the last of the range, over the length of the
// last, letters folded: <0, 0, >0.
int range_cmp(const std::string& konto, const std::string& last) {
    // Only the length of the last number counts: against "12", "1299" gives 0 and is still in the
    // range, "13" gives 1 and "1" gives -1, as a missing character ranks lowest. An empty last
    // number always gives 0, which izvj_kartice relies on for a single account.
    for (std::size_t i = 0; i < last.size(); ++i) {
        // The cast is required because toupper is undefined for negative char values other than
        // EOF.
        const int a = i < konto.size() ? std::toupper(static_cast<unsigned char>(konto[i])) : 0;
        const int b = std::toupper(static_cast<unsigned char>(last[i]));
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

// What an account card prints: its heading before its first posting, a row
// per posting with the running balance, and its totals with the opening
// balance.
class CardPrint {
public:
    CardPrint(Report& r, const PostingFields& pf, std::string print_date)
        : r_(r), pf_(pf), print_date_(std::move(print_date)), bar_(r.frame_bar()) {}

    void heading(const std::string& number, const std::string& name, const std::string& company) {
        r_.prn_bold(1);
        r_.print_firm_heading();
        r_.report_out("\n%70s\n\n", company.c_str());
        r_.prn_bold(0);
        r_.prn_double_width(1);
        r_.report_out(" Konto: %s\n", number.c_str());
        r_.prn_double_width(0);
        r_.prn_double_strike(1);
        r_.report_out("\n%-50s%s\n", name.c_str(), print_date_.c_str());
        r_.report_out("\n");
        r_.print_table_heading(80, {
            "|  Datum   | Br. N. | Opis           |  Duguje    | Potrazuje  |    Saldo     |",
        });
        r_.prn_double_strike(0);
    }
    // The balance comes from the caller and covers the postings printed so far on this card; the
    // opening balance enters only in the totals.
    void row(const RecordBuffer& p, double d, double c, double balance) {
        const std::string_view date = text_of(p, pf_.date);
        r_.report_out("%c %2.2s.%2.2s.%2.2s %c %-7.7s%c%-15.15s %c %10.2lf %c %10.2lf %c", bar_, piece_at(date, 0),
                      piece_at(date, 2), piece_at(date, 4), bar_, text_of(p, pf_.nalog).data(), bar_,
                      text_of(p, pf_.opis).data(), bar_, d, bar_, c, bar_);
        r_.report_out(" %12.2lf %c\n", balance, bar_);
    }
    void totals(const RecordBuffer& a, double dug, double pot) {
        // With postings of 200 and 50 and an opening balance of 100 and 0, the last line reads
        // 300, 50 and 250.
        const double pd = a.number("s_dug_pg"), pp = a.number("s_pot_pg");
        const char* eq = "==========";
        r_.prn_double_strike(1);
        r_.report_out("\n%36s %12s %12s   %12s", " ", eq, eq, eq);
        r_.report_out("\n%36s %12.2lf %12.2lf   %12.2lf", " ", dug, pot, dug - pot);
        r_.report_out("\n%36s %12s %12s   %12s", " ", eq, eq, eq);
        r_.report_out("\n%36s %12.2lf %12.2lf   %12.2lf", " + Poc. stanje   ", pd, pp, pd - pp);
        r_.report_out("\n%36s %12s %12s   %12s", " ", eq, eq, eq);
        r_.report_out("\n%36s %12.2lf %12.2lf   %12.2lf", " Ukupno          ", pd + dug, pp + pot,
                      (pd + dug) - (pp + pot));
        r_.prn_double_strike(0);
        // Ends the page, so the next account's card starts on a new one.
        r_.prn_form_feed();
    }

private:
    Report& r_;
    // A reference to the caller's fields, which must outlive this object.
    const PostingFields& pf_;
    std::string print_date_;
    int bar_;
};

}  // namespace

// One card: the postings of the set opened in `p` (`prc` its code) on
// account `number` within the bounds. Returns false when "*" ended the
// report.
bool LedgerReports::account_card(const Filters& f, const RecordBuffer& a, const std::string& number, RecordBuffer& p,
                                 int prc) {
    Isam& isam = ctx_.isam;
    Report& r = ctx_.report;
    // Has to be the key that the set in p was opened with, since the walk goes on from there.
    const int by_account = key_no(kFtrans, kPostingsByAccount);
    const PostingFields pf(p);
    CardPrint print(r, pf, date_dots(f.sys_date));
    double dug = 0, pot = 0;
    bool printed = false;
    for (; prc == kIsamOk; prc = isam.isam_next_in_set(by_account, p)) {
        if (f.in_bounds(text_of(p, pf.date)) && text_of(p, pf.konto) == number) {
            // The heading waits for the first posting that qualifies, so an account with none in
            // the period prints neither heading nor totals.
            if (!printed) print.heading(number, a.text("s_naziv"), ctx_.config.c_naziv());
            printed = true;
            const double d = number_of(p, pf.dug), c = number_of(p, pf.pot);
            dug += round_cents(d);
            pot += round_cents(c);
            // Printed after the posting has been added: a debit of 100 followed by a credit of 30
            // shows 100.00 and then 70.00.
            print.row(p, d, c, dug - pot);
        }
        // Asked for every posting read, also those passed over, so a long walk that prints nothing
        // can still be stopped.
        if (r.report_abort_check(0) == -1) return false;
    }
    if (printed) print.totals(a, dug, pot);
    return true;
}

int LedgerReports::izvj_kartice() {
    Screen& s = ctx_.screen;
    Isam& isam = ctx_.isam;
    Report& r = ctx_.report;
    const Filters f = read_filters();
    const int by_date = key_no(kFtrans, kPostingsByDate);
    const int by_account = key_no(kFtrans, kPostingsByAccount);
    const int accounts = key_no(kFsklad, kAccountKey);
    // by_account needs no test of its own: it belongs to the same file as by_date, so both are
    // negative together.
    if (by_date < 0 || accounts < 0) return 0;
    RecordBuffer p(find_record("ftrans"));
    p.set_text("t_date", f.from);
    // Only finds out whether the file has any posting from that date on, whatever its account; the
    // buffer is filled anew before the cards are read.
    if (isam.isam_find_ge(by_date, p.data(), p) != kIsamOk) {
        s.sm_message("Nema niti jednog knjizenja od tog datuma!");
        return 0;
    }
    // One account, or every account from p_konto to p_konto_do.
    const bool range = !f.konto_do.empty();
    // Opened before the account is looked up, so the failure below has to close the report again.
    if (!open_destination()) return 1;

    RecordBuffer a(find_record("fsklad"));
    a.set_text("s_konto", f.konto);
    // In a range the first number need not exist, as the search takes the next higher account. A
    // single account must match exactly.
    const int rc = range ? isam.isam_find_ge(accounts, a.data(), a) : read_equal(isam, accounts, a);
    if (rc != kIsamOk) {
        s.sm_message("Konto ne postoji u kontnom planu!");
        r.report_close();
        return 0;
    }
    auto open_postings = [&]() {
        // The buffer still holds the last posting of the walk before; clearing it keeps those
        // values out of the new key.
        p.clear();
        p.set_text("t_konto", a.text("s_konto"));
        return open_set(isam, by_account, p, kAccountBytes);
    };
    int prc = open_postings();
    // Said only for the account the report starts with; further accounts of a range without
    // postings are passed over silently.
    if (prc != kIsamOk && a.text("s_tip") == "A") show_msgf(s, "Nema knjizenja na konto: %s!", stored_text(a.text("s_konto")).c_str());

    // For a single account p_konto_do is empty and the comparison gives 0, so the body runs once
    // and the break below ends it.
    while (range_cmp(a.text("s_konto"), f.konto_do) <= 0) {
        // Accounts of another s_tip print no card, but the walk still steps past them to the next
        // number.
        if (a.text("s_tip") == "A" && !account_card(f, a, range ? a.text("s_konto") : f.konto, p, prc)) return 0;
        if (!range) break;
        // The next account by number (the set walks left the file elsewhere).
        if (isam.isam_find_eq(accounts, a.data(), a) != kIsamOk ||
            isam.isam_next(accounts, a) != kIsamOk)
            break;
        // Must run before the next card, which expects p to stand on the first posting of its own
        // account.
        prc = open_postings();
    }
    r.report_close();
    return 0;
}

// --- the voucher print ------------------------------------------------------------------

int LedgerReports::prn_nalog() {
    Screen& s = ctx_.screen;
    Report& r = ctx_.report;
    std::string nalog, tip, date, napomena;
    // The voucher is printed from the fields of the form and not from the files, so the paper
    // shows what the screen holds at this moment, saved or not.
    s.sm_field_get(nalog, "n_nalog");
    s.sm_field_get(tip, "n_tip");
    s.sm_field_get(date, "n_date");
    s.sm_field_get(napomena, "n_napomena");
    // Any other key in the destination window gives up the print before anything is opened.
    if (getdsc_n_input(s, 21, 1) != key::XMIT) return 0;
    if (!open_destination()) return 0;
    const int bar = r.frame_bar();
    r.prn_bold(1);
    r.print_firm_heading();
    company_line("%70s\n\n\n");
    r.prn_bold(0);
    r.prn_double_width(1);
    r.report_out("%23s", "NALOG ZA KNJIZENJE\n\n");
    r.prn_double_width(0);
    r.prn_bold(1);
    r.report_out("   Broj naloga: %-7.7s", nalog.c_str());
    r.report_out("         Datum: %s\n\n", date_dots(date).c_str());
    r.report_out("        Napomena:  %-25.25s", napomena.c_str());
    r.report_out("   Tip knjizenja:  %-3.3s\n\n", tip.c_str());
    r.prn_bold(0);
    r.prn_double_strike(1);
    r.report_out("\n");
    r.print_table_heading(80, {"| Konto  | Opis                     | Sf.K/D | Valuta | Duguje    | Potrazuje |"});
    r.prn_double_strike(0);

    double dug = 0, pot = 0;
    const int rows = s.sm_max_occ("t_konto");
    for (int i = 1; i <= rows; ++i) {
        std::string konto, opis, partner, valuta;
        s.sm_field_get_occ(konto, "t_konto", i);
        // The first row with a blank account ends the list; rows below it are neither printed nor
        // added to the sums.
        if (trimmed(konto).empty()) break;
        s.sm_field_get_occ(opis, "t_opis", i);
        s.sm_field_get_occ(partner, "t_kupdob_cd", i);
        s.sm_field_get_occ(valuta, "t_valuta", i);
        const double d = s.sm_field_double("t_dug", i), c = s.sm_field_double("t_pot", i);
        r.report_out("%c %-6.6s %c %-25.25s%c %-6.6s %c %-6.6s %c%10.2lf %c%10.2lf %c\n", bar, konto.c_str(), bar,
                     opis.c_str(), bar, partner.c_str(), bar, valuta.c_str(), bar, d, bar, c, bar);
        // Rounded one by one as in the other reports, so the voucher's sums agree with theirs.
        dug += round_cents(d);
        pot += round_cents(c);
        if (r.report_abort_check(0) == -1) return 0;
    }
    r.prn_double_strike(1);
    r.report_out("\n%53s %12s%12s", " ", "==========", "==========");
    r.report_out("\n%53s %12.2lf%12.2lf", " ", dug, pot);
    r.prn_double_strike(0);
    r.report_close();
    return 0;
}

}  // namespace knjiga
