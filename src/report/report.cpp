/*
 * Sends one report at a time to the printer, the console or a disk file, with dest_ recording
 * which one is open and None meaning closed. report_open sets up the destination, and rows then
 * pass through report_write, which feeds the page builder when pages are drawn and otherwise the
 * console or file_ directly. Printer switches follow the same split: attributes on drawn pages,
 * control codes elsewhere. Closing runs through finish, which ends the pages, closes file_ and,
 * for a printer report, passes the temporary file to the spooler or keeps a copy. A write error is
 * only remembered in write_failed_ and is judged at the close.
 */
#include <cctype>
#include "report/report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <vector>

#include "report/pdf_pages.h"
#include "report/print_settings.h"
#include "report/row_format.h"
#include "report/spooler.h"
#include "text/classic_numbers.h"
#include "text/text.h"

namespace knjiga {

namespace {

constexpr const char* kContinue = "PRITISNITE RAZMAKNICU ZA NASTAVAK RADA.";
// The highest number tried for a kept report; it fits the three digits of the name pattern.
constexpr int kKeepNumbers = 999;
// With a buffer this large a full disk may show only at a later flush or at fclose, so the result
// of fclose counts as much as that of each write.
constexpr std::size_t kFileBuffer = 1 << 16;  // bytes a disk file collects per write  // ispis_001.prn .. ispis_999.prn

// printf-style into a string; formats are this file's own texts.
std::string text(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// vsnprintf returns the length the whole text would need, not what it stored. A text of 300 bytes
// therefore gives n = 300 while buf holds 255 and the terminator, and the result is cut to 255.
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
    // Counted in bytes. The tail is kept because it holds the file name: a path of 50 bytes
    // becomes "..." and its last 40, 43 in all.
    constexpr std::size_t kMax = 40;
    if (name.size() <= kMax) return name;
    return "..." + name.substr(name.size() - kMax);
}

// Copies the whole file to an open descriptor, which stays open for the caller to close. False
// means the copy may be partial, and the caller has to remove it.
bool copy_file(const std::string& from, int to_fd) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (in == nullptr) return false;
    std::vector<char> buf(1 << 16);
    bool ok = true;
    for (;;) {
        const std::size_t n = std::fread(buf.data(), 1, buf.size(), in);
        std::size_t done = 0;
        // write may take fewer bytes than asked, so the rest is offered again from done; a call
        // interrupted by a signal is simply repeated.
        while (done < n) {
            const ssize_t w = ::write(to_fd, buf.data() + done, n - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += static_cast<std::size_t>(w);
        }
        // A short read means end of file or a read error; the ferror check after the loop tells
        // them apart.
        if (!ok || n < buf.size()) break;
    }
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    return ok;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed: tolower is undefined for negative values, which bytes
    // above 127 become where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The tail must follow at least one other character, so a name that is just ".pdf" does not match.
bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// UTF-8 text pages written to a file as each page is done.
class TextFilePages : public PageSink {
public:
    // Borrows both the file and the flag. The flag is the report's write_failed_, so a failed page
    // is seen when the report is closed.
    TextFilePages(std::FILE* out, bool& failed) : out_(out), failed_(failed) {}
    void page(const Page& page) override {
        std::string text;
        // Each page is rendered into a fresh string and written at once, so no more than one page
        // of text is held here.
        TextPages(text).page(page);
        if (!text.empty() && std::fwrite(text.data(), 1, text.size(), out_) != text.size()) failed_ = true;
    }

private:
    std::FILE* out_;
    bool& failed_;
};

}  // namespace

ReportFormat file_format(std::string_view destination) {
    const std::string name = lower(destination);
    if (ends_with(name, ".pdf")) return ReportFormat::Pdf;
    if (ends_with(name, ".utf")) return ReportFormat::Utf8;
    return ReportFormat::Bytes;
}

// Only the part after the last slash is compared, in lower case, so "books/Config.Zur" is caught
// as "config.zur" whatever its directory.
bool is_data_file_name(std::string_view name) {
    const auto slash = name.find_last_of('/');
    const std::string base = lower(slash == std::string_view::npos ? name : name.substr(slash + 1));
    return ends_with(base, ".dat") || ends_with(base, ".idx") || base == "config.zur" ||
           base == lower(kPrintSettingsFile);
}

Report::Report(ReportHost& host, SettingsSource settings) : host_(host), settings_(std::move(settings)) {
    // Calling an empty std::function throws, so a missing source is replaced by one that returns
    // the defaults.
    if (!settings_) settings_ = [] { return ReportSettings{}; };
}

// The lambda keeps its own copy of the settings, so every later fetch returns the same values.
Report::Report(ReportHost& host, ReportSettings settings)
    : Report(host, SettingsSource([settings] { return settings; })) {}

// Does nothing when no report is open. Otherwise it still calls the host for a screen report,
// which is why the host must outlive this object.
Report::~Report() { finish(true); }

ReportDestination classify_destination(std::string_view text) {
    const std::size_t b = text.find_first_not_of(' ');
    if (b == std::string_view::npos) return ReportDestination::Printer;
    return text[b] == 'E' || text[b] == 'e' ? ReportDestination::Screen : ReportDestination::File;
}

// State of the previous report is reset before the destination is chosen. dest_ is set only once
// opening has succeeded, so after a failure is_open() is false and later writes are dropped.
int Report::report_open() {
    if (is_open()) report_close_nofeed();
    const ReportSettings settings = settings_();
    dest_text_ = trimmed(host_.destination());
    file_path_ = host_.file_path(dest_text_);
    // The text is already trimmed, so " E " counts as the exact "E" too, while "Ekran" keeps its
    // codes.
    codes_off_ = dest_text_ == "E" || dest_text_ == "e";
    printer_ = printer_type(settings.c_printer);
    write_failed_ = false;
    format_ = ReportFormat::Bytes;
    printer_name_.clear();
    unopened_file_.clear();

    switch (classify_destination(dest_text_)) {
    case ReportDestination::Printer:
        return open_printer(settings);
    case ReportDestination::Screen:
        dest_ = ReportDestination::Screen;
        host_.suspend();
        host_.console_clear();
        return 0;
    default: {
        const int rc = open_file();
        if (rc != 0) unopened_file_ = dest_text_;
        return rc;
    }
    }
}

int Report::open_printer(const ReportSettings& settings) {
    // The printer: collect the report, hand it to the spooler at the end.
    const char* tmpdir = std::getenv("TMPDIR");
    std::string path = (tmpdir != nullptr && *tmpdir != '\0') ? tmpdir : "/tmp";
    path += "/knjiga-print-XXXXXX";
    // mkostemp replaces the X characters in path itself, so path holds the real name afterwards.
    // O_CLOEXEC keeps the descriptor out of programs started later.
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (f == nullptr) {
        // Saved first, because close and unlink can overwrite errno before the message shows it.
        const int e = errno;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(path.c_str());
        }
        host_.message(text("Ne mogu pripremiti ispis na printer (%d).", e));
        return 1;
    }
    std::setvbuf(f, nullptr, _IOFBF, kFileBuffer);
    file_ = f;
    spool_path_ = path;
    std::string refused;
    // Read again for each printer report, so an edited settings file takes effect without a
    // restart. A refused file is only announced; printing goes on with the defaults.
    const PrintSettings print = read_print_settings(keep_dir_, &refused);
    if (!refused.empty()) host_.message(refused);
    printer_name_ = print.printer;
    if (print.pdf) {
        format_ = ReportFormat::Pdf;
        if (!start_pages()) {
            std::fclose(file_);
            file_ = nullptr;
            ::unlink(spool_path_.c_str());
            return 1;
        }
    }
    // Must come before the start sequence is written, since report_write drops bytes while dest_
    // is None. Drawn pages skip the sequence because they take attributes instead of printer
    // codes.
    dest_ = ReportDestination::Printer;
    if (!pages_) report_write(printer::start_of_report(printer_, settings.c_font));
    return 0;
}

int Report::open_file() {
    // The program's own data files are never replaced by a report: a
    // mistyped destination must not wipe the books.
    if (is_data_file_name(file_path_)) {
        host_.message(text("Ne mogu pisati izvjestaj preko datoteke podataka %s !", file_path_.c_str()));
        return 1;
    }

    // A disk file, replaced: the old one (or a link of that name) goes first.
    ::unlink(file_path_.c_str());
    // The unlink above makes this a new file, so other hard links to the old one keep their
    // contents. If a symbolic link appears under the name in between, O_NOFOLLOW makes the open
    // fail instead of writing through it.
    const int fd = ::open(file_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (f == nullptr) {
        if (fd >= 0) ::close(fd);
        return 1;
    }
    std::setvbuf(f, nullptr, _IOFBF, kFileBuffer);
    file_ = f;
    format_ = file_format(file_path_);
    // file_ and format_ must be set by now, because start_pages reads both. If it fails, the file
    // just made is closed and removed, so no empty file is left.
    if (format_ != ReportFormat::Bytes && !start_pages()) {
        std::fclose(file_);
        file_ = nullptr;
        ::unlink(file_path_.c_str());
        return 1;
    }
    dest_ = ReportDestination::File;
    return 0;
}

// Builds the chain from PageBuilder to a page sink to file_. page_sink_ owns the sink and pdf_ is
// only a second pointer to it, null for UTF-8 text; draws_pdf and report_drawing rely on that.
bool Report::start_pages() {
    if (format_ == ReportFormat::Pdf) {
        std::string error;
        std::unique_ptr<PdfPages> pdf = PdfPages::create(file_, &error);
        if (!pdf) {
            host_.message(text("Ne mogu napraviti PDF (%s).", error.c_str()));
            return false;
        }
        pdf_ = pdf.get();
        page_sink_ = std::move(pdf);
    } else {
        pdf_ = nullptr;
        page_sink_ = std::make_unique<TextFilePages>(file_, write_failed_);
    }
    pages_ = std::make_unique<PageBuilder>(*page_sink_);
    return true;
}

// Must run before file_ is closed, since the sinks write to it. The builder finishes first so that
// its pages reach the sink before the PDF is completed, and it is destroyed before the sink it
// refers to. Without pages it returns true, so plain byte reports pass.
bool Report::end_pages() {
    if (!pages_) return true;
    pages_->finish();
    const bool ok = pdf_ == nullptr || pdf_->finish();
    pages_.reset();
    page_sink_.reset();
    pdf_ = nullptr;
    return ok;
}

bool Report::report_drawing(const Drawing& drawing) {
    if (pdf_ == nullptr) return false;
    pdf_->drawing(drawing);
    return true;
}

// Only a PDF gets the drawn chart, followed by its figures as ordinary text. A UTF-8 report has
// pages but no pdf_, so it takes the text chart like the screen and byte files.
void Report::report_chart(const BarChart& chart) {
    if (dest_ == ReportDestination::None) return;
    if (pages_ && pdf_ != nullptr) {
        pages_->chart(chart, kChartPdfLines);
        report_write(chart_figures(chart));
        return;
    }
    report_write(chart_text(chart));
}

void Report::report_write(std::string_view bytes) {
    if (bytes.empty()) return;
    // Tested before dest_, because a drawn report also has the destination Printer or File, and
    // raw bytes written to file_ would mix with the page output.
    if (pages_) {
        pages_->text(bytes);
        return;
    }
    switch (dest_) {
    case ReportDestination::None:
        return;
    case ReportDestination::Screen:
        host_.console_write(bytes);
        return;
    case ReportDestination::Printer:
    case ReportDestination::File:
        // The error is noted and the report carries on; the flag stays set until the next
        // report_open, and the close reports it.
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) write_failed_ = true;
        return;
    }
}

int Report::report_out(const char* format, ...) {
    if (!is_open() || format == nullptr) return 0;
    // row_ is reused for each row to save allocations. It is shared with the frame and heading
    // methods, so its contents do not last past the next of those calls.
    row_.clear();
    va_list ap;
    va_start(ap, format);
    const int n = append_format(row_, format, ap);
    va_end(ap);
    if (n <= 0) return 0;
    report_write(row_);
    return n;
}

void Report::report_close() {
    if (!is_open()) return;
    // The form feed has to go out while the report is still open, as switches are dropped
    // afterwards.
    prn_form_feed();
    report_close_nofeed();
}

void Report::report_close_nofeed() { finish(false); }

// Common end for every destination. quiet is true only from the destructor and suppresses messages
// and the redraw, not the closing or the spooling itself.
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
        // Cleared before the host is called, so the report already counts as closed while the
        // message waits.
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
    const bool drawn = end_pages();
    // fclose stands first in the condition so that it runs even after an earlier failure; it also
    // flushes the last buffered bytes and so may be the first to fail.
    const bool ok = std::fclose(file_) == 0 && !write_failed_ && drawn;
    file_ = nullptr;
    dest_ = ReportDestination::None;
    if (!ok && !quiet)
        host_.message(text("Greska pri pisanju u datoteku %s !", shown_name(file_path_).c_str()));
}

void Report::finish_printer(bool quiet) {
    const bool pdf = format_ == ReportFormat::Pdf;
    const bool drawn = end_pages();
    // The file is closed before spooling, so that the spooler finds the complete report on disk.
    const bool written = std::fclose(file_) == 0 && !write_failed_ && drawn;
    file_ = nullptr;
    dest_ = ReportDestination::None;
    if (!written) {
        ::unlink(spool_path_.c_str());
        if (!quiet) host_.message("Greska pri pripremi ispisa; izvjestaj nije ispisan.");
        return;
    }
    const SpoolResult r = pdf ? spool_pdf(spool_path_, printer_name_) : spool_raw(spool_path_, printer_name_);
    if (r.status == SpoolStatus::Printed) {
        ::unlink(spool_path_.c_str());
        return;
    }
    // Not printed: keep the report where the user finds it.
    std::string kept = keep_printer_report(pdf ? "pdf" : "prn");
    // The temporary file is deleted only once a copy exists. Otherwise it is the sole copy of the
    // report, and the message names it instead.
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

std::string Report::keep_printer_report(const char* extension) {
    for (int i = 1; i <= kKeepNumbers; ++i) {
        std::string name = text("ispis_%03d.%s", i, extension);
        if (keep_dir_ != ".") name = keep_dir_ + "/" + name;
        // O_EXCL makes testing for a free name and creating it one step, so an existing report is
        // not overwritten. With ispis_001.prn taken, EEXIST leads on to ispis_002.prn; any other
        // error ends the search, since another number would hardly help.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        const bool ok = copy_file(spool_path_, fd);
        const bool closed = ::close(fd) == 0;
        // The result of close counts too, since some file systems report a write error only there.
        // A partial copy is removed below and an empty name returned.
        if (ok && closed) return name;
        ::unlink(name.c_str());
        return {};
    }
    return {};
}

// After -1 the report is already closed, so the caller should stop its loop and not close it
// again; rows written after that go nowhere.
int Report::report_abort_check(int nofeed) {
    if (!host_.key_waiting()) return 0;
    if (host_.read_key() != '*') return 0;
    if (nofeed != 0)
        report_close_nofeed();
    else
        report_close();
    // Left after the close, because closing a screen report redraws the form first.
    host_.note(kInterrupted);
    return -1;
}

void Report::print_table_heading(int width, std::initializer_list<std::string_view> rows) {
    const int ascii = frame_ascii();
    print_frame_line("UPPER", ascii, width);
    const char bar = static_cast<char>(frame_bar());
    for (std::string_view text : rows) {
        // The row is copied into row_ so that its bars can be replaced; the caller's text stays as
        // it was.
        row_.assign(text);
        for (char& c : row_)
            if (c == '|') c = bar;
        row_.push_back('\n');
        report_write(row_);
    }
    print_frame_line("MID", ascii, width);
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
    // For width 80 this gives 1 + 77 + 1 = 79 characters and the line feed. The test below also
    // keeps a negative width - 3 from turning into a huge size_t.
    row_.assign(1, left);
    if (width > 3) row_.append(static_cast<std::size_t>(width - 3), line);
    row_.push_back(right);
    row_.push_back('\n');
    report_write(row_);
}

void Report::print_firm_heading() {
    // Going through the prn_ methods lets the same heading work on drawn pages, where only
    // attributes change and the line feed is still text.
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

// Codes for the screen take a separate host call, so the host can tell them from report text. With
// the exact destination "E" form feeds are dropped here as well.
void Report::send_code(const std::string& bytes) {
    if (!is_open() || codes_off_) return;
    if (dest_ == ReportDestination::Screen)
        host_.console_code(bytes);
    else
        report_write(bytes);
}

// The pointer belongs to the builder and is valid only until end_pages, so it is fetched for each
// switch and not stored.
PrintAttrs* Report::page_attrs() { return pages_ ? &pages_->attrs() : nullptr; }

void Report::prn_form_feed() {
    if (pages_)
        pages_->form_feed();
    else
        send_code(printer::form_feed(printer_));
}

void Report::prn_bold(int on) {
    if (PrintAttrs* a = page_attrs()) a->bold = on != 0;
    else send_code(printer::bold(printer_, on));
}

void Report::prn_double_strike(int on) {
    if (PrintAttrs* a = page_attrs()) a->double_strike = on != 0;
    else send_code(printer::double_strike(printer_, on));
}

void Report::prn_italic(int on) {
    if (PrintAttrs* a = page_attrs()) a->italic = on != 0;
    else send_code(printer::italic(printer_, on));
}

void Report::prn_script(int mode) {
    // Values other than 1 and 2 are stored as 0, so the page attribute holds just these three.
    if (PrintAttrs* a = page_attrs()) a->script = (mode == 1 || mode == 2) ? mode : 0;
    else send_code(printer::script(printer_, mode));
}

void Report::prn_condensed(int on) {
    if (PrintAttrs* a = page_attrs()) a->condensed = on != 0;
    else send_code(printer::condensed(printer_, on));
}

// ESC W n and ESC - n look at the low bits of n: 1 and "1" switch on.
void Report::prn_double_width(int n) {
    // The character "1" is 49, which is odd, and "0" is 48, which is even, so digits work like the
    // numbers 1 and 0.
    if (PrintAttrs* a = page_attrs()) a->double_width = (n & 1) != 0;
    else send_code(printer::double_width(printer_, n));
}

void Report::prn_elite(int on) {
    if (PrintAttrs* a = page_attrs()) a->elite = on != 0;
    else send_code(printer::elite(printer_, on));
}

void Report::prn_underline(int n) {
    // Two bits are tested here, so 1, 2 and "1" (49 & 3 = 1) switch on, while 0 and "0" (48 & 3 =
    // 0) switch off.
    if (PrintAttrs* a = page_attrs()) a->underline = (n & 3) != 0;
    else send_code(printer::underline(printer_, n));
}

// ESC ! n: 1 elite, 4 condensed, 8 bold, 16 double strike, 32 double
// width, 64 italic, 128 underline.
void Report::prn_master_select(int n) {
    // Sets all seven attributes together: n = 12 is 4 + 8, so condensed and bold go on and the
    // other five go off. Script is not part of the value and keeps its state.
    if (PrintAttrs* a = page_attrs()) {
        a->elite = (n & 1) != 0;
        a->condensed = (n & 4) != 0;
        a->bold = (n & 8) != 0;
        a->double_strike = (n & 16) != 0;
        a->double_width = (n & 32) != 0;
        a->italic = (n & 64) != 0;
        a->underline = (n & 128) != 0;
    } else {
        send_code(printer::master_select(printer_, n));
    }
}

// Drawn pages are always portrait.
void Report::prn_orientation(int n) {
    if (!pages_) send_code(printer::orientation(printer_, n));
}

// Letters are case-sensitive: mostly a capital switches on and its small letter off. Script
// differs, with P and T choosing the kind and p ending either.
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
