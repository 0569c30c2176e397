/*
 * Translates physical key events into logical key codes and gives both kinds of key their texts. A
 * Keyset holds one array slot per physical key, where 0 means unbound; the two ready-made tables
 * start from the same shared bindings and differ only in Enter and End. Labels and names come from
 * constant arrays searched from the front, independent of any Keyset, while the numbered function
 * keys are computed in loops over 1 to 10.
 */
#include "screen/keyset.h"

#include <cctype>

namespace knjiga {

namespace {

struct Binding {
    PKey physical;
    int logical;
};

// The bindings both tables share.
constexpr Binding kCommon[] = {
    {PKey::Esc, key::EXIT},        {PKey::Tab, key::TAB},          {PKey::BackTab, key::BACK},
    {PKey::Backspace, key::BKSP},  {PKey::CtrlH, key::BKSP},       {PKey::Home, key::HOME},
    {PKey::CtrlL, key::EMOH},      {PKey::Up, key::UARR},          {PKey::Down, key::DARR},
    {PKey::Left, key::LARR},       {PKey::Right, key::RARR},       {PKey::PgUp, key::SPGU},
    {PKey::PgDn, key::SPGD},       {PKey::Ins, key::INS},          {PKey::Del, key::DELE},
    {PKey::AltI, key::INSL},       {PKey::AltD, key::DELL},        {PKey::CtrlEnd, key::FERA},
    {PKey::CtrlPgDn, key::CLR},    {PKey::CtrlPgUp, key::REFR},    {PKey::CtrlP, key::LP},
    {PKey::CtrlF1, key::HELP},     {PKey::CtrlHome, key::HELP},    {PKey::AltF1, key::FHLP},
    {PKey::AltH, key::FHLP},       {PKey::AltZ, key::ZOOM},
};

struct Label {
    int logical;
    const char* text;
};

// One fixed text per logical key, even where several physical keys reach it: HELP reads "Ctrl-F1"
// although Ctrl-Home is bound to it too. The arrows and RESIZE have no entry, so their label is
// empty.
constexpr Label kLabels[] = {
    {key::EXIT, "Esc"},       {key::XMIT, "End"},      {key::HELP, "Ctrl-F1"},
    {key::FHLP, "Alt-F1"},    {key::BKSP, "Ctrl-H"},   {key::TAB, "Tab"},
    {key::NL, "Enter"},       {key::BACK, "ShTab"},    {key::HOME, "Home"},
    {key::DELE, "Del"},       {key::INS, "Ins"},       {key::LP, "Ctrl-P"},
    {key::FERA, "Ctrl-End"},  {key::CLR, "Ctrl-PgDn"}, {key::SPGU, "PgUp"},
    {key::SPGD, "PgDn"},      {key::REFR, "Ctrl-PgUp"}, {key::EMOH, "Ctrl-L"},
    {key::INSL, "Alt-I"},     {key::DELL, "Alt-D"},    {key::ZOOM, "Alt-Z"},
};

constexpr const char* kFnLabels[10] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
constexpr const char* kShFnLabels[10] = {"ShF1", "ShF2", "ShF3", "ShF4", "ShF5",
                                         "ShF6", "ShF7", "ShF8", "ShF9", "ShF10"};

struct Name {
    int logical;
    const char* name;
};

// Used only for turning a code into its name. Function keys are left out because logical_key_name
// builds theirs from the number.
constexpr Name kNames[] = {
    {key::EXIT, "EXIT"}, {key::XMIT, "XMIT"}, {key::NL, "NL"},     {key::TAB, "TAB"},
    {key::BACK, "BACK"}, {key::BKSP, "BKSP"}, {key::HOME, "HOME"}, {key::EMOH, "EMOH"},
    {key::UARR, "UARR"}, {key::DARR, "DARR"}, {key::LARR, "LARR"}, {key::RARR, "RARR"},
    {key::SPGU, "SPGU"}, {key::SPGD, "SPGD"}, {key::INS, "INS"},   {key::DELE, "DELE"},
    {key::INSL, "INSL"}, {key::DELL, "DELL"}, {key::FERA, "FERA"}, {key::CLR, "CLR"},
    {key::REFR, "REFR"}, {key::LP, "LP"},     {key::HELP, "HELP"}, {key::FHLP, "FHLP"},
    {key::ZOOM, "ZOOM"}, {key::RESIZE, "RESIZE"},
};

struct PName {
    PKey key;
    const char* name;
};

constexpr PName kPNames[] = {
    {PKey::None, "None"},        {PKey::Char, "Char"},         {PKey::Enter, "Enter"},
    {PKey::Esc, "Esc"},          {PKey::Tab, "Tab"},           {PKey::BackTab, "S-Tab"},
    {PKey::Backspace, "BSpace"}, {PKey::Home, "Home"},         {PKey::End, "End"},
    {PKey::Ins, "Ins"},          {PKey::Del, "Del"},           {PKey::PgUp, "PgUp"},
    {PKey::PgDn, "PgDn"},        {PKey::Up, "Up"},             {PKey::Down, "Down"},
    {PKey::Left, "Left"},        {PKey::Right, "Right"},       {PKey::CtrlHome, "C-Home"},
    {PKey::CtrlEnd, "C-End"},    {PKey::CtrlPgUp, "C-PgUp"},   {PKey::CtrlPgDn, "C-PgDn"},
    {PKey::CtrlL, "C-L"},        {PKey::CtrlP, "C-P"},         {PKey::CtrlH, "C-H"},
    {PKey::CtrlF1, "C-F1"},      {PKey::AltI, "M-I"},          {PKey::AltD, "M-D"},
    {PKey::AltZ, "M-Z"},         {PKey::AltH, "M-H"},          {PKey::AltF1, "M-F1"},
    {PKey::F1, "F1"},            {PKey::F2, "F2"},             {PKey::F3, "F3"},
    {PKey::F4, "F4"},            {PKey::F5, "F5"},             {PKey::F6, "F6"},
    {PKey::F7, "F7"},            {PKey::F8, "F8"},             {PKey::F9, "F9"},
    {PKey::F10, "F10"},          {PKey::ShiftF1, "S-F1"},      {PKey::ShiftF2, "S-F2"},
    {PKey::ShiftF3, "S-F3"},     {PKey::ShiftF4, "S-F4"},      {PKey::ShiftF5, "S-F5"},
    {PKey::ShiftF6, "S-F6"},     {PKey::ShiftF7, "S-F7"},      {PKey::ShiftF8, "S-F8"},
    {PKey::ShiftF9, "S-F9"},     {PKey::ShiftF10, "S-F10"},    {PKey::Refused, "Refused"},
    {PKey::Resize, "Resize"},
};

// Extra spellings accepted on input. Only pkey_by_name reads them, after kPNames, so pkey_name
// never returns one.
constexpr PName kPAliases[] = {
    {PKey::Esc, "Escape"}, {PKey::BackTab, "BTab"}, {PKey::Ins, "IC"},     {PKey::Del, "DC"},
    {PKey::PgUp, "PPage"}, {PKey::PgDn, "NPage"},   {PKey::Backspace, "Backspace"},
};

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: tolower is undefined for a negative char, which a byte above 0x7F can be.
    // The size test above keeps both indexes in range.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Counts on from F1, so fkey(3) is F1 + 2. This holds only while F1 to F10, and likewise ShiftF1
// to ShiftF10, are consecutive in PKey and n stays within 1 to 10.
PKey fkey(int n) { return static_cast<PKey>(static_cast<int>(PKey::F1) + n - 1); }
PKey shift_fkey(int n) { return static_cast<PKey>(static_cast<int>(PKey::ShiftF1) + n - 1); }

// Leaves Enter and End unbound, since their meaning differs between the tables. A caller has to
// bind both, or logical() answers 0 for them.
Keyset common_table() {
    Keyset k;
    for (const Binding& b : kCommon) k.bind(b.physical, b.logical);
    for (int n = 1; n <= 10; ++n) {
        k.bind(fkey(n), key::PF(n));
        k.bind(shift_fkey(n), key::SPF(n));
    }
    return k;
}

}  // namespace

Keyset::Keyset() = default;

int Keyset::logical(const KeyEvent& ev) const {
    // Char and Resize are answered before the array is consulted, because bind refuses to fill
    // their slots. A Char event carrying 0 therefore gives 0, just like an unbound key.
    if (ev.key == PKey::Char) return ev.ch;
    if (ev.key == PKey::Resize) return key::RESIZE;
    auto i = static_cast<std::size_t>(ev.key);
    return i < kCount ? map_[i] : 0;
}

// Ignores silently what must not be rebound: typed characters, Resize and None, as well as values
// outside the array. A second binding of the same key replaces the first.
void Keyset::bind(PKey physical, int logical_key) {
    auto i = static_cast<std::size_t>(physical);
    if (i >= kCount || physical == PKey::Char || physical == PKey::Resize || physical == PKey::None) return;
    map_[i] = logical_key;
}

std::vector<PKey> Keyset::physical_keys(int logical_key) const {
    std::vector<PKey> out;
    // Zero marks an empty slot, so without this test a search for 0 would return all the unbound
    // keys.
    if (logical_key == 0) return out;
    for (std::size_t i = 0; i < kCount; ++i)
        if (map_[i] == logical_key) out.push_back(static_cast<PKey>(i));
    return out;
}

// Characters are handled first: 0x41 gives "A" and a space gives " ". Control codes and 0x7F fall
// through to logical_key_label, which has no text for them, so the result is empty.
std::string Keyset::label(int logical_key) const {
    if (logical_key >= 0x20 && logical_key <= 0xFF && logical_key != 0x7F)
        return std::string(1, static_cast<char>(logical_key));
    return std::string(logical_key_label(logical_key));
}

Keyset keyset_normal() {
    Keyset k = common_table();
    k.bind(PKey::Enter, key::XMIT);
    k.bind(PKey::End, key::NL);
    return k;
}

Keyset keyset_entry() {
    Keyset k = common_table();
    k.bind(PKey::Enter, key::NL);
    k.bind(PKey::End, key::XMIT);
    return k;
}

// The views point at string literals, so they stay valid for the whole run. SPF(3), for example,
// is 0x4301 and matches at n = 3, giving kShFnLabels[2], "ShF3".
std::string_view logical_key_label(int logical_key) {
    for (const Label& l : kLabels)
        if (l.logical == logical_key) return l.text;
    for (int n = 1; n <= 10; ++n) {
        if (logical_key == key::PF(n)) return kFnLabels[n - 1];
        if (logical_key == key::SPF(n)) return kShFnLabels[n - 1];
    }
    return {};
}

// The ranges do not overlap: characters end at 255 and the named codes begin at 259. Hence 256
// comes out as "KEY 256", and a negative code also lands in that last form.
std::string logical_key_name(int logical_key) {
    if (logical_key == 0) return "NONE";
    if (logical_key > 0 && logical_key <= 0xFF) return "CHAR " + std::to_string(logical_key);
    for (const Name& n : kNames)
        if (n.logical == logical_key) return n.name;
    for (int n = 1; n <= 10; ++n) {
        if (logical_key == key::PF(n)) return "PF" + std::to_string(n);
        if (logical_key == key::SPF(n)) return "SPF" + std::to_string(n);
    }
    return "KEY " + std::to_string(logical_key);
}

// A value missing from the table also reads "None", so that answer alone does not prove the key is
// PKey::None.
std::string_view pkey_name(PKey k) {
    for (const PName& p : kPNames)
        if (p.key == k) return p.name;
    return "None";
}

std::optional<PKey> pkey_by_name(std::string_view name) {
    for (const PName& p : kPNames)
        if (same_ignoring_case(name, p.name)) return p.key;
    for (const PName& p : kPAliases)
        if (same_ignoring_case(name, p.name)) return p.key;
    return std::nullopt;
}

}  // namespace knjiga
