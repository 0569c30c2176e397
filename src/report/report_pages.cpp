/*
 * Lays a report's bytes out as pages: text() turns them into characters, line ends, carriage moves
 * and page ends, and emit() hands the page built so far to the sink and clears it for the next.
 * Attributes set through attrs() hold for the characters that follow, across lines and pages. The
 * caller must end with finish(), or a partly filled last page does not reach the sink. TextPages
 * is one such sink.
 */
#include "report/report_pages.h"

#include <algorithm>

#include "text/cp437.h"
#include "text/croatian.h"

namespace knjiga {

double PrintAttrs::char_width() const {
    double w = 1.0;
    if (condensed && elite)
        w = 10.0 / 20.0;
    else if (condensed)
        w = 10.0 / 17.14;
    else if (elite)
        w = 10.0 / 12.0;
    return double_width ? 2 * w : w;
}

char32_t report_char(unsigned char byte) {
    if (byte != '|') {
        if (const char32_t letter = croatian_letter(byte)) return letter;
    }
    return cp437_to_unicode(byte);
}

PageBuilder::PageBuilder(PageSink& sink, int page_lines)
    : sink_(sink), page_lines_(page_lines > 0 ? page_lines : kPageLines) {}

void PageBuilder::text(std::string_view bytes) {
    if (finished_) return;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Kept in a member, so a bar at the start of one call still sees the last byte of the call
        // before.
        const unsigned char before = before_;
        before_ = b;
        switch (b) {
        case '\n': end_line(); before_ = 0; break;
        case '\r': x_ = 0; before_ = 0; break;
        case '\f': form_feed(); break;
        // At normal pitch x_ = 3 gives stop 8 and five blanks, x_ = 8 gives stop 16. The 1e-9
        // absorbs the rounding left by adding up fractional widths.
        case '\t': {
            // Blanks of the current width up to the next stop of eight
            // characters of normal pitch.
            const double stop = (static_cast<int>(x_ / 8 + 1e-9) + 1) * 8.0;
            while (x_ < stop - 1e-9) put(U' ');
            break;
        }
        default:
            if (b == '|') {
                const auto after = static_cast<unsigned char>(i + 1 < bytes.size() ? bytes[i + 1] : 0);
                put(bar_is_letter(before, after) ? croatian_letter(b) : U'|');
            } else if (b >= 0x20 && b != 0x7F) {
                put(report_char(b));
            }
            break;
        }
    }
}

void PageBuilder::put(char32_t c) {
    if (page_.lines.size() <= static_cast<std::size_t>(line_))
        page_.lines.resize(static_cast<std::size_t>(line_) + 1);
    std::vector<TextRun>& runs = page_.lines[static_cast<std::size_t>(line_)].runs;
    if (runs.empty() || runs.back().attrs != attrs_ || runs.back().end() != x_)
        runs.push_back(TextRun{x_, attrs_, {}});
    runs.back().text.push_back(c);
    x_ += attrs_.char_width();
    touched_ = true;
}

void PageBuilder::end_line() {
    if (page_.lines.size() <= static_cast<std::size_t>(line_))
        page_.lines.resize(static_cast<std::size_t>(line_) + 1);
    touched_ = true;
    x_ = 0;
    if (++line_ >= page_lines_) {
        emit();
        fresh_ = true;
    }
}

void PageBuilder::form_feed() {
    // Two form feeds in a row do give an empty page, since fresh_ is false after the first; one
    // right after a page that filled up does not.
    if (finished_) return;
    x_ = 0;
    if (!touched_ && fresh_) return;  // already at the top of a new page
    emit();
    fresh_ = false;
}

void PageBuilder::chart(const BarChart& chart, int lines) {
    if (finished_) return;
    lines = std::clamp(lines, 1, page_lines_);
    if (x_ > 0) end_line();
    if (line_ + lines > page_lines_ && line_ > 0) form_feed();
    // Must come before the loop: a chart that reaches the last line makes end_line() emit the
    // page.
    page_.charts.push_back(PageChart{line_, lines, chart});
    for (int i = 0; i < lines; ++i) end_line();
}

void PageBuilder::emit() {
    page_.number = emitted_ + 1;
    // The sink sees page_ itself, which is cleared next, so it must copy what it wants to keep.
    sink_.page(page_);
    ++emitted_;
    page_.lines.clear();
    page_.charts.clear();
    line_ = 0;
    touched_ = false;
}

void PageBuilder::finish() {
    if (finished_) return;
    if (touched_ || emitted_ == 0) emit();
    finished_ = true;
}

void TextPages::page(const Page& page) {
    for (const PageLine& line : page.lines) {
        std::u32string text;
        for (const TextRun& run : line.runs) {
            // A carriage return makes put() start a new run at 0: "abc", a return and "  X" come
            // out as "abX".
            if (run.x == 0 && !text.empty()) {
                // Overprinted from the start of the line: what is printed
                // over a blank shows.
                for (std::size_t i = 0; i < run.text.size(); ++i) {
                    if (i >= text.size())
                        text.push_back(run.text[i]);
                    else if (run.text[i] != U' ')
                        text[i] = run.text[i];
                }
            } else {
                text += run.text;
            }
        }
        for (char32_t c : text) append_utf8(out_, c);
        out_.push_back('\n');
    }
}

}  // namespace knjiga
