/*
 * Turns a received UBL e-invoice into an incoming document of the store in two stages. prepare
 * reads the file and fills an IncomingPlan in memory: the supplier's card, the lines with their
 * articles, the header and the receipt, with the totals compared at the end. commit writes that
 * plan in one transaction and then moves the file to the done folder. import_file runs both in a
 * row; a caller can also run them apart and change the plan between, so write_plan checks the
 * document number again.
 */
#include "eracun/incoming.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>

#include "app/identifiers.h"
#include "text/text.h"
#include "eracun/code_lists.h"
#include "eracun/outgoing.h"
#include "eracun/store_reads.h"
#include "eracun/ubl_reader.h"
#include "text/cp437.h"
#include "text/croatian.h"
#include "text/date_text.h"
#include "stock/posting.h"
#include "stock/pricing.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/isam_codes.h"
#include "store/key_value.h"

namespace knjiga {

namespace {

constexpr const char* kChargeArticle = "TROSKOVI PO RACUNU";
constexpr const char* kAllowanceArticle = "POPUST PO RACUNU";
constexpr const char* kPrepaidArticle = "PLACENI PREDUJAM";
constexpr const char* kRoundingArticle = "ZAOKRUZENJE";

// Leaves the directory out when it is empty or ".", so the path stays relative to the working
// directory.
std::string join(const std::string& dir, const std::string& name) {
    return dir.empty() || dir == "." ? name : dir + "/" + name;
}

// "2026-03-15" as "150326"; empty when it is not such a date.
std::string ddmmyy_of(const std::string& iso) {
    if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') return {};
    const std::string d = iso.substr(8, 2) + iso.substr(5, 2) + iso.substr(2, 2);
    return check_ddmmyy(d) == DateCheck::Ok ? d : std::string();
}

// The old program's unit for a unit code.
std::string unit_for_code(const std::string& code) {
    static const struct { const char* code; const char* unit; } kUnits[] = {
        {"H87", "kom"}, {"C62", "kom"}, {"KGM", "kg"}, {"GRM", "g"}, {"TNE", "t"}, {"LTR", "l"},
        {"MTR", "m"}, {"MTK", "m2"}, {"MTQ", "m3"}, {"HUR", "h"}, {"DAY", "dan"}, {"SET", "set"},
    };
    for (const auto& u : kUnits)
        if (code == u.code) return u.unit;
    // A code outside the table is kept as the unit, cut to four characters, so the line still
    // shows one: "XPK" stays "XPK".
    return code.substr(0, 4);
}

}  // namespace

// Each decoded character gives exactly one byte, so the callers can cut the result with substr to
// a field's width without splitting a character. What has no stored form becomes '?', a control
// character a space.
std::string utf8_to_stored(std::string_view utf8) {
    std::string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const long cp = decode_utf8(utf8, pos);
        if (cp < 0) {
            // Stepping over one byte keeps the loop moving on a broken sequence; decoding starts
            // again at the next byte.
            ++pos;
            out += '?';
            continue;
        }
        if (cp < 0x20 || cp == 0x7f) {
            out += ' ';
            continue;
        }
        // The Croatian letters are tried before the general code page table, so their own codes
        // win wherever both have an answer.
        const int code = croatian_code(static_cast<char32_t>(cp));
        if (code >= 0) {
            out += static_cast<char>(code);
            continue;
        }
        const int b = unicode_to_cp437(static_cast<char32_t>(cp));
        out += b > 0 ? static_cast<char>(b) : '?';
    }
    return out;
}

Incoming::Incoming(Isam& isam, const std::vector<FileDef>& defs, std::string directory)
    : isam_(isam), defs_(defs), directory_(std::move(directory)), data_(isam, defs) {}

// A folder that cannot be opened counts as one with nothing waiting. The names are sorted because
// readdir promises no order, and document numbers are given out in the order the files are read.
std::vector<std::string> Incoming::waiting_files() {
    std::vector<std::string> out;
    DIR* d = ::opendir(join(directory_, kInDir).c_str());
    if (d == nullptr) return out;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() > 4 && (name.substr(name.size() - 4) == ".xml" || name.substr(name.size() - 4) == ".XML"))
            out.push_back(name);
    }
    ::closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

// pos is the place of a file in defs_. Adding a key's number to the result gives the file number
// the isam calls take for that key.
int Incoming::file_no(int pos) const { return defs_[static_cast<std::size_t>(pos)].file_no; }

int Incoming::get_eq(int pos, int key, RecordBuffer& rec) { return read_by_key(isam_, defs_, pos, key, rec); }

// Takes the last code along the key and adds one, padded with zeros: after "000041" comes "000042"
// with six digits. When no last record can be read, the count starts at 1.
std::string Incoming::next_code(int pos, int key, const char* field, int digits) {
    RecordBuffer r(find_record(pos == kFkupdob ? "kupdob" : "faktur"));
    long last = 0;
    if (isam_.isam_last(file_no(pos) + key, r) == kIsamOk) last = std::atol(trimmed(r.text(field)).c_str());
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*ld", digits, last + 1);
    return buf;
}

bool Incoming::import_file(const std::string& file, IncomingResult* out) {
    IncomingPlan plan;
    // The && keeps a refused file from being committed, and out still holds the reason that
    // prepare gave.
    return prepare(file, &plan, out) && commit(plan, out);
}

// Reads the store but writes nothing to it, so a plan can be dropped without a trace. A bare file
// name is looked for in the incoming folder; a name with a slash is taken as a path as it stands.
bool Incoming::prepare(const std::string& file, IncomingPlan* plan, IncomingResult* out) {
    *out = IncomingResult{};
    *plan = IncomingPlan{};
    const std::string path = file.find('/') == std::string::npos ? join(directory_, std::string(kInDir) + "/" + file) : file;
    plan->path = path;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return refuse(out, "nema takve datoteke");
    // The size is tested before the contents are loaded, so an oversized file is turned away
    // without being read into memory.
    if (static_cast<std::size_t>(st.st_size) > kMaxInvoiceBytes)
        return refuse(out, "datoteka je prevelika za eRacun (vise od 4 MB)");
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) return refuse(out, "datoteka se ne moze citati");
    }
    ReadInvoice read;
    std::string error;
    if (!read_ubl(bytes, &read, &error)) return refuse(out, error);
    if (!plan_document(read, plan, out, &error)) return refuse(out, error);
    return true;
}

// Returns false so that a caller can set the message and leave in one statement.
bool Incoming::refuse(IncomingResult* out, const std::string& why) {
    out->message = "nije procitan: " + why + "; datoteka ostaje gdje je";
    return false;
}

// The file is moved only after the transaction is committed, so a failed write leaves it waiting
// for another try.
bool Incoming::commit(IncomingPlan& plan, IncomingResult* out) {
    std::string why;
    if (!write_plan(plan, out, &why)) return refuse(out, why);
    // Read: out of the incoming folder.
    const std::string& path = plan.path;
    const std::string done = join(directory_, kDoneDir);
    ::mkdir(join(directory_, "eracun").c_str(), 0777);
    ::mkdir(done.c_str(), 0777);
    const std::size_t slash = path.find_last_of('/');
    const std::string target = done + "/" + (slash == std::string::npos ? path : path.substr(slash + 1));
    // The document is already stored here, so a failed move only adds to the message and the
    // result stays true. Reading the same file again is then stopped by the duplicate check in
    // refusal_of.
    if (std::rename(path.c_str(), target.c_str()) != 0)
        out->message += "; datoteka se ne moze premjestiti u " + std::string(kDoneDir) + ": " + std::strerror(errno);
    return true;
}

// Gives the first reason against the invoice, or an empty string when there is none. The OIB is
// tested first because the duplicate search and the supplier lookup both rest on it.
std::string Incoming::refusal_of(const EInvoice& inv, const std::string& number, const std::string& date) {
    const std::string& oib = inv.seller.oib;
    if (oib.size() != 11 || oib.find_first_not_of("0123456789") != std::string::npos) return "racun nema OIB dobavljaca";
    RecordBuffer dup = EInvoiceData::record(kEdokum);
    // The record found counts as a duplicate only when both its OIB and its number equal the
    // invoice's.
    if (data_.received(oib, number, &dup) == kIsamOk && dup.text("ed_oib") == oib && dup.text("ed_broj") == number)
        return "racun " + inv.number + " dobavljaca OIB " + oib + " je vec primljen (" + dup.text("ed_tip") + " " +
               trimmed(dup.text("ed_br")) + ")";
    // An invoice that names no currency is taken as one in EUR.
    if (!inv.currency.empty() && inv.currency != "EUR") return "racun je u valuti " + inv.currency.substr(0, 3) + ", ne u EUR";
    if (date.empty()) return "datum racuna nije ispravan";
    return {};
}

// Uses the card of the partner with the seller's OIB, or fills a new one. new_card tells
// write_plan whether the card and its e-invoice data are still to be added.
void Incoming::plan_supplier(const ReadInvoice& read, IncomingPlan* plan) {
    const EInvoice& inv = read.invoice;
    const std::string& oib = inv.seller.oib;
    RecordBuffer& card = plan->card;
    const std::string code = data_.partner_code_by_oib(oib);
    if (!code.empty()) {
        card.set_text("k_kupdob_cd", code);
        // A code whose card cannot be read leaves the buffer empty, and the test below then treats
        // the supplier as a new one.
        if (get_eq(kFkupdob, 1, card) != kIsamOk) card.clear();
    }
    if (!card.any_set()) {
        plan->new_card = true;
        card.set_text("k_kupdob_cd", next_code(kFkupdob, 1, "k_kupdob_cd", 6));
        // A seller without a name gets "OIB " and the number as the name, so the card and the
        // document header do not stay blank.
        card.set_text("k_kupdob", utf8_to_stored(inv.seller.name.empty() ? "OIB " + oib : inv.seller.name));
        card.set_text("k_adr1", utf8_to_stored(inv.seller.street));
        card.set_text("k_adr2", utf8_to_stored(inv.seller.city));
        card.set_text("k_zip", utf8_to_stored(inv.seller.zip));
        card.set_text("k_racun", utf8_to_stored(read.supplier_iban));
    }
}

// The planned lines of the document, each with its article: the stock card
// found by the seller's item identifier, by the KPD code or by the name,
// else a new card (one for each name, whatever the number of its lines).
struct Incoming::LinePlanner {
    using Planned = IncomingPlan::Line;
    Incoming& in;
    std::vector<Planned>& lines;
    const std::string& date;
    std::vector<std::string> new_codes;

    // The article whose KPD code is that of one article alone.
    bool by_kpd(Planned& p, const std::string& kpd) {
        if (kpd_find(kpd) == nullptr) return false;
        Isam& isam = in.isam_;
        RecordBuffer ea = EInvoiceData::record(kEartikl);
        const int no = in.file_no(kEartikl);
        RecordBuffer probe = EInvoiceData::record(kEartikl);
        probe.set_text("ea_kpd", kpd);
        unsigned char key[kMaxKeyLength] = {};
        const int len = isam.isam_make_key(no + 2, probe.data(), key, 0, 0);
        // The search stops at the second match, since two articles with the code are enough to
        // make it ambiguous. Only a single match leads on to the stock card.
        int found = 0;
        std::string found_code;
        for (int rc = isam.isam_get_ge_prefix(no + 2, key, ea, len - 4); rc == kIsamOk && found < 2;
             rc = isam.isam_next_in_set(no + 2, ea)) {
            ++found;
            found_code = ea.text("ea_artikl_cdl");
        }
        if (found != 1) return false;
        p.card.set_text("s_artikl_cdl", found_code);
        if (in.get_eq(kSklad, 2, p.card) == kIsamOk) return true;
        p.card.clear();
        return false;
    }

    // A code for a new card: the seller's where that is free, else the
    // first free E000001 on.
    std::string free_code(const std::string& sid) {
        std::string new_code = sid;
        // An empty code, or one longer than ten characters, counts as taken, which sends the
        // search to the generated codes. Codes given to earlier lines of this document are checked
        // in new_codes, because their cards are not in the store until write_plan runs.
        auto taken = [&](const std::string& c) {
            if (c.empty() || c.size() > 10) return true;
            for (const std::string& n : new_codes)
                if (n == c) return true;
            RecordBuffer t(find_record("sklad"));
            t.set_text("s_artikl_cdl", c);
            return in.get_eq(kSklad, 2, t) == kIsamOk;
        };
        // With no usable seller code, the first new card gets E000001 and the next one in the same
        // document E000002, provided the store has neither.
        for (int n = 1; taken(new_code) && n < 1000000; ++n) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "E%06d", n);
            new_code = buf;
        }
        new_codes.push_back(new_code);
        return new_code;
    }

    // Tries the lookups from the most exact to the least and returns at the first hit with
    // new_card still false. Only when all of them fail does the line carry a card to be added.
    void article_for(Planned& p, const std::string& name, const std::string& seller_id, const std::string& kpd,
                     const std::string& unit) {
        const std::string sid = utf8_to_stored(seller_id);
        // By the seller's item identifier (the article code) ...
        if (!sid.empty() && sid.size() <= 10) {
            // The card buffer serves as the search key as well, so it is cleared after a miss;
            // otherwise the failed code would stay in it for the next lookup.
            p.card.set_text("s_artikl_cdl", sid);
            if (in.get_eq(kSklad, 2, p.card) == kIsamOk) return;
            p.card.clear();
        }
        // ... the KPD code, when one article alone has it ...
        if (by_kpd(p, kpd)) return;
        // ... or the name.
        const std::string stored_name = utf8_to_stored(name).substr(0, 40);
        p.card.set_text("s_artikl", stored_name);
        if (in.get_eq(kSklad, 1, p.card) == kIsamOk) return;
        // The line being planned is not yet in lines, so this looks at earlier lines only. Names
        // are compared without regard to case, after the cut to 40 characters.
        for (Planned& q : lines)
            if (q.new_card && upper_letters(q.card.text("s_artikl")) == upper_letters(stored_name)) {
                // new_card stays false for this line, so the shared card is added once, through
                // the line that first needed it.
                p.card.copy_from(q.card);
                return;
            }
        // None: a new card, its code the seller's where that is free.
        p.card.clear();
        p.new_card = true;
        p.card.set_text("s_artikl", stored_name.empty() ? "ARTIKL" : stored_name);
        const std::string new_code = free_code(sid);
        p.card.set_text("s_artikl_cdl", new_code);
        p.card.set_text("s_jm", unit_for_code(unit));
        p.card.set_text("s_date", date);
        p.e.set_text("ea_artikl_cdl", new_code);
        p.e.set_text("ea_kpd", kpd_find(kpd) ? kpd : std::string());
        p.e.set_text("ea_jed", unit_code_known(unit) ? unit : std::string());
    }

    void add(const std::string& name, const std::string& sid, const std::string& kpd, const std::string& unit, double q,
             double c, double r, double z, double p) {
        Planned pl;
        article_for(pl, name, sid, kpd, unit);
        RecordBuffer& t = pl.line;
        // The line takes the name from the card, not from the invoice, because write_plan finds
        // the stock card again by t_artikl.
        t.set_text("t_artikl", pl.card.text("s_artikl"));
        t.set_number("t_kol", q);
        t.set_number("t_cijena", c);
        t.set_number("t_rabat", r);
        t.set_number("t_zt", z);
        t.set_number("t_porez", p);
        t.set_text("t_jm", pl.card.text("s_jm").empty() ? unit_for_code(unit) : pl.card.text("s_jm"));
        lines.push_back(std::move(pl));
    }

    // The invoice's lines, then its charges and allowances, what was paid
    // before and the rounding, each as a line.
    void add_all(const ReadInvoice& read, double sign) {
        const EInvoice& inv = read.invoice;
        for (const EInvoiceLine& l : inv.lines) {
            double q = l.quantity * sign;
            const double net = static_cast<double>(l.net_amount) / 100.0 * sign;
            // The discount per unit becomes a percentage of the gross price: 1.00 off 10.00 gives
            // 10. A zero price gets no discount, which avoids dividing by zero.
            double c = l.gross_price, r = c != 0 ? l.price_discount / c * 100.0 : 0;
            // A line without quantity becomes one piece priced at its whole net amount. This keeps
            // the amount and also makes the division by q below possible.
            if (q == 0) {
                q = 1;
                c = net;
                r = 0;
            }
            // What the price and discount leave of the line's net (its charges,
            // allowances and rounding) goes with the dependent costs.
            const double goods = q * c - q * c * r / 100;
            // Spread over the quantity: 2 pieces at 10.00 less 10 percent make 18.00, so a net of
            // 18.50 leaves 0.25 a piece. On a credit note quantity and net are both negative, and
            // the result is again 0.25.
            const double z = (net - goods) / q;
            add(l.name, l.seller_item_id, l.kpd, l.unit_code, q, c, r, std::fabs(z) < 1e-9 ? 0 : z,
                l.tax.code == "S" ? l.tax.percent : 0);
        }
        for (const DocumentCharge& ch : inv.charges) {
            // The quantity stays 1 and the sign goes into the price: an allowance of 5.00 is -5.00
            // on an invoice and 5.00 on a credit note.
            const double a = static_cast<double>(ch.amount) / 100.0 * sign * (ch.is_charge ? 1 : -1);
            add(ch.is_charge ? kChargeArticle : kAllowanceArticle, "", "", "H87", 1, a, 0, 0,
                ch.tax.code == "S" ? ch.tax.percent : 0);
        }
        // What was paid before lowers the amount due, so it enters as a negative price without
        // tax; on a credit note the sign turns round.
        if (inv.prepaid != 0) add(kPrepaidArticle, "", "", "H87", 1, -static_cast<double>(inv.prepaid) / 100.0 * sign, 0, 0, 0);
        if (read.rounding != 0) add(kRoundingArticle, "", "", "H87", 1, static_cast<double>(read.rounding) / 100.0 * sign, 0, 0, 0);
    }
};

// Adds up, for each standard rate, the tax the planned lines give, and compares it with the
// invoice's figure. One line of 10.01 at 25 percent gives 2.5025; against 2.50 on the invoice,
// -0.0025 is left to correct.
void Incoming::exact_tax(const EInvoice& inv, double sign, IncomingPlan* plan) {
    // What the old pricing's rounding leaves goes into the fixed tax of
    // the rate's first line.
    for (const TaxSubtotal& s : inv.subtotals) {
        if (s.tax.code != "S") continue;
        double computed = 0;
        IncomingPlan::Line* first = nullptr;
        for (IncomingPlan::Line& p : plan->lines) {
            const RecordBuffer& t = p.line;
            if (t.number("t_porez") != s.tax.percent) continue;
            const LineFigures f = line_figures(t);
            const double b = (f.q * f.z + f.q * f.c - f.q * f.c * f.r / 100);
            computed += b * f.p / 100;
            // The correction is divided by the quantity below, so a line with quantity zero is
            // passed over.
            if (first == nullptr && f.q != 0) first = &p;
        }
        const double diff = static_cast<double>(s.amount) / 100.0 * sign - computed;
        // t_pp is set per unit, hence the division. A remainder under 1e-9 is floating point noise
        // and leaves the line as it is.
        if (first != nullptr && std::fabs(diff) > 1e-9) first->line.set_number("t_pp", diff / first->line.number("t_kol"));
    }
}

// Needs the supplier's card and the finished lines: the header takes name and address from the
// card, and the lines then get the header's type, number, date and partner name.
bool Incoming::plan_header(const ReadInvoice& read, const std::string& number, const std::string& date,
                           IncomingPlan* plan, std::string* why) {
    const EInvoice& inv = read.invoice;
    const RecordBuffer& card = plan->card;
    RecordBuffer& header = plan->header;
    header.set_text("f_tip", kType);
    {
        RecordBuffer probe(find_record("faktur"));
        probe.set_text("f_tip", kType);
        // Numbers are right-aligned in seven, so the last of the type's
        // set along key 3 is the highest.
        long last = 0;
        // Walks the whole set of the type and keeps the last number seen; an empty set leaves 0,
        // so the first document gets 1. Nothing is reserved here, the number is only planned.
        for (int rc = isam_.isam_find_ge_prefix(file_no(kFaktur) + 3, probe.data(), probe, 1);
             rc == kIsamOk; rc = isam_.isam_next_in_set(file_no(kFaktur) + 3, probe))
            last = std::atol(trimmed(probe.text("f_br")).c_str());
        // One more would need an eighth digit, which breaks the right alignment the key order
        // depends on.
        if (last >= 9999999) {
            *why = "nema slobodnog broja ulaznog racuna";
            return false;
        }
        char buf[32];
        std::snprintf(buf, sizeof buf, "%7ld", last + 1);
        header.set_text("f_br", buf);
    }
    header.set_text("f_firma", card.text("k_kupdob"));
    header.set_text("f_adr1", card.text("k_adr1"));
    header.set_text("f_adr2", card.text("k_adr2"));
    header.set_text("f_ziro", utf8_to_stored(read.supplier_iban));
    // Only 20 characters fit here; the receipt keeps up to 40 of the same number, and the
    // duplicate check uses that longer form.
    header.set_text("f_dokum_cd", number.substr(0, 20));
    header.set_text("f_date", date);
    {
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        char buf[32];
        // The day of reading, in local time and in the same DDMMYY form as the other dates.
        // tm_year counts from 1900, so 126 gives 26.
        std::snprintf(buf, sizeof buf, "%02d%02d%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year % 100);
        header.set_text("f_date1", buf);
    }
    // Stays empty when the invoice has no due date or one that is not valid.
    header.set_text("f_date2", ddmmyy_of(inv.due_date));
    header.set_text("f_rem", utf8_to_stored(inv.note).substr(0, 65));
    int rbr = 1;
    for (IncomingPlan::Line& p : plan->lines) {
        RecordBuffer& t = p.line;
        t.set_text("t_tip", kType);
        t.set_text("t_br", header.text("f_br"));
        t.set_text("t_date", date);
        t.set_text("t_firma", header.text("f_firma"));
        t.set_integer("t_rbr", rbr++);
    }
    if (plan->lines.size() > 60) {
        *why = "racun ima " + std::to_string(plan->lines.size()) + " stavki, dokument najvise 60";
        return false;
    }
    return true;
}

// Runs after plan_header, since the receipt is tied to the document by its type and number. The
// OIB and invoice number stored here are what refusal_of later looks for to recognise an invoice
// already received.
void Incoming::plan_receipt(const EInvoice& inv, const std::string& number, IncomingPlan* plan) {
    const std::string& oib = inv.seller.oib;
    RecordBuffer& ed = plan->receipt;
    ed.set_text("ed_tip", kType);
    ed.set_text("ed_br", plan->header.text("f_br"));
    ed.set_text("ed_vrijeme", utf8_to_stored(inv.issue_time).substr(0, 8));
    ed.set_text("ed_oper", utf8_to_stored(inv.operator_name));
    // An operator OIB that fails the check is left blank and does not stop the invoice.
    ed.set_text("ed_oper_oib", oib_valid(inv.operator_oib) ? inv.operator_oib : std::string());
    ed.set_text("ed_oib", oib);
    ed.set_text("ed_broj", number);
    // Filled for a known supplier too, but write_plan stores it only together with a new card.
    plan->partner = EInvoiceData::record(kEpartner);
    RecordBuffer& ep = plan->partner;
    ep.set_text("ep_kupdob_cd", plan->card.text("k_kupdob_cd"));
    ep.set_text("ep_oib", oib);
    ep.set_text("ep_pdv", utf8_to_stored(inv.seller.vat_id));
    ep.set_text("ep_email", utf8_to_stored(inv.seller.email));
    ep.set_text("ep_shema", utf8_to_stored(inv.seller.endpoint_scheme));
    ep.set_text("ep_adresa", utf8_to_stored(inv.seller.endpoint));
    ep.set_text("ep_drzava", utf8_to_stored(inv.seller.country.empty() ? "HR" : inv.seller.country));
}

// Reports differences and does not refuse: the caller decides what a mismatch means. The first
// comparison sets the planned document against the invoice, the other two test the invoice's own
// sums.
void Incoming::compare_totals(const EInvoice& inv, const IncomingPlan& plan, IncomingResult* out) {
    double total = 0;
    for (const IncomingPlan::Line& p : plan.lines) total += line_value(line_figures(p.line));
    out->document_total = total;
    out->type = kType;
    out->number = trimmed(plan.header.text("f_br"));
    // The lines of a credit note were planned with reversed sign, so its payable amount is
    // reversed to match: 125.00 on the file is compared as -125.00.
    const Cents doc = to_cents(total), file_payable = inv.credit_note ? -inv.payable : inv.payable;
    if (doc != file_payable)
        out->differences.push_back("ukupno dokumenta " + cents_text(doc) + ", za platiti na racunu " +
                                   cents_text(file_payable));
    Cents lines_net = 0;
    for (const EInvoiceLine& l : inv.lines) lines_net += l.net_amount;
    // A line total of zero is taken as not stated and is not compared.
    if (inv.line_total != 0 && lines_net != inv.line_total)
        out->differences.push_back("zbroj stavki " + cents_text(lines_net) + ", na racunu " + cents_text(inv.line_total));
    Cents tax = 0;
    for (const TaxSubtotal& s : inv.subtotals) tax += s.amount;
    if (tax != inv.tax_total)
        out->differences.push_back("zbroj poreza po stopama " + cents_text(tax) + ", na racunu " + cents_text(inv.tax_total));
    out->message = "procitan kao " + out->type + " " + out->number + " (" + utf8_to_stored(inv.seller.name) + ", " +
                   cents_text(doc) + " EUR" + (plan.new_card ? ", nova kartica partnera" : "") + ")";
}

// The order matters: the lines are complete before exact_tax corrects them, the header supplies
// the number for the receipt, and the totals are taken from the corrected lines. The invoice is
// copied to out first, so it is there for the caller even after a refusal.
bool Incoming::plan_document(const ReadInvoice& read, IncomingPlan* plan, IncomingResult* out, std::string* why) {
    const EInvoice& inv = read.invoice;
    out->invoice = inv;
    // Cut to 40 characters once, so the duplicate check and the stored receipt use the same text.
    const std::string number = utf8_to_stored(inv.number).substr(0, 40);
    const std::string date = ddmmyy_of(inv.issue_date);
    *why = refusal_of(inv, number, date);
    if (!why->empty()) return false;
    const double sign = inv.credit_note ? -1.0 : 1.0;

    plan_supplier(read, plan);
    // The planner lives for this one document, and with it the list of new article codes already
    // given out; the lines go straight into the plan.
    LinePlanner{*this, plan->lines, date, {}}.add_all(read, sign);
    exact_tax(inv, sign, plan);
    if (!plan_header(read, number, date, plan, why)) return false;
    plan_receipt(inv, number, plan);
    compare_totals(inv, *plan, out);
    return true;
}

// Either the whole plan is stored or a reason is given in why. New cards go in first, because each
// document line looks up its stock card by name further down.
bool Incoming::write_plan(IncomingPlan& plan, IncomingResult* out, std::string* why) {
    (void)out;
    // A document read earlier may have taken the number meanwhile.
    RecordBuffer probe(find_record("faktur"));
    // Searching overwrites the buffer with the record found, so a copy is used and the planned
    // header stays as it is.
    probe.copy_from(plan.header);
    if (get_eq(kFaktur, 3, probe) == kIsamOk) {
        *why = "broj " + plan.header.text("f_tip") + " " + trimmed(plan.header.text("f_br")) + " je u medjuvremenu zauzet";
        return false;
    }
    // One transaction: the new cards, the document, its lines in their
    // stock cards, and the supplier's OIB and invoice number beside it.
    int rc = isam_.isam_begin();
    // Keeps the first error: once rc is not kIsamOk, later codes no longer replace it, and it is
    // the one shown in the message.
    auto step = [&](int code) {
        if (rc == kIsamOk) rc = code;
    };
    if (plan.new_card) {
        step(isam_.isam_add(file_no(kFkupdob), plan.card));
        if (rc == kIsamOk) step(data_.put(kEpartner, plan.partner));
    }
    for (IncomingPlan::Line& p : plan.lines)
        if (p.new_card && rc == kIsamOk) {
            RecordBuffer probe(find_record("sklad"));
            probe.set_text("s_artikl", p.card.text("s_artikl"));
            if (get_eq(kSklad, 1, probe) == kIsamOk) continue;  // a line before made it
            step(isam_.isam_add(file_no(kSklad), p.card));
            if (rc == kIsamOk) step(data_.put(kEartikl, p.e));
        }
    step(isam_.isam_add(file_no(kFaktur), plan.header));
    for (IncomingPlan::Line& p : plan.lines) {
        step(isam_.isam_add(file_no(kTrans), p.line));
        if (rc != kIsamOk) break;
        // The card is read afresh for each line, so a second line of the same article builds on
        // the stock the first one left.
        RecordBuffer c(find_record("sklad"));
        c.set_text("s_artikl", p.line.text("t_artikl"));
        step(get_eq(kSklad, 1, c));
        if (rc != kIsamOk) break;
        apply_line_to_card(c, line_figures(p.line), 1, false, 1);
        step(isam_.isam_rewrite(file_no(kSklad), c));
    }
    // The receipt belongs to the same transaction, so an invoice is marked as received only if its
    // document was stored with it.
    if (rc == kIsamOk) step(data_.put(kEdokum, plan.receipt));
    if (rc == kIsamOk) rc = isam_.isam_commit();
    else if (isam_.isam_in_transaction()) isam_.isam_rollback();
    if (rc != kIsamOk) {
        *why = "spremanje nije uspjelo (" + std::to_string(rc) + "), nista nije zapisano";
        return false;
    }
    return true;
}


}  // namespace knjiga
