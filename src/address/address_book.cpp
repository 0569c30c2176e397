/*
 * Keeps the partner cards on top of the generic Register, which is steered by the definition built
 * in kupdob_def and by the hooks overridden here. Look-ups for other areas go through read_by_code
 * or the selecting search, and both leave their card in main(), the buffer shared by the whole
 * class. A caller that needs the card beyond the next look-up must therefore take a copy.
 */
#include "address/address_book.h"

#include "app/context.h"
#include "app/messages.h"
#include "text/text.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam_codes.h"

namespace knjiga {

namespace {

constexpr const char* kCodeField = "k_kupdob_cd";

RegisterDef kupdob_def() {
    RegisterDef s;
    s.file_pos = kFkupdob;
    s.record_name = "kupdob";
    s.criteria_form = "fkupdobs";
    s.list_form = "fkupdobc";
    s.criteria = {
        {"kk_kupdob", "k_kupdob", 0},
        {"kk_kupdob_cd", "k_kupdob_cd", AddressBook::kCodeDigits},
        {"kk_prezime", "k_prezime", 0},
        {"kk_adr2", "k_adr2", 0},
    };
    s.columns = {
        {"kk_kupdob_a", "k_kupdob"},
        {"kk_kupdob_cd_a", "k_kupdob_cd"},
        {"kk_prezime_a", "k_prezime"},
        {"kk_adr2_a", "k_adr2"},
    };
    // The list column and the record field named here are the same pair as in the columns above; a
    // change to one needs the other changed too.
    s.choice_column = "kk_kupdob_cd_a";
    s.choice_field = kCodeField;
    s.msg_wrecord = AddressBook::kMsgWrecord;
    s.msg_duplicate_add = AddressBook::kMsgDuplicateAdd;
    s.msg_duplicate_edit = AddressBook::kMsgDuplicateEdit;
    s.msg_save_error = AddressBook::kMsgSaveError;
    s.msg_prev_error = AddressBook::kMsgPosition;
    s.msg_next_error = AddressBook::kMsgPosition;
    s.msg_delete_error = AddressBook::kMsgDeleteError;
    s.msg_delete_query = AddressBook::kMsgDeleteQuery;
    s.msg_not_found = AddressBook::kMsgNotFound;
    return s;
}

// A code typed with fewer than six digits means the same code with leading
// zeros; anything else is returned as it is.
std::string six_digits(const std::string& typed) {
    return typed_digits(typed, static_cast<std::size_t>(AddressBook::kCodeDigits)).value_or(typed);
}

}  // namespace

PartnerFields invoice_partner_fields() { return {"f_firma", "f_adr1", "f_adr2", "f_ziro", "dob_pot"}; }

AddressBook::AddressBook(AppContext& ctx) : Register(ctx, kupdob_def()) {}

// Always 0, even when no code is free, so the user is not held in the field and can still type a
// code by hand.
int AddressBook::update_kupdob_cd(const std::string& field_text, bool force) {
    if (!force && !blank(field_text)) return 0;
    std::string code;
    if (next_number(1, kCodeField, kCodeDigits, &code) != 0) {
        ctx_.screen.sm_message(kMsgNoFreeCode);
        return 0;
    }
    ctx_.screen.sm_field_put(kCodeField, code);
    return 0;
}

void AddressBook::on_input_key(Entry, int key) {
    if (key == key::PF5) {
        std::string text;
        // The text is fetched only to fill the parameter; with force set, update_kupdob_cd does
        // not look at it.
        ctx_.screen.sm_field_get(text, kCodeField);
        update_kupdob_cd(text, true);
    }
}

// Pads the code in the record and on the screen together, so that the form shows what is saved.
// Without it "42" and "000042" would be stored as two different codes for one partner. It never
// stops the save.
bool AddressBook::before_save(Entry, RecordBuffer& record) {
    const std::string typed = record.text(kCodeField);
    const std::string code = six_digits(typed);
    if (code != typed) {
        record.set_text(kCodeField, code);
        ctx_.screen.sm_field_put(kCodeField, code);
    }
    return true;
}

int AddressBook::read_by_code(const std::string& code) {
    // The key value goes into a buffer of its own with main's layout, so main is not altered just
    // to build the search.
    RecordBuffer value(&main().desc());
    value.set_text(kCodeField, code);
    return read_equal(1, value);
}

int AddressBook::lookup_partner(const PartnerFields& fields, int flags) {
    // This test comes before main is cleared, so validating the whole form does not lose the card
    // a previous look-up left there.
    if ((flags & 0x80) == 0 && (flags & kReasonMask) == kReasonForm) return 0;
    Screen& s = ctx_.screen;
    main().clear();
    std::string name;
    s.sm_field_get(name, fields.name);
    if (!blank(name)) return 0;
    if (find(kNoOutput) != 0) {
        // After a search that was given up, main carries an empty name, so code reading it
        // afterwards finds no partner name.
        main().set_text("k_kupdob", "");
        return 0;
    }
    const RecordBuffer& card = main();
    s.sm_field_put(fields.name, card.text("k_kupdob"));
    s.sm_field_put(fields.address1, card.text("k_adr1"));
    s.sm_field_put(fields.address2, card.text("k_adr2"));
    s.sm_field_put(fields.giro, card.text("k_racun"));
    if (!fields.name_copy.empty()) s.sm_field_put(fields.name_copy, card.text("k_kupdob"));
    return 0;
}

int AddressBook::check_partner_code(std::string* code) {
    const int rc = read_by_code(*code);
    if (rc == kIsamOk) return 0;
    // Only kIsamEnd, the code not being on file, leads to the search; other codes go back to the
    // caller without opening a window.
    if (rc != kIsamEnd) return rc;
    if (find(kNoOutput) == 0) {
        *code = main().text(kCodeField);
        return 0;
    }
    code->clear();
    return -1;
}

int AddressBook::choose_partner(RecordBuffer* card) {
    if (find(kNoOutput) != 0) return -1;
    if (card != nullptr) card->copy_from(main());
    return 0;
}

int AddressBook::partner_by_code(std::string_view code, RecordBuffer* card) {
    const int rc = read_by_code(std::string(code));
    // *card is written only when the card was found, so the caller's buffer keeps its content on
    // every other code.
    if (rc == kIsamOk && card != nullptr) card->copy_from(main());
    return rc;
}

std::string AddressBook::delete_question() {
    long total = 0;
    std::string kinds;
    for (PartnerUses* uses : ctx_.lookups.partner_uses) {
        // A null entry counts as 0 and is skipped by the next test, so uses is never dereferenced
        // below when it is null.
        const long n = uses != nullptr ? uses->partner_uses(main()) : 0;
        if (n <= 0) continue;
        total += n;
        if (!kinds.empty()) kinds += ", ";
        kinds += std::string(uses->partner_uses_label()) + " " + std::to_string(n);
    }
    if (total == 0) return kMsgDeleteQuery;
    // With counts 2 and 5 the total is 7 and kinds holds both labels with their numbers;
    // kMessageMax bounds the finished text.
    return format_bounded(kMessageMax, kMsgDeleteNamed, total, kinds.c_str());
}

}  // namespace knjiga
