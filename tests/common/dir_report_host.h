#pragma once
// A report host whose disk-file reports land in the test's directory; the
// rest is the application's own host over the screen.
#include <string>

#include "report/screen_report_host.h"

namespace knjiga::test {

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

}  // namespace knjiga::test
