/*
 * Each window follows one path: read the stored data, open the window, fill the form, run input
 * until the typed values pass a check or the user leaves, then write the record and close. The
 * partner, article and document windows first make sure that the record shown on the form below is
 * stored, because their data hangs on its key. Input goes through run_input, which takes the
 * window's own check as a lambda. After the form is copied back into the record, the key fields
 * are set again from the stored card, so the form can't move the data to another key. The tariff
 * window differs in that it replaces a whole table in one transaction.
 */
#include "eracun/data_windows.h"

#include <cstdio>

#include "app/context.h"
#include "app/identifiers.h"
#include "app/record_form.h"
#include "text/text.h"
#include "eracun/code_lists.h"
#include "eracun/outgoing.h"
#include "eracun/store_reads.h"
#include "screen/keys.h"
#include "screen/keyset.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/isam_codes.h"
#include "store/key_value.h"

namespace knjiga {

namespace {

constexpr int kWindowLine = 4, kWindowCol = 4;
// Bounds both the rows read from the file and the rows the check walks through, so the two must
// stay equal to each other.
constexpr int kTariffRows = 50;
constexpr std::size_t kKpdRows = 200;

}  // namespace

// Small letters and blanks fail, so callers trim first. "DE123" passes on its shape alone, while
// an id starting with HR must also carry a valid OIB after the two letters.
bool vat_id_valid(std::string_view id) {
    if (id.size() < 4 || id.size() > 14) return false;
    for (std::size_t i = 0; i < 2; ++i)
        if (id[i] < 'A' || id[i] > 'Z') return false;
    for (std::size_t i = 2; i < id.size(); ++i) {
        const char c = id[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    if (id.substr(0, 2) == "HR") return oib_valid(id.substr(2));
    return true;
}

DataWindows::DataWindows(AppContext& ctx) : ctx_(ctx), data_(ctx.isam, ctx.file_defs) {}

// The format must hold exactly one %s here, and one %d in the overload for numbers. Text beyond
// 255 characters is cut.
void DataWindows::message(const char* format, const std::string& arg) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, arg.c_str());
    ctx_.screen.sm_message(buf);
}

void DataWindows::message(const char* format, int arg) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, arg);
    ctx_.screen.sm_message(buf);
}

// Success is silent; any other code is shown to the user with its number.
bool DataWindows::saved(int rc) {
    if (rc == kIsamOk) return true;
    message(kMsgSaveFailed, rc);
    return false;
}

// The check puts up its own message and moves the cursor, so a failed one just returns to input
// with the typed values still in place. Keys other than End, F2 and Esc are ignored. Both ways out
// pass the line that loads the normal keyset again.
template <class Check, class F2>
bool DataWindows::run_input(Check check, F2 on_f2) {
    Screen& s = ctx_.screen;
    s.load_keyset(keyset_entry());
    bool save = false;
    for (;;) {
        const int key = s.sm_form_input();
        if (key == key::XMIT) {
            if (check()) {
                save = true;
                break;
            }
            continue;
        }
        if (key == key::PF2) {
            // F2 isn't tied to a field here: the handler runs wherever the cursor stands.
            on_f2();
            continue;
        }
        if (key == key::EXIT) break;
    }
    s.load_keyset(keyset_normal());
    return save;
}

// An empty field passes unless `required` is set. On failure the cursor goes to the field, so the
// caller has nothing to add and simply returns false.
bool DataWindows::check_oib_field(const std::string& field, const char* message_text, bool required) {
    Screen& s = ctx_.screen;
    std::string v;
    s.sm_field_get(v, field);
    v = trimmed(v);
    if (v.empty() && !required) return true;
    if (oib_valid(v)) return true;
    s.sm_message(message_text);
    s.sm_field_goto(field);
    return false;
}

int DataWindows::firm_window() {
    Screen& s = ctx_.screen;
    RecordBuffer rec = EInvoiceData::record(kEfirma);
    // The result isn't looked at: the window opens whether or not a firm was read, so the first
    // entry of the firm's data goes the same way as a later change.
    data_.firm(&rec);
    if (s.sm_window_open("efirma", kWindowLine, kWindowCol) != 0) return 0;
    record_to_form(s, rec);
    // The defaults go on the form after record_to_form, which would otherwise write over them.
    // They reach the record only when the user saves.
    if (rec.text("ef_drzava").empty()) s.sm_field_put("ef_drzava", "HR");
    if (rec.text("ef_pdv_st").empty()) s.sm_field_put("ef_pdv_st", "D");
    // The first check that fails ends the round, so the user sees one message at a time. An empty
    // OIB, IBAN, VAT number, approvals list or country is accepted.
    auto check = [&] {
        if (!check_oib_field("ef_oib", kMsgBadOib, false) || !check_oib_field("ef_oper_oib", kMsgBadOperOib, false))
            return false;
        std::string iban, vat, country;
        s.sm_field_get(iban, "ef_iban");
        s.sm_field_get(vat, "ef_pdv");
        s.sm_field_get(country, "ef_drzava");
        if (!trimmed(iban).empty() && !iban_valid(iban)) {
            s.sm_message(kMsgBadIban);
            s.sm_field_goto("ef_iban");
            return false;
        }
        if (!trimmed(vat).empty() && !vat_id_valid(trimmed(vat))) {
            s.sm_message(kMsgBadVatId);
            s.sm_field_goto("ef_pdv");
            return false;
        }
        std::string approvals;
        s.sm_field_get(approvals, "ef_odobr");
        // A blank between letters fails too: "A B" is refused, "AB" passes.
        for (char c : trimmed(approvals))
            if (c < 'A' || c > 'Z') {
                s.sm_message(kMsgBadTypes);
                s.sm_field_goto("ef_odobr");
                return false;
            }
        if (!trimmed(country).empty() && trimmed(country).size() != 2) {
            s.sm_message(kMsgBadCountry);
            s.sm_field_goto("ef_drzava");
            return false;
        }
        return true;
    };
    if (run_input(check, [] {})) {
        form_to_record(s, rec);
        // The firm's record has the fixed key "1", set after form_to_record so that the form's
        // contents can't replace it.
        rec.set_text("ef_id", "1");
        rec.set_text("ef_iban", iban_compact(rec.text("ef_iban")));
        saved(data_.put(kEfirma, rec));
    }
    s.sm_window_close();
    return 0;
}

int DataWindows::tariff_window() {
    Screen& s = ctx_.screen;
    const int no = ctx_.file_defs[kEtarifa].file_no;
    if (s.sm_window_open("etarifa", 2, 1) != 0) return 0;
    std::vector<RecordBuffer> stored;
    RecordBuffer r = EInvoiceData::record(kEtarifa);
    // Reading ends at the first code other than kIsamOk or at 50 rows. The records are kept whole
    // because saving erases exactly these.
    for (int rc = ctx_.isam.isam_first(no + 1, r); rc == kIsamOk && stored.size() < kTariffRows;
         rc = ctx_.isam.isam_next(no + 1, r))
        stored.push_back(r);
    int row = 1;
    for (const RecordBuffer& t : stored) {
        s.sm_field_put_occ("et_tbr", row, t.text("et_tbr"));
        s.sm_field_put_occ("et_kat", row, t.text("et_kat"));
        s.sm_field_put_occ("et_razlog", row, t.text("et_razlog"));
        s.sm_field_put_occ("et_vatex", row, t.text("et_vatex"));
        ++row;
    }
    // Lives outside the lambda because the save below writes what the last successful check
    // collected.
    std::vector<RecordBuffer> typed;
    auto check = [&] {
        // The check may run several times before it passes; rows from a failed round must not
        // stay.
        typed.clear();
        for (int i = 1; i <= kTariffRows; ++i) {
            std::string tbr, kat, razlog, vatex;
            s.sm_field_get_occ(tbr, "et_tbr", i);
            s.sm_field_get_occ(kat, "et_kat", i);
            s.sm_field_get_occ(razlog, "et_razlog", i);
            s.sm_field_get_occ(vatex, "et_vatex", i);
            // A wholly blank row is passed over, so gaps are allowed, and blanking a row removes
            // its tariff when the table is saved.
            if (blank(tbr) && blank(kat) && blank(razlog) && blank(vatex)) continue;
            kat = trimmed(kat);
            if (!tax_category_known(kat)) {
                message(kMsgBadCategory, i);
                s.sm_field_goto_occ("et_kat", i);
                return false;
            }
            // Either a reason or a VATEX code is enough for E, AE and O; a category such as S
            // passes with both left blank.
            if ((kat == "E" || kat == "AE" || kat == "O") && blank(razlog) && blank(vatex)) {
                message(kMsgNeedReason, i);
                s.sm_field_goto_occ("et_razlog", i);
                return false;
            }
            RecordBuffer t = EInvoiceData::record(kEtarifa);
            // The key is made from the field's numeric value, not from its text, so the comparison
            // below works on keys in one form.
            t.set_text("et_tbr", EInvoiceData::tariff_key(s.sm_field_double("et_tbr", i)));
            // `typed` holds the rows above this one, so of two equal tariffs the lower row gets
            // the message and the cursor.
            for (const RecordBuffer& other : typed)
                if (other.text("et_tbr") == t.text("et_tbr")) {
                    message(kMsgTwiceTariff, i);
                    s.sm_field_goto_occ("et_tbr", i);
                    return false;
                }
            t.set_text("et_kat", kat);
            t.set_text("et_razlog", trimmed(razlog));
            t.set_text("et_vatex", trimmed(vatex));
            typed.push_back(std::move(t));
        }
        return true;
    };
    if (run_input(check, [] {})) {
        // The whole table in one transaction: the stored rows out, the
        // typed ones in.
        int rc = ctx_.isam.isam_begin();
        // `rc` carries through both loops: after the first failure the remaining erases and writes
        // are skipped, and that code is the one reported.
        for (const RecordBuffer& t : stored)
            if (rc == kIsamOk) rc = data_.erase(kEtarifa, t);
        for (const RecordBuffer& t : typed)
            if (rc == kIsamOk) rc = data_.put(kEtarifa, t);
        // The rollback asks first whether a transaction is open, because isam_begin itself may be
        // what failed. A commit that fails leaves its code in `rc` for the message.
        if (rc == kIsamOk) rc = ctx_.isam.isam_commit();
        else if (ctx_.isam.isam_in_transaction()) ctx_.isam.isam_rollback();
        saved(rc);
    }
    s.sm_window_close();
    return 0;
}

// Called before the new window is opened, while the form with the card is still the current one.
// The typed code is put into *card as the search key, and the read then fills the rest. An empty
// code is refused without a read.
bool DataWindows::shown_card(int pos, int key, const char* field, RecordBuffer* card) {
    std::string code;
    ctx_.screen.sm_field_get(code, field);
    card->set_text(field, trimmed(code));
    if (!trimmed(code).empty() && read_by_key(ctx_.isam, ctx_.file_defs, pos, key, *card) == kIsamOk) return true;
    ctx_.screen.sm_message(kMsgSaveFirst);
    return false;
}

int DataWindows::partner_window() {
    Screen& s = ctx_.screen;
    RecordBuffer card(find_record("kupdob"));
    if (!shown_card(kFkupdob, 1, "k_kupdob_cd", &card)) return 0;
    RecordBuffer rec = EInvoiceData::record(kEpartner);
    data_.partner(card.text("k_kupdob_cd"), &rec);
    if (s.sm_window_open("epartner", kWindowLine, kWindowCol) != 0) return 0;
    // Set before the form is filled, because a partner without e-invoice data has no key in `rec`
    // yet.
    rec.set_text("ep_kupdob_cd", card.text("k_kupdob_cd"));
    record_to_form(s, rec);
    s.sm_field_put("ep_naziv", card.text("k_kupdob"));
    if (rec.text("ep_drzava").empty()) s.sm_field_put("ep_drzava", "HR");
    auto check = [&] {
        if (!check_oib_field("ep_oib", kMsgBadOib, false)) return false;
        std::string vat;
        s.sm_field_get(vat, "ep_pdv");
        if (!trimmed(vat).empty() && !vat_id_valid(trimmed(vat))) {
            s.sm_message(kMsgBadVatId);
            s.sm_field_goto("ep_pdv");
            return false;
        }
        return true;
    };
    if (run_input(check, [] {})) {
        form_to_record(s, rec);
        rec.set_text("ep_kupdob_cd", card.text("k_kupdob_cd"));
        // An empty address is filled from the OIB and the scheme set to match; a typed address
        // keeps the scheme as typed. Without an OIB both stay as they are. The test has to follow
        // form_to_record, as it looks at the record and not at the form.
        if (trimmed(rec.text("ep_adresa")).empty() && !rec.text("ep_oib").empty()) {
            rec.set_text("ep_shema", "9934");
            rec.set_text("ep_adresa", rec.text("ep_oib"));
        }
        saved(data_.put(kEpartner, rec));
    }
    s.sm_window_close();
    return 0;
}

// Alternates between two inputs: typing the words, then choosing from the list. Any key but End in
// the list leads back to the words, and Esc there leaves with -1. A window that can't be opened
// gives -1 as well, and *code is written only on a choice.
int DataWindows::kpd_search_window(const std::string& words, std::string* code) {
    Screen& s = ctx_.screen;
    if (s.sm_window_open("ekpd", 1, 1) != 0) return -1;
    s.sm_field_put("kp_rijeci", words);
    int result = -1;
    // Words handed in are searched at once, without waiting for a key.
    bool search_now = !trimmed(words).empty();
    for (;;) {
        if (!search_now) {
            s.load_keyset(keyset_entry());
            s.sm_field_goto("kp_rijeci");
            const int key = s.sm_form_input();
            if (key == key::EXIT) break;
            if (key != key::XMIT) continue;
        }
        // Cleared so that the next round, after no result or no choice, waits for new words.
        search_now = false;
        std::string typed;
        s.sm_field_get(typed, "kp_rijeci");
        const auto found = kpd_search(typed, kKpdRows);
        // The old list is cleared first, or a shorter result would leave rows of the previous
        // search below it.
        s.sm_field_clear("kp_sifra");
        s.sm_field_clear("kp_naziv");
        if (found.empty()) {
            s.sm_message(kMsgKpdNone);
            continue;
        }
        int row = 1;
        for (const KpdEntry* e : found) {
            s.sm_field_put_occ("kp_sifra", row, std::string(e->code));
            s.sm_field_put_occ("kp_naziv", row, std::string(e->name));
            ++row;
        }
        s.load_keyset(keyset_normal());
        s.sm_field_goto_occ("kp_sifra", 1);
        const int key = s.sm_list_select();
        if (key == key::XMIT) {
            const int chosen = s.sm_occ_current();
            // Occurrences count from 1 and the vector from 0: row 3 is found[2]. The test refuses
            // a row beyond the results.
            if (chosen >= 1 && chosen <= static_cast<int>(found.size())) {
                *code = std::string(found[static_cast<std::size_t>(chosen - 1)]->code);
                result = 0;
                break;
            }
        }
    }
    s.sm_window_close();
    // article_window's input loop is still running underneath and goes on with the entry keyset,
    // whichever one was loaded here last.
    s.load_keyset(keyset_entry());
    return result;
}

int DataWindows::article_window() {
    Screen& s = ctx_.screen;
    RecordBuffer card(find_record("sklad"));
    if (!shown_card(kSklad, 2, "s_artikl_cdl", &card)) return 0;
    RecordBuffer rec = EInvoiceData::record(kEartikl);
    data_.article(card.text("s_artikl_cdl"), &rec);
    if (s.sm_window_open("eartikl", kWindowLine, kWindowCol) != 0) return 0;
    rec.set_text("ea_artikl_cdl", card.text("s_artikl_cdl"));
    record_to_form(s, rec);
    s.sm_field_put("ea_naziv", card.text("s_artikl"));
    // Suggests a unit from the card's old one, "kom" giving H87, but leaves a stored unit alone.
    if (rec.text("ea_jed").empty()) s.sm_field_put("ea_jed", unit_code_for(card.text("s_jm")));
    // An unknown or empty code clears the name, so no name of an earlier code stays beside it.
    auto show_name = [&] {
        std::string kpd;
        s.sm_field_get(kpd, "ea_kpd");
        const KpdEntry* e = kpd_find(trimmed(kpd));
        s.sm_field_put("ea_kpd_naziv", e ? std::string(e->name) : std::string());
    };
    show_name();
    auto search = [&] {
        std::string typed;
        s.sm_field_get(typed, "ea_kpd");
        std::string chosen;
        // A typed code is no word of a name: the search starts empty then.
        if (kpd_search_window(kpd_code_shape(trimmed(typed)) ? std::string() : trimmed(typed), &chosen) == 0)
            s.sm_field_put("ea_kpd", chosen);
        show_name();
        s.sm_field_goto("ea_kpd");
    };
    auto check = [&] {
        std::string kpd, unit;
        s.sm_field_get(kpd, "ea_kpd");
        s.sm_field_get(unit, "ea_jed");
        kpd = trimmed(kpd);
        unit = trimmed(unit);
        if (!kpd.empty() && kpd_find(kpd) == nullptr) {
            message(kMsgNoKpd, kpd);
            // The search opens directly on an unknown code. The check still returns false after a
            // choice, so the user sees the new code and its name and presses End again.
            search();
            return false;
        }
        show_name();
        if (!unit.empty() && !unit_code_known(unit)) {
            message(kMsgBadUnit, unit);
            s.sm_field_goto("ea_jed");
            return false;
        }
        return true;
    };
    if (run_input(check, search)) {
        form_to_record(s, rec);
        rec.set_text("ea_artikl_cdl", card.text("s_artikl_cdl"));
        // Stored without blanks because kpd_find compares the code exactly.
        rec.set_text("ea_kpd", trimmed(rec.text("ea_kpd")));
        saved(data_.put(kEartikl, rec));
    }
    s.sm_window_close();
    return 0;
}

int DataWindows::document_window() {
    Screen& s = ctx_.screen;
    std::string type, number;
    s.sm_field_get(type, "f_tip");
    s.sm_field_get(number, "f_br");
    RecordBuffer header(find_record("faktur"));
    header.set_text("f_tip", trimmed(type));
    // The number goes through stored_number before it serves as a key; the form's text may be
    // written differently.
    header.set_text("f_br", stored_number(number));
    if (trimmed(type).empty() || stored_number(number).empty() ||
        read_by_key(ctx_.isam, ctx_.file_defs, kFaktur, 3, header) != kIsamOk) {
        s.sm_message(kMsgSaveFirst);
        return 0;
    }
    RecordBuffer rec = EInvoiceData::record(kEdokum);
    data_.document(header.text("f_tip"), header.text("f_br"), &rec);
    if (s.sm_window_open("edokum", kWindowLine, kWindowCol) != 0) return 0;
    rec.set_text("ed_tip", header.text("f_tip"));
    rec.set_text("ed_br", header.text("f_br"));
    record_to_form(s, rec);
    auto check = [&] {
        std::string t;
        s.sm_field_get(t, "ed_vrijeme");
        t = trimmed(t);
        // The length is tested first, so the indexing stays within the text. With digits assured,
        // comparing as text equals comparing as numbers: "23:59:59" passes, "24:00:00" fails at
        // "24" < "24".
        const bool time_ok = t.empty() || (t.size() == 8 && t[2] == ':' && t[5] == ':' &&
                                           std::isdigit(static_cast<unsigned char>(t[0])) &&
                                           std::isdigit(static_cast<unsigned char>(t[1])) &&
                                           std::isdigit(static_cast<unsigned char>(t[3])) &&
                                           std::isdigit(static_cast<unsigned char>(t[4])) &&
                                           std::isdigit(static_cast<unsigned char>(t[6])) &&
                                           std::isdigit(static_cast<unsigned char>(t[7])) && t.substr(0, 2) < "24" &&
                                           t.substr(3, 2) < "60" && t.substr(6, 2) < "60");
        if (!time_ok) {
            s.sm_message(kMsgBadTime);
            s.sm_field_goto("ed_vrijeme");
            return false;
        }
        return check_oib_field("ed_oper_oib", kMsgBadOperOib, false);
    };
    if (run_input(check, [] {})) {
        // Copied before form_to_record and put back after it, so saving this window leaves both
        // values as they were read.
        const std::string oib = rec.text("ed_oib"), broj = rec.text("ed_broj");
        form_to_record(s, rec);
        rec.set_text("ed_tip", header.text("f_tip"));
        rec.set_text("ed_br", header.text("f_br"));
        rec.set_text("ed_oib", oib);
        rec.set_text("ed_broj", broj);
        saved(data_.put(kEdokum, rec));
    }
    s.sm_window_close();
    return 0;
}

}  // namespace knjiga
