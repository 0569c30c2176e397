/*
 * Turns laid-out report pages and measured drawings into a PDF through cairo, which hands the
 * finished bytes to write_out. create() must find both font faces and measure the regular one
 * first, because font() and draw_run() scale and place characters by those measurements. page()
 * sends the runs of each line through draw_run and then adds the charts with draw_chart; drawing()
 * paints boxes, texts and bitmaps. Each of the two ends with cairo_show_page, so one call gives
 * one PDF page. They share the cairo context in Impl and therefore change its state between save
 * and restore. After finish() both return at once.
 */
#include "report/pdf_pages.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "text/cp437.h"
#include "text/croatian.h"

namespace knjiga {

namespace {

constexpr double kA4Width = 595.276;   // points
constexpr double kA4Height = 841.890;
// Leaves 595.276 - 2 * 48 = 499.276 points between the side margins, room for 83.2 cells of 6
// points.
constexpr double kMarginX = 48;
constexpr double kMarginY = 36;
constexpr double kCell = 6.0;          // width of a character of normal pitch
constexpr double kFontSize = 10.0;
constexpr double kStrikeOffset = 0.33;
constexpr double kScriptScale = 0.6;
constexpr double kSlant = 0.21;
// An inch is 72 points or 25.4 mm, so 210 mm become 595.28 points, the page width above.
constexpr double kPointsPerMm = 72.0 / 25.4;

// Characters a report font must have: frames and the Croatian letters.
constexpr char32_t kNeeded[] = {0x2502, 0x2550, 0x2552, 0x2555, 0x255E, 0x2561, 0x010C, 0x010D,
                                0x0106, 0x0107, 0x0160, 0x0161, 0x017D, 0x017E, 0x0110, 0x0111};

// The font fontconfig finds for the name and weight, when it has every
// needed character; nullptr otherwise.
FcPattern* find_font(const char* name, int weight) {
    FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (want == nullptr) return nullptr;
    // Weight, configuration rules and defaults must be in the pattern before FcFontMatch. The
    // match returns the nearest font installed, not necessarily the one named, which is why the
    // characters are checked afterwards.
    FcPatternAddInteger(want, FC_WEIGHT, weight);
    FcConfigSubstitute(nullptr, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, want, &result);
    FcPatternDestroy(want);
    if (found == nullptr) return nullptr;
    // The character set belongs to the found pattern and is not freed here; it can be read only
    // while that pattern lives.
    FcCharSet* chars = nullptr;
    bool ok = FcPatternGetCharSet(found, FC_CHARSET, 0, &chars) == FcResultMatch;
    for (char32_t c : kNeeded) ok = ok && FcCharSetHasChar(chars, c);
    if (!ok) {
        FcPatternDestroy(found);
        return nullptr;
    }
    return found;
}

// Tries the names in order and returns the first face cairo accepts, or nullptr when neither will
// do. The caller owns the face; the pattern is released here in either case.
cairo_font_face_t* report_face(int weight) {
    for (const char* name : {"DejaVu Sans Mono", "monospace"}) {
        if (FcPattern* p = find_font(name, weight)) {
            cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(p);
            FcPatternDestroy(p);
            if (cairo_font_face_status(face) == CAIRO_STATUS_SUCCESS) return face;
            cairo_font_face_destroy(face);
        }
    }
    return nullptr;
}

// Called by cairo with each piece of the document; closure is the FILE given to create(). A short
// write puts the surface into an error state, which finish() then reports.
cairo_status_t write_out(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::FILE*>(closure);
    return std::fwrite(data, 1, length, out) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

// Fontconfig 2.14 loses a few hundred bytes while it parses its own
// configuration files (once per process, in FcInitLoadConfigAndFonts).
// Its frames carry no frame pointers, so the leak checker of sanitizer
// builds can only be told the library.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

// Owns the cairo objects below, but not the output file. A pointer stays null until create() fills
// it, so the destructor can clean up after a create() that stopped halfway. Destroying a surface
// that was not finished makes cairo finish it, so the file must stay open until finish() or the
// destructor has run.
struct PdfPages::Impl {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    cairo_font_face_t* regular = nullptr;
    cairo_font_face_t* bold = nullptr;
    cairo_font_options_t* options = nullptr;
    double advance = 0;       // natural advance of a character at kFontSize
    double line_height = 0;
    double baseline = 0;      // from the top of a line
    bool finished = false;
    // Scaled fonts by (bold, italic, character width, script).
    std::map<std::tuple<bool, bool, double, bool>, cairo_scaled_font_t*> fonts;

    ~Impl() {
        for (auto& [key, font] : fonts) cairo_scaled_font_destroy(font);
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
        if (regular) cairo_font_face_destroy(regular);
        if (bold) cairo_font_face_destroy(bold);
        if (options) cairo_font_options_destroy(options);
    }

    // Returns the scaled font for a set of attributes, made on first use and kept in the map,
    // which owns it; callers must not destroy it. Double strike and underline are not in the key
    // because draw_run adds them without changing the glyphs. Super- and subscript share one font,
    // since only their height on the line differs.
    cairo_scaled_font_t* font(const PrintAttrs& a) {
        const bool script = a.script == 1 || a.script == 2;
        const auto key = std::make_tuple(a.bold, a.italic, a.char_width(), script);
        auto it = fonts.find(key);
        if (it != fonts.end()) return it->second;
        const double sy = kFontSize * (script ? kScriptScale : 1.0);
        // Stretches the face sideways so that a character fills its cell exactly. With a natural
        // advance of 5 points and a char_width of 1, the scale is 10 * (6 / 5) = 12, which makes
        // the advance 6.
        const double sx = kFontSize * (kCell * a.char_width() / advance) * (script ? kScriptScale : 1.0);
        cairo_matrix_t m;
        // In cairo y grows downwards, so points above the baseline have a negative y; the negative
        // shear moves them to the right and leaves the baseline in place.
        cairo_matrix_init(&m, sx, 0, a.italic ? -kSlant * sy : 0, sy, 0, 0);
        cairo_matrix_t ctm;
        cairo_matrix_init_identity(&ctm);
        cairo_scaled_font_t* f = cairo_scaled_font_create(a.bold ? bold : regular, &m, &ctm, options);
        fonts.emplace(key, f);
        return f;
    }

    // Draws in the regular face with the baseline at y. align is the share of the text's width
    // that lies left of x: 0 starts at x, 0.5 centres on it, 1 ends there. The caller's colour is
    // used, and the font of the context is changed.
    void show_text(const std::string& utf8, double x, double y, double size, double align = 0) {
        cairo_set_font_face(cr, regular);
        cairo_set_font_size(cr, size);
        cairo_text_extents_t te;
        cairo_text_extents(cr, utf8.c_str(), &te);
        cairo_move_to(cr, x - te.x_advance * align, y);
        cairo_show_text(cr, utf8.c_str());
    }

    // A bar chart in the box from (x0, y0), w by h points: the title at the
    // top, the legend at its right, the scale at the left, the labels under the axis,
    // each bar's figure above it (upright, small).
    void draw_chart(const BarChart& c, double x0, double y0, double w, double h) {
        // The fixed strips around the plot hold the scale at the left, title and legend above, and
        // category labels below. A box of 26 lines is about 303 points high, which leaves 303 - 50
        // - 22 = 231 for the bars.
        const double left = x0 + 62, right = x0 + w - 8;
        const double top = y0 + 50, bottom = y0 + h - 22;
        const double plot_w = right - left, plot_h = bottom - top;
        const std::size_t n = c.labels.size();
        // At least 1, so that the bar width below never divides by zero when the chart has no
        // series.
        const std::size_t k = std::max<std::size_t>(1, c.series.size());
        const double max = c.top();
        cairo_save(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        show_text(to_utf8(c.title), x0, y0 + 10, 10);
        // The legend.
        double lx = x0 + w - 80.0 * static_cast<double>(c.series.size());
        for (std::size_t s = 0; s < c.series.size(); ++s) {
            const double grey = s == 0 ? 0.25 : 0.65;
            cairo_set_source_rgb(cr, grey, grey, grey);
            cairo_rectangle(cr, lx, y0 + 16, 8, 8);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            show_text(to_utf8(c.series[s].name), lx + 11, y0 + 23.5, 8);
            lx += 80;
        }
        // Axes and scale.
        cairo_set_line_width(cr, 0.6);
        cairo_move_to(cr, left, top - 4);
        cairo_line_to(cr, left, bottom);
        cairo_line_to(cr, right, bottom);
        cairo_stroke(cr);
        char buf[48];
        // Four steps above the axis when there is something to scale: a top of 200 gives 0.00,
        // 50.00, 100.00, 150.00 and 200.00. Otherwise only the zero mark is left.
        const int ticks = max > 0 ? 4 : 0;
        for (int t = 0; t <= ticks; ++t) {
            const double v = max * t / 4, y = bottom - plot_h * t / 4;
            std::snprintf(buf, sizeof buf, "%.2f", v);
            show_text(buf, left - 4, y + 2.5, 7, 1);
            cairo_move_to(cr, left - 2, y);
            cairo_line_to(cr, left, y);
            cairo_stroke(cr);
            if (t > 0) {
                cairo_save(cr);
                cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
                cairo_set_line_width(cr, 0.3);
                cairo_move_to(cr, left, y);
                cairo_line_to(cr, right, y);
                cairo_stroke(cr);
                cairo_restore(cr);
            }
        }
        if (ticks == 0) show_text("0.00", left - 4, bottom + 2.5, 7, 1);
        // Bars, figures and labels.
        const double group = n > 0 ? plot_w / static_cast<double>(n) : plot_w;
        // The bars take 80% of a category's width and the rest is the gap between categories.
        // Twelve months with two series on a plot 429 points wide give groups of 35.8 and bars of
        // 14.3 points.
        const double bar = group * 0.8 / static_cast<double>(k);
        for (std::size_t i = 0; i < n; ++i) {
            const double gx = left + group * static_cast<double>(i) + group * 0.1;
            for (std::size_t s = 0; s < c.series.size(); ++s) {
                const double v = i < c.series[s].values.size() ? c.series[s].values[i] : 0.0;
                // Negative and non-finite figures get height 0, so no bar is filled, but their
                // figure is still printed just above the axis. With a top of 200, a figure of 50
                // takes a quarter of plot_h.
                const double bh = max > 0 && std::isfinite(v) && v > 0 ? plot_h * v / max : 0;
                const double bx = gx + bar * static_cast<double>(s);
                if (bh > 0) {
                    const double grey = s == 0 ? 0.25 : 0.65;
                    cairo_set_source_rgb(cr, grey, grey, grey);
                    cairo_rectangle(cr, bx, bottom - bh, bar * 0.92, bh);
                    cairo_fill(cr);
                    cairo_set_source_rgb(cr, 0, 0, 0);
                }
                std::snprintf(buf, sizeof buf, "%.2f", v);
                cairo_save(cr);
                // Moves the origin to the middle of the bar, which is drawn 0.92 of its slot wide,
                // and 2 points above its end. After the quarter turn the text reads upwards; the
                // extra 2 points to the right centre its height on the bar, since the baseline is
                // then its right edge.
                cairo_translate(cr, bx + bar * 0.46 + 2, bottom - bh - 2);
                cairo_rotate(cr, -M_PI / 2);
                show_text(buf, 0, 0, std::min(6.0, bar * 0.9));
                cairo_restore(cr);
            }
            show_text(to_utf8(i < c.axis.size() ? c.axis[i] : c.labels[i]), left + group * (static_cast<double>(i) + 0.5),
                      bottom + 10, 7, 0.5);
        }
        if (max <= 0) show_text(to_utf8(c.empty_message), left + plot_w / 2, top + plot_h / 2, 10, 0.5);
        cairo_restore(cr);
    }

    // Draws one run on the line whose upper edge is at top. run.x counts cells of normal pitch,
    // whatever the run's own character width is. Colour and any narrowing of the page come from
    // the context as the caller left it.
    void draw_run(const TextRun& run, double top) {
        if (run.text.empty()) return;
        cairo_scaled_font_t* f = font(run.attrs);
        cairo_set_scaled_font(cr, f);
        std::string utf8;
        for (char32_t c : run.text) append_utf8(utf8, c);
        const double w = kCell * run.attrs.char_width();
        const double x0 = kMarginX + kCell * run.x;
        double y = top + baseline;
        if (run.attrs.script == 1) y -= 0.35 * kFontSize;
        if (run.attrs.script == 2) y += 0.12 * kFontSize;
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        if (cairo_scaled_font_text_to_glyphs(f, x0, y, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
                                             &count, nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS)
            return;
        // One glyph per character, each in its own cell.
        if (static_cast<std::size_t>(count) == run.text.size())
            for (int i = 0; i < count; ++i) glyphs[i].x = x0 + w * i;
        // If the number of glyphs differs from the number of characters, they cannot be paired
        // with cells, and the positions cairo worked out are kept.
        cairo_show_glyphs(cr, glyphs, count);
        if (run.attrs.double_strike) {
            for (int i = 0; i < count; ++i) glyphs[i].x += kStrikeOffset;
            cairo_show_glyphs(cr, glyphs, count);
        }
        cairo_glyph_free(glyphs);
        if (run.attrs.underline) {
            // Measured from the line's own baseline and not from y, so the underline stays level
            // under raised or lowered text.
            const double uy = top + baseline + 0.15 * kFontSize;
            cairo_set_line_width(cr, 0.5);
            cairo_move_to(cr, x0, uy);
            cairo_line_to(cr, x0 + w * static_cast<double>(run.text.size()), uy);
            cairo_stroke(cr);
        }
    }
};

PdfPages::PdfPages(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because deleting Impl needs its full type, which the header only declares.
PdfPages::~PdfPages() = default;

// Checks the fonts before the PDF surface exists, so a missing font leaves nothing written to out.
// On an early return Impl's destructor releases what was already made.
std::unique_ptr<PdfPages> PdfPages::create(std::FILE* out, std::string* error) {
    auto m = std::make_unique<Impl>();
    m->regular = report_face(FC_WEIGHT_REGULAR);
    m->bold = report_face(FC_WEIGHT_BOLD);
    if (m->regular == nullptr || m->bold == nullptr) {
        if (error) *error = "nema fonta s okvirima i hrvatskim slovima";
        return nullptr;
    }
    m->surface = cairo_pdf_surface_create_for_stream(write_out, out, kA4Width, kA4Height);
    if (cairo_surface_status(m->surface) != CAIRO_STATUS_SUCCESS) {
        if (error) *error = cairo_status_to_string(cairo_surface_status(m->surface));
        return nullptr;
    }
    cairo_pdf_surface_set_metadata(m->surface, CAIRO_PDF_METADATA_CREATOR, "knjiga");
    m->cr = cairo_create(m->surface);
    m->options = cairo_font_options_create();
    // Without hinting the metrics are not rounded to whole units, so the advance measured below
    // stays exact when font() scales from it.
    cairo_font_options_set_hint_metrics(m->options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(m->options, CAIRO_HINT_STYLE_NONE);

    // Metrics of the regular face at the base size.
    cairo_matrix_t size, ctm;
    cairo_matrix_init_scale(&size, kFontSize, kFontSize);
    cairo_matrix_init_identity(&ctm);
    cairo_scaled_font_t* base = cairo_scaled_font_create(m->regular, &size, &ctm, m->options);
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(base, &fe);
    cairo_text_extents_t te;
    cairo_scaled_font_text_extents(base, "M", &te);
    cairo_scaled_font_destroy(base);
    // font() divides by the advance, so a face reporting none gets 0.6 * 10 = 6 points instead.
    m->advance = te.x_advance > 0 ? te.x_advance : 0.6 * kFontSize;
    // With 66 lines this is (841.89 - 72) / 66 = 11.67 points.
    m->line_height = (kA4Height - 2 * kMarginY) / PageBuilder::kPageLines;
    const double height = fe.ascent + fe.descent;
    // Divides the line in the proportion of ascent to descent: an ascent of 9 and a descent of 3
    // put the baseline three quarters down, at 8.75 of 11.67 points.
    m->baseline = height > 0 ? m->line_height * fe.ascent / height : 0.8 * m->line_height;
    // draw_run sets no colour of its own and relies on this black.
    cairo_set_source_rgb(m->cr, 0, 0, 0);
    return std::unique_ptr<PdfPages>(new PdfPages(std::move(m)));
}

void PdfPages::page(const Page& page) {
    Impl& m = *impl_;
    if (m.finished) return;
    double widest = 0;
    for (const PageLine& line : page.lines)
        for (const TextRun& run : line.runs) widest = std::max(widest, run.end());
    const double room = (kA4Width - 2 * kMarginX) / kCell;
    cairo_save(m.cr);
    if (widest > room) {
        cairo_translate(m.cr, kMarginX, 0);
        cairo_scale(m.cr, room / widest, 1);
        cairo_translate(m.cr, -kMarginX, 0);
    }
    for (std::size_t i = 0; i < page.lines.size(); ++i) {
        // The position comes from the index, so a line without runs still takes its full height.
        const double top = kMarginY + m.line_height * static_cast<double>(i);
        for (const TextRun& run : page.lines[i].runs) m.draw_run(run, top);
    }
    cairo_restore(m.cr);
    // Drawn after the restore, so charts keep the full width between the margins even when the
    // text was narrowed.
    for (const PageChart& c : page.charts)
        m.draw_chart(c.chart, kMarginX, kMarginY + m.line_height * c.line, kA4Width - 2 * kMarginX,
                     m.line_height * c.lines);
    cairo_show_page(m.cr);
}

void PdfPages::drawing(const Drawing& d) {
    Impl& m = *impl_;
    if (m.finished) return;
    cairo_t* cr = m.cr;
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const DrawnBox& b : d.boxes) {
        cairo_set_line_width(cr, b.line);
        cairo_rectangle(cr, b.x * kPointsPerMm, b.y * kPointsPerMm, b.width * kPointsPerMm, b.height * kPointsPerMm);
        cairo_stroke(cr);
    }
    for (const DrawnText& t : d.texts) {
        cairo_set_font_face(cr, t.bold ? m.bold : m.regular);
        cairo_set_font_size(cr, t.size);
        std::string utf8;
        // The Croatian letter is tried first and report_char() takes the bytes that have none, so
        // a code that could be either is drawn as a letter.
        for (unsigned char c : t.bytes) {
            const char32_t letter = croatian_letter(c);
            append_utf8(utf8, letter != 0 ? letter : report_char(c));
        }
        cairo_move_to(cr, t.x * kPointsPerMm, t.y * kPointsPerMm);
        cairo_show_text(cr, utf8.c_str());
    }
    for (const DrawnImage& img : d.images) {
        // The pixel loop reads columns * rows modules without further checks, so a bitmap of
        // another size is left out while the rest of the page is drawn.
        if (img.columns <= 0 || img.rows <= 0 ||
            img.dark.size() != static_cast<std::size_t>(img.columns) * static_cast<std::size_t>(img.rows))
            continue;
        cairo_surface_t* bits = cairo_image_surface_create(CAIRO_FORMAT_RGB24, img.columns, img.rows);
        if (cairo_surface_status(bits) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(bits);
            continue;
        }
        // Cairo requires a flush before its pixels are written directly and mark_dirty afterwards.
        // Rows are found by the stride, which may be longer than the pixels of a row.
        cairo_surface_flush(bits);
        unsigned char* data = cairo_image_surface_get_data(bits);
        const int stride = cairo_image_surface_get_stride(bits);
        for (int y = 0; y < img.rows; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int x = 0; x < img.columns; ++x)
                row[x] = img.dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(img.columns) +
                                  static_cast<std::size_t>(x)] != 0
                             ? 0x000000u
                             : 0xFFFFFFu;
        }
        cairo_surface_mark_dirty(bits);
        // Points per module, used for both directions so that modules stay square: 25.4 mm over 36
        // columns gives 72 / 36 = 2 points.
        const double scale = img.width * kPointsPerMm / img.columns;
        cairo_save(cr);
        cairo_translate(cr, img.x * kPointsPerMm, img.y * kPointsPerMm);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, bits, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(cr, 0, 0, img.columns, img.rows);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_surface_destroy(bits);
    }
    cairo_restore(cr);
    cairo_show_page(cr);
}

bool PdfPages::finish() {
    Impl& m = *impl_;
    if (m.finished) return cairo_surface_status(m.surface) == CAIRO_STATUS_SUCCESS;
    m.finished = true;
    // Finishing sends the remaining output through write_out, so the status counts only after it.
    // A second finish() just reports that status again.
    cairo_surface_finish(m.surface);
    return cairo_surface_status(m.surface) == CAIRO_STATUS_SUCCESS;
}

}  // namespace knjiga
