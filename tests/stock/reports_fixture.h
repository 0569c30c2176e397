/*
 * Holds tables of articles and documents, and a fixture that turns them into sklad, faktur and
 * trans records through isam_add, without going through the entry forms. SetUp fixes the date
 * before the base set-up runs and fills in the configuration after it. seed then writes articles
 * and documents, and calls start once the records are in place. For checking output, golden loads
 * an expected file and lines splits a text into rows.
 */
#pragma once
// The stock area with a small set of articles and documents written
// straight to the data files, an Epson printer and box-drawing frames, and
// disk-file reports in the test's directory. The same fixture is written
// out in golden/make_golden.py, which made the expected report files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/area_fixture.h"
#include "common/directory_report_host.h"
#include "stock/stock_area.h"
#include "store/file_defs.h"

namespace knjiga::test {

// The tables fill this by position, and the six numbers share one type, so swapping two members or
// two values still compiles.
struct FixArticle {
    std::string name, code, jm;
    double kol, mcijena, scijena, cijena0, promtg, min;
};

// Filled by position too; seed_documents shows which t_ field each short name goes to, such as q
// to t_kol and c to t_cijena.
struct FixLine {
    std::string artikl;
    double q, c, m, p, r, tbr, zt, pp;
};

// The tip, br, firma and date are copied into each line's trans record as well as the header. The
// date is day, month, year in two digits each.
struct FixDocument {
    std::string tip;
    int br;
    std::string firma, date, rem;
    std::vector<FixLine> lines;
};

// The rows cover different stock levels: ALFA VIJAK has 12 against a minimum of 20, CEMENT exactly
// its 50, DRVO a negative quantity, and ZICA POCINCANA zero throughout.
inline const std::vector<FixArticle> kFixArticles = {
    {"ALFA VIJAK", "A1", "KOM", 12, 5, 4, 6, 3, 20},
    {"BETA MATICA", "B1", "KOM", 80, 1.5, 1.25, 2, 20, 50},
    {"CEMENT", "C1", "KG", 50, 3.6, 3.5, 4.2, 0, 50},
    {"DRVO", "D1", "M3", -1.5, 120, 100, 150, 1.5, 2},
    {"ZICA POCINCANA", "Z1", "M", 0, 0, 0, 0, 0, 0},
};

// Numbers restart for each tip, so U 1, I 1 and C 1 are separate documents. U 3 is dated before U
// 1 and U 2, so number order and date order differ. I 3 has no lines and gives a header alone.
inline const std::vector<FixDocument> kFixDocuments = {
    {"U", 1, "DOBAVLJAC PRVI", "050326", "Prva nabava",
     {{"ALFA VIJAK", 10, 4, 0, 22, 0, 1, 0, 0}, {"BETA MATICA", 100, 1.25, 0, 22, 10, 1.5, 0, 0}}},
    {"U", 2, "DOBAVLJAC DRUGI", "100326", "Druga nabava",
     {{"CEMENT", 50, 3.333, 0, 10, 0, 2, 0.5, 0},
      {"ZICA POCINCANA", 100, 0.2, 0, 10, 0, 0, 0, 0},
      {"ALFA VIJAK", 5, 4.5, 0, 22, 0, 1.9, 0, 0.1}}},
    {"U", 3, "DOBAVLJAC PRVI", "010226", "Veljaca", {{"ALFA VIJAK", 1, 3, 0, 22, 0, 1, 0, 0}}},
    {"I", 1, "KUPAC JEDAN", "120326", "Prodaja 1",
     {{"ALFA VIJAK", 3, 6, 0, 22, 0, 1, 0, 0}, {"BETA MATICA", 20, 2, 0, 22, 5, 1.5, 0, 0}}},
    {"I", 2, "KUPAC DVA", "200326", "Prodaja 2",
     {{"DRVO", 1.5, 100, 0, 0, 0, 0, 0, 0}, {"ALFA VIJAK", 0.5, 6.125, 0, 22, 0, 1, 0, 0}}},
    {"I", 3, "KUPAC JEDAN", "250326", "", {}},
    {"C", 1, "DOBAVLJAC PRVI", "050326", "Kalkulacija", {{"ALFA VIJAK", 2, 4, 25, 22, 0, 1, 0, 0}}},
};

class ReportsFixture : public AreaFixture<StockArea, DirectoryReportHost> {
protected:
    void SetUp() override {
        fix_today();  // 15 March 2026: "150326"
        AreaFixture::SetUp();
        config.set_c_naziv("KNJIGOVODSTVO TEST d.o.o.");
        config.set_c_printer("E");
        config.update_frame_ascii();
    }

    void seed_articles(const std::vector<FixArticle>& list) {
        for (const FixArticle& a : list) {
            RecordBuffer r(find_record("sklad"));
            r.set_text("s_artikl", a.name);
            r.set_text("s_artikl_cdl", a.code);
            r.set_text("s_jm", a.jm);
            r.set_number("s_kol", a.kol);
            r.set_number("s_mcijena", a.mcijena);
            r.set_number("s_scijena", a.scijena);
            r.set_number("s_0cijena", a.cijena0);
            r.set_number("s_promtg", a.promtg);
            r.set_number("s_min", a.min);
            ASSERT_EQ(isam.isam_add(defs[kSklad].file_no, r), 0) << a.name;
        }
    }
    void seed_documents(const std::vector<FixDocument>& list) {
        for (const FixDocument& d : list) {
            char br[16];
            // Right-aligns the number in seven places, so 1 becomes six spaces and "1". Header and
            // lines store this same text, which lets them be matched.
            std::snprintf(br, sizeof br, "%7d", d.br);
            RecordBuffer h(find_record("faktur"));
            h.set_text("f_tip", d.tip);
            h.set_text("f_br", br);
            h.set_text("f_firma", d.firma);
            h.set_text("f_date", d.date);
            h.set_text("f_rem", d.rem);
            ASSERT_EQ(isam.isam_add(defs[kFaktur].file_no, h), 0) << d.tip << d.br;
            int rbr = 0;
            for (const FixLine& l : d.lines) {
                RecordBuffer t(find_record("trans"));
                t.set_text("t_artikl", l.artikl);
                t.set_text("t_tip", d.tip);
                t.set_text("t_br", br);
                t.set_text("t_date", d.date);
                t.set_text("t_firma", d.firma);
                // The unit comes from kFixArticles, whatever list seed_articles was given; an
                // article name not found there leaves t_jm unset.
                for (const FixArticle& a : kFixArticles)
                    if (a.name == l.artikl) t.set_text("t_jm", a.jm);
                t.set_number("t_kol", l.q);
                t.set_number("t_cijena", l.c);
                t.set_number("t_marza", l.m);
                t.set_number("t_porez", l.p);
                t.set_number("t_rabat", l.r);
                t.set_number("t_tbr", l.tbr);
                t.set_number("t_zt", l.zt);
                t.set_number("t_pp", l.pp);
                // Lines count from 1 within each document: in U 2, CEMENT gets 1 and ALFA VIJAK 3.
                t.set_integer("t_rbr", ++rbr);
                ASSERT_EQ(isam.isam_add(defs[kTrans].file_no, t), 0) << l.artikl;
            }
        }
    }
    void seed() {
        seed_articles(kFixArticles);
        seed_documents(kFixDocuments);
        start();
    }

    // The report window as the stock menu opens it, with the print date.
    void open_izvjest() {
        ASSERT_EQ(screen.sm_window_open("izvjest", 6, 10), 0);
        screen.sm_field_put("s_date", "221226");
    }

    static std::string golden(const std::string& name) {
        // Binary mode keeps the bytes as stored, with no line-end translation. A file that can't
        // be opened yields an empty string.
        std::ifstream f(std::string(KNJIGA_SOURCE_DIR) + "/tests/stock/golden/" + name, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // The lines of a report text.
    static std::vector<std::string> lines(const std::string& text) {
        // A final newline adds no empty last row, but blank lines inside the text are kept:
        // "a\n\nb\n" gives "a", "" and "b".
        std::vector<std::string> out;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) out.push_back(line);
        return out;
    }

    StockArea& stock() { return *area; }
};

}  // namespace knjiga::test
