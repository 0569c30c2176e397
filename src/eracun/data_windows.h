#pragma once
// The windows in which the e-invoice data is typed, each opened by a key
// on the form of the record it belongs to, for the record shown there:
//
//   eracun_firma    F4 on the settings window: the firm (efirma)
//   eracun_tarife   F5 on the settings window: the tax category of each
//                   tariff number (etarifa)
//   eracun_partner  F4 on the partner form (epartner)
//   eracun_artikl   F4 on the article form (eartikl); F2 in its KPD field,
//                   or a KPD code that does not exist, opens the search of
//                   the classification by name (ekpd)
//   eracun_dokument F4 on the document form (edokum)
//
// End checks what was typed (an OIB's MOD 11,10 check digit, an IBAN, a
// KPD code that exists, a known unit code, a tax category with the reason
// an exemption needs) and saves the record in one transaction; Esc leaves
// it as it was. A record that is not stored yet (an empty or unsaved form)
// gets no window: the message says to save it first.
#include <string>
#include <string_view>

#include "app/einvoice_data.h"

namespace knjiga {

struct AppContext;

class DataWindows {
public:
    static constexpr const char* kMsgSaveFirst = "Najprije spremite zapis: eRacun podaci se vezu na spremljeni zapis.";
    static constexpr const char* kMsgBadOib = "OIB nije ispravan (11 znamenki s kontrolnom znamenkom).";
    static constexpr const char* kMsgBadOperOib = "OIB operatera nije ispravan.";
    static constexpr const char* kMsgBadIban = "IBAN nije ispravan.";
    static constexpr const char* kMsgBadVatId = "PDV broj mora biti oznaka drzave i broj (HR i OIB).";
    static constexpr const char* kMsgBadCountry = "Drzava: dva slova (HR).";
    static constexpr const char* kMsgBadTypes = "Tipovi odobrenja: slova tipova dokumenata (A do Z).";
    static constexpr const char* kMsgNoKpd = "KPD sifra %s ne postoji u klasifikaciji KPD 2025.";
    static constexpr const char* kMsgBadUnit = "Jedinica %s nije sifra UN/ECE preporuke 20.";
    static constexpr const char* kMsgBadCategory = "Tarifa %d: kategorija mora biti S, Z, E, AE ili O.";
    static constexpr const char* kMsgNeedReason = "Tarifa %d: kategorije E, AE i O trebaju razlog ili VATEX kod.";
    static constexpr const char* kMsgTwiceTariff = "Tarifa %d je vec upisana u jednom od redaka iznad.";
    static constexpr const char* kMsgBadTime = "Vrijeme izdavanja: HH:MM:SS.";
    static constexpr const char* kMsgKpdNone = "Nijedan naziv u KPD 2025 ne sadrzi te rijeci.";
    static constexpr const char* kMsgSaveFailed = "GRESKA - SPREMANJE eRacun PODATAKA, (%d)";

    explicit DataWindows(AppContext& ctx);

    int firm_window();
    int tariff_window();
    int partner_window();
    int article_window();
    int document_window();
    // The KPD search: the chosen code into *code (0), -1 when left.
    // `words` start the search.
    int kpd_search_window(const std::string& words, std::string* code);

    EInvoiceData& data() { return data_; }

private:
    // Input on the open window until End passes `check` (true: save) or
    // Esc (false). F2 calls `on_f2` when given.
    template <class Check, class F2>
    bool run_input(Check check, F2 on_f2);
    // The stored card whose `field` the form below shows (read by key
    // `key` of file `pos`) into *card; false, with kMsgSaveFirst, when the
    // form shows none that is stored.
    bool shown_card(int pos, int key, const char* field, RecordBuffer* card);
    bool check_oib_field(const std::string& field, const char* message, bool required);
    bool saved(int rc);
    void message(const char* format, const std::string& arg);
    void message(const char* format, int arg);

    AppContext& ctx_;
    EInvoiceData data_;
};

// True when `id` is a VAT number: two capital letters and 2 to 12 letters
// or digits (a Croatian one: HR and a valid OIB).
bool vat_id_valid(std::string_view id);

}  // namespace knjiga
