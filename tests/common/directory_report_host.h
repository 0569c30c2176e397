#pragma once
// The report host of a work-area test: the screen layer's host, with a
// disk-file destination taken relative to the test's directory.
#include <string>

#include "app/screen_report_host.h"

namespace knjiga::test {

class DirectoryReportHost final : public ScreenReportHost {
public:
    DirectoryReportHost(Screen& screen, std::string dir) : ScreenReportHost(screen), dir_(std::move(dir)) {}
    std::string destination() override {
        std::string d = ScreenReportHost::destination();
        if (d.empty() || d[0] == 'E' || d[0] == 'e' || d[0] == '/') return d;
        return dir_ + "/" + d;
    }

private:
    std::string dir_;
};

}  // namespace knjiga::test
