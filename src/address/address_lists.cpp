/*
 * Prints the three partner lists through one routine, print_list, which takes its key, compared
 * field, titles and row layout from the table kLists. It reads the bounds from the current form,
 * finds the first card along the key, prints the heading and then one row per card until the upper
 * bound, the end of the key or an abort. The report is opened before the search, so an
 * unsuccessful search has to close it again.
 */
#include "address/address_lists.h"

#include <cstring>
#include <vector>

#include "app/config.h"
#include "app/context.h"
#include "app/messages.h"
#include "app/register.h"
#include "text/text.h"
#include "report/report.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/isam_codes.h"
#include "store/key_value.h"
#include "store/records.h"

namespace knjiga {

AddressLists::AddressLists(AppContext& ctx) : ctx_(ctx) {}

bool AddressLists::beyond(const std::string& field, const std::string& to) {
    for (std::size_t i = 0; i < to.size(); ++i) {
        // A field shorter than To counts as padded with zero bytes, so "ZA" is not beyond "ZAG".
        // "Zagreb" is not beyond it either, since only three letters are compared, while "ZB" is,
        // because B is above A.
        const unsigned char a = i < field.size() ? fold_az(static_cast<unsigned char>(field[i])) : 0;
        const unsigned char b = fold_az(static_cast<unsigned char>(to[i]));
        if (a != b) return a > b;
    }
    return false;
}

int AddressLists::k_abcnaziv() { return print_list(Kind::Name); }
int AddressLists::k_abcprezime() { return print_list(Kind::Surname); }
int AddressLists::k_abcgrad() { return print_list(Kind::City); }

namespace {

// The rows of the three lists, one card each.
void name_row(Report& r, int bar, const RecordBuffer& card) {
    const std::string address = card.text("k_adr1") + " " + card.text("k_adr2");
    // Each %-N.Ns both pads and cuts, so a row is 79 characters whatever the card holds:
    // 1+21+1+25+1+14+1+14+1. The heading in kLists has the same column widths and must change with
    // it.
    r.report_out("%c %-20.20s%c %-24.24s%c %-13.13s%c %-13.13s%c\n", bar, card.text("k_kupdob").c_str(), bar,
                 address.c_str(), bar, card.text("k_tel", 1).c_str(), bar, card.text("k_fax").c_str(), bar);
}

void surname_row(Report& r, int bar, const RecordBuffer& card) {
    const std::string person = card.text("k_prezime") + " " + card.text("k_ime");
    r.report_out("%c %-24.24s%c %-24.24s%c %-24.24s%c\n", bar, person.c_str(), bar, card.text("k_kupdob").c_str(),
                 bar, card.text("k_tel", 1).c_str(), bar);
}

void city_row(Report& r, int bar, const RecordBuffer& card) {
    // There is no blank after the bars here, unlike the other two rows; 1+30+1+20+1+16+1+8+1 again
    // makes 79.
    r.report_out("%c%-30.30s%c%-20.20s%c%-16.16s%c%-8.8s%c\n", bar, card.text("k_kupdob").c_str(), bar,
                 card.text("k_adr1").c_str(), bar, card.text("k_racun").c_str(), bar, card.text("k_tel", 1).c_str(),
                 bar);
}

// What the three lists differ in. The city list is the set of cards whose
// key 4 begins with the typed city; the others run from the typed value to
// the "to" value along their key.
struct ListDef {
    int key;            // of fkupdob
    const char* field;  // the key's field, compared with the bounds
    bool city;
    const char* title;
    const char* heading;
    void (*row)(Report&, int, const RecordBuffer&);
};

// The rows stand in the order of enum Kind, whose value is the index used by print_list; a new
// kind needs its row at the same place.
constexpr ListDef kLists[] = {
    {2, "k_kupdob", false, "       LISTA PO NAZIVU PODUZECA\n",
     "| Naziv poduzeca      | Adresa                  | Telefon      | Telefax      |", name_row},
    {3, "k_prezime", false, "         LISTA PO PREZIMENU\n",
     "| Prezime i ime           | Naziv poduzeca          | Telefon                 |", surname_row},
    {4, "k_adr2", true, "             LISTA ZA GRAD:\n",
     "| Naziv poduzeca               | Adresa             | Ziro racun     | Telefon|", city_row},
};

}  // namespace

int AddressLists::print_list(Kind kind) {
    Screen& s = ctx_.screen;
    Isam& isam = ctx_.isam;
    Report& r = ctx_.report;
    const ListDef& list = kLists[static_cast<int>(kind)];

    if (!open_report(r, s)) return 0;

    RecordBuffer card(find_record("kupdob"));
    card.clear();
    std::string from, to, date;
    s.sm_field_get(from, "s_artiklod");
    s.sm_field_get(to, "s_artikldo");
    s.sm_field_get(date, "p_sys_date");

    const FileDef& def = ctx_.file_defs[kFkupdob];
    // A negative file number leaves key at -1 and rc at kIsamBadNumber, so no search is tried and
    // the report is closed below.
    const int key = def.file_no >= 0 ? def.file_no + list.key : -1;
    // The buffer was cleared first, so the search value consists of the From text alone, with no
    // remains in the key's other fields.
    card.set_text(list.field, from);

    int rc = kIsamBadNumber;
    if (key >= 0) {
        if (list.city) {
            // The first bytes of key 4 are the city, as the key stores it.
            const int n = static_cast<int>(card.text(list.field).size());
            // The length is measured on the text as the record holds it. "SPLIT" gives n = 5, so a
            // city "SPLIT 2" belongs to the set as well.
            rc = isam.isam_find_ge_prefix(key, card.data(), card, n);
        } else {
            rc = isam.isam_find_ge(key, card.data(), card);
        }
    }
    // With no card to start from, the list ends before its title and total are printed.
    if (rc != kIsamOk) {
        r.report_close();
        return 0;
    }

    const int bar = r.frame_bar();
    r.prn_double_strike(1);
    r.prn_bold(1);
    r.print_firm_heading();
    r.report_out("%70s\n\n\n\n", ctx_.config.c_naziv().c_str());
    r.prn_bold(0);
    r.prn_double_width(1);
    r.report_write(list.title);
    r.prn_double_width(0);
    if (list.city) {
        r.report_out("                              %-20.20s\n", from.c_str());
    } else {
        r.report_out("     Od: %-20.20s\n", from.c_str());
        r.report_out("     Do: %-20.20s\n", to.c_str());
    }
    r.report_out("     Datum: %-6.6s\n\n", date.c_str());
    r.print_table_heading(80, {list.heading});
    r.prn_double_strike(0);

    int count = 0;
    for (;;) {
        // Tested before the row is printed, and for the first card too: if that one is already
        // above To, the list has its heading and a total of 0. The city list obeys To in the same
        // way.
        if (!to.empty() && beyond(card.text(list.field), to)) break;
        list.row(r, bar, card);
        if (r.report_abort_check(0) == -1) return 0;
        ++count;
        // Each call continues the search that began above: isam_next_in_set stays within the set
        // opened by isam_find_ge_prefix, while isam_next runs on along the key. The two pairs must
        // not be mixed.
        rc = list.city ? isam.isam_next_in_set(key, card) : isam.isam_next(key, card);
        // Any code other than kIsamOk ends the loop, and the total then counts the rows printed so
        // far.
        if (rc != kIsamOk) break;
    }

    r.prn_double_strike(1);
    r.report_out("\n     Ukupno izlistanih: %d\n", count);
    r.prn_double_strike(0);
    r.report_close();
    return 0;
}

}  // namespace knjiga
