#pragma once
// A page drawn at measured places instead of lines of text: boxes, texts
// and bitmaps positioned in millimetres from the top left corner of an A4
// page, for printed forms such as a payment slip. A PDF report draws it as
// one page of its own (Report::report_drawing, report/pdf_pages.h).
//
// Texts are bytes as the reports hold them (code page 437 and the Croatian
// letter codes, screen/croatian.h); every letter code is drawn as its
// letter, since drawn texts are items, not table frames.
#include <cstdint>
#include <string>
#include <vector>

namespace knjiga {

struct DrawnBox {
    double x = 0, y = 0, width = 0, height = 0;  // mm
    double line = 0.5;                           // line width, points
};

struct DrawnText {
    double x = 0, y = 0;  // mm: left end of the baseline
    double size = 9;      // points
    bool bold = false;
    std::string bytes;
};

// A bitmap of dark and light modules (row after row, 1 dark), drawn
// `width` mm wide at (x, y), its height in proportion, each module a sharp
// rectangle.
struct DrawnImage {
    double x = 0, y = 0, width = 0;  // mm
    int columns = 0, rows = 0;
    std::vector<std::uint8_t> dark;  // columns * rows
};

struct Drawing {
    std::vector<DrawnBox> boxes;
    std::vector<DrawnText> texts;
    std::vector<DrawnImage> images;
};

}  // namespace knjiga
