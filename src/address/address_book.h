#pragma once
// The address book: one card per business partner (customer or supplier)
// in the data file fkupdob (record kupdob, 401 bytes), kept on the form
// "kupdob" ("POSLOVNI ADRESAR") with the register pattern (app/register.h).
//
// Keys of fkupdob: 1 code (unique), 2 name, 3 contact surname, 4 city + name.
// Codes are six digits with leading zeros ("%06ld").
//
// Other areas reach it as their PartnerLookup (app/lookups.h), to copy a
// partner into their own fields:
//   lookup_partner       the look-up of an empty company-name field (the
//                        invoice's f_firma, the interest calculation's
//                        ka_firma, the payment order's v_korist1)
//   check_partner_code   the journal voucher's partner code
// Both leave the chosen card in main().
#include <string>
#include <string_view>

#include "app/lookups.h"
#include "app/register.h"

namespace knjiga {

struct AppContext;

// The invoice header: f_firma, f_adr1, f_adr2, f_ziro, and the name also
// under dob_pot (the partner filter of the stock report menu).
PartnerFields invoice_partner_fields();

class AddressBook : public Register, public PartnerLookup {
public:
    // Messages of the address book.
    static constexpr const char* kMsgWrecord = "GRESKA sm_wrecord";
    static constexpr const char* kMsgDuplicateAdd = "Ponavljanje kupcadobavljaca";
    static constexpr const char* kMsgDuplicateEdit = "Ponavljanje kupca/dobavljaca";
    static constexpr const char* kMsgSaveError = "GRESKA - DODAVANJE GLAVNOM FILEU %d";
    static constexpr const char* kMsgPosition = "GRESKA - pozicioniranje %d";
    static constexpr const char* kMsgDeleteError = "GRESKA - BRISANJE ZAPISA %d";
    static constexpr const char* kMsgDeleteQuery = "Da li zaista zelite izbrisati kupca/dobavljaca (da/ne)?";
    // The question instead when records of other areas name the partner:
    // their total, then each kind with its count ("racuni 2, knjizenja 5");
    // it fits the status line for counts of up to six digits.
    static constexpr const char* kMsgDeleteNamed = "Partnera navodi %ld zapisa: %s. Brisati (da/ne)?";
    static constexpr const char* kMsgNotFound = "Ne mogu naci kupca/dobavljaca %d";
    // The next code would need seven digits.
    static constexpr const char* kMsgNoFreeCode = "Nema slobodne sifre: zadnja sifra je 999999.";

    static constexpr int kCodeDigits = 6;

    explicit AddressBook(AppContext& ctx);

    // The next free code into k_kupdob_cd: the last code + 1, "000001" for
    // an empty file. As the entry function of the field (force false) it
    // does nothing when the field holds text; F5 during add or edit (force
    // true) always assigns. Past "999999" a message is shown and the field
    // is left alone. Returns 0.
    int update_kupdob_cd(const std::string& field_text, bool force);

    // The look-up of another form's company-name field (a field function:
    // flags as the screen layer passes them). Nothing during whole-form
    // validation; main is cleared; a name field that holds text is kept as
    // typed. An empty one opens the search in selecting mode: a chosen
    // card fills the four fields (and name_copy); when the user gives up
    // the form stays as it was. Returns 0.
    int lookup_partner(const PartnerFields& fields, int flags) override;

    // The partner code of a journal voucher line. The card with that code
    // is read into main: found, 0. Not on file: the search in selecting
    // mode opens; a chosen card's code replaces *code (0), giving up empties
    // it (-1). Any other ISAM code is returned as it is (*code untouched).
    int check_partner_code(std::string* code) override;
    // The search in selecting mode; a chosen card is copied into *card.
    int choose_partner(RecordBuffer* card) override;
    // The card with that code into *card (and main); the ISAM code.
    int partner_by_code(std::string_view code, RecordBuffer* card) override;
    // A copy of main.
    bool shown_partner(RecordBuffer* card) override {
        if (card == nullptr) return false;
        card->copy_from(main());
        return true;
    }

    // Reads the card with that code (key 1) into main; the ISAM code.
    int read_by_code(const std::string& code);

protected:
    // kMsgDeleteQuery, or kMsgDeleteNamed when any area's records name the
    // card shown (Lookups::partner_uses).
    std::string delete_question() override;
    void on_input_key(Entry mode, int key) override;
    bool before_save(Entry mode, RecordBuffer& record) override;
};

}  // namespace knjiga
