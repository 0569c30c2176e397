#pragma once
// The changeover of books kept in kuna to the euro: every stored amount of
// a chosen year (before 2023) divided by the fixed rate 7.53450 and
// rounded half up to the cent item by item, as the changeover rules
// prescribe:
//   document lines (trans)        t_cijena t_malcij t_zt t_pp, of lines
//                                 dated in the year
//   postings (ftrans)             t_dug t_pot, dated in the year
//   asset movements (otrans)      t_dug t_pot, dated in the year
//   on the first run only, the amounts that carry no date:
//   stock cards (sklad)           s_mcijena s_scijena s_0cijena s_prosjek
//                                 s_pprosjek s_pcijenamx s_pcijenasr
//                                 s_prompg s_promtg
//   accounts (fsklad)             s_dug_plan s_pot_plan s_dug_pg s_pot_pg
// then totals are summed again from their converted items: each A and P
// account's s_dug and s_pot from its postings, each asset card's
// os_uk_dug, os_uk_pot and os_uk_saldo from its movements.
//
// The run is one store transaction, together with its record in the file
// of our own "euro" (the year, the day, the rate): a year recorded there
// is never converted again, and a failure leaves every file as it was.
// Two-digit years are read as the date fields read them (80-99 19yy).
#include <string>
#include <vector>

#include "store/filedef.h"

namespace knjiga {

class Isam;
class Report;

inline constexpr double kKunaPerEuro = 7.53450;
inline constexpr const char* kKunaPerEuroText = "7.53450";

// A kuna amount in euro, rounded half up (away from zero) to the cent.
double kuna_to_euro(double kuna);

struct EuroChange {
    std::string file, record, field;
    double before = 0, after = 0;
};

struct EuroRun {
    int rc = 0;               // 0, or the store's code that undid the run
    std::string refusal;      // why it did not run (nothing changed)
    std::vector<EuroChange> changes;
    int totals = 0;           // accounts and asset cards summed again
};

inline constexpr const char* kMsgEuroYear = "Preracunavaju se godine prije 2023. (u kunama), npr. 2022.";
inline constexpr const char* kMsgEuroDone = "Godina %s je vec preracunata u eure (%s): drugi put se ne preracunava.";

// Converts the year ("2022") on the opened files; `today` ("ddmmyy") is
// recorded with it.
EuroRun convert_to_euro(Isam& isam, std::vector<FileDef>& defs, const std::string& year, const std::string& today);

// Whether the year was converted already, and when ("ddmmyy").
bool euro_done(Isam& isam, std::vector<FileDef>& defs, const std::string& year, std::string* when);

// The run's report: every item changed, before and after.
void print_euro_run(const EuroRun& run, const std::string& year, Report& report);

}  // namespace knjiga
