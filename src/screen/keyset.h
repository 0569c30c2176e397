#pragma once
// Keyboard tables: which logical key (keys.h) each physical key (terminal.h)
// stands for, and the display labels of the logical keys.
//
// Two tables are compiled in. keyset_normal() is in force outside data
// entry: Enter is XMIT (choose) and End is NL (move on). keyset_entry() is
// installed while the user types into a form: End is XMIT (save) and Enter
// is NL. Every other key is bound alike in both:
//   Esc EXIT, Tab TAB, Shift-Tab BACK, Backspace and Ctrl-H BKSP, Home HOME,
//   Ctrl-L EMOH, arrows UARR DARR LARR RARR, PgUp SPGU, PgDn SPGD, Ins INS,
//   Del DELE, Alt-I INSL, Alt-D DELL, Ctrl-End FERA, Ctrl-PgDn CLR,
//   Ctrl-PgUp REFR, Ctrl-P LP, Ctrl-F1 and Ctrl-Home HELP, Alt-F1 and Alt-H
//   FHLP, Alt-Z ZOOM, F1-F10 PF1-PF10, Shift-F1-F10 SPF1-SPF10.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/keys.h"
#include "screen/terminal.h"

namespace knjiga {

class Keyset {
public:
    // An empty table: only typed characters and Resize have a logical key.
    Keyset();

    // The logical key of a physical key: a typed character gives its code
    // page 437 byte (1..255), PKey::Resize gives key::RESIZE, a bound key
    // its binding; 0 when the key means nothing (PKey::None, PKey::Refused,
    // an unbound key, the character 0). The caller answers 0 with the bell.
    int logical(const KeyEvent& ev) const;
    int logical(PKey k) const { return logical(KeyEvent{k, 0}); }

    void bind(PKey physical, int logical_key);  // 0 unbinds

    // Every physical key bound to a logical key (empty when none).
    std::vector<PKey> physical_keys(int logical_key) const;

    // The display label of a logical key ("Esc", "End", "Ctrl-F1", "ShF1",
    // ...); empty when it has none. A printable character is its own label.
    std::string label(int logical_key) const;

    bool operator==(const Keyset&) const = default;

private:
    static constexpr std::size_t kCount = static_cast<std::size_t>(PKey::Resize) + 1;
    std::array<int, kCount> map_{};
};

// The two compiled-in keyboard tables.
Keyset keyset_normal();
Keyset keyset_entry();

// The label a logical key carries in both tables: XMIT "End", NL "Enter",
// EXIT "Esc", HELP "Ctrl-F1", FHLP "Alt-F1", BKSP "Ctrl-H", TAB "Tab",
// BACK "ShTab", HOME "Home", DELE "Del", INS "Ins", LP "Ctrl-P",
// FERA "Ctrl-End", CLR "Ctrl-PgDn", SPGU "PgUp", SPGD "PgDn",
// REFR "Ctrl-PgUp", EMOH "Ctrl-L", INSL "Alt-I", DELL "Alt-D", ZOOM "Alt-Z",
// PF1-PF10 "F1"-"F10", SPF1-SPF10 "ShF1"-"ShF10". Empty for the others.
std::string_view logical_key_label(int logical_key);

// The program's name of a logical key: "XMIT", "EXIT", "PF1", "SPF10",
// "RESIZE"...; for a character code 1..255 "CHAR 65"; "NONE" for 0;
// "KEY 1234" for any other code.
std::string logical_key_name(int logical_key);
// The inverse for the named keys, logical_key_by_name, lives with the form
// parser (form_parser.h): 0 for an unknown name.
int logical_key_by_name(std::string_view name);

// Names of physical keys, as key scripts and the key-echo tool write them:
// "Enter", "Esc", "Tab", "S-Tab", "BSpace", "Home", "End", "Ins", "Del",
// "PgUp", "PgDn", "Up", "Down", "Left", "Right", "C-Home", "C-End",
// "C-PgUp", "C-PgDn", "C-L", "C-P", "C-H", "C-F1", "M-I", "M-D", "M-Z",
// "M-H", "M-F1", "F1".."F10", "S-F1".."S-F10", "Refused", "Resize",
// "Char", "None".
std::string_view pkey_name(PKey k);
// The inverse, ignoring case; also takes "Escape", "BTab", "IC", "DC",
// "PPage", "NPage" (the names tmux uses). nullopt if unknown.
std::optional<PKey> pkey_by_name(std::string_view name);

}  // namespace knjiga
