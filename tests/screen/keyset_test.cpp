/*
 * Checks the translation from physical keys to logical key codes, and the names and labels built
 * on it. One table of expected bindings drives two of the tests: it is compared key by key with
 * the normal and the entry keyset, and its codes and keys are then sent through the name functions
 * and back. The other tests cover what the table leaves out: typed characters, rebinding, the
 * reverse lookup from code to keys, and fixed code values. The keysets are fetched anew in each
 * test, so a bind() in one test changes a local copy and the tests may run in any order.
 */
#include "screen/keyset.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/keys.h"

namespace knjiga {
namespace {

// One expected binding: the codes that the normal and the entry keyset give for the same physical
// key. A code of 0 stands for a key that has no logical key.
struct Row {
    PKey physical;
    int normal;
    int entry;
};

// Every physical key of the keyboard tables with its binding in each.
const Row kTable[] = {
    {PKey::Enter, key::XMIT, key::NL},     {PKey::End, key::NL, key::XMIT},
    {PKey::Esc, key::EXIT, key::EXIT},     {PKey::Tab, key::TAB, key::TAB},
    {PKey::BackTab, key::BACK, key::BACK}, {PKey::Backspace, key::BKSP, key::BKSP},
    {PKey::CtrlH, key::BKSP, key::BKSP},   {PKey::Home, key::HOME, key::HOME},
    {PKey::CtrlL, key::EMOH, key::EMOH},   {PKey::Up, key::UARR, key::UARR},
    {PKey::Down, key::DARR, key::DARR},    {PKey::Left, key::LARR, key::LARR},
    {PKey::Right, key::RARR, key::RARR},   {PKey::PgUp, key::SPGU, key::SPGU},
    {PKey::PgDn, key::SPGD, key::SPGD},    {PKey::Ins, key::INS, key::INS},
    {PKey::Del, key::DELE, key::DELE},     {PKey::AltI, key::INSL, key::INSL},
    {PKey::AltD, key::DELL, key::DELL},    {PKey::CtrlEnd, key::FERA, key::FERA},
    {PKey::CtrlPgDn, key::CLR, key::CLR},  {PKey::CtrlPgUp, key::REFR, key::REFR},
    {PKey::CtrlP, key::LP, key::LP},       {PKey::CtrlF1, key::HELP, key::HELP},
    {PKey::CtrlHome, key::HELP, key::HELP}, {PKey::AltF1, key::FHLP, key::FHLP},
    {PKey::AltH, key::FHLP, key::FHLP},    {PKey::AltZ, key::ZOOM, key::ZOOM},
    {PKey::F1, 0x6101, 0x6101},            {PKey::F2, 0x6201, 0x6201},
    {PKey::F3, 0x6301, 0x6301},            {PKey::F4, 0x6401, 0x6401},
    {PKey::F5, 0x6501, 0x6501},            {PKey::F6, 0x6601, 0x6601},
    {PKey::F7, 0x6701, 0x6701},            {PKey::F8, 0x6801, 0x6801},
    {PKey::F9, 0x6901, 0x6901},            {PKey::F10, 0x6A01, 0x6A01},
    {PKey::ShiftF1, 0x4101, 0x4101},       {PKey::ShiftF2, 0x4201, 0x4201},
    {PKey::ShiftF3, 0x4301, 0x4301},       {PKey::ShiftF4, 0x4401, 0x4401},
    {PKey::ShiftF5, 0x4501, 0x4501},       {PKey::ShiftF6, 0x4601, 0x4601},
    {PKey::ShiftF7, 0x4701, 0x4701},       {PKey::ShiftF8, 0x4801, 0x4801},
    {PKey::ShiftF9, 0x4901, 0x4901},       {PKey::ShiftF10, 0x4A01, 0x4A01},
    // Keys without a logical key.
    {PKey::None, 0, 0},                    {PKey::Refused, 0, 0},
    {PKey::Resize, key::RESIZE, key::RESIZE},
};

// The trace carries the key's name, so a failure tells which row of the table broke; the checks go
// on after a failure and report every wrong row in one run.
TEST(Keyset, BothTablesBindEveryPhysicalKey) {
    Keyset normal = keyset_normal(), entry = keyset_entry();
    for (const Row& r : kTable) {
        SCOPED_TRACE(std::string(pkey_name(r.physical)));
        EXPECT_EQ(normal.logical(r.physical), r.normal);
        EXPECT_EQ(entry.logical(r.physical), r.entry);
    }
}

// These pin the numbers themselves, where the table mostly goes through the constants. A function
// key has its own number in the high byte and 1 in the low byte: PF1 is 0x6101, which is 24833,
// and PF2 is 256 more, 25089.
TEST(Keyset, KeyCodesTheProgramTests) {
    EXPECT_EQ(key::EXIT, 259);
    EXPECT_EQ(key::XMIT, 260);
    EXPECT_EQ(key::PF1, 24833);
    EXPECT_EQ(key::PF2, 25089);
    EXPECT_EQ(key::PF5, 25857);
}

TEST(Keyset, TypedCharactersAreTheirOwnCode) {
    for (Keyset k : {keyset_normal(), keyset_entry()}) {
        EXPECT_EQ(k.logical(KeyEvent{PKey::Char, 'a'}), 'a');
        // A code above 0x7F must come out positive: read as a signed char, 0x9F would turn into
        // -97.
        EXPECT_EQ(k.logical(KeyEvent{PKey::Char, 0x9F}), 0x9F);
        // A typed NUL gives 0, the same value as a key without a binding, so the result alone
        // can't tell the two apart.
        EXPECT_EQ(k.logical(KeyEvent{PKey::Char, 0}), 0);
    }
}

// Swapping the two bindings in the normal table must make it equal to the entry table, so a
// difference in any other key that the comparison covers fails here.
TEST(Keyset, TablesDifferOnlyInEnterAndEnd) {
    Keyset a = keyset_normal(), b = keyset_entry();
    EXPECT_NE(a, b);
    a.bind(PKey::Enter, key::NL);
    a.bind(PKey::End, key::XMIT);
    EXPECT_EQ(a, b);
}

TEST(Keyset, BindAndPhysicalKeys) {
    Keyset k;
    // A keyset built by default starts without bindings, and a lookup in it gives 0 instead of
    // failing.
    EXPECT_EQ(k.logical(PKey::F1), 0);
    k.bind(PKey::F1, key::HELP);
    EXPECT_EQ(k.logical(PKey::F1), key::HELP);
    k.bind(PKey::Char, key::EXIT);  // ignored: characters are their own code
    EXPECT_EQ(k.logical(KeyEvent{PKey::Char, 'x'}), 'x');
    Keyset n = keyset_normal();
    // The vectors are compared in order, so the order of the keys is part of the result: CtrlHome
    // comes before CtrlF1, although the table above lists them the other way round.
    EXPECT_EQ(n.physical_keys(key::HELP), (std::vector<PKey>{PKey::CtrlHome, PKey::CtrlF1}));
    EXPECT_EQ(n.physical_keys(key::BKSP), (std::vector<PKey>{PKey::Backspace, PKey::CtrlH}));
    EXPECT_TRUE(n.physical_keys(12345).empty());
}

// A label is one fixed text for each code, not a lookup of the current binding: XMIT is shown as
// End even in the normal table, where Enter sends it too under that code. A code without a label
// gives an empty text, as UARR and 7 do, and a printable character is its own label.
TEST(Keyset, LabelsAreTheSameInBothTables) {
    const std::pair<int, const char*> labels[] = {
        {key::EXIT, "Esc"},       {key::XMIT, "End"},      {key::HELP, "Ctrl-F1"},
        {key::FHLP, "Alt-F1"},    {key::BKSP, "Ctrl-H"},   {key::TAB, "Tab"},
        {key::NL, "Enter"},       {key::BACK, "ShTab"},    {key::HOME, "Home"},
        {key::DELE, "Del"},       {key::INS, "Ins"},       {key::LP, "Ctrl-P"},
        {key::FERA, "Ctrl-End"},  {key::CLR, "Ctrl-PgDn"}, {key::SPGU, "PgUp"},
        {key::SPGD, "PgDn"},      {key::REFR, "Ctrl-PgUp"}, {key::EMOH, "Ctrl-L"},
        {key::INSL, "Alt-I"},     {key::DELL, "Alt-D"},    {key::ZOOM, "Alt-Z"},
        {key::PF1, "F1"},         {key::PF10, "F10"},      {key::SPF(1), "ShF1"},
        {key::SPF(10), "ShF10"},  {key::UARR, ""},         {key::RESIZE, ""},
        {'a', "a"},               {7, ""},
    };
    for (const auto& [code, text] : labels) {
        SCOPED_TRACE(logical_key_name(code));
        EXPECT_EQ(keyset_normal().label(code), text);
        EXPECT_EQ(keyset_entry().label(code), text);
    }
}

TEST(Keyset, NamesRoundTrip) {
    for (const Row& r : kTable) {
        // Codes of one byte are left out, as they are named by number, such as CHAR 65. Looking at
        // the normal column is enough: the entry column holds the same codes, with NL and XMIT
        // changing places.
        if (r.normal > 0xFF && r.normal != key::RESIZE) {  // RESIZE is internal
            EXPECT_EQ(logical_key_by_name(logical_key_name(r.normal)), r.normal)
                << logical_key_name(r.normal);
        }
        auto p = pkey_by_name(pkey_name(r.physical));
        // This must stop the test when the name is unknown, because the next line reads the
        // optional's value.
        ASSERT_TRUE(p.has_value()) << pkey_name(r.physical);
        EXPECT_EQ(*p, r.physical);
    }
    EXPECT_EQ(logical_key_name('A'), "CHAR 65");
    EXPECT_EQ(logical_key_name(0), "NONE");
    // The lookup also takes other spellings than the one pkey_name() gives, and an unknown name
    // yields an empty optional rather than PKey::None.
    EXPECT_EQ(pkey_by_name("escape"), PKey::Esc);
    EXPECT_EQ(pkey_by_name("BTab"), PKey::BackTab);
    EXPECT_FALSE(pkey_by_name("F11").has_value());
}

}  // namespace
}  // namespace knjiga
