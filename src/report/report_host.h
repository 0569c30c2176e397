#pragma once
// What the report engine needs from the rest of the program: where the
// report goes, the console for screen reports, the status line and the
// keyboard. The application gives the engine a ScreenReportHost
// (app/screen_report_host.h); tests give it a fake.
#include <string>
#include <string_view>

namespace knjiga {

class ReportHost {
public:
    virtual ~ReportHost() = default;
    ReportHost() = default;
    ReportHost(const ReportHost&) = delete;
    ReportHost& operator=(const ReportHost&) = delete;

    // The destination text: the field file_name of the current form, with
    // leading and trailing blanks removed.
    virtual std::string destination() = 0;
    // Where a disk-file destination of that text is made: the text itself
    // (the program's working directory is the data directory).
    virtual std::string file_path(const std::string& typed) { return typed; }

    // Screen reports: hand the screen over to plain output, write code page
    // 437 bytes to it, take the screen back.
    virtual void suspend() = 0;
    virtual void console_write(std::string_view cp437) = 0;
    virtual void resume() = 0;
    // The start of a screen report: the console cleared by 25 line feeds.
    // A host that shows the report in a viewer starts it empty instead.
    virtual void console_clear() { console_write(std::string(25, '\n')); }
    // Printer switches of a screen report (destination "Ekran"): written
    // as they are, unless the host leaves them out.
    virtual void console_code(std::string_view bytes) { console_write(bytes); }

    // A one-line message on the status line that waits for the space bar.
    virtual void message(const std::string& cp437) = 0;
    // A note on the status line that asks for nothing (kept until the next
    // key).
    virtual void note(const std::string& /*cp437*/) {}

    // The keyboard: true when a key is waiting (not consumed); the next key
    // read without echo: a typed character is its byte (1..255), any other
    // key a value above 255.
    virtual bool key_waiting() = 0;
    virtual int read_key() = 0;

    // Draws the whole screen again.
    virtual void redraw() = 0;

    // A host that shows the report in a viewer may let the user pick one of
    // its lines when it ends: offer_choice(true) before the report closes
    // asks for that (once); take_choice gives the line picked (and forgets
    // it), false when none was.
    virtual void offer_choice(bool /*on*/) {}
    virtual bool take_choice(std::string* /*line*/) { return false; }
};

}  // namespace knjiga
