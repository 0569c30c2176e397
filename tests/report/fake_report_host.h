#pragma once
// A ReportHost that records what the engine does with it, and a fresh
// temporary directory per test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "report/report_host.h"
#include "common/temp_dir.h"

namespace knjiga::test {

class FakeReportHost : public ReportHost {
public:
    std::string dest;                 // what destination() returns
    std::string console;              // bytes written to the console
    std::vector<std::string> events;  // suspend, resume, message:..., redraw, note:...
    std::vector<std::string> messages;
    std::deque<int> keys;             // keys waiting
    int keys_read = 0;

    std::string destination() override { return dest; }
    void suspend() override { events.push_back("suspend"); }
    void console_write(std::string_view b) override { console.append(b); }
    void resume() override { events.push_back("resume"); }
    void message(const std::string& m) override {
        events.push_back("message:" + m);
        messages.push_back(m);
    }
    void note(const std::string& m) override { events.push_back("note:" + m); }
    bool key_waiting() override { return !keys.empty(); }
    int read_key() override {
        EXPECT_FALSE(keys.empty()) << "read_key with no key waiting";
        if (keys.empty()) return 0;
        ++keys_read;
        const int k = keys.front();
        keys.pop_front();
        return k;
    }
    void redraw() override { events.push_back("redraw"); }
};

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// ESC followed by the given bytes (which may hold a NUL).
inline std::string esc(std::string_view rest) { return std::string("\x1b") + std::string(rest); }

}  // namespace knjiga::test
