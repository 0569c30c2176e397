#pragma once
// The run that turns the old giro numbers stored in the books (bank code,
// dash, account: "2360000-1101234567") into IBANs ("HR60 2360 0001 1012
// 3456 7" shown, stored without blanks): the partners' accounts (fkupdob
// k_racun), the documents' (faktur f_ziro) and the interest calculations'
// (kamate ka_ziro).
//
// Every account field of every record is looked at (app/account_fields.h):
//   an old giro number whose bank code and account pass their MOD 11,10
//       check digits    is converted (listed under "changed")
//   one whose parts fail it    is left as it is, listed under "check digit"
//   an IBAN or an empty field  is left alone and not listed
//   anything else               is left as it is, listed under "unreadable"
// All rewrites are one store transaction: a failure rolls back every one
// of them and the result says so (nothing listed as changed is then on
// disk).
#include <string>
#include <vector>

#include "store/filedef.h"

namespace knjiga {

class Isam;
class Report;

struct GiroItem {
    std::string file;    // "fkupdob", "faktur", "kamate"
    std::string record;  // the record's own key as text ("000012 ALFA d.o.o.")
    std::string before;  // the stored account
    std::string after;   // the IBAN (changed items only)
};

struct GiroConversion {
    int rc = 0;  // 0, or the store's code of the failure that undid the run
    std::vector<GiroItem> changed, bad_check, unreadable;
};

// Runs the conversion on the opened files.
GiroConversion convert_giro_accounts(Isam& isam, std::vector<FileDef>& defs);

// The run's list, written to the open report.
void print_giro_conversion(const GiroConversion& run, Report& report);

}  // namespace knjiga
