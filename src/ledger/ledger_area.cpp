/*
 * Builds the general ledger's objects and connects them to the rest of the program: the forms, the
 * functions called by name, the look-ups offered to other areas and the first records shown. The
 * registered functions capture this and the look-ups hold pointers to members, so the area must
 * outlive every use of either.
 */
#include "ledger/ledger_area.h"

#include "app/function_registry.h"
#include "app/lookups.h"
#include "screen/screen.h"

namespace knjiga {

extern const EmbeddedText ledger_forms[];
extern const std::size_t ledger_forms_count;

// Several members take a reference to an earlier one: vouchers_ needs accounts_, posting_ and
// statement_ need vouchers_, charts_ needs open_items_. Construction follows the order of
// declaration in the class, so that order has to be kept when members are moved or added.
LedgerArea::LedgerArea(AppContext& ctx)
    : ctx_(ctx), accounts_(ctx), vouchers_(ctx, accounts_), renumbering_(ctx), reports_(ctx), control_(ctx), posting_(ctx, vouchers_),
      statement_(ctx, vouchers_), open_items_(ctx), charts_(ctx, open_items_) {
    // The table is copied into a vector of the area's own; the span that forms() returns points
    // into it and holds only while the vector is unchanged.
    forms_.assign(ledger_forms, ledger_forms + ledger_forms_count);
}

std::span<const EmbeddedText> LedgerArea::forms() const { return forms_; }

void LedgerArea::register_functions(FunctionRegistry& registry) {
    register_commands(registry, accounts_, "fsklad");
    add_commands(registry, accounts_, {{"clean_accounts", &Accounts::clean_accounts},
                                       {"adjust_accounts", &Accounts::adjust_accounts}});
    registry.add_field("copy_full_naziv", [this](int, const std::string&, int occ, int) {
        return accounts_.copy_full_naziv(occ);
    });

    register_commands(registry, vouchers_, "nalog");
    add_commands(registry, vouchers_, {{"copy_nalog", &Vouchers::copy_nalog}, {"close_nalog", &Vouchers::close_nalog}});
    registry.add_control("renum_nalog", [this](const std::string&) {
        renumbering_.renum_nalog();
        // Must follow the renumbering, otherwise the form would go on showing the old number.
        vouchers_.init();  // the voucher shown may carry a new number
        return 0;
    });
    add_commands(registry, statement_, {{"take_izvod", &StatementImport::take_izvod}});
    add_commands(registry, posting_, {{"take_faktur", &InvoicePosting::take_faktur}});
    add_commands(registry, control_, {{"f_super_check", &ControlRun::f_super_check}});
    struct ReportItem {
        const char* name;
        int (LedgerReports::*run)();
        // Left out in most rows of the table, which makes it false; only the two partner ledgers
        // set it.
        bool partner_rows = false;
    };
    static constexpr ReportItem kReports[] = {
        {"p_bilanca", &LedgerReports::p_bilanca},
        {"kontni_plan", &LedgerReports::kontni_plan},
        {"p_stanje_sk", &LedgerReports::p_stanje_sk},
        {"izvrsenje_plana", &LedgerReports::izvrsenje_plana},
        {"Izvj_Salda_Konti", &LedgerReports::izvj_salda_konti, true},
        {"Sint_salda_konti", &LedgerReports::sint_salda_konti, true},
        {"Izvj_Dnevnik", &LedgerReports::izvj_dnevnik},
        {"Izvj_Kartice", &LedgerReports::izvj_kartice},
        {"prn_nalog", &LedgerReports::prn_nalog},
    };
    // The closure copies the method pointer and the flag out of the row and keeps no reference to
    // the loop variable.
    for (const ReportItem& r : kReports)
        registry.add_control(r.name, [this, run = r.run, rows = r.partner_rows](const std::string&) {
            if (!rows) return (reports_.*run)();
            // On the screen a partner's row leads to its open items.
            return open_items_.follow_partner_rows([this, run] { return (reports_.*run)(); });
        });
    registry.add_control("Izvj_Otv_Stavke", [this](const std::string&) { return open_items_.izvj_otvorene_stavke(); });
    add_commands(registry, charts_, {{"Graf_Prih_Rash", &LedgerCharts::graf_prih_rash},
                                     {"Graf_Starosti", &LedgerCharts::graf_starosti}});
    registry.add_field("get_last_nalog", [this](int, const std::string& text, int, int) {
        return vouchers_.get_last_nalog(text, false);
    });
    registry.add_field("attach_n_fsklad", [this](int, const std::string&, int occ, int flags) {
        return vouchers_.attach_n_fsklad(occ, flags);
    });
    registry.add_field("attach_n_kupdob_cd", [this](int, const std::string&, int occ, int flags) {
        return vouchers_.attach_n_kupdob_cd(occ, flags);
    });
    registry.add_field("copy_nalog_opis", [this](int, const std::string&, int occ, int) {
        return vouchers_.copy_nalog_opis(occ);
    });
}

void LedgerArea::offer_lookups(Lookups& lookups) {
    lookups.account = &accounts_;
    lookups.ledger = &posting_;
    // The partner uses are a list that each call appends to, while the two look-ups above are
    // single pointers that a later assignment replaces. A second call would therefore list the
    // vouchers twice.
    lookups.partner_uses.push_back(&vouchers_);
}

void LedgerArea::on_files_opened() {
    accounts_.position_at_start();
    vouchers_.position_at_start();
}

}  // namespace knjiga
