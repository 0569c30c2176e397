#pragma once
// The fixed assets on a fresh set of data files in a temporary directory,
// with the screen layer on a recording in-memory terminal: keys in, screen
// cells, data files and report files out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/assets_area.h"
#include "common/area_fixture.h"
#include "common/directory_report_host.h"
#include "store/file_defs.h"

namespace knjiga::test {

// One movement of a card.
struct Movement {
    std::string date, opis;
    double ulaz = 0, izlaz = 0, dug = 0, pot = 0;
};

// One card of a test with its movements.
struct Asset {
    std::string name, code, konto, date, inbr;
    double kol = 0, dug = 0, pot = 0;
    std::vector<Movement> lines;
};

class AssetsFixture : public AreaFixture<AssetsArea, DirectoryReportHost> {
protected:
    // Adds cards and lines straight to the files, then positions the
    // module as at start-up.
    void seed(const std::vector<Asset>& assets) {
        for (const Asset& a : assets) {
            RecordBuffer r(find_record("osred"));
            r.set_text("os_osred", a.name);
            r.set_text("os_osred_cd", a.code);
            r.set_text("os_konto", a.konto);
            r.set_text("os_date", a.date);
            r.set_text("os_inbr", a.inbr);
            r.set_number("os_kol", a.kol);
            r.set_number("os_uk_dug", a.dug);
            r.set_number("os_uk_pot", a.pot);
            r.set_number("os_uk_saldo", a.dug - a.pot);
            ASSERT_EQ(isam.isam_add(file(kOsred), r), 0) << a.code;
            int n = 0;
            for (const Movement& m : a.lines) add_line(a.code, ++n, m);
        }
        start();
    }
    void add_line(const std::string& code, int number, const Movement& m) {
        RecordBuffer l(find_record("otrans"));
        l.set_text("os_osred_cd", code);
        l.data()[11] = static_cast<unsigned char>(number);
        l.set_text("t_date", m.date);
        l.set_text("t_opis", m.opis);
        l.set_number("t_ulaz", m.ulaz);
        l.set_number("t_izlaz", m.izlaz);
        l.set_number("t_dug", m.dug);
        l.set_number("t_pot", m.pot);
        ASSERT_EQ(isam.isam_add(file(kOtrans), l), 0) << code << " " << number;
    }

    int file(int pos) { return defs[static_cast<std::size_t>(pos)].file_no; }
    std::vector<RecordBuffer> cards() { return all_records("osred", file(kOsred) + 2); }
    RecordBuffer card(const std::string& code) { return first_with(cards(), "osred", "os_osred_cd", code); }
    // The stored lines of a card, in line order.
    std::vector<RecordBuffer> lines_of(const std::string& code) {
        std::vector<RecordBuffer> out;
        for (RecordBuffer& l : all_records("otrans", file(kOtrans) + 1))
            if (l.text("os_osred_cd") == code) out.push_back(l);
        return out;
    }
    void open_osred() { ASSERT_EQ(screen.sm_form_display("osred"), 0); }
    // The screen's row `line` (0-23), as UTF-8.
    std::string screen_line(int line) {
        const std::string all = term.mem.screen_utf8();
        std::size_t at = 0;
        for (int i = 0; i < line && at != std::string::npos; ++i) at = all.find('\n', at) + 1;
        return all.substr(at, all.find('\n', at) - at);
    }

    AssetCards& cards_reg = area->cards();
};

}  // namespace knjiga::test
