#pragma once
// The payment-order template "virn.dsc": a text file laid out as the
// pre-printed form, whose keywords are replaced by the items of the order.
//
//   a word (a run of ASCII letters and digits)
//       TERET1 SVRHA3 KORIST2   the item in exactly n columns (padded with
//                               blanks or cut), n being the word after the
//                               one character that follows the keyword
//       TERET2 TERET3 ZIRO1 SVRHA1 SVRHA2 KORIST1 KORIST3 ZIRO2 DVO RAZNO
//                               the item as typed
//       NOVAC                   the amount as money text ("1.234.567,50")
//       any other word          copied unchanged
//   "$" and a letter            a print attribute (Report::prn_attr)
//   any other byte              copied unchanged
//
// The template is the user's own file: any line or word length and any
// bytes are taken; a width is at most kMaxTemplateWidth columns, and a
// width that is not a number prints nothing.
#include <cstdio>
#include <string>
#include <string_view>

#include "payment/virman.h"

namespace knjiga {

class Report;

inline constexpr const char* kTemplateName = "virn.dsc";
inline constexpr int kMaxTemplateWidth = 255;
inline constexpr const char* kMsgNoTemplate = "Ne mogu otvoriti datoteku virn.dsc !";
inline constexpr const char* kMsgNoWidth = "Nema specifikacije velicine polja za Naziv stavke!";

// Writes the template read from `in` with the order's items to the open
// report. Returns 0, or 1 when the file ended where a width was due (the
// printout stops there; *message, when given, receives kMsgNoWidth).
int print_virman(std::FILE* in, const Virman& order, Report& report, std::string* message = nullptr);

// The shipped example template, laid out for a plain sheet.
std::string_view example_template();

// Writes the example template as `directory`/virn.dsc unless a file of
// that name is there already (an existing file is never touched). Returns
// 0 when it was written, 1 when the file existed, -1 when it could not be
// written (a partial file is removed).
int install_example_template(const std::string& directory);

}  // namespace knjiga
