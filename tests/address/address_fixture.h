#pragma once
// The address book on a fresh set of data files in a temporary directory,
// with the screen layer on an in-memory terminal: keys in, screen and data
// files out. The terminal keeps the screen shown at every key read, so a
// test can ask which message or question was waiting.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "address/address_area.h"
#include "app/config.h"
#include "app/context.h"
#include "app/frame_area.h"
#include "app/function_registry.h"
#include "report/report.h"
#include "report/screen_report_host.h"
#include "screen/keyset.h"
#include "screen/memory_terminal.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/records.h"
#include "common/temp_dir.h"

namespace knjiga::test {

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
    int times_shown_while_waiting(const std::string& utf8) const {
        int n = 0;
        for (const auto& s : seen)
            if (s.find(utf8) != std::string::npos) ++n;
        return n;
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

// Disk-file reports land in the test's directory.
class DirReportHost final : public ReportHost {
public:
    DirReportHost(Screen& screen, std::string dir) : inner_(screen), dir_(std::move(dir)) {}
    std::string destination() override {
        std::string d = inner_.destination();
        if (d.empty() || d[0] == 'E' || d[0] == 'e' || d[0] == '/') return d;
        return dir_ + "/" + d;
    }
    void suspend() override { inner_.suspend(); }
    void console_write(std::string_view b) override { inner_.console_write(b); }
    void resume() override { inner_.resume(); }
    void message(const std::string& m) override { inner_.message(m); }
    bool key_waiting() override { return inner_.key_waiting(); }
    int read_key() override { return inner_.read_key(); }
    void redraw() override { inner_.redraw(); }

private:
    ScreenReportHost inner_;
    std::string dir_;
};

// One card of the fixture.
struct Card {
    std::string code, name, adr1, adr2, ime, prezime, tel, fax, racun;
};

class AddressFixture : public ::testing::Test {
protected:
    void SetUp() override {
        config.path = dir.file("CONFIG.ZUR");
        screen.load_keyset(keyset_normal());
        frame.register_functions(registry);
        area->register_functions(registry);
        // The payment orders' blank list row; not this area's function.
        registry.add_control("dsc_adr", [](const std::string&) { return 0; });
        registry.install(screen);
        std::string error;
        auto ff = frame.forms();
        ASSERT_TRUE(screen.install_forms(ff.data(), ff.size(), &error)) << error;
        auto af = area->forms();
        ASSERT_TRUE(screen.install_forms(af.data(), af.size(), &error)) << error;
        ASSERT_EQ(isam.isam_init(6, kIsamFileNumbers, 16), 0);
        for (FileDef& d : defs) {
            int rc = isam.isam_open_files(d);
            if (rc != 0) {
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

    // Adds the cards straight to the file, then positions the module as at
    // start-up.
    void seed(const std::vector<Card>& cards) {
        for (const Card& c : cards) ASSERT_EQ(isam.isam_add(fkupdob().file_no, record(c).data()), 0) << c.code;
        area->on_files_opened();
    }
    void start() { area->on_files_opened(); }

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
    std::vector<RecordBuffer> cards() {
        std::vector<RecordBuffer> out;
        RecordBuffer r(find_record("kupdob"));
        int rc = isam.isam_first(key(1), r.data());
        while (rc == 0) {
            out.push_back(r);
            rc = isam.isam_next(key(1), r.data());
        }
        return out;
    }
    // The stored card with that code, or an empty record.
    RecordBuffer card(const std::string& code) {
        for (auto& r : cards())
            if (r.text("k_kupdob_cd") == code) return r;
        return RecordBuffer(find_record("kupdob"));
    }
    std::string field(const std::string& name, int occ = 0) {
        std::string v;
        if (occ > 0)
            screen.sm_field_get_occ(v, name, occ);
        else
            screen.sm_field_get(v, name);
        return v;
    }
    // The address book form as the menu opens it (entry function run).
    void open_kupdob() { ASSERT_EQ(screen.sm_form_display("kupdob"), 0); }

    TempDir dir;
    RecordingTerminal term;
    Isam isam{dir.path()};
    std::vector<FileDef> defs = make_file_defs();
    Screen screen{term};
    Config config;
    DirReportHost host{screen, dir.path()};
    Report report{host, [this] { return ReportSettings{config.c_printer(), config.c_font(), config.frame_ascii}; }};
    int toggle = 0;
    AppContext ctx{isam, screen, defs, config, report, &toggle, dir.path()};
    FrameArea frame{ctx};
    std::unique_ptr<AddressArea> area = std::make_unique<AddressArea>(ctx);
    AddressBook& book = area->book();
    FunctionRegistry registry;
};

}  // namespace knjiga::test
