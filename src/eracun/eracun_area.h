#pragma once
// The e-invoices' work area: the windows of the e-invoice data
// (data_windows.h) and the e-invoice commands of the document form:
//
//   control  eracun_firma eracun_tarife    F4 / F5 on the settings window
//            eracun_partner                F4 on the partner form
//            eracun_artikl                 F4 on the article form
//            eracun_dokument               F4 on the document form
//            eracun_izlaz                  F6 on the document form: the
//                                          document shown as an e-invoice
//                                          into eracun/izlaz/
//            eracun_ulaz                   F7 on the document form: the
//                                          received e-invoices of
//                                          eracun/ulaz/ as new documents
#include <memory>
#include <span>
#include <string>

#include "app/context.h"
#include "app/lookups.h"
#include "app/work_area.h"
#include "eracun/data_windows.h"

namespace knjiga {

struct IncomingPlan;

class EracunArea : public WorkArea, public EInvoiceTotals {
public:
    static constexpr const char* kMsgWritten = "eRacun napisan: ";
    static constexpr const char* kMsgMissing = "eRacun nije napisan; nedostaje (razmaknica za sljedece):";
    static constexpr const char* kMsgNotWritten = "eRacun nije napisan:";
    static constexpr const char* kMsgNoneWaiting = "Nema primljenih eRacuna u eracun/ulaz.";
    static constexpr const char* kMsgDifference = "Razlika: ";
    static constexpr const char* kMsgNewPartner = "Nova kartica partnera: ";
    static constexpr const char* kMsgNewArticle = "Nova kartica artikla: ";
    static constexpr const char* kAskNewArticle = "Artikl ";
    static constexpr const char* kAskNewArticleEnd = " nema kartice: nova kartica (da) ili postojeca (ne)?";
    static constexpr const char* kMsgCheck = ": provjerite; <End> - spremi, <Esc> - preskoci";
    static constexpr const char* kMsgSkipped = "Nije spremljeno; datoteka ostaje u eracun/ulaz.";

    explicit EracunArea(AppContext& ctx);
    ~EracunArea() override;

    std::string name() const override { return "eracun"; }
    void register_functions(FunctionRegistry& registry) override;
    std::span<const EmbeddedText> forms() const override;
    void offer_lookups(Lookups& lookups) override { lookups.einvoice = this; }

    // EInvoiceTotals: a document is issued once its e-invoice was written
    // (edokum's ed_izdan); the figures are the e-invoice's as written now.
    bool issued_totals(std::string_view type, std::string_view number, double* without_tax, double* tax,
                       double* payable) override;

    DataWindows& windows() { return windows_; }
    // F6 on the document form. Returns 0.
    int write_shown();
    // F7 on the document form. Returns 0.
    int read_received();

private:
    // The planned document on the document form (header, lines, total).
    void show_plan(const IncomingPlan& plan);
    // Each line without an article card: a new card (yes), or one chosen
    // from the article search (no).
    void choose_articles(IncomingPlan& plan);

    AppContext& ctx_;
    DataWindows windows_;
};

}  // namespace knjiga
