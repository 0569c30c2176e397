/*
 * Walks the files listed in kPlaces inside one store transaction and replaces old giro numbers by
 * IBANs. convert_file sorts each stored account by its kind, rewrites those that can be converted
 * and collects the listed items in a GiroConversion. The first store error ends the walk and rolls
 * everything back, and its code travels in rc to the caller and to print_giro_conversion, which
 * must look at rc before the lists.
 */
#include "app/giro_conversion.h"

#include "app/account_fields.h"
#include "app/file_walk.h"
#include "app/identifiers.h"
#include "app/record_buffer.h"
#include "app/start_position.h"
#include "text/text.h"
#include "report/report.h"
#include "store/isam.h"
#include "store/isam_codes.h"

namespace knjiga {

namespace {

struct AccountPlace {
    const char* file;
    const char* record;
    const char* field;
    const char* key_fields[2];  // what names the record in the list
};

// A new row is enough to cover another file, provided its field can hold the 21 characters of a
// Croatian IBAN.
constexpr AccountPlace kPlaces[] = {
    {"fkupdob", "kupdob", "k_racun", {"k_kupdob_cd", "k_kupdob"}},
    {"faktur", "faktur", "f_ziro", {"f_tip", "f_br"}},
    {"kamate", "kamate", "ka_ziro", {"ka_br", "ka_firma"}},
};

// Blank key fields are skipped, so a record with only one of them filled gets no stray blank in
// its name.
std::string record_name(const RecordBuffer& r, const AccountPlace& place) {
    std::string name;
    for (const char* f : place.key_fields) {
        const std::string part = trimmed(r.text(f));
        if (part.empty()) continue;
        if (!name.empty()) name += ' ';
        name += part;
    }
    return name;
}

// One file's accounts; 0 or the store's code.
int convert_file(Isam& isam, const FileDef& def, const AccountPlace& place, GiroConversion& run) {
    RecordBuffer r(find_record(place.record));
    return each_stored(isam, def, r, [&](RecordBuffer& rec) {
        const std::string stored = rec.text(place.field);
        GiroItem item{place.file, record_name(rec, place), stored, {}};
        switch (account_kind(stored)) {
        // Returning 0 only moves the walk on. Since IBANs are passed over, a repeated run leaves
        // earlier results alone.
        case AccountKind::Empty:
        case AccountKind::Iban:
            return 0;
        case AccountKind::OldGiro: {
            // Both optionals are used untested, so this relies on account_kind answering OldGiro
            // only for text that splits into 7 and 10 digits.
            const auto parts = old_giro_parts(stored);
            item.after = *iban_from_croatian_account(parts->bank_code, parts->account);
            rec.set_text(place.field, item.after);
            // The item is listed only after its rewrite succeeded; a store code returned here
            // stops each_stored and reaches the rollback.
            if (const int w = isam.isam_rewrite(def.file_no, rec); w != 0) return w;
            run.changed.push_back(std::move(item));
            return 0;
        }
        case AccountKind::GiroCheck:
            run.bad_check.push_back(std::move(item));
            return 0;
        default:
            run.unreadable.push_back(std::move(item));
            return 0;
        }
    });
}

// Names are padded and cut to 38 characters to keep the columns aligned; the IBAN is grouped for
// reading here only, not in the record.
void print_items(Report& report, const char* title, const std::vector<GiroItem>& items, bool with_after) {
    report.report_out("%s (%zu)\n", title, items.size());
    for (const GiroItem& it : items) {
        if (with_after)
            report.report_out("  %-8s %-38.38s %-30.30s -> %s\n", it.file.c_str(), it.record.c_str(),
                              it.before.c_str(), iban_grouped(it.after).c_str());
        else
            report.report_out("  %-8s %-38.38s %s\n", it.file.c_str(), it.record.c_str(), it.before.c_str());
    }
    report.report_out("\n");
}

}  // namespace

GiroConversion convert_giro_accounts(Isam& isam, std::vector<FileDef>& defs) {
    GiroConversion run;
    if (const int rc = isam.isam_begin(); rc != 0) {
        run.rc = rc;
        return run;
    }
    for (const AccountPlace& place : kPlaces) {
        const FileDef* def = find_file_def(defs, place.file);
        // A file that is undefined or not open is skipped and does not count as a failure.
        if (def == nullptr || def->file_no < 0) continue;
        if (const int rc = convert_file(isam, *def, place, run); rc != 0) {
            isam.isam_rollback();
            run.rc = rc;
            return run;
        }
    }
    // A failed commit is reported through rc like any other failure.
    run.rc = isam.isam_commit();
    return run;
}

void print_giro_conversion(const GiroConversion& run, Report& report) {
    report.report_out("PRETVORBA ZIRO RACUNA U IBAN\n\n");
    // After a rollback `changed` may still hold items rewritten before the error, so the lists are
    // not printed.
    if (run.rc != 0) {
        report.report_out("Pretvorba nije provedena (greska %d): nista nije promijenjeno.\n", run.rc);
        return;
    }
    print_items(report, "Pretvoreno", run.changed, true);
    print_items(report, "Nije pretvoreno - kontrolni broj banke ili racuna nije ispravan", run.bad_check, false);
    print_items(report, "Nije pretvoreno - nije ziro racun", run.unreadable, false);
}

}  // namespace knjiga
