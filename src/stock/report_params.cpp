/*
 * Reads the filter fields of the report window into one ReportParams and supplies the comparisons
 * that reports apply to dates and names. Names are compared byte by byte after fold_az, a missing
 * character counting as 0, so a shorter name sorts before a longer one that starts with it. The
 * heading opening sends its printer commands in a fixed order.
 */
#include "stock/report_params.h"

#include "app/messages.h"
#include "text/text.h"
#include "report/date_compare.h"
#include "report/report.h"
#include "screen/screen.h"

namespace knjiga {

namespace {

std::string field(Screen& s, const char* name, std::size_t max = std::string::npos) {
    std::string v;
    s.sm_field_get(v, name);
    if (v.size() > max) v.resize(max);
    return v;
}

}  // namespace

ReportParams read_report_params(Screen& s) {
    ReportParams p;
    p.s_date = field(s, "s_date");
    p.artikl_od = field(s, "s_artiklod", kArticleNameChars);
    p.artikl_do = field(s, "s_artikldo", kArticleNameChars);
    p.date_od = trimmed(field(s, "dateod"));
    p.date_do = trimmed(field(s, "datedo"));
    // Trimming comes first, so a date field of blanks also becomes an open end of the range.
    if (p.date_od.empty()) p.date_od = "000000";
    if (p.date_do.empty()) p.date_do = "999999";
    p.dob_pot = field(s, "dob_pot", kPartnerNameChars);
    p.u_tip = field(s, "u_tip", 1);
    p.i_tip = field(s, "i_tip", 1);
    return p;
}

bool date_inside(std::string_view date, const ReportParams& p) {
    if (date.empty()) return true;
    return date_cmp(p.date_od, date) <= 0 && date_cmp(date, p.date_do) <= 0;
}

// With last "AB", the name "ABC" is not beyond, because the comparison stops after two characters,
// while "AC" is. A short last name thus takes in every article that begins with it.
bool name_beyond(std::string_view name, std::string_view last) {
    for (std::size_t i = 0; i < last.size(); ++i) {
        const unsigned char a = i < name.size() ? fold_az(static_cast<unsigned char>(name[i])) : 0;
        const unsigned char b = fold_az(static_cast<unsigned char>(last[i]));
        if (a != b) return a > b;
    }
    return false;
}

// Unlike name_beyond this runs over the longer of the two texts: "AB" is before "ABC", and equal
// names are not before each other.
bool name_before(std::string_view name, std::string_view first) {
    const std::size_t n = name.size() > first.size() ? name.size() : first.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char a = i < name.size() ? fold_az(static_cast<unsigned char>(name[i])) : 0;
        const unsigned char b = i < first.size() ? fold_az(static_cast<unsigned char>(first[i])) : 0;
        if (a != b) return a < b;
    }
    return false;
}

bool begins_with_folded(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (fold_az(static_cast<unsigned char>(text[i])) != fold_az(static_cast<unsigned char>(prefix[i]))) return false;
    return true;
}

bool equal_folded(std::string_view a, std::string_view b) { return a.size() == b.size() && begins_with_folded(a, b); }

// Double width is still on at return, and double strike too when asked for; the caller prints its
// title and then switches them off.
void heading_start(Report& r, const std::string& company, bool strike) {
    if (strike) r.prn_double_strike(1);
    r.prn_bold(1);
    r.print_firm_heading();
    r.report_out("%75s\n\n\n\n\n", company.c_str());
    r.prn_bold(0);
    r.prn_double_width(1);
}

}  // namespace knjiga
