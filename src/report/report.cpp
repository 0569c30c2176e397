#include <cctype>
#include "report/report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <vector>

#include "report/spooler.h"
#include "screen/classic_numbers.h"

namespace knjiga {

namespace {

constexpr const char* kContinue = "PRITISNITE RAZMAKNICU ZA NASTAVAK RADA.";
constexpr int kScreenClearLines = 25;
constexpr int kKeepNumbers = 999;  // ispis_001.prn .. ispis_999.prn

std::string trim_blanks(std::string s) {
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    const std::size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// printf-style into a string; formats are this file's own texts.
std::string text(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

std::string text(const char* fmt, ...) {
    const ClassicNumbers point;
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) return {};
    return std::string(buf, static_cast<std::size_t>(n) < sizeof buf ? static_cast<std::size_t>(n)
                                                                      : sizeof buf - 1);
}

// A name for a message: long names are cut to their last 40 characters.
std::string shown_name(const std::string& name) {
    constexpr std::size_t kMax = 40;
    if (name.size() <= kMax) return name;
    return "..." + name.substr(name.size() - kMax);
}

bool copy_file(const std::string& from, int to_fd) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (in == nullptr) return false;
    std::vector<char> buf(1 << 16);
    bool ok = true;
    for (;;) {
        const std::size_t n = std::fread(buf.data(), 1, buf.size(), in);
        std::size_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(to_fd, buf.data() + done, n - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += static_cast<std::size_t>(w);
        }
        if (!ok || n < buf.size()) break;
    }
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    return ok;
}

}  // namespace

bool is_data_file_name(std::string_view name) {
    const auto slash = name.find_last_of('/');
    std::string base(slash == std::string_view::npos ? name : name.substr(slash + 1));
    for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto ends_with = [&base](std::string_view tail) {
        return base.size() > tail.size() && base.compare(base.size() - tail.size(), tail.size(), tail) == 0;
    };
    return ends_with(".dat") || ends_with(".idx") || base == "config.zur";
}

Report::Report(ReportHost& host, SettingsSource settings) : host_(host), settings_(std::move(settings)) {
    if (!settings_) settings_ = [] { return ReportSettings{}; };
}

Report::Report(ReportHost& host, ReportSettings settings)
    : Report(host, SettingsSource([settings] { return settings; })) {}

Report::~Report() { finish(true); }

int Report::report_open() {
    if (is_open()) report_close_nofeed();
    const ReportSettings settings = settings_();
    dest_text_ = trim_blanks(host_.destination());
    codes_off_ = dest_text_ == "E" || dest_text_ == "e";
    printer_ = printer_type(settings.c_printer);
    write_failed_ = false;

    if (dest_text_.empty()) {
        // The printer: collect the report, hand it to the spooler at the end.
        const char* tmpdir = std::getenv("TMPDIR");
        std::string path = (tmpdir != nullptr && *tmpdir != '\0') ? tmpdir : "/tmp";
        path += "/knjiga-print-XXXXXX";
        const int fd = ::mkostemp(path.data(), O_CLOEXEC);
        std::FILE* f = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
        if (f == nullptr) {
            const int e = errno;
            if (fd >= 0) {
                ::close(fd);
                ::unlink(path.c_str());
            }
            host_.message(text("Ne mogu pripremiti ispis na printer (%d).", e));
            return 1;
        }
        file_ = f;
        spool_path_ = path;
        dest_ = ReportDestination::Printer;
        report_write(printer::start_of_report(printer_, settings.c_font));
        return 0;
    }

    if (dest_text_[0] == 'E' || dest_text_[0] == 'e') {
        dest_ = ReportDestination::Screen;
        host_.suspend();
        host_.console_write(std::string(kScreenClearLines, '\n'));
        return 0;
    }

    // The program's own data files are never replaced by a report: a
    // mistyped destination must not wipe the books.
    if (is_data_file_name(dest_text_)) {
        host_.message(text("Ne mogu pisati izvjestaj preko datoteke podataka %s !", dest_text_.c_str()));
        return 1;
    }

    // A disk file, replaced: the old one (or a link of that name) goes first.
    ::unlink(dest_text_.c_str());
    const int fd = ::open(dest_text_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (f == nullptr) {
        if (fd >= 0) ::close(fd);
        return 1;
    }
    file_ = f;
    dest_ = ReportDestination::File;
    return 0;
}

void Report::report_write(std::string_view bytes) {
    if (bytes.empty()) return;
    switch (dest_) {
    case ReportDestination::None:
        return;
    case ReportDestination::Screen:
        host_.console_write(bytes);
        return;
    case ReportDestination::Printer:
    case ReportDestination::File:
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) write_failed_ = true;
        return;
    }
}

int Report::report_out(const char* format, ...) {
    if (!is_open() || format == nullptr) return 0;
    const ClassicNumbers point;
    char small[512];
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(small, sizeof small, format, ap);
    va_end(ap);
    if (n <= 0) return 0;
    const auto len = static_cast<std::size_t>(n);
    if (len < sizeof small) {
        report_write(std::string_view(small, len));
        return n;
    }
    std::string big(len + 1, '\0');
    va_start(ap, format);
    std::vsnprintf(big.data(), big.size(), format, ap);
    va_end(ap);
    report_write(std::string_view(big.data(), len));
    return n;
}

void Report::report_close() {
    if (!is_open()) return;
    prn_form_feed();
    report_close_nofeed();
}

void Report::report_close_nofeed() { finish(false); }

void Report::finish(bool quiet) {
    switch (dest_) {
    case ReportDestination::None:
        return;
    case ReportDestination::File:
        finish_file(quiet);
        break;
    case ReportDestination::Printer:
        finish_printer(quiet);
        break;
    case ReportDestination::Screen:
        dest_ = ReportDestination::None;
        // The continue message is shown while the report is still on the
        // console, so the user reads the report until the space bar; only
        // then does the form come back.
        if (!quiet) host_.message(kContinue);
        host_.resume();
        if (!quiet) host_.redraw();
        break;
    }
    dest_ = ReportDestination::None;
}

void Report::finish_file(bool quiet) {
    const bool ok = std::fclose(file_) == 0 && !write_failed_;
    file_ = nullptr;
    dest_ = ReportDestination::None;
    if (!ok && !quiet)
        host_.message(text("Greska pri pisanju u datoteku %s !", shown_name(dest_text_).c_str()));
}

void Report::finish_printer(bool quiet) {
    const bool written = std::fclose(file_) == 0 && !write_failed_;
    file_ = nullptr;
    dest_ = ReportDestination::None;
    if (!written) {
        ::unlink(spool_path_.c_str());
        if (!quiet) host_.message("Greska pri pripremi ispisa; izvjestaj nije ispisan.");
        return;
    }
    const SpoolResult r = spool_raw(spool_path_);
    if (r.status == SpoolStatus::Printed) {
        ::unlink(spool_path_.c_str());
        return;
    }
    // Not printed: keep the report where the user finds it.
    std::string kept = keep_printer_report();
    if (kept.empty())
        kept = spool_path_;  // could not copy it: the buffer file stays
    else
        ::unlink(spool_path_.c_str());
    if (quiet) return;
    if (r.status == SpoolStatus::NoSpooler)
        host_.message(text("Nema programa za ispis (lp). Izvjestaj je spremljen u datoteku %s",
                           shown_name(kept).c_str()));
    else
        host_.message(text("Ispis nije uspio (lp: %d). Izvjestaj je spremljen u datoteku %s", r.code,
                           shown_name(kept).c_str()));
}

std::string Report::keep_printer_report() {
    for (int i = 1; i <= kKeepNumbers; ++i) {
        std::string name = text("ispis_%03d.prn", i);
        if (keep_dir_ != ".") name = keep_dir_ + "/" + name;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        const bool ok = copy_file(spool_path_, fd);
        const bool closed = ::close(fd) == 0;
        if (ok && closed) return name;
        ::unlink(name.c_str());
        return {};
    }
    return {};
}

int Report::report_abort_check(int nofeed) {
    if (!host_.key_waiting()) return 0;
    if (host_.read_key() != '*') return 0;
    if (nofeed != 0)
        report_close_nofeed();
    else
        report_close();
    return -1;
}

void Report::print_frame_line(std::string_view position, int ascii, int width) {
    char left, line, right;
    if (ascii != 0) {
        left = right = '|';
        line = '=';
    } else {
        const bool upper = position == "UPPER";
        left = static_cast<char>(upper ? kFrameTopLeft : kFrameMidLeft);
        right = static_cast<char>(upper ? kFrameTopRight : kFrameMidRight);
        line = static_cast<char>(kFrameLine);
    }
    std::string s(1, left);
    if (width > 3) s.append(static_cast<std::size_t>(width - 3), line);
    s.push_back(right);
    s.push_back('\n');
    report_write(s);
}

void Report::print_firm_heading() {
    prn_elite(1);
    prn_condensed(1);
    prn_script(2);
    report_write("\n");
    prn_elite(0);
    prn_condensed(0);
    prn_script(0);
}

int Report::frame_ascii() const { return settings_().frame_ascii; }

unsigned char Report::frame_bar() const { return frame_ascii() != 0 ? '|' : kFrameBar; }

void Report::send_code(const std::string& bytes) {
    if (!is_open() || codes_off_) return;
    report_write(bytes);
}

void Report::prn_form_feed() { send_code(printer::form_feed(printer_)); }
void Report::prn_bold(int on) { send_code(printer::bold(printer_, on)); }
void Report::prn_double_strike(int on) { send_code(printer::double_strike(printer_, on)); }
void Report::prn_italic(int on) { send_code(printer::italic(printer_, on)); }
void Report::prn_script(int mode) { send_code(printer::script(printer_, mode)); }
void Report::prn_condensed(int on) { send_code(printer::condensed(printer_, on)); }
void Report::prn_double_width(int n) { send_code(printer::double_width(printer_, n)); }
void Report::prn_elite(int on) { send_code(printer::elite(printer_, on)); }
void Report::prn_underline(int n) { send_code(printer::underline(printer_, n)); }
void Report::prn_master_select(int n) { send_code(printer::master_select(printer_, n)); }
void Report::prn_orientation(int n) { send_code(printer::orientation(printer_, n)); }

void Report::prn_attr(char letter) {
    switch (letter) {
    case 'B': prn_bold(1); break;
    case 'b': prn_bold(0); break;
    case 'C': prn_condensed(1); break;
    case 'c': prn_condensed(0); break;
    case 'D': prn_double_width(1); break;
    case 'd': prn_double_width(0); break;
    case 'E': prn_elite(1); break;
    case 'e': prn_elite(0); break;
    case 'I': prn_italic(1); break;
    case 'i': prn_italic(0); break;
    case 'S': prn_double_strike(1); break;
    case 's': prn_double_strike(0); break;
    case 'U': prn_underline(1); break;
    case 'u': prn_underline(0); break;
    case 'P': prn_script(1); break;
    case 'T': prn_script(2); break;
    case 'p': prn_script(0); break;
    case 'F': prn_form_feed(); break;
    default: break;
    }
}

}  // namespace knjiga
