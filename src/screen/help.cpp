// The help window (F1 and the help key): what the keys do on the current
// form, its menu rows with their status texts, and the status text of the
// field the cursor is on. Esc or the space bar closes it.
#include <algorithm>

#include "screen/keyset.h"
#include "screen/screen.h"
#include "screen/screen_impl.h"
#include "screen/status_text.h"

namespace knjiga {

namespace {

constexpr std::size_t kLabelWidth = 18;

std::string trimmed(const std::string& v) {
    const std::size_t b = v.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return v.substr(b, v.find_last_not_of(' ') - b + 1);
}

// A key as the keyboard shows it: "Ctrl-End", "Alt-D", "Shift-F10".
std::string key_name(PKey k) {
    std::string n(pkey_name(k));
    if (n.starts_with("C-")) return "Ctrl-" + n.substr(2);
    if (n.starts_with("M-")) return "Alt-" + n.substr(2);
    if (n.starts_with("S-") && n != "S-Tab") return "Shift-" + n.substr(2);
    if (n == "S-Tab") return "Shift-Tab";
    if (n == "BSpace") return "Backspace";
    return n;
}

}  // namespace

std::string Screen::Impl::help_key_label(int logical_key) const {
    std::string out;
    for (PKey k : keyset.physical_keys(logical_key)) {
        if (!out.empty()) out += ", ";
        out += key_name(k);
    }
    return out.empty() ? std::string(logical_key_label(logical_key)) : out;
}

namespace {

// The lines of the help window as they are written: labelled rows and
// text wrapped to the window's width.
struct HelpLines {
    static constexpr std::size_t kWidth = static_cast<std::size_t>(Screen::Impl::kHelpWidth);
    std::vector<std::string> lines;

    void row(const std::string& label, const std::string& text) {
        std::string out = "  " + label;
        if (out.size() < kLabelWidth) out.resize(kLabelWidth, ' ');
        else out += ' ';
        out += text;
        if (out.size() > kWidth) out.resize(kWidth);
        lines.push_back(std::move(out));
    }
    void wrapped(std::string text) {
        const std::size_t room = kWidth - 2;
        while (!text.empty()) {
            std::size_t cut = text.size() <= room ? text.size() : text.rfind(' ', room);
            if (cut == std::string::npos || cut == 0) cut = std::min(room, text.size());
            lines.push_back("  " + trimmed(text.substr(0, cut)));
            text = trimmed(text.substr(cut));
        }
    }
};

// The help file's own text, line by line, and a blank line after it.
void help_file_text(HelpLines& out, const std::string& text) {
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t nl = text.find('\n', at);
        if (nl == std::string::npos) nl = text.size();
        out.wrapped(text.substr(at, nl - at));
        at = nl + 1;
    }
    out.lines.emplace_back();
}

// The keys every form knows, as they work on the menu or on a field.
void common_key_rows(HelpLines& out, const Screen::Impl& m, const FormRt& f, bool menu_side) {
    bool table = false;
    for (const FieldRt& fr : f.fields)
        if (fr.is_array() && !fr.def->menu_item && !fr.def->hidden) table = true;
    const bool f1_own = std::any_of(f.def->keys.begin(), f.def->keys.end(),
                                    [](const KeyBinding& b) { return b.logical_key == key::PF1; });
    out.row((f1_own ? std::string() : m.help_key_label(key::PF1) + ", ") + m.help_key_label(key::HELP), "ova pomoc");
    out.row(m.help_key_label(key::XMIT), menu_side ? "izbor retka" : "spremanje, izvrsenje");
    out.row(m.help_key_label(key::NL), menu_side ? "sljedeci redak" : "sljedece polje");
    out.row(m.help_key_label(key::EXIT), "izlaz bez spremanja");
    if (!menu_side) {
        out.row(m.help_key_label(key::FERA), "brise cijelo polje");
        out.row("Backspace, Del", "brise znak; pomak unutar polja");
        if (table)
            out.row(m.help_key_label(key::INSL) + ", " + m.help_key_label(key::DELL), "umece, brise redak tablice");
    }
}

// The form's own keys: those it binds without an explanation of its own,
// then its explained keys.
void form_key_rows(HelpLines& out, const Screen::Impl& m, const FormRt& f) {
    auto explained = [&](int k) {
        return std::any_of(f.def->key_help.begin(), f.def->key_help.end(),
                           [k](const KeyHelp& h) { return h.logical_key == k; });
    };
    for (const KeyBinding& b : f.def->keys) {
        if (explained(b.logical_key)) continue;
        // A key that runs what a menu row runs says what the row says.
        std::string what = b.control.starts_with("^") ? b.control.substr(1) : "forma " + b.control;
        for (const FieldRt& fr : f.fields)
            if (fr.def->menu_item && fr.def->control == b.control && !fr.def->status.empty())
                what = status_plain_text(fr.def->status);
        out.row(m.help_key_label(b.logical_key), what);
    }
    int last = 0;
    for (const KeyHelp& h : f.def->key_help) {
        out.row(h.logical_key == last ? std::string() : m.help_key_label(h.logical_key), h.text);
        last = h.logical_key;
    }
}

// The menu rows with their status texts, under "Meni:" when there are any.
void menu_row_lines(HelpLines& out, const FormRt& f) {
    bool menu_title = false;
    for (const FieldRt& fr : f.fields) {
        const FieldDef& d = *fr.def;
        if (!d.menu_item || d.hidden || fr.is_array() || (fr.prot & kProtTab)) continue;
        std::string label = trimmed(fr.val[0]);
        const std::string status = status_plain_text(d.status);
        if (label.empty() && d.control.empty() && status.empty()) continue;
        if (!menu_title) {
            out.lines.emplace_back();
            out.lines.emplace_back("Meni:");
            menu_title = true;
        }
        out.row(label.empty() ? "(prazan redak)" : label, status);
    }
}

}  // namespace

std::vector<std::string> Screen::Impl::help_lines_for(FormRt& f) {
    HelpLines out;
    // The help file's own text, when the program gave one.
    auto it = help_texts.find(f.def->help_file);
    if (!f.def->help_file.empty() && it != help_texts.end()) help_file_text(out, it->second);

    const bool menu_side = f.cur && is_menu_slot(f, f.cur);
    out.lines.emplace_back("Tipke:");
    common_key_rows(out, *this, f, menu_side);
    form_key_rows(out, *this, f);
    menu_row_lines(out, f);

    // The status text of the field the cursor is on.
    if (f.cur && !menu_side) {
        const std::string status = status_plain_text(f.field_of_no(f.cur)->def->status);
        if (!trimmed(status).empty()) {
            out.lines.emplace_back();
            out.lines.emplace_back("Polje:");
            out.wrapped(status);
        }
    }
    return std::move(out.lines);
}

void Screen::Impl::show_help(FormRt& f) {
    struct Closing {
        Impl& m;
        ~Closing() {
            m.help_lines.clear();
            m.help_top = 0;
        }
    } closing{*this};
    help_lines = help_lines_for(f);
    help_top = 0;
    const int count = static_cast<int>(help_lines.size());
    const int last_top = std::max(0, count - kHelpRows);
    for (;;) {
        draw();
        const KeyEvent ev = term.read_key();
        if (ev.key == PKey::Esc || (ev.key == PKey::Char && ev.ch == ' ')) break;
        switch (ev.key) {
            case PKey::Down: help_top = std::min(help_top + 1, last_top); break;
            case PKey::Up: help_top = std::max(help_top - 1, 0); break;
            case PKey::PgDn: help_top = std::min(help_top + kHelpRows, last_top); break;
            case PKey::PgUp: help_top = std::max(help_top - kHelpRows, 0); break;
            case PKey::Resize: shown_valid = false; break;
            default: term.beep(); break;
        }
    }
}

}  // namespace knjiga
