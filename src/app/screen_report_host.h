#pragma once
// The report engine wired to the screen layer, and the destination window.
//
// The application owns the host and the engine, beside its Screen and
// Config, and gives the engine the settings it reads at every report:
//
//   ScreenReportHost report_host(screen);
//   Report report(report_host, [&config] {
//       return ReportSettings{config.c_printer(), config.c_font(), config.frame_ascii};
//   });
//
// and installs the frame's forms (app_forms, with getdsc_n among them)
// with the others. A report command then runs:
//
//   if (getdsc_n_input(screen, 21, 1) != key::XMIT) return 0;
//   if (report.report_open() != 0) return 1;
//   ... report.report_out(...); if (report.report_abort_check(0)) return 0; ...
//   report.report_close();
#include <string>
#include <string_view>

#include "report/report_host.h"

namespace knjiga {

class Screen;  // screen/screen.h

// ReportHost over the application's Screen: the destination is the field
// (or named value) file_name, messages go to the status line, keys come
// from the terminal (a typed character is its code page 437 byte, other
// keys are 256 and up).
//
// A screen report is shown in the viewer (screen/viewer.h): between
// suspend and resume the console output is collected (printer switches
// left out), and the continue message that ends the report shows the
// collected text, paged and scrolled, with the message on the status line
// until the space bar.
class ScreenReportHost : public ReportHost {
public:
    explicit ScreenReportHost(Screen& screen) : screen_(screen) {}

    std::string destination() override;
    void suspend() override;
    void console_write(std::string_view cp437) override;
    void console_clear() override;
    void console_code(std::string_view bytes) override;
    void resume() override;
    void message(const std::string& cp437) override;
    void note(const std::string& cp437) override;
    bool key_waiting() override;
    int read_key() override;
    void redraw() override;
    // The viewer that ends a screen report picks a line (Enter) when one
    // was offered (screen/viewer.h).
    void offer_choice(bool on) override { choosing_ = on; }
    bool take_choice(std::string* line) override;

private:
    Screen& screen_;
    bool choosing_ = false;
    bool chosen_ = false;
    std::string choice_;
    bool viewing_ = false;  // between suspend and resume
    std::string text_;      // the screen report so far
};

// Opens the window getdsc_n ("Izlaz na:", one field file_name) at (line,
// col), runs input with keyset_entry (End accepts, Esc leaves), installs
// keyset_normal again and closes the window. Returns the key that ended
// input (key::XMIT to go on, key::EXIT to give up); key::EXIT when the
// window cannot be opened. The typed text stays under the name file_name
// for report_open.
int getdsc_n_input(Screen& screen, int line = 21, int col = 1);

}  // namespace knjiga
