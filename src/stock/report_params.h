#pragma once
// What every report of the stock report window (izvjest) shares: its
// parameters, the date and name filters, the opening of a report heading,
// and numbers printed the same under every locale.
//
// Parameters (fields of izvjest, read when a report starts):
//   s_date                 print date, shown as typed
//   s_artiklod, s_artikldo first and last article name; held to the 40
//                          characters of an article name
//   dateod, datedo         date range of lines and documents ("ddmmyy");
//                          empty is "000000" and "999999"
//   dob_pot                partner name (turnover with a supplier or a
//                          customer); held to the 30 characters of a
//                          partner name
//   u_tip, i_tip           the input and the output document type counted
#include <string>
#include <string_view>

#include "app/messages.h"

namespace knjiga {

class Screen;
class Report;

inline constexpr std::size_t kArticleNameChars = 40;
inline constexpr std::size_t kPartnerNameChars = 30;

struct ReportParams {
    std::string s_date;
    std::string artikl_od, artikl_do;
    std::string date_od, date_do;
    std::string dob_pot;
    std::string u_tip, i_tip;
};

// Reads the parameters from the current form (or the named values).
ReportParams read_report_params(Screen& screen);

// A line or document date inside the range, both ends included; an empty
// date counts as inside.
bool date_inside(std::string_view date, const ReportParams& p);

// Byte comparison of `name` with `last` over the length of `last`, letters
// a-z folded to upper case: true when the name is greater (past the last
// article). An empty `last` never stops.
bool name_beyond(std::string_view name, std::string_view last);
// The name is before `first` (folded, whole texts): the article stands in
// front of the first-article filter.
bool name_before(std::string_view name, std::string_view first);
// `text` begins with `prefix`, letters a-z folded.
bool begins_with_folded(std::string_view text, std::string_view prefix);
// Equal texts, letters a-z folded.
bool equal_folded(std::string_view a, std::string_view b);


// The opening of a report heading, up to and including double width on:
// double strike on (when `strike`), bold on, the firm heading, the company
// name with "%75s\n\n\n\n\n", bold off, double width on.
void heading_start(Report& report, const std::string& company, bool strike);

}  // namespace knjiga
