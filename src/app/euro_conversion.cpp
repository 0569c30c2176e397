/*
 * Converts the kuna amounts of one year to euro, once, inside a single transaction.
 * convert_to_euro() checks the year, then a Run rewrites the year's dated items and, on the first
 * recorded run, the undated card amounts. Only then are account and asset totals summed again from
 * the converted lines, and the year is recorded as done before the commit. The EuroRun filled on
 * the way lists the changes, or holds a refusal or an error code, and print_euro_run() prints it.
 */
#include "app/euro_conversion.h"

#include <cmath>
#include <map>

#include "app/file_walk.h"
#include "app/messages.h"
#include "app/record_buffer.h"
#include "app/start_position.h"
#include "text/text.h"
#include "text/rounding.h"
#include "report/report.h"
#include "screen/field_format.h"
#include "store/isam.h"
#include "store/isam_codes.h"
#include "store/key_value.h"

namespace knjiga {

namespace {

// One file to convert: its date field decides whether an item belongs to the year, and amounts
// lists the fields that are divided by the rate.
struct Converted {
    const char* file;
    const char* record;
    const char* date;  // the field that dates an item; nullptr: undated
    std::initializer_list<const char*> amounts;
    std::initializer_list<const char*> names;  // what names a record in the report
};

const Converted kDated[] = {
    {"trans", "trans", "t_date", {"t_cijena", "t_malcij", "t_zt", "t_pp"}, {"t_tip", "t_br", "t_rbr"}},
    {"ftrans", "ftrans", "t_date", {"t_dug", "t_pot"}, {"t_ntip", "t_nalog", "t_rbr"}},
    {"otrans", "otrans", "t_date", {"t_dug", "t_pot"}, {"os_osred_cd", "t_rbr"}},
};

// Card amounts that belong to no year. The running totals, such as s_dug and s_pot, are not listed
// because account_totals() works them out from the postings; converting them here as well would be
// wasted.
const Converted kUndated[] = {
    {"sklad", "sklad", nullptr,
     {"s_mcijena", "s_scijena", "s_0cijena", "s_prosjek", "s_pprosjek", "s_pcijenamx", "s_pcijenasr", "s_prompg",
      "s_promtg"},
     {"s_artikl_cdl", "s_artikl"}},
    {"fsklad", "fsklad", nullptr, {"s_dug_plan", "s_pot_plan", "s_dug_pg", "s_pot_pg"}, {"s_konto"}},
};

// The four-digit year of a "ddmmyy" date; empty when it is not one.
std::string year_of(const std::string& ddmmyy) {
    // Two-digit years from 80 on are in the 1900s, the rest in the 2000s: "311222" gives "2022"
    // and "010185" gives "1985". An empty result matches no year, so an item without a proper date
    // is left as it is.
    if (ddmmyy.size() != 6) return {};
    for (char c : ddmmyy)
        if (c < '0' || c > '9') return {};
    const int yy = (ddmmyy[4] - '0') * 10 + (ddmmyy[5] - '0');
    return std::to_string(yy >= 80 ? 1900 + yy : 2000 + yy);
}

// Joins the non-empty name fields with one blank, so "A", "" and "12" read "A 12". A Byte field
// holds a number and is written out in digits.
std::string record_name(const RecordBuffer& r, const Converted& c) {
    std::string out;
    for (const char* f : c.names) {
        const FieldDesc* fd = r.desc().find(f);
        std::string part = fd != nullptr && fd->type == FieldType::Byte ? std::to_string(r.integer(f)) : trimmed(r.text(f));
        if (part.empty()) continue;
        if (!out.empty()) out += ' ';
        out += part;
    }
    return out;
}

// The steps of one conversion, sharing the store and the result. It opens no transaction of its
// own: convert_to_euro() must have begun one, and must roll back when a step returns a code.
class Run {
public:
    Run(Isam& isam, std::vector<FileDef>& defs, EuroRun& out) : isam_(isam), defs_(defs), out_(out) {}

    // Converts the file's items (of the year, or all when undated). 0 or a code.
    int convert(const Converted& c, const std::string& year) {
        const FileDef* def = find_file_def(defs_, c.file);
        // A file that is not defined or not open counts as having nothing to convert, not as an
        // error.
        if (def == nullptr || def->file_no < 0) return 0;
        RecordBuffer r(find_record(c.record));
        return each_stored(isam_, *def, r, [&](RecordBuffer& rec) {
            if (c.date != nullptr && year_of(rec.text(c.date)) != year) return 0;
            bool changed = false;
            for (const char* field : c.amounts) {
                const double before = rec.number(field);
                const double after = kuna_to_euro(before);
                if (before == 0 && after == 0) continue;
                rec.set_number(field, after);
                out_.changes.push_back({c.file, record_name(rec, c), field, before, after});
                changed = true;
            }
            // Records without a nonzero amount are not written again.
            return changed ? isam_.isam_rewrite(def->file_no, rec) : 0;
        });
    }

    // Sums of `amounts` of the line file per value of `link`.
    int sums(const char* file, const char* record, const char* link, const char* debit, const char* credit,
             std::map<std::string, std::pair<double, double>>* out) {
        const FileDef* def = find_file_def(defs_, file);
        if (def == nullptr || def->file_no < 0) return 0;
        RecordBuffer r(find_record(record));
        return each_stored(isam_, *def, r, [&](RecordBuffer& rec) {
            // A link value met for the first time starts from a pair of zeros.
            auto& s = (*out)[rec.text(link)];
            s.first += rec.number(debit);
            s.second += rec.number(credit);
            return 0;
        });
    }

    // Every A and P account's totals from its postings.
    int account_totals() {
        // Must run after the lines are converted. Totals are summed again rather than converted
        // because rounding each line can give another sum: three postings of 1.00 kn become 0.13
        // each, together 0.39, while 3.00 kn converted at once would be 0.40.
        std::map<std::string, std::pair<double, double>> by_konto;
        if (const int rc = sums("ftrans", "ftrans", "t_konto", "t_dug", "t_pot", &by_konto); rc != 0) return rc;
        return resum("fsklad", "fsklad", "s_konto", by_konto, [](RecordBuffer& r, double d, double p) {
            const std::string tip = r.text("s_tip");
            // Returning false makes resum() leave the record unwritten and uncounted, so accounts
            // of other types keep their stored totals.
            if (tip != "A" && tip != "P") return false;
            r.set_number("s_dug", round2(d));
            r.set_number("s_pot", round2(p));
            return true;
        });
    }

    // Every asset card's totals from its movements.
    int asset_totals() {
        std::map<std::string, std::pair<double, double>> by_card;
        if (const int rc = sums("otrans", "otrans", "os_osred_cd", "t_dug", "t_pot", &by_card); rc != 0) return rc;
        return resum("osred", "osred", "os_osred_cd", by_card, [](RecordBuffer& r, double d, double p) {
            r.set_number("os_uk_dug", round2(d));
            r.set_number("os_uk_pot", round2(p));
            // Taken from the two rounded totals, so the balance agrees with the debit and credit
            // stored beside it.
            r.set_number("os_uk_saldo", round2(round2(d) - round2(p)));
            return true;
        });
    }

private:
    // Goes through the cards and gives each one's sums to set, which fills in the fields and says
    // whether the record is to be rewritten.
    template <class Set>
    int resum(const char* file, const char* record, const char* link,
              const std::map<std::string, std::pair<double, double>>& sums, Set&& set) {
        const FileDef* def = find_file_def(defs_, file);
        if (def == nullptr || def->file_no < 0) return 0;
        RecordBuffer r(find_record(record));
        return each_stored(isam_, *def, r, [&](RecordBuffer& rec) {
            const auto it = sums.find(rec.text(link));
            // A card with no lines gets zeros, which also clears any old kuna total left on it.
            const double d = it == sums.end() ? 0 : it->second.first;
            const double p = it == sums.end() ? 0 : it->second.second;
            if (!set(rec, d, p)) return 0;
            ++out_.totals;
            return isam_.isam_rewrite(def->file_no, rec);
        });
    }

    Isam& isam_;
    std::vector<FileDef>& defs_;
    EuroRun& out_;
};

// Any year recorded at all (the undated amounts are converted once).
bool any_recorded(Isam& isam, const FileDef& def) {
    RecordBuffer r(find_record("euro"));
    return isam.isam_first(def.file_no, r) == kIsamOk;
}

}  // namespace

// Works on the absolute value and puts the sign back at the end, so a debit and its reversal
// convert to the same amount. Values that are not finite come back unchanged.
double kuna_to_euro(double kuna) {
    if (!std::isfinite(kuna) || kuna == 0) return kuna == 0 ? 0 : kuna;
    // The quotient in cents, a hair above so that an exact half (as the
    // decimal amounts mean it) is not lost to the binary one below it.
    const long double cents = std::fabs(static_cast<long double>(kuna)) * 100.0L / 7.53450L;
    // 100 kn gives about 1327.23 cents; adding a half and cutting down leaves 1327, so 13.27 euro.
    const long double rounded = std::floor(cents + 0.5L + 1e-7L);
    const double euro = static_cast<double>(rounded / 100.0L);
    return kuna < 0 ? -euro : euro;
}

// True only when the year's record is found by its key; `when` is set in that case alone. A file
// that is not open also gives false, which is why convert_to_euro() checks for it first.
bool euro_done(Isam& isam, std::vector<FileDef>& defs, const std::string& year, std::string* when) {
    const FileDef* def = find_file_def(defs, "euro");
    if (def == nullptr || def->file_no < 0) return false;
    RecordBuffer probe(find_record("euro")), found(find_record("euro"));
    probe.set_text("e_year", year);
    unsigned char key[kMaxKeyLength];
    if (isam.isam_make_key(def->file_no + 1, probe.data(), key) <= 0) return false;
    if (isam.isam_get_eq(def->file_no + 1, key, found) != kIsamOk) return false;
    if (when) *when = found.text("e_date");
    return true;
}

EuroRun convert_to_euro(Isam& isam, std::vector<FileDef>& defs, const std::string& year, const std::string& today) {
    EuroRun out;
    const bool four_digits = year.size() == 4 && year.find_first_not_of("0123456789") == std::string::npos;
    // With four digits assured, comparing as text orders the years correctly. Accepted are 1980 to
    // 2022; year_of() cannot yield anything earlier than 1980.
    if (!four_digits || year >= "2023" || year < "1980") {
        out.refusal = kMsgEuroYear;
        return out;
    }
    const FileDef* record_def = find_file_def(defs, "euro");
    if (record_def == nullptr || record_def->file_no < 0) {
        out.rc = kIsamBadNumber;
        return out;
    }
    std::string when;
    // A second run over the same year would divide amounts already in euro by the rate again.
    if (euro_done(isam, defs, year, &when)) {
        out.refusal = format_bounded(120, kMsgEuroDone, year.c_str(), when.c_str());
        return out;
    }
    // Read before this run adds its own record. If 2021 is converted first and 2022 later, the
    // undated amounts change only in the 2021 run.
    const bool first = !any_recorded(isam, *record_def);
    if ((out.rc = isam.isam_begin()) != 0) return out;
    Run run(isam, defs, out);
    int rc = 0;
    // After the first failure rc stays set and every later step is skipped.
    for (const Converted& c : kDated)
        if (rc == 0) rc = run.convert(c, year);
    if (first)
        for (const Converted& c : kUndated)
            if (rc == 0) rc = run.convert(c, year);
    if (rc == 0) rc = run.account_totals();
    if (rc == 0) rc = run.asset_totals();
    if (rc == 0) {
        // Added in the same transaction as the amounts, so a year is marked as done exactly when
        // its conversion is kept.
        RecordBuffer r(find_record("euro"));
        r.set_text("e_year", year);
        r.set_text("e_date", today);
        r.set_text("e_rate", kKunaPerEuroText);
        rc = isam.isam_add(record_def->file_no, r);
    }
    if (rc != 0) {
        isam.isam_rollback();
        out.rc = rc;
        // Nothing was kept, so the result must not list changes or count totals; rc holds the code
        // of the step that failed, not that of the rollback.
        out.changes.clear();
        out.totals = 0;
        return out;
    }
    out.rc = isam.isam_commit();
    if (out.rc != 0) {
        out.changes.clear();
        out.totals = 0;
    }
    return out;
}

// Prints one of three outcomes under the heading: the refusal, the error code, or the list of
// changes with its counts.
void print_euro_run(const EuroRun& run, const std::string& year, Report& report) {
    report.report_out("PRERACUN GODINE %s IZ KUNA U EURE (tecaj %s)\n\n", year.c_str(), kKunaPerEuroText);
    if (!run.refusal.empty()) {
        report.report_out("%s\n", run.refusal.c_str());
        return;
    }
    if (run.rc != 0) {
        report.report_out("Preracun nije proveden (greska %d): nista nije promijenjeno.\n", run.rc);
        return;
    }
    // Names are cut to 30 characters to hold the columns; the kuna amount shows four decimals
    // because prices may carry more than cents, the euro amount two as rounded.
    for (const EuroChange& c : run.changes)
        report.report_out("%-8s %-30.30s %-12s %18s kn -> %15s EUR\n", c.file.c_str(), c.record.c_str(), c.field.c_str(),
                          fixed_text(c.before, 4).c_str(), fixed_text(c.after, 2).c_str());
    report.report_out("\nPreracunatih iznosa: %zu; ponovno zbrojenih konta i kartica: %d.\n", run.changes.size(), run.totals);
}

}  // namespace knjiga
