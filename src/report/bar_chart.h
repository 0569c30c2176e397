#pragma once
// Bar charts in reports: one or two series of figures over a few
// categories (months, age bands).
//
// As text (the screen viewer, disk files, UTF-8 text, the printer): bars
// of block characters U+2581-U+2588 grow upwards in eighths of a line,
// ten lines high, the scale at the left, and the figures beside the
// bars in a small table; a series' bars stand side by side (the first
// series at the left in each category). Text is code page 437 like every
// report, so a block the screen cannot hold in a cell (code page 437 has
// only the half and the full block) is written as "#". Negative figures
// draw no bar (the table shows them).
//
// In a PDF the chart is drawn with cairo (report/pdf_pages.h): axes, the
// scale, the bars, the category labels, a legend, and the figures above
// the bars; the table of figures follows as text.
//
// A chart without any figure, or with nothing above zero, draws its axes
// without bars and the message under them.
#include <string>
#include <vector>

namespace knjiga {

struct BarSeries {
    std::string name;            // legend and table heading, e.g. "2026"
    std::vector<double> values;  // one per category (missing ones count 0)
};

struct BarChart {
    std::string title;
    std::vector<std::string> labels;  // the categories, as the table shows them
    std::vector<std::string> axis;    // short labels under the bars (else labels)
    std::vector<BarSeries> series;    // one or two
    std::string empty_message = "Nema podataka za grafikon.";

    // The largest figure above zero, or 0 (then the chart draws no bar).
    double top() const;
};

// A chart over the twelve months: labels "Sij" .. "Pro", "01" .. "12"
// under the bars.
BarChart month_chart(std::string title);

// Lines of the text chart (height of the bars).
inline constexpr int kChartTextRows = 10;
// Lines a PDF chart takes on its page.
inline constexpr int kChartPdfLines = 26;

// The cell of a bar that is `eighths` (1..8) high: the code page 437 byte
// of U+2580 + eighths, or '#' where code page 437 has no such block.
unsigned char bar_cell(int eighths);

// The text chart in code page 437 bytes, every line ended by a line feed;
// at most 80 characters wide.
std::string chart_text(const BarChart& chart);

// The figures as a table of text (for the PDF, under the drawn chart).
std::string chart_figures(const BarChart& chart);

}  // namespace knjiga
