#pragma once
// A report laid out as printed pages, for the destinations that render the
// report instead of sending its bytes: PDF (report/pdf_pages.h) and UTF-8
// text (TextPages below).
//
// The report's text bytes are code page 437 (frames) with the Croatian
// letters of the 7-bit Yugoslav variant of ISO 646 (text/croatian.h); the
// engine hands the printer switches over as PrintAttrs instead of control
// codes. A line feed ends the line (and returns the carriage), a carriage
// return goes back to the start of the line (overprinting), a tab moves to
// the next multiple of 8 characters, a form feed starts a new page, and
// after kPageLines lines a page starts by itself. Other control bytes are
// dropped. A page on which nothing was written is not emitted when it is
// the last one, nor when a form feed follows a page that filled up by
// itself (so the closing form feed adds no empty page).
#include <string>
#include <string_view>
#include <vector>

#include "report/bar_chart.h"

namespace knjiga {

// The print attributes the printer switches set (report/report.h).
struct PrintAttrs {
    bool bold = false;
    bool double_strike = false;
    bool italic = false;
    bool condensed = false;
    bool double_width = false;
    bool elite = false;
    bool underline = false;
    int script = 0;  // 0 normal, 1 superscript, 2 subscript
    bool operator==(const PrintAttrs&) const = default;

    // Width of one character, in characters of normal pitch (10 per inch):
    // elite 12 per inch, condensed 17.1, both 20; double width doubles it.
    double char_width() const;
};

// Characters written with the same attributes, from position x (in
// characters of normal pitch from the left margin).
struct TextRun {
    double x = 0;
    PrintAttrs attrs;
    std::u32string text;
    double end() const { return x + attrs.char_width() * static_cast<double>(text.size()); }
};

struct PageLine {
    std::vector<TextRun> runs;
};

// A chart drawn over `lines` empty lines of a page from line `line`.
struct PageChart {
    int line = 0;
    int lines = 0;
    BarChart chart;
};

struct Page {
    int number = 1;               // from 1
    std::vector<PageLine> lines;  // line i is printed i lines below the top
    std::vector<PageChart> charts;  // drawn by sinks that draw (PDF)
};

class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void page(const Page& page) = 0;
};

// The Unicode character a byte of a report page stands for: code page 437
// above 0x7F, the Croatian letters at their ISO 646 places except "|"
// (the bar of plain frames and tables), ASCII otherwise. The page builder
// takes "|" for the letter đ where it stands between two letters
// (bar_is_letter, text/croatian.h).
char32_t report_char(unsigned char byte);

class PageBuilder {
public:
    // Lines on a page: 11 inches at 6 lines per inch, as continuous paper.
    static constexpr int kPageLines = 66;

    explicit PageBuilder(PageSink& sink, int page_lines = kPageLines);

    void text(std::string_view bytes);
    void form_feed();
    // A chart over the next `lines` lines (a new page first when fewer are
    // left on this one); the carriage is at the start of the line after it.
    void chart(const BarChart& chart, int lines);
    // Attributes of the text that follows.
    PrintAttrs& attrs() { return attrs_; }
    // Emits the last page (unless nothing was written on it); a report
    // with no page at all gets one empty page. Nothing is taken after it.
    void finish();
    int pages_emitted() const { return emitted_; }

private:
    void put(char32_t c);
    void end_line();
    void emit();

    PageSink& sink_;
    int page_lines_;
    PrintAttrs attrs_;
    Page page_;
    int line_ = 0;       // current line on the page
    double x_ = 0;       // carriage position
    bool touched_ = false;  // something written on this page
    bool fresh_ = true;     // the page began by itself (or is the first)
    int emitted_ = 0;
    bool finished_ = false;
    unsigned char before_ = 0;  // the byte put before on this line (0: none)
};

// A PageSink that writes the pages as UTF-8 text: each line's characters
// (attributes left out) and a line feed; nothing marks a new page.
class TextPages : public PageSink {
public:
    explicit TextPages(std::string& out) : out_(out) {}
    void page(const Page& page) override;

private:
    std::string& out_;
};

}  // namespace knjiga
