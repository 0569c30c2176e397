#pragma once
// The address book on a fresh set of data files in a temporary directory,
// with the screen layer on an in-memory terminal: keys in, screen and data
// files out. The terminal keeps the screen shown at every key read, so a
// test can ask which message or question was waiting.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "address/address_area.h"
#include "common/area_fixture.h"
#include "common/directory_report_host.h"

namespace knjiga::test {

// One card of the fixture.
struct Card {
    std::string code, name, adr1, adr2, ime, prezime, tel, fax, racun;
};

class AddressFixture : public AreaFixture<AddressArea, DirectoryReportHost> {
protected:
    void add_functions() override {
        // The payment orders' blank list row; not this area's function.
        registry.add_control("dsc_adr", [](const std::string&) { return 0; });
    }

    // Adds the cards straight to the file, then positions the module as at
    // start-up.
    void seed(const std::vector<Card>& cards) {
        for (const Card& c : cards) ASSERT_EQ(isam.isam_add(fkupdob().file_no, record(c)), 0) << c.code;
        area->on_files_opened();
    }

    static RecordBuffer record(const Card& c) {
        RecordBuffer r(find_record("kupdob"));
        r.set_text("k_kupdob_cd", c.code);
        r.set_text("k_kupdob", c.name);
        r.set_text("k_adr1", c.adr1);
        r.set_text("k_adr2", c.adr2);
        r.set_text("k_ime", c.ime);
        r.set_text("k_prezime", c.prezime);
        r.set_text("k_tel", c.tel, 1);
        r.set_text("k_fax", c.fax);
        r.set_text("k_racun", c.racun);
        return r;
    }

    FileDef& fkupdob() { return defs[kFkupdob]; }
    int key(int k) { return fkupdob().file_no + k; }

    // Every stored card in code order.
    std::vector<RecordBuffer> cards() { return all_records("kupdob", key(1)); }
    // The stored card with that code, or an empty record.
    RecordBuffer card(const std::string& code) { return first_with(cards(), "kupdob", "k_kupdob_cd", code); }
    // The address book form as the menu opens it (entry function run).
    void open_kupdob() { ASSERT_EQ(screen.sm_form_display("kupdob"), 0); }

    AddressBook& book = area->book();
};

}  // namespace knjiga::test
