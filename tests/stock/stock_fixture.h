#pragma once
// The article register on a fresh set of data files in a temporary
// directory, with the screen layer on an in-memory terminal: keys in,
// screen cells and data files out. The terminal keeps the screen shown at
// every key read, so a test can ask which message or question was waiting.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "common/area_fixture.h"
#include "stock/stock_area.h"

namespace knjiga::test {

// One stock card of a test.
struct Article {
    std::string name, code;
    double kol = 0, mcijena = 0, scijena = 0, promtg = 0, prosjek = 0;
    double prompg = 0, pcijenamx = 0, pcijenasr = 0;
};

// One document line of a test.
struct Line {
    std::string artikl, tip, br, firma;
    double kol = 1, cijena = 0;
};

class StockFixture : public AreaFixture<StockArea> {
protected:
    void SetUp() override {
        fix_today();  // 15 March 2026: "150326"
        AreaFixture::SetUp();
    }

    static RecordBuffer record(const Article& a) {
        RecordBuffer r(find_record("sklad"));
        r.set_text("s_artikl", a.name);
        r.set_text("s_artikl_cdl", a.code);
        r.set_text("s_jm", "KOM");
        r.set_number("s_kol", a.kol);
        r.set_number("s_mcijena", a.mcijena);
        r.set_number("s_scijena", a.scijena);
        r.set_number("s_promtg", a.promtg);
        r.set_number("s_prosjek", a.prosjek);
        r.set_number("s_prompg", a.prompg);
        r.set_number("s_pcijenamx", a.pcijenamx);
        r.set_number("s_pcijenasr", a.pcijenasr);
        return r;
    }
    static RecordBuffer record(const Line& l) {
        RecordBuffer r(find_record("trans"));
        r.set_text("t_artikl", l.artikl);
        r.set_text("t_tip", l.tip);
        r.set_text("t_br", l.br);
        r.set_text("t_firma", l.firma);
        r.set_text("t_date", "010326");
        r.set_number("t_kol", l.kol);
        r.set_number("t_cijena", l.cijena);
        return r;
    }

    // Adds the articles straight to the file, then positions the module as
    // at start-up.
    void seed(const std::vector<Article>& list) {
        for (const Article& a : list) ASSERT_EQ(isam.isam_add(sklad_no(), record(a)), 0) << a.name;
        area->on_files_opened();
    }
    void add_lines(const std::vector<Line>& lines) {
        for (const Line& l : lines) ASSERT_EQ(isam.isam_add(defs[kTrans].file_no, record(l)), 0);
    }

    int sklad_no() { return defs[kSklad].file_no; }

    // Gives the stored card of that name a margin and a unit of its own.
    void change_card(const std::string& name, double margin, const std::string& unit) {
        RecordBuffer key(find_record("sklad"));
        key.set_text("s_artikl", name);
        ASSERT_EQ(arts.read_equal(1, key), 0);
        RecordBuffer card = arts.main();
        card.set_number("s_marza", margin);
        card.set_text("s_jm", unit);
        ASSERT_EQ(isam.isam_rewrite(sklad_no(), card), 0);
    }

    // Every stored article in name order.
    std::vector<RecordBuffer> articles() { return all_records("sklad", sklad_no() + 1); }
    // The stored article with that code, or an empty record.
    RecordBuffer article(const std::string& code) { return first_with(articles(), "sklad", "s_artikl_cdl", code); }
    // The article form as the menu opens it (entry function run).
    void open_sklad() { ASSERT_EQ(screen.sm_form_display("sklad"), 0); }

    Articles& arts = area->articles();
};

}  // namespace knjiga::test
