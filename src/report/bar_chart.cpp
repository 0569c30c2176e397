/*
 * Turns labelled series of values into code page 437 text: a column chart with a table of figures
 * beside it, or the table alone. Both forms take their rows from table_lines and test top() for
 * the empty message, so they agree on when a chart is empty. Values are read through value_at,
 * which makes a series shorter than the labels count as zeros.
 */
#include "report/bar_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "text/cp437.h"

namespace knjiga {

namespace {

constexpr int kScaleWidth = 10;  // the scale's figures, then the axis
constexpr int kArea = 36;        // columns the bars may take
constexpr unsigned char kAxisV = 179;       // │
constexpr unsigned char kAxisCorner = 192;  // └
constexpr unsigned char kAxisH = 196;       // ─

double value_at(const BarSeries& s, std::size_t i) { return i < s.values.size() ? s.values[i] : 0.0; }

std::string scale_text(double v) {
    char buf[32];
    // Amounts below ten million keep their cents (9999999.99 fills the ten columns exactly),
    // larger ones drop them; what still does not fit becomes asterisks, so the axis stays in its
    // column.
    std::snprintf(buf, sizeof buf, std::fabs(v) < 1e7 ? "%*.2f" : "%*.0f", kScaleWidth, v);
    std::string s(buf);
    if (s.size() > static_cast<std::size_t>(kScaleWidth)) s = std::string(kScaleWidth, '*');
    return s;
}

std::string fit(const std::string& s, std::size_t width) {
    std::string out = s.substr(0, width);
    out.resize(width, ' ');
    return out;
}

std::vector<std::string> table_lines(const BarChart& c) {
    std::size_t lw = 0;
    for (const std::string& l : c.labels) lw = std::max(lw, l.size());
    lw = std::min<std::size_t>(lw, 12);
    std::vector<std::string> out;
    std::string head = fit("", lw);
    char buf[64];
    for (const BarSeries& s : c.series) {
        std::snprintf(buf, sizeof buf, " %12.12s", s.name.c_str());
        head += buf;
    }
    out.push_back(head);
    for (std::size_t i = 0; i < c.labels.size(); ++i) {
        std::string row = fit(c.labels[i], lw);
        for (const BarSeries& s : c.series) {
            std::snprintf(buf, sizeof buf, " %12.2f", value_at(s, i));
            // Thirteen characters are the blank and the twelve-column figure; 1234567890.12 needs
            // one more and is printed as 1.2346e+09 to keep the columns aligned.
            if (std::strlen(buf) > 13) std::snprintf(buf, sizeof buf, " %12.5g", value_at(s, i));
            row += buf;
        }
        out.push_back(row);
    }
    return out;
}

}  // namespace

// Starts from zero, so the result is never negative, and skips infinities and NaN, which would
// spoil the scaling; zero means there is no bar to draw.
double BarChart::top() const {
    double top = 0;
    for (const BarSeries& s : series)
        for (std::size_t i = 0; i < labels.size(); ++i)
            if (std::isfinite(value_at(s, i))) top = std::max(top, value_at(s, i));
    return top;
}

BarChart month_chart(std::string title) {
    static const char* const kMonths[] = {"Sij", "Velj", "Ozu", "Tra", "Svi", "Lip",
                                          "Srp", "Kol",  "Ruj", "Lis", "Stu", "Pro"};
    BarChart c;
    c.title = std::move(title);
    for (int m = 1; m <= 12; ++m) {
        c.labels.push_back(kMonths[m - 1]);
        // With one or two series, twelve groups leave two columns of text each, so the axis gets
        // "01" to "12" while the table keeps the names.
        char two[4];
        std::snprintf(two, sizeof two, "%02d", m);
        c.axis.push_back(two);
    }
    return c;
}

// Maps 1 to 8 eighths to U+2581 to U+2588. Zero would be drawn as one eighth, so chart_text prints
// the blank itself.
unsigned char bar_cell(int eighths) {
    eighths = std::clamp(eighths, 1, 8);
    const int byte = unicode_to_cp437(static_cast<char32_t>(0x2580 + eighths));
    return byte > 0 ? static_cast<unsigned char>(byte) : '#';
}

std::string chart_text(const BarChart& c) {
    const std::size_t n = c.labels.size();
    const std::size_t k = std::max<std::size_t>(1, c.series.size());
    const int per = n == 0 ? kArea : kArea / static_cast<int>(n);
    // With twelve labels and two series, per is 3, bar_w 1 and group 3, which fills the 36
    // columns. A bar is at least one column wide, so many series or labels run past kArea.
    const int bar_w = std::clamp((per - 1) / static_cast<int>(k), 1, 4);
    const int group = bar_w * static_cast<int>(k) + 1;
    const double top = c.top();
    const int cells = kChartTextRows * 8;

    // Heights in eighths of a line.
    std::vector<std::vector<int>> h(k, std::vector<int>(n, 0));
    if (top > 0)
        for (std::size_t s = 0; s < c.series.size(); ++s)
            for (std::size_t i = 0; i < n; ++i) {
                const double v = value_at(c.series[s], i);
                // The lower bound of 1 keeps a tiny positive value visible beside a large one.
                if (std::isfinite(v) && v > 0) h[s][i] = std::clamp(static_cast<int>(std::lround(v / top * cells)), 1, cells);
            }

    std::vector<std::string> chart;
    for (int r = 0; r < kChartTextRows; ++r) {
        const int level = kChartTextRows - 1 - r;
        std::string line;
        if (r == 0 && top > 0)
            line = scale_text(top);
        else if (r == kChartTextRows / 2 && top > 0)
            line = scale_text(top / 2);
        else
            line = std::string(kScaleWidth, ' ');
        line += static_cast<char>(kAxisV);
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t s = 0; s < k; ++s) {
                // Here level counts lines from the bottom: a bar of 20 eighths gives 8 at levels 0
                // and 1, 4 at level 2 and 0 above.
                const int e = std::clamp(h[s][i] - level * 8, 0, 8);
                line.append(static_cast<std::size_t>(bar_w), e == 0 ? ' ' : static_cast<char>(bar_cell(e)));
            }
            line += ' ';
        }
        chart.push_back(line);
    }
    // An empty chart says so in the middle of its bars' room.
    const std::size_t room = static_cast<std::size_t>(group) * n;
    const bool message_inside = top <= 0 && c.empty_message.size() + 2 <= room;
    if (message_inside) {
        std::string& mid = chart[static_cast<std::size_t>(kChartTextRows / 2)];
        mid.resize(static_cast<std::size_t>(kScaleWidth + 2), ' ');
        mid += c.empty_message;
    }
    std::string axis = scale_text(0);
    axis += static_cast<char>(kAxisCorner);
    axis.append(room, static_cast<char>(kAxisH));
    chart.push_back(axis);
    std::string labels(kScaleWidth + 1, ' ');
    for (std::size_t i = 0; i < n; ++i)
        labels += fit(i < c.axis.size() ? c.axis[i] : c.labels[i], static_cast<std::size_t>(group - 1)) + " ";
    chart.push_back(labels);

    const std::size_t width = static_cast<std::size_t>(kScaleWidth + 1 + group * static_cast<int>(n));
    const std::vector<std::string> table = table_lines(c);
    std::string out = " " + c.title + "\n";
    if (c.series.size() == 2)
        out += " Stupci: lijevo " + c.series[0].name + ", desno " + c.series[1].name + "\n";
    else
        out += "\n";
    const std::size_t lines = std::max(chart.size(), table.size());
    for (std::size_t i = 0; i < lines; ++i) {
        std::string line = i < chart.size() ? chart[i] : std::string();
        if (i < table.size()) {
            // Pads the chart line, or an empty one below the chart, so that the table rows start
            // in the same column; chart lines are no longer than width, so nothing is cut.
            line.resize(width + 2, ' ');
            line += table[i];
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    if (top <= 0 && !message_inside) out += " " + c.empty_message + "\n";
    return out;
}

std::string chart_figures(const BarChart& c) {
    std::string out;
    for (const std::string& l : table_lines(c)) out += " " + l + "\n";
    if (c.top() <= 0) out += " " + c.empty_message + "\n";
    return out;
}

}  // namespace knjiga
