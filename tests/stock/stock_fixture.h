#pragma once
// The article register on a fresh set of data files in a temporary
// directory, with the screen layer on an in-memory terminal: keys in,
// screen cells and data files out. The terminal keeps the screen shown at
// every key read, so a test can ask which message or question was waiting.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/context.h"
#include "app/frame_area.h"
#include "app/function_registry.h"
#include "report/report.h"
#include "report/screen_report_host.h"
#include "screen/keyset.h"
#include "screen/memory_terminal.h"
#include "screen/screen.h"
#include "stock/stock_area.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/records.h"

namespace knjiga::test {

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/knjiga-stock-XXXXXX";
        const char* p = ::mkdtemp(tmpl);
        if (p == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = p;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A terminal that remembers the screen at every key the program reads.
class RecordingTerminal final : public Terminal {
public:
    MemoryTerminal mem;
    std::vector<std::string> seen;  // UTF-8 screens, one per key read

    void type(std::string_view script) { mem.type(script); }
    bool ever_showed(const std::string& utf8) const {
        for (const auto& s : seen)
            if (s.find(utf8) != std::string::npos) return true;
        return mem.screen_utf8().find(utf8) != std::string::npos;
    }

    void put(int row, int col, unsigned char ch, Attr attr) override { mem.put(row, col, ch, attr); }
    void set_cursor(int row, int col, bool visible) override { mem.set_cursor(row, col, visible); }
    void flush() override { mem.flush(); }
    void invalidate() override { mem.invalidate(); }
    KeyEvent read_key() override {
        seen.push_back(mem.screen_utf8());
        return mem.read_key();
    }
    bool key_waiting() override { return mem.key_waiting(); }
    void flush_input() override { mem.flush_input(); }
    void beep() override { mem.beep(); }
    void suspend() override { mem.suspend(); }
    void console_write(std::string_view cp437) override { mem.console_write(cp437); }
    void resume() override { mem.resume(); }
};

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

class StockFixture : public ::testing::Test {
protected:
    void SetUp() override {
        config.path = dir.path() + "/CONFIG.ZUR";
        screen.load_keyset(keyset_normal());
        // 15 March 2026, noon: today is "150326".
        screen.set_clock([] {
            std::tm t{};
            t.tm_year = 126;
            t.tm_mon = 2;
            t.tm_mday = 15;
            t.tm_hour = 12;
            return std::mktime(&t);
        });
        frame.register_functions(registry);
        area->register_functions(registry);
        registry.install(screen);
        std::string error;
        auto ff = frame.forms();
        ASSERT_TRUE(screen.install_forms(ff.data(), ff.size(), &error)) << error;
        auto sf = area->forms();
        ASSERT_TRUE(screen.install_forms(sf.data(), sf.size(), &error)) << error;
        ASSERT_EQ(isam.isam_init(6, kIsamFileNumbers, 16), 0);
        for (FileDef& d : defs) {
            if (isam.isam_open_files(d) != 0) {
                ASSERT_EQ(isam.isam_create_files(d), 0) << d.name;
                ASSERT_EQ(isam.isam_close_files(d), 0);
                ASSERT_EQ(isam.isam_open_files(d), 0);
            }
        }
    }
    void TearDown() override {
        if (HasFailure()) std::printf("---- screen ----\n%s----------------\n", term.mem.screen_utf8().c_str());
        isam.isam_close_all();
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
        for (const Article& a : list) ASSERT_EQ(isam.isam_add(sklad_no(), record(a).data()), 0) << a.name;
        area->on_files_opened();
    }
    void add_lines(const std::vector<Line>& lines) {
        for (const Line& l : lines) ASSERT_EQ(isam.isam_add(defs[kTrans].file_no, record(l).data()), 0);
    }
    void start() { area->on_files_opened(); }

    int sklad_no() { return defs[kSklad].file_no; }

    // Every stored article in name order.
    std::vector<RecordBuffer> articles() {
        std::vector<RecordBuffer> out;
        RecordBuffer r(find_record("sklad"));
        int rc = isam.isam_first(sklad_no() + 1, r.data());
        while (rc == 0) {
            out.push_back(r);
            rc = isam.isam_next(sklad_no() + 1, r.data());
        }
        return out;
    }
    // The stored article with that code, or an empty record.
    RecordBuffer article(const std::string& code) {
        for (auto& r : articles())
            if (r.text("s_artikl_cdl") == code) return r;
        return RecordBuffer(find_record("sklad"));
    }
    std::string field(const std::string& name, int occ = 0) {
        std::string v;
        if (occ > 0)
            screen.sm_field_get_occ(v, name, occ);
        else
            screen.sm_field_get(v, name);
        return v;
    }
    // The article form as the menu opens it (entry function run).
    void open_sklad() { ASSERT_EQ(screen.sm_form_display("sklad"), 0); }

    TempDir dir;
    RecordingTerminal term;
    Isam isam{dir.path()};
    std::vector<FileDef> defs = make_file_defs();
    Screen screen{term};
    Config config;
    ScreenReportHost host{screen};
    Report report{host, [this] { return ReportSettings{config.c_printer(), config.c_font(), config.frame_ascii}; }};
    int toggle = 0;
    AppContext ctx{isam, screen, defs, config, report, &toggle, dir.path()};
    FrameArea frame{ctx};
    std::unique_ptr<StockArea> area = std::make_unique<StockArea>(ctx);
    Articles& arts = area->articles();
    FunctionRegistry registry;
};

}  // namespace knjiga::test
