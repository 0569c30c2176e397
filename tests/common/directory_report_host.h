#pragma once
// The report host of a work-area test: the screen layer's host, with a
// disk-file destination taken relative to the test's directory, and every
// byte of a screen report kept for the test in `console`.
#include <string>
#include <string_view>

#include "app/screen_report_host.h"

namespace knjiga::test {

class DirectoryReportHost final : public ScreenReportHost {
public:
    DirectoryReportHost(Screen& screen, std::string dir) : ScreenReportHost(screen), dir_(std::move(dir)) {}
    std::string file_path(const std::string& typed) override {
        if (typed.empty() || typed[0] == '/') return typed;
        return dir_ + "/" + typed;
    }
    void console_write(std::string_view cp437) override {
        console.append(cp437);
        ScreenReportHost::console_write(cp437);
    }

    std::string console;  // what screen reports wrote, in order

private:
    std::string dir_;
};

}  // namespace knjiga::test
