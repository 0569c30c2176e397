#pragma once
// The report output engine: one report at a time goes to the printer, the
// screen or a disk file, chosen by the destination text (the field
// file_name, see ReportHost::destination):
//
//   empty            the printer: the report is collected in a temporary
//                    file and handed to the print spooler (`lp -o raw`) when
//                    it is closed. When the print settings beside
//                    CONFIG.ZUR ask for it (report/print_settings.h), the
//                    report is drawn as a PDF and lp gets that instead. When
//                    there is no spooler or it fails, the report is kept as
//                    "ispis_NNN.prn" (or ".pdf"; first free number) in the
//                    keep directory (the working directory unless set) and
//                    a message names it.
//   "E..." / "e..."  the screen: the console of the host, cleared by 25 line
//                    feeds; at the end the user reads the report until
//                    "PRITISNITE RAZMAKNICU ZA NASTAVAK RADA." is answered
//                    with the space bar, and the form is drawn again.
//   "....pdf"        (any case, not beginning with "E") a PDF of the printed
//                    pages (report/pdf_pages.h) in a disk file of that name.
//   "....utf"        (any case, not beginning with "E") the report as UTF-8
//                    text in a disk file of that name, without the printer
//                    switches: frames and Croatian letters as Unicode.
//   anything else    a disk file of that name, relative to the working
//                    directory: an existing file is removed and the file is
//                    made anew; bytes are written as they are.
//
// Lifecycle: report_open, rows written with report_out / report_write
// (each row followed by report_abort_check), report_close. Writes and
// printer switches while no report is open go nowhere.
//
// Printer switches (prn_*) send the control sequences of the configured
// printer (report/printer_codes.h) to every destination except the exact
// destination texts "E" and "e": so "Ekran" shows them on the screen. A
// report drawn as PDF or text takes the switches as print attributes
// (report/report_pages.h) whatever the printer type.
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "report/drawing.h"
#include "report/printer_codes.h"
#include "report/report_host.h"
#include "report/report_pages.h"

namespace knjiga {

// The configuration values the engine reads, fetched again at every
// report_open and frame character (so a change in the settings form takes
// effect with the next report).
struct ReportSettings {
    std::string c_printer;  // "E" Epson, "I" IBM, "L" LaserJet, else no codes
    std::string c_font;     // LaserJet font; empty = "10U"
    int frame_ascii = 0;    // nonzero: plain frame characters, 0: box-drawing
};

// The note left on the status line when "*" ended a report.
inline constexpr const char* kInterrupted = "Zavrseno - prekinuto.";

// 102 "=" characters, for report headings.
inline constexpr char report_ruler[] =
    "======================================================================"
    "================================";
static_assert(sizeof report_ruler == 103);

// Frame characters in code page 437.
inline constexpr unsigned char kFrameBar = 179;          // │
inline constexpr unsigned char kFrameLine = 205;         // ═
inline constexpr unsigned char kFrameTopLeft = 213;      // ╒
inline constexpr unsigned char kFrameTopRight = 184;     // ╕
inline constexpr unsigned char kFrameMidLeft = 198;      // ╞
inline constexpr unsigned char kFrameMidRight = 181;     // ╡

// True for the names of the program's own files (".dat", ".idx",
// "CONFIG.ZUR", the print settings "ISPIS.CFG", in any case): a report is
// never written over them.
bool is_data_file_name(std::string_view name);

enum class ReportDestination { None, Printer, Screen, File };

// Where a destination text (blanks around it cut) sends a report: empty,
// the printer; "E..." or "e...", the screen; anything else, a disk file of
// that name.
ReportDestination classify_destination(std::string_view text);

// What a printer or disk file report is written as.
enum class ReportFormat { Bytes, Pdf, Utf8 };

// The format a disk file destination asks for by its name: ".pdf" and
// ".utf" (any case) at the end, else the bytes as they are.
ReportFormat file_format(std::string_view destination);

class PdfPages;  // report/pdf_pages.h

class Report {
public:
    using SettingsSource = std::function<ReportSettings()>;

    // host and the settings source outlive the Report.
    Report(ReportHost& host, SettingsSource settings);
    // Fixed settings (tests, tools).
    Report(ReportHost& host, ReportSettings settings);
    // A report still open is closed without a form feed and without
    // messages: a file is closed, a printer report is handed to the spooler
    // (or kept), the console is given back.
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // The data directory ("." by default): a printer report that cannot be
    // printed is kept there, and its print settings file (ISPIS.CFG,
    // report/print_settings.h) is read at every printer report.
    void set_keep_dir(std::string dir) { keep_dir_ = std::move(dir); }

    // Opens the destination named by host.destination(). Returns 0, or 1
    // when a disk file cannot be created (nothing shown: unopened_file()
    // names it, and the caller says what it shows), a PDF cannot be
    // started or the printer report cannot be started (a message is
    // shown). A report still open is closed first (without a form feed).
    int report_open();
    // The disk file the last report_open failed to open, or empty when it
    // opened or its destination was the printer or the screen.
    const std::string& unopened_file() const { return unopened_file_; }

    // Writes printf-style to the report. The format must be the program's
    // own text; pass user and file text as "%s" arguments or through
    // report_write. Returns the number of bytes written (0 when closed).
    int report_out(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Writes bytes as they are.
    void report_write(std::string_view bytes);

    // A bar chart (report/bar_chart.h): drawn on the page of a PDF with its
    // figures under it as text, else written as its text chart.
    void report_chart(const BarChart& chart);

    // On the screen: let the user pick a line of the report in the viewer
    // that ends it (ReportHost::offer_choice); the line picked, once.
    void offer_choice(bool on) { host_.offer_choice(on); }
    bool take_choice(std::string* line) { return host_.take_choice(line); }

    // Form feed, then report_close_nofeed.
    void report_close();
    // Ends the report: a disk file is closed (a failed write is reported
    // with a message naming the file); a printer report goes to the
    // spooler; a screen report gives the screen back, shows "PRITISNITE
    // RAZMAKNICU ZA NASTAVAK RADA." and redraws. Nothing when not open.
    void report_close_nofeed();

    // Called once per printed row. When a key is waiting it is read; "*"
    // ends the report (report_close_nofeed when nofeed is 1, else
    // report_close), leaves the note kInterrupted on the status line and
    // returns -1. Any other key is discarded. Returns 0.
    int report_abort_check(int nofeed);

    // A frame line of width - 1 characters and a line feed: the left piece,
    // width - 3 line characters, the right piece (a width below 3 gives
    // the two pieces). ascii nonzero: "|", "=", "|"; ascii 0: "╒" "═" "╕" for position "UPPER", "╞" "═" "╡" for any other.
    void print_frame_line(std::string_view position, int ascii, int width);
    // The framed heading of a report table: the upper frame line, the
    // heading rows (each "|" in them is the frame's bar, frame_bar(), and
    // each row ends with a line feed) and the middle rule, all as
    // print_frame_line draws them for that width.
    void print_table_heading(int width, std::initializer_list<std::string_view> rows);
    // The opening of a report heading: elite, condensed and subscript on,
    // an empty line, and the three back to normal.
    void print_firm_heading();

    // The vertical frame character reports pass as their %c column
    // separator: "|" when frame_ascii is set, else "│" (179).
    unsigned char frame_bar() const;
    int frame_ascii() const;

    // Printer switches (see the table in report/printer_codes.h).
    void prn_form_feed();
    void prn_bold(int on);
    void prn_double_strike(int on);
    void prn_italic(int on);
    void prn_script(int mode);  // 1 super, 2 sub, 0 normal
    void prn_condensed(int on);
    void prn_double_width(int n);
    void prn_elite(int on);
    void prn_underline(int n);
    void prn_master_select(int n);
    void prn_orientation(int n);
    // A print attribute by letter: B/b bold, C/c condensed, D/d double
    // width 1/0, E/e elite, I/i italic, S/s double strike, U/u underline
    // 1/0, P superscript, T subscript, p normal script, F form feed; any
    // other letter does nothing.
    void prn_attr(char letter);

    // A page drawn at measured places (report/drawing.h), for a report that
    // is drawn as a PDF (a ".pdf" file, or the printer when the print
    // settings ask for PDF): drawn at once as a page of its own (a report of
    // drawings writes no text beside them). False, and nothing drawn, for
    // any other destination.
    bool report_drawing(const Drawing& drawing);
    // True when the open report is drawn as a PDF.
    bool draws_pdf() const { return pdf_ != nullptr; }

    bool is_open() const { return dest_ != ReportDestination::None; }
    ReportDestination destination() const { return dest_; }
    // The destination text of the open (or last) report.
    const std::string& destination_text() const { return dest_text_; }
    // The format of the open (or last) printer or disk file report.
    ReportFormat format() const { return format_; }

private:
    // The two destinations report_open can fail to open; 0 or 1.
    int open_printer(const ReportSettings& settings);
    int open_file();
    void send_code(const std::string& bytes);  // printer switches
    // The attributes of the drawn pages of a PDF or text report, else null.
    PrintAttrs* page_attrs();
    // Starts the pages of a PDF or text report on file_; false (a message
    // shown unless quiet) when the PDF cannot be started.
    bool start_pages();
    // Ends them; false when writing failed.
    bool end_pages();
    void finish(bool quiet);
    void finish_file(bool quiet);
    void finish_printer(bool quiet);
    std::string keep_printer_report(const char* extension);  // path kept, or empty

    ReportHost& host_;
    SettingsSource settings_;
    std::string keep_dir_ = ".";

    ReportDestination dest_ = ReportDestination::None;
    std::string dest_text_;
    std::string file_path_;        // where a disk-file destination is made
    std::string unopened_file_;    // see unopened_file()
    bool codes_off_ = false;       // destination text exactly "E" / "e"
    PrinterType printer_ = PrinterType::Other;  // of the open report
    ReportFormat format_ = ReportFormat::Bytes;
    std::string printer_name_;     // lp destination of a printer report
    std::FILE* file_ = nullptr;    // disk file or printer buffer
    // Pages of a PDF or text report: the builder, and what it draws on.
    std::unique_ptr<PageSink> page_sink_;
    PdfPages* pdf_ = nullptr;      // page_sink_ when it is a PDF
    std::unique_ptr<PageBuilder> pages_;
    std::string spool_path_;       // printer buffer file
    bool write_failed_ = false;
    std::string row_;              // the row report_out or a frame line builds
};

}  // namespace knjiga
