#pragma once
// The general ledger's work area: the chart of accounts (accounts.h), the
// journal vouchers (vouchers.h) and their renumbering (renumber.h), the
// forms fsklad, fsklad_s, fsklad_c, nalog, nalog_s, nalog_c, and the
// registered functions:
//
//   control  add_fsklad edit_fsklad prev_fsklad next_fsklad delete_fsklad
//            find_fsklad ("^find_fsklad NO_OUTPUT" only selects)
//            clean_accounts adjust_accounts
//            add_nalog edit_nalog prev_nalog next_nalog delete_nalog
//            find_nalog copy_nalog close_nalog
//            renum_nalog (F4 on the voucher form)
//            take_faktur f_super_check (invoice_posting.h, control_run.h)
//            take_izvod (F6 on the voucher form: statement_import.h)
//            p_bilanca kontni_plan p_stanje_sk izvrsenje_plana
//            Izvj_Salda_Konti Sint_salda_konti Izvj_Dnevnik Izvj_Kartice
//            prn_nalog (ledger_reports.h; the report window fizvjest)
//            Izvj_Otv_Stavke (open_items.h)
//            Graf_Prih_Rash Graf_Starosti (ledger_charts.h)
//   screen   init_fsklad init_nalog
//   field    copy_full_naziv     entry and exit function of the account
//                                pick list's account column
//            get_last_nalog      entry function of n_nalog (F5 too)
//            attach_n_fsklad     exit function of t_konto
//            attach_n_kupdob_cd  entry and exit function of t_kupdob_cd
//            copy_nalog_opis     entry function of t_opis
//
// The destination window of its reports, getdsc_n, is the frame's.
//
// The module owns the fsklad buffers and browse key (key 1, the first
// account by number, at start) and the nalog buffers and browse key (key
// 1, the last voucher, at start). Other areas reach the accounts through
// the AccountLookup that accounts() implements, and the voucher entry of
// an invoice through vouchers().
#include <span>
#include <string>
#include <vector>

#include "app/context.h"
#include "app/work_area.h"
#include "ledger/accounts.h"
#include "ledger/control_run.h"
#include "ledger/invoice_posting.h"
#include "ledger/ledger_reports.h"
#include "ledger/ledger_charts.h"
#include "ledger/open_items.h"
#include "ledger/renumber.h"
#include "ledger/statement_import.h"
#include "ledger/vouchers.h"

namespace knjiga {

class LedgerArea : public WorkArea {
public:
    explicit LedgerArea(AppContext& ctx);

    std::string name() const override { return "ledger"; }
    void register_functions(FunctionRegistry& registry) override;
    std::span<const EmbeddedText> forms() const override;
    void on_files_opened() override;
    // The chart of accounts as the others' AccountLookup; the posting of a
    // document as their LedgerPosting.
    void offer_lookups(Lookups& lookups) override;

    Accounts& accounts() { return accounts_; }
    Vouchers& vouchers() { return vouchers_; }
    Renumbering& renumbering() { return renumbering_; }
    LedgerReports& reports() { return reports_; }
    ControlRun& control_run() { return control_; }
    InvoicePosting& invoice_posting() { return posting_; }
    StatementImport& statement_import() { return statement_; }
    OpenItems& open_items() { return open_items_; }
    LedgerCharts& charts() { return charts_; }

private:
    AppContext& ctx_;
    std::vector<EmbeddedText> forms_;
    Accounts accounts_;
    Vouchers vouchers_;
    Renumbering renumbering_;
    LedgerReports reports_;
    ControlRun control_;
    InvoicePosting posting_;
    StatementImport statement_;
    OpenItems open_items_;
    LedgerCharts charts_;
};

}  // namespace knjiga
