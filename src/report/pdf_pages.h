#pragma once
// Report pages (report/report_pages.h) drawn into a PDF with cairo: A4
// portrait, a monospaced font found through fontconfig that has the frame
// characters and the Croatian letters (DejaVu Sans Mono, Debian's
// fonts-dejavu-core). The 66 lines of a page fill the height between the
// margins; a character of normal pitch is 6 points wide, so 80 columns
// take 480 points. A page whose longest line does not fit between the
// margins is narrowed as a whole.
//
// Attributes: bold uses the bold face; double strike prints the text a
// second time a third of a point to the right (both together darken the
// bold face); condensed, elite and double width change the width of the
// characters (PrintAttrs::char_width); italic slants them; super- and
// subscript print them at 60% size above or below the line; underline
// draws a line under them.
#include <cstdio>
#include <memory>
#include <string>

#include "report/drawing.h"
#include "report/report_pages.h"

namespace knjiga {

class PdfPages : public PageSink {
public:
    // A PDF written to `out` (which stays open and owned by the caller).
    // nullptr and *error set when no font has the characters reports need
    // or cairo cannot start the document.
    static std::unique_ptr<PdfPages> create(std::FILE* out, std::string* error);
    ~PdfPages() override;
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

    void page(const Page& page) override;
    // One page drawn at measured places (report/drawing.h).
    void drawing(const Drawing& drawing);
    // Ends the document and writes it out; false when writing failed. The
    // pages after it are ignored.
    bool finish();

private:
    struct Impl;
    explicit PdfPages(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace knjiga
