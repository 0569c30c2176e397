#pragma once
// One work area of the program on a fresh set of data files in a temporary
// directory, with the screen layer on a recording in-memory terminal: keys
// in, screen cells and data files out. The frame's and the area's functions
// and forms are installed and every data file is open (created when
// missing); the area itself is positioned as at start-up by start().
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "app/config.h"
#include "app/context.h"
#include "app/frame_area.h"
#include "app/function_registry.h"
#include "app/lookups.h"
#include "common/recording_terminal.h"
#include "common/temp_dir.h"
#include "report/report.h"
#include "app/register.h"
#include "app/screen_report_host.h"
#include "screen/keyset.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/records.h"

namespace knjiga::test {

// The report host of a fixture: made from the screen, and from the test's
// directory where the host takes one.
template <class Host>
Host make_report_host(Screen& screen, const std::string& dir) {
    if constexpr (std::is_constructible_v<Host, Screen&, std::string>)
        return Host(screen, dir);
    else
        return Host(screen);
}

template <class Area, class Host = ScreenReportHost>
class AreaFixture : public ::testing::Test {
protected:
    void SetUp() override {
        config.path = dir.file("CONFIG.ZUR");
        screen.load_keyset(keyset_normal());
        frame.offer_lookups(lookups);
        area->offer_lookups(lookups);
        frame.register_functions(registry);
        area->register_functions(registry);
        add_functions();
        registry.install(screen);
        std::string error;
        auto ff = frame.forms();
        ASSERT_TRUE(screen.install_forms(ff.data(), ff.size(), &error)) << error;
        auto af = area->forms();
        ASSERT_TRUE(screen.install_forms(af.data(), af.size(), &error)) << error;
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
    // Called once the frame and the area have registered their functions,
    // before they are installed: a fixture adds what its forms call besides.
    virtual void add_functions() {}

    // Positions the area as at start-up.
    void start() { area->on_files_opened(); }

    // Every stored record of that kind, in the order of the key (a file
    // number plus the key's number).
    std::vector<RecordBuffer> all_records(const char* record_name, int key) {
        std::vector<RecordBuffer> out;
        RecordBuffer r(find_record(record_name));
        int rc = isam.isam_first(key, r);
        while (rc == 0) {
            out.push_back(r);
            rc = isam.isam_next(key, r);
        }
        return out;
    }
    // The first of the records whose field holds that text, or an empty
    // record of that kind.
    static RecordBuffer first_with(const std::vector<RecordBuffer>& records, const char* record_name,
                                   const char* field_name, const std::string& text) {
        for (const auto& r : records)
            if (r.text(field_name) == text) return r;
        return RecordBuffer(find_record(record_name));
    }
    // Today for the screen layer: 15 March 2026, noon ("150326").
    void fix_today() {
        screen.set_clock([] {
            std::tm t{};
            t.tm_year = 126;
            t.tm_mon = 2;
            t.tm_mday = 15;
            t.tm_hour = 12;
            return std::mktime(&t);
        });
    }
    // The screen text of a field (an occurrence of an array from 1).
    std::string field(const std::string& name, int occ = 0) {
        std::string v;
        if (occ > 0)
            screen.sm_field_get_occ(v, name, occ);
        else
            screen.sm_field_get(v, name);
        return v;
    }

    TempDir dir;
    RecordingTerminal term;
    Isam isam{dir.path()};
    std::vector<FileDef> defs = make_file_defs();
    Screen screen{term};
    Config config;
    Host host = make_report_host<Host>(screen, dir.path());
    Report report{host, [this] { return ReportSettings{config.c_printer(), config.c_font(), config.frame_ascii}; }};
    int toggle = 0;
    Lookups lookups;  // what the frame and the area offer
    AppContext ctx{isam, screen, defs, config, report, &toggle, dir.path(), lookups};
    FrameArea frame{ctx};
    std::unique_ptr<Area> area = std::make_unique<Area>(ctx);
    FunctionRegistry registry;
};

}  // namespace knjiga::test
