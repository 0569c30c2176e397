// Drawing: the forms of the stack from the last full form up, the status
// line and the message hint, composed into one frame; only the cells that
// differ from what the terminal was last given are written.
#include <algorithm>

#include "screen/field_format.h"
#include "screen/screen.h"
#include "screen/screen_impl.h"
#include "screen/status_text.h"
#include "screen/video.h"

namespace knjiga {

namespace {

constexpr int kStatusRow = Terminal::kRows - 1;
constexpr const char* kHelpFoot = "Esc ili razmaknica - povratak";


// Single-line frame of code page 437.
constexpr unsigned char kTopLeft = 0xDA, kTopRight = 0xBF, kBottomLeft = 0xC0, kBottomRight = 0xD9;
constexpr unsigned char kHorizontal = 0xC4, kVertical = 0xB3;

}  // namespace

namespace {

void put_cells(Screen::Impl& m, int row, int col, const std::string& s, Attr a, bool sign) {
    if (row < 0 || row >= Terminal::kRows) return;
    for (std::size_t i = 0; i < s.size(); ++i) {
        int c = col + static_cast<int>(i);
        if (c < 0) continue;
        if (c >= Terminal::kCols) break;
        m.frame[static_cast<std::size_t>(row * Terminal::kCols + c)] = Cell{static_cast<unsigned char>(s[i]), a, sign};
    }
}

}  // namespace

void Screen::Impl::put_text(int row, int col, const std::string& s, Attr a) { put_cells(*this, row, col, s, a, false); }

void Screen::Impl::put_signs(int row, int col, const std::string& s, Attr a) { put_cells(*this, row, col, s, a, true); }

void Screen::Impl::put_message(int row, int col, const std::string& s, Attr a) {
    bool stored = false;
    for (char ch : s) {
        if (ch == kStoredBegin || ch == kStoredEnd) {
            stored = ch == kStoredBegin;
            continue;
        }
        put_cells(*this, row, col++, std::string(1, ch), a, !stored);
    }
}

namespace {

// lines and cols give the inside; the frame lies around it and takes lines + 2 by cols + 2 cells.
// Parts beyond the screen are clipped by put_text.
void box(Screen::Impl& m, int top, int left, int lines, int cols, Attr a) {
    auto put = [&](int r, int c, unsigned char ch) { m.put_text(r, c, std::string(1, static_cast<char>(ch)), a); };
    int bottom = top + lines + 1, right = left + cols + 1;
    for (int c = left + 1; c < right; ++c) {
        put(top, c, kHorizontal);
        put(bottom, c, kHorizontal);
    }
    for (int r = top + 1; r < bottom; ++r) {
        put(r, left, kVertical);
        put(r, right, kVertical);
    }
    put(top, left, kTopLeft);
    put(top, right, kTopRight);
    put(bottom, left, kBottomLeft);
    put(bottom, right, kBottomRight);
}

}  // namespace

Attr Screen::Impl::video(Attr code) const { return video_table(colour).code(code); }

namespace {

// Where the terminal's cursor goes once the frame is composed.
struct CursorAt {
    int row = 0, col = 0;
    bool visible = false;
};

// One field occurrence of a form's slot; the current one of the top form
// keeps its shifting offset and places the cursor.
void draw_slot(Screen::Impl& m, const VideoTable& vt, FormRt& f, std::size_t n, bool is_top, CursorAt& cur) {
    const int oy = f.line, ox = f.col;
    const Slot& s = f.slots[n];
    const FieldRt& fr = f.fields[static_cast<std::size_t>(s.field)];
    const FieldDef& d = *fr.def;
    if (d.hidden) return;
    const int occ = fr.top + s.elem + 1;
    if (occ > static_cast<int>(fr.val.size())) return;
    const std::string& v = fr.val[static_cast<std::size_t>(occ - 1)];
    const bool current = is_top && f.cur == static_cast<int>(n + 1);
    int offset = 0;
    if (current && d.justify == Justify::Left && d.currency.empty()) {
        // Keep the cursor inside a shifting field.
        if (f.pos < f.offset) f.offset = f.pos;
        if (f.pos - f.offset >= d.width) f.offset = f.pos - d.width + 1;
        // A full field keeps its first characters in view: the cursor
        // then rests on the last position instead of past it.
        f.offset = std::min(f.offset, std::max(0, std::max(d.width, d.max_length) - d.width));
        offset = f.offset;
    }
    std::string cells = field_cells(d, v, offset);
    Attr a;
    if (d.menu_item) {
        a = vt.role(current ? VideoRole::CurrentMenuItem : VideoRole::MenuItem);
    } else {
        a = vt.role(VideoRole::Field);
    }
    m.put_text(oy + s.line, ox + s.col, cells, a);
    if (current) {
        cur.row = oy + s.line;
        int len = static_cast<int>(v.size());
        int p = f.pos - offset;
        if (d.justify == Justify::Right || (!d.currency.empty() && cells.size() && cells.back() != ' '))
            p = d.width - std::max(0, len - f.pos);
        cur.col = ox + s.col + std::clamp(p, 0, std::max(0, d.width - 1));
        cur.visible = !d.menu_item;
    }
}

// A form of the stack: its window and frame, its texts, its fields.
void draw_form(Screen::Impl& m, const VideoTable& vt, FormRt& f, bool is_top, CursorAt& cur) {
    const int oy = f.line, ox = f.col;
    if (f.window) {
        const Attr normal = vt.role(VideoRole::Normal);
        for (int r = 0; r < f.def->lines; ++r)
            m.put_text(oy + r, ox, std::string(static_cast<std::size_t>(f.def->cols), ' '), normal);
        box(m, oy - 1, ox - 1, f.def->lines, f.def->cols, vt.role(VideoRole::Frame));
    }
    for (const DisplayText& t : f.def->texts) m.put_signs(oy + t.line, ox + t.col, t.text, m.video(t.attr));
    for (std::size_t n = 0; n < f.slots.size(); ++n) draw_slot(m, vt, f, n, is_top, cur);
}

// The status line: the message, else the note, else the current field's
// status text, else the ready text.
void draw_status(Screen::Impl& m, const VideoTable& vt, CursorAt& cur) {
    const Attr status = vt.role(VideoRole::StatusLine);
    m.put_text(kStatusRow, 0, std::string(Terminal::kCols, ' '), status);
    if (!m.message.empty()) {
        Attr a = m.message_is_query ? vt.code(m.query_attr) : vt.role(VideoRole::Message);
        m.put_message(kStatusRow, 0, m.message, a);
        cur.row = kStatusRow;
        cur.col = std::min<int>(static_cast<int>(without_marks(m.message).size()), Terminal::kCols - 1);
        cur.visible = m.message_is_query;
    } else if (!m.note.empty()) {
        m.put_message(kStatusRow, 0, m.note, status);
    } else if (FormRt* f = m.top(); f && f->cur && !f->field_of_no(f->cur)->def->status.empty()) {
        const FieldDef& d = *f->field_of_no(f->cur)->def;
        int col = 0;
        for (const StatusRun& r : split_status_text(d.status)) {
            m.put_signs(kStatusRow, col, r.text, r.attr < 0 ? status : vt.code(r.attr));
            col += static_cast<int>(r.text.size());
        }
    } else {
        // Nothing else to say: the layer waits for the user.
        m.put_signs(kStatusRow, 0, kStatusReady, status);
    }
}

// The hint to press the space bar after a message.
void draw_hint(Screen::Impl& m, const VideoTable& vt) {
    static const std::string l1 = "Molim Vas da pritisnete";
    static const std::string l2 = "razmaknicu nakon ove poruke.";
    const int w = static_cast<int>(l2.size()) + 2, top_row = 17, left = (Terminal::kCols - w) / 2;
    const Attr ha = vt.role(VideoRole::Message);
    for (int r = 0; r < 2; ++r) m.put_text(top_row + r, left, std::string(static_cast<std::size_t>(w), ' '), ha);
    m.put_signs(top_row, left + 1, l1, ha);
    m.put_signs(top_row + 1, left + 1, l2, ha);
    box(m, top_row - 1, left - 1, 2, w, ha);
}

// The help window, centred above the status line, and its foot in the
// status line.
void draw_help(Screen::Impl& m, const VideoTable& vt, CursorAt& cur) {
    const int count = static_cast<int>(m.help_lines.size());
    const int rows = std::min(count, Screen::Impl::kHelpRows);
    const int width = Screen::Impl::kHelpWidth;
    const int top_row = (kStatusRow - rows - 2) / 2 + 1, left = (Terminal::kCols - width - 2) / 2 + 1;
    const Attr ha = vt.role(VideoRole::Normal), fa = vt.role(VideoRole::Frame);
    for (int r = 0; r < rows; ++r) {
        const int i = m.help_top + r;
        std::string line = i < count ? m.help_lines[static_cast<std::size_t>(i)] : std::string();
        line.resize(static_cast<std::size_t>(width), ' ');
        m.put_text(top_row + r, left, line, ha);
    }
    box(m, top_row - 1, left - 1, rows, width, fa);
    m.put_text(top_row - 1, left + 1, " POMOC ", fa);
    std::string foot = kHelpFoot;
    if (count > rows) {
        const std::string where = "Red " + std::to_string(m.help_top + 1) + "-" +
                                  std::to_string(m.help_top + rows) + " od " + std::to_string(count);
        foot.append(static_cast<std::size_t>(Terminal::kCols) - foot.size() - where.size(), ' ').append(where);
    }
    foot.resize(static_cast<std::size_t>(Terminal::kCols), ' ');
    m.put_text(kStatusRow, 0, foot, vt.role(VideoRole::StatusLine));
    cur = CursorAt{kStatusRow, 0, false};
}

}  // namespace

void Screen::Impl::compose() {
    const VideoTable& vt = video_table(colour);
    frame.fill(Cell{' ', vt.role(VideoRole::Normal)});
    std::size_t base = 0;
    for (std::size_t i = 0; i < stack.size(); ++i)
        if (!stack[i]->window) base = i;
    CursorAt cur;
    for (std::size_t i = base; i < stack.size(); ++i) draw_form(*this, vt, *stack[i], i + 1 == stack.size(), cur);
    draw_status(*this, vt, cur);
    if (hint) draw_hint(*this, vt);
    if (!help_lines.empty()) draw_help(*this, vt, cur);
    term.set_cursor(cur.row, cur.col, cur.visible);
}

void Screen::Impl::draw() {
    if (suspended) return;
    compose();
    for (int r = 0; r < Terminal::kRows; ++r)
        for (int c = 0; c < Terminal::kCols; ++c) {
            std::size_t i = static_cast<std::size_t>(r * Terminal::kCols + c);
            if (shown_valid && frame[i] == shown[i]) continue;
            if (frame[i].sign)
                term.put_sign(r, c, frame[i].ch, frame[i].attr);
            else
                term.put(r, c, frame[i].ch, frame[i].attr);
            shown[i] = frame[i];
        }
    shown_valid = true;
    term.flush();
}

}  // namespace knjiga
