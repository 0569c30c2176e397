// The in-memory terminal (the test double everything above the terminal
// runs on) and the escape sequence decoder of the ncurses terminal.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "screen/keyset.h"
#include "screen/memory_terminal.h"
#include "screen/ncurses_terminal.h"
#include "screen/video.h"

namespace knjiga {
namespace {

// Drops the character of each event so that a list of keys can be compared in one go. Tests that
// care which character was typed have to look at ch themselves.
std::vector<PKey> kinds(const std::vector<KeyEvent>& keys) {
    std::vector<PKey> out;
    for (const KeyEvent& k : keys) out.push_back(k.key);
    return out;
}

TEST(KeyScript, TextAndNamedKeys) {
    // Names in angle brackets ignore case, and the prefixes s-, M- and C- stand for Shift, Alt and
    // Ctrl. A doubled "<" is the character itself, so "<<<C-Home>" is one "<" followed by a named
    // key. The two UTF-8 bytes make one event, which gives 8 in all.
    auto keys = key_script("ab<Enter><s-f5><M-I>\xC3\xBC<<<C-Home>");
    ASSERT_EQ(keys.size(), 8u);
    EXPECT_EQ(keys[0].key, PKey::Char);
    EXPECT_EQ(keys[0].ch, 'a');
    EXPECT_EQ(keys[1].ch, 'b');
    EXPECT_EQ(keys[2].key, PKey::Enter);
    EXPECT_EQ(keys[3].key, PKey::ShiftF5);
    EXPECT_EQ(keys[4].key, PKey::AltI);
    EXPECT_EQ(keys[5].key, PKey::Char);
    EXPECT_EQ(keys[5].ch, 0x81);  // u with diaeresis in code page 437
    EXPECT_EQ(keys[6].ch, '<');
    EXPECT_EQ(keys[7].key, PKey::CtrlHome);
}

TEST(KeyScript, CharacterCodePage437LacksIsRefused) {
    // A script turns characters into code page 437 and has no 7-bit codes for Croatian letters:
    // this letter is Refused here, while KeyDecoder by default gives '~' for it.
    EXPECT_EQ(kinds(key_script("a\xC4\x8D")), (std::vector<PKey>{PKey::Char, PKey::Refused}));
}

TEST(KeyScript, BadScriptsThrow) {
    // In turn: an unknown name, a bracket not closed, an empty name, a key that means nothing
    // without its character, and a UTF-8 sequence cut short. They throw, so a typing error in a
    // test's script cannot pass as some other key.
    for (const char* bad : {"<Nope>", "<Enter", "<>", "<Char>", "\xC3"})
        EXPECT_THROW(key_script(bad), std::invalid_argument) << bad;
}

TEST(MemoryTerminal, ReadingPastTheScriptFailsAtOnce) {
    MemoryTerminal t("x<Esc>");
    EXPECT_TRUE(t.key_waiting());
    EXPECT_EQ(t.read_key().ch, 'x');
    EXPECT_EQ(t.read_key().key, PKey::Esc);
    EXPECT_FALSE(t.key_waiting());
    // Asked twice because the end must last: a loop that reads again after the first failure gets
    // the same exception instead of hanging. The failed reads do not count, so keys_read stays at
    // 2.
    EXPECT_THROW(t.read_key(), ScriptEnded);
    EXPECT_THROW(t.read_key(), ScriptEnded);
    EXPECT_EQ(t.keys_read(), 2u);
}

TEST(MemoryTerminal, ScriptEndedPassesStandardHandlers) {
    MemoryTerminal t;
    bool swallowed = false;
    auto code_under_test = [&] {
        // Stands for program code that catches std::exception around a read. ScriptEnded must not
        // be derived from that class, or such a handler would swallow the end of the script and
        // the program could go on asking for keys.
        try {
            t.read_key();
        } catch (const std::exception&) {
            swallowed = true;
        }
    };
    EXPECT_THROW(code_under_test(), ScriptEnded);
    EXPECT_FALSE(swallowed);
}

TEST(MemoryTerminal, FlushInputDiscardsOnlyKeysTypedAhead) {
    // type_ahead queues keys that flush_input throws away, type queues keys that survive it. After
    // the first flush Enter comes next, so "abc" is gone; after the second nothing waits, so "z"
    // is gone too. The "q" added with type is still there after a flush of its own.
    MemoryTerminal t;
    t.type_ahead("abc");
    t.type("<Enter>");
    t.type_ahead("z");
    t.flush_input();
    EXPECT_EQ(t.read_key().key, PKey::Enter);
    t.flush_input();
    EXPECT_FALSE(t.key_waiting());
    t.type("q");
    t.flush_input();
    EXPECT_EQ(t.read_key().ch, 'q');
}

TEST(MemoryTerminal, ShowsWhatWasFlushed) {
    MemoryTerminal t;
    // put changes only the back buffer; char_at, attr_at and the row functions read what the last
    // flush showed. That is why the cell is still blank just before the flush below.
    t.put(0, 0, 'H', 0x0F);
    t.put(0, 1, 'i', 0x70);
    t.put(23, 79, '\xC4', 0x07);
    t.put(24, 0, 'X', 0x07);   // out of range: ignored
    t.put(0, -1, 'X', 0x07);
    EXPECT_EQ(t.char_at(0, 0), ' ');  // not flushed yet
    t.flush();
    EXPECT_EQ(t.row_text(0).substr(0, 3), "Hi ");
    EXPECT_EQ(t.row_text(0).size(), 80u);
    EXPECT_EQ(t.attr_at(0, 0), 0x0F);
    EXPECT_EQ(t.attr_at(0, 1), 0x70);
    EXPECT_EQ(t.attr_at(0, 2), 0x07);
    EXPECT_EQ(t.char_at(23, 79), 0xC4);
    // row_utf8 converts to UTF-8 and cuts blanks at the end, so row 0 is just "Hi", while row_text
    // keeps the full 80 columns. The 79 blanks here stay because they stand before the character.
    EXPECT_EQ(t.row_utf8(23), std::string(79, ' ') + "─");
    EXPECT_EQ(t.row_utf8(0), "Hi");
    int col = -1;
    // find returns the row and stores the column through the pointer. The column starts at -1, so
    // a find that left it unset would be noticed.
    EXPECT_EQ(t.find("i", &col), 0);
    EXPECT_EQ(col, 1);
    EXPECT_FALSE(t.shows("X"));
    // A row outside the screen reads as an empty string instead of failing, just as a put outside
    // it is ignored.
    EXPECT_EQ(t.row_text(24), "");
}

TEST(MemoryTerminal, FlushWritesOnlyChangedCells) {
    MemoryTerminal t;
    t.flush();
    // 24 rows of 80 columns are 1920 cells. Before the first flush nothing is known of what the
    // terminal shows, so even blank cells are written.
    EXPECT_EQ(t.cells_last_flush(), 1920u);  // the first flush writes every cell
    t.flush();
    EXPECT_EQ(t.cells_last_flush(), 0u);
    t.put(5, 5, 'a', 0x07);
    t.put(5, 6, ' ', 0x07);  // same as shown
    t.put(5, 7, ' ', 0x70);  // attribute changes
    t.flush();
    // Three cells were put, but the blank at column 6 equals what is shown and is skipped. A
    // change of attribute alone is enough to write a cell, which makes the count 2.
    EXPECT_EQ(t.cells_last_flush(), 2u);
    // Forgets what is shown without touching the back buffer, so the next flush writes all the
    // cells again.
    t.invalidate();
    t.flush();
    EXPECT_EQ(t.cells_last_flush(), 1920u);
    // Two full flushes and the one of 2 cells give 3842. flush_count also counts the flush that
    // wrote nothing.
    EXPECT_EQ(t.cells_written(), 1920u * 2 + 2);
    EXPECT_EQ(t.flush_count(), 4u);
    t.reset_counters();
    EXPECT_EQ(t.cells_written(), 0u);
}

TEST(MemoryTerminal, ResizeKeyInvalidates) {
    MemoryTerminal t("<Resize>");
    t.flush();
    // Reading the key is what invalidates; the test makes no call of its own. Without it the
    // second flush would find nothing changed and write 0 cells.
    EXPECT_EQ(t.read_key().key, PKey::Resize);
    t.flush();
    EXPECT_EQ(t.cells_last_flush(), 1920u);
}

TEST(ScreenOrigin, ALargerTerminalShowsTheScreenCentred) {
    struct Case {
        int lines, cols;
        ScreenOrigin want;
    };
    // Each origin is half of what the terminal has beyond 24 by 80, rounded down and not below 0.
    // For 26 by 83 that is 2 / 2 = 1 and 3 / 2 = 1; for 20 by 70 the differences are negative and
    // the corner is used.
    const Case cases[] = {
        {24, 80, {0, 0}},     // exactly the screen: its top-left corner
        {30, 100, {3, 10}},   // centred
        {25, 81, {0, 0}},     // one left over goes below and to the right
        {26, 83, {1, 1}},
        {50, 200, {13, 60}},
        {24, 132, {0, 26}},   // wider only
        {60, 80, {18, 0}},    // taller only
        {20, 70, {0, 0}},     // smaller: the corner (the terminal asks for more)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " x " + std::to_string(c.cols));
        EXPECT_EQ(centred_origin(c.lines, c.cols), c.want);
    }
}

TEST(MemoryTerminal, WindowRowsPlaceTheScreenWhereALargerTerminalShowsIt) {
    MemoryTerminal t;
    t.put(0, 0, 'A', 0x07);
    t.put(23, 79, 'Z', 0x07);
    t.flush();
    // The origin for 30 by 100 is row 3, column 10. The last cell of the screen, 23/79, therefore
    // lands at 26/89, and the screen fills rows 3 to 26 and columns 10 to 89.
    const std::vector<std::string> w = t.window_rows(30, 100);
    ASSERT_EQ(w.size(), 30u);
    EXPECT_EQ(w[3][10], 'A');
    EXPECT_EQ(w[26][89], 'Z');
    for (int r : {0, 1, 2, 27, 28, 29}) EXPECT_EQ(w[static_cast<std::size_t>(r)], std::string(100, ' ')) << r;
    for (int r = 3; r < 27; ++r) {
        // The margins are checked on the rows that hold the screen as well: 10 blanks on the left,
        // and 10 from column 90 to the end on the right.
        EXPECT_EQ(w[static_cast<std::size_t>(r)].substr(0, 10), std::string(10, ' ')) << r;
        EXPECT_EQ(w[static_cast<std::size_t>(r)].substr(90), std::string(10, ' ')) << r;
    }
    EXPECT_EQ(t.window_rows(24, 80)[0][0], 'A');
}

TEST(MemoryTerminal, CursorBellColour) {
    MemoryTerminal t;
    // Cursor, bell and colour take effect at once; none of them waits for a flush as put does.
    t.set_cursor(3, 7, false);
    EXPECT_EQ(t.cursor_row(), 3);
    EXPECT_EQ(t.cursor_col(), 7);
    EXPECT_FALSE(t.cursor_visible());
    t.beep();
    t.beep();
    EXPECT_EQ(t.bell_count(), 2);
    EXPECT_FALSE(t.colour());
    t.set_colour(true);
    EXPECT_TRUE(t.colour());
}

TEST(MemoryTerminal, ConsoleOutputBetweenSuspendAndResume) {
    MemoryTerminal t;
    t.put(0, 0, 'A', 0x07);
    t.flush();
    t.suspend();
    EXPECT_TRUE(t.suspended());
    t.console_write("first\n");
    t.resume();
    EXPECT_FALSE(t.suspended());
    // Resuming leaves the shown screen blank until the next flush. The back buffer keeps its
    // contents, so the flush brings back the 'A' without another put, and it writes all 1920
    // cells.
    EXPECT_EQ(t.char_at(0, 0), ' ');  // the console covered the screen
    t.flush();
    EXPECT_EQ(t.char_at(0, 0), 'A');  // the back buffer comes back in full
    EXPECT_EQ(t.cells_last_flush(), 1920u);
    t.suspend();
    // Bytes above 127 are recorded as they were written, with no conversion to UTF-8.
    // console_output gathers the text of both suspensions, while last_console_output holds only
    // that of the latest one.
    t.console_write("\xDA\xC4\xBF\n");
    t.resume();
    EXPECT_EQ(t.console_output(), "first\n\xDA\xC4\xBF\n");
    EXPECT_EQ(t.last_console_output(), "\xDA\xC4\xBF\n");
    EXPECT_EQ(t.suspend_count(), 2);
}

}  // namespace
}  // namespace knjiga

namespace knjiga {
namespace {

struct Seq {
    // Ends at the first zero byte, as a C string does, so a sequence containing one cannot be
    // listed here.
    const char* bytes;
    PKey key;
    // Compared only when key is PKey::Char; entries for other keys leave it out.
    unsigned char ch = 0;
};

// What keyboards send, as xterm, tmux/screen, rxvt and the Linux console
// write it.
const Seq kSequences[] = {
    {"\x1b", PKey::Esc},            {"\r", PKey::Enter},            {"\n", PKey::Enter},
    {"\t", PKey::Tab},              {"\x7f", PKey::Backspace},      {"\x08", PKey::CtrlH},
    {"\x0c", PKey::CtrlL},          {"\x10", PKey::CtrlP},          {"\x03", PKey::Refused},
    {"\x1bOP", PKey::F1},           {"\x1bOQ", PKey::F2},           {"\x1bOR", PKey::F3},
    {"\x1bOS", PKey::F4},           {"\x1b[15~", PKey::F5},         {"\x1b[17~", PKey::F6},
    {"\x1b[18~", PKey::F7},         {"\x1b[19~", PKey::F8},         {"\x1b[20~", PKey::F9},
    {"\x1b[21~", PKey::F10},        {"\x1b[11~", PKey::F1},         {"\x1b[14~", PKey::F4},
    {"\x1b[[A", PKey::F1},          {"\x1b[[E", PKey::F5},          {"\x1b[P", PKey::F1},
    {"\x1b[1;2P", PKey::ShiftF1},   {"\x1b[1;2S", PKey::ShiftF4},   {"\x1b[15;2~", PKey::ShiftF5},
    {"\x1b[21;2~", PKey::ShiftF10}, {"\x1bO2P", PKey::ShiftF1},     {"\x1b[1;5P", PKey::CtrlF1},
    {"\x1b[1;3P", PKey::AltF1},     {"\x1b[1;9P", PKey::AltF1},     {"\x1b\x1bOP", PKey::AltF1},
    {"\x1b\x1b[11~", PKey::AltF1},  {"\x1b[11^", PKey::CtrlF1},     {"\x1b[1;5Q", PKey::Refused},
    {"\x1b[1;6P", PKey::Refused},   {"\x1b[15;5~", PKey::Refused},  {"\x1b[23~", PKey::Refused},
    {"\x1bi", PKey::AltI},          {"\x1bI", PKey::AltI},          {"\x1b" "d", PKey::AltD},
    {"\x1bz", PKey::AltZ},          {"\x1bh", PKey::AltH},          {"\x1bq", PKey::Refused},
    {"\x1b[H", PKey::Home},         {"\x1b[F", PKey::End},          {"\x1bOH", PKey::Home},
    {"\x1bOF", PKey::End},          {"\x1b[1~", PKey::Home},        {"\x1b[4~", PKey::End},
    {"\x1b[7~", PKey::Home},        {"\x1b[8~", PKey::End},         {"\x1b[2~", PKey::Ins},
    {"\x1b[3~", PKey::Del},         {"\x1b[5~", PKey::PgUp},        {"\x1b[6~", PKey::PgDn},
    {"\x1b[1;5H", PKey::CtrlHome},  {"\x1b[1;5F", PKey::CtrlEnd},   {"\x1b[5;5~", PKey::CtrlPgUp},
    {"\x1b[6;5~", PKey::CtrlPgDn},  {"\x1b[1;5~", PKey::CtrlHome},  {"\x1b[4;5~", PKey::CtrlEnd},
    {"\x1b[7^", PKey::CtrlHome},    {"\x1b[8^", PKey::CtrlEnd},     {"\x1b[5^", PKey::CtrlPgUp},
    {"\x1b[6^", PKey::CtrlPgDn},    {"\x1b[1;2H", PKey::Home},      {"\x1b[1;3H", PKey::Refused},
    {"\x1b[A", PKey::Up},           {"\x1b[B", PKey::Down},         {"\x1b[C", PKey::Right},
    {"\x1b[D", PKey::Left},         {"\x1bOA", PKey::Up},           {"\x1bOD", PKey::Left},
    {"\x1b[1;5A", PKey::Refused},   {"\x1b[Z", PKey::BackTab},      {"\x1bOM", PKey::Enter},
    {"\x1bOp", PKey::Char, '0'},    {"\x1bOk", PKey::Char, '+'},    {"\x1b[M", PKey::Refused},
    {"a", PKey::Char, 'a'},         {"~", PKey::Char, '~'},         {"\xc3\xbc", PKey::Char, 0x81},
    {"\xe2\x95\x94", PKey::Char, 0xC9}, {"\xc4\x8d", PKey::Char, '~'}, {"\xe2\x82\xac", PKey::Refused},
    {"\xf0\x9f\x98\x80", PKey::Refused}, {"\xff", PKey::Refused},
};

// Croatian letters typed give their 7-bit codes; with the letters off they
// are refused, as code page 437 lacks them.
TEST(KeyDecoder, CroatianLetters) {
    const struct {
        const char* utf8;
        unsigned char code;
    } cases[] = {{"Č", '^'}, {"č", '~'}, {"Ć", ']'}, {"ć", '}'}, {"Š", '['},
                 {"š", '{'}, {"Ž", '@'}, {"ž", '`'}, {"Đ", '\\'}, {"đ", '|'}};
    // A new decoder has the Croatian letters switched on; only the second one is told otherwise.
    KeyDecoder d;
    KeyDecoder plain;
    plain.set_croatian_letters(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        KeyDecoder::Result r = d.decode(c.utf8, false);
        EXPECT_EQ(r.key.key, PKey::Char);
        EXPECT_EQ(r.key.ch, c.code);
        // The length counts the bytes taken from the input, not characters: these letters are two
        // bytes each in UTF-8.
        EXPECT_EQ(r.length, 2u);
        EXPECT_EQ(plain.decode(c.utf8, false).key.key, PKey::Refused);
    }
}

TEST(KeyDecoder, KnownSequences) {
    KeyDecoder d;
    for (const Seq& s : kSequences) {
        std::string bytes = s.bytes;
        // Leaves the escape byte out of the trace, so that a failure report does not send live
        // control sequences to the terminal it is read on.
        SCOPED_TRACE(bytes.substr(bytes[0] == '\x1b' ? 1 : 0));
        // The second argument tells whether more input may still follow. With false the decoder
        // has to decide on what it has.
        KeyDecoder::Result r = d.decode(bytes, false);
        ASSERT_EQ(r.status, KeyDecoder::Status::Complete);
        EXPECT_EQ(r.key.key, s.key) << pkey_name(r.key.key);
        if (s.key == PKey::Char) {
            EXPECT_EQ(r.key.ch, s.ch);
        }
        // Refused sequences must be consumed whole too. If bytes were left behind, the tail of an
        // unknown key, such as the "~" of "\x1b[23~", would be read next as a typed character.
        EXPECT_EQ(r.length, bytes.size());
        // Arriving whole, with more input possible, gives the same key.
        if (s.key != PKey::Esc) {
            // A lone escape is left out because it may also be the start of a longer sequence, so
            // with more input possible the decoder must wait instead of answering Esc.
            KeyDecoder::Result again = d.decode(bytes, true);
            EXPECT_EQ(again.status, KeyDecoder::Status::Complete);
            EXPECT_EQ(again.key.key, s.key);
        }
    }
}

TEST(KeyDecoder, EveryPrefixOfASequenceWaitsForMore) {
    KeyDecoder d;
    for (const char* s : {"\x1b[15;2~", "\x1b[1;5H", "\x1bOP", "\x1b[[A", "\x1b\x1bOP", "\xe2\x95\x94"}) {
        std::string bytes = s;
        // Runs from one byte up to one byte short of the whole. Each cut is tried both ways: with
        // more input possible it is Partial, and with none it has to resolve to some key other
        // than a character.
        for (std::size_t n = 1; n < bytes.size(); ++n) {
            SCOPED_TRACE(bytes.substr(0, n));
            EXPECT_EQ(d.decode(bytes.substr(0, n), true).status, KeyDecoder::Status::Partial);
            // Nothing more came: never a hang, never half a key.
            KeyDecoder::Result r = d.decode(bytes.substr(0, n), false);
            EXPECT_EQ(r.status, KeyDecoder::Status::Complete);
            // The caller removes this many bytes from its input, so a length of 0 would make it
            // decode the same bytes again without end.
            EXPECT_GE(r.length, 1u);
            EXPECT_NE(r.key.key, PKey::Char);
        }
    }
    EXPECT_EQ(d.decode("\x1b", false).key.key, PKey::Esc);
    // The broken start of a sequence becomes one refused key, not Esc followed by a typed "[".
    EXPECT_EQ(d.decode("\x1b[", false).key.key, PKey::Refused);
}

TEST(KeyDecoder, KeysArrivingTogetherComeOneByOne) {
    KeyDecoder d;
    // The three escapes in a row are the hard part: the first two come out as Esc and the third
    // goes with "OS" to make F4. The two bytes of the UTF-8 letter count as one key, which makes
    // nine in all.
    std::string in = "\x1b[1;2Pab\x1b\x1b\x1bOS\r\xc3\xbc\x1bi";
    std::vector<PKey> got;
    while (!in.empty()) {
        KeyDecoder::Result r = d.decode(in, false);
        // An ASSERT because erasing 0 bytes would leave the loop running forever.
        ASSERT_GE(r.length, 1u);
        got.push_back(r.key.key);
        in.erase(0, r.length);
    }
    EXPECT_EQ(got, (std::vector<PKey>{PKey::ShiftF1, PKey::Char, PKey::Char, PKey::Esc, PKey::Esc, PKey::F4,
                                      PKey::Enter, PKey::Char, PKey::AltI}));
}

TEST(KeyDecoder, OverlongSequenceIsRefusedNotKeptForever) {
    KeyDecoder d;
    // The digits never reach a closing byte, so by the usual rule this would stay Partial for as
    // long as more input may come. The decoder gives up at some length even though it is told to
    // expect more, and the keys typed afterwards are not held back.
    std::string junk = "\x1b[" + std::string(100, '1');
    KeyDecoder::Result r = d.decode(junk, true);
    EXPECT_EQ(r.status, KeyDecoder::Status::Complete);
    EXPECT_EQ(r.key.key, PKey::Refused);
    EXPECT_GE(r.length, 3u);
}

TEST(KeyDecoder, TerminfoSequencesWin) {
    KeyDecoder d;
    // Without this call the same bytes are Refused, as the table of known sequences shows; an
    // added sequence goes before the built-in ones.
    d.add_sequence("\x1b[23~", PKey::ShiftF1);  // as rxvt sends it
    d.add_sequence("\x1b[Oz", PKey::CtrlEnd);   // a made-up one
    d.add_sequence("x", PKey::F1);              // not an escape sequence: ignored
    EXPECT_EQ(d.decode("\x1b[23~", false).key.key, PKey::ShiftF1);
    EXPECT_EQ(d.decode("\x1b[Oz", false).key.key, PKey::CtrlEnd);
    // Waits only because a longer sequence that starts with these bytes was added above. Adding a
    // sequence changes how its prefixes decode, not just the sequence itself.
    EXPECT_EQ(d.decode("\x1b[O", true).status, KeyDecoder::Status::Partial);
    // Had the sequence without an escape been accepted, a typed "x" could no longer be entered as
    // a character.
    EXPECT_EQ(d.decode("x", false).key.key, PKey::Char);
    EXPECT_EQ(d.decode("\x1b[15~", false).key.key, PKey::F5);  // the rest still decode
}

}  // namespace
}  // namespace knjiga

namespace knjiga {
namespace {

// Runs each TEST_P below twice, with true for the colour table and false for the monochrome one,
// so what they check has to hold for both looks.
class VideoTables : public ::testing::TestWithParam<bool> {
protected:
    const VideoTable& table() const { return video_table(GetParam()); }
};

TEST_P(VideoTables, TheRolesThatMatterLookDifferent) {
    const VideoTable& v = table();
    EXPECT_EQ(v.colour(), GetParam());
    // These five must differ from one another in all pairs. The roles checked after the loop need
    // to differ only from the one they are compared with, which leaves the monochrome table, with
    // its few looks, room to repeat itself elsewhere.
    const VideoRole apart[] = {VideoRole::Normal, VideoRole::Title, VideoRole::Field,
                               VideoRole::CurrentMenuItem, VideoRole::StatusLine};
    for (VideoRole a : apart)
        for (VideoRole b : apart)
            if (a != b) {
                EXPECT_NE(v.role(a), v.role(b)) << static_cast<int>(a) << " vs " << static_cast<int>(b);
            }
    EXPECT_NE(v.role(VideoRole::MenuItem), v.role(VideoRole::CurrentMenuItem));
    EXPECT_NE(v.role(VideoRole::Message), v.role(VideoRole::Normal));
    EXPECT_NE(v.role(VideoRole::Query), v.role(VideoRole::Normal));
}

TEST_P(VideoTables, CodesOfStatusTexts) {
    const VideoTable& v = table();
    EXPECT_EQ(v.code(0x07), v.role(VideoRole::Normal));  // normal text
    // 0x80 is the code that %A080 puts into a status text and 0x07 the one from %A007, so this
    // keeps the highlighted letters apart from the text around them.
    EXPECT_NE(v.code(0x80), v.code(0x07));                // highlighted letters stand out
    EXPECT_NE(v.code(0x0080), v.code(0x0007));
    EXPECT_NE(v.code(147), v.code(0x07));                 // status-line questions
    EXPECT_EQ(v.code(0x107), v.code(0x07));               // only the low byte counts
}

TEST_P(VideoTables, NoCodeIsInvisibleOrBlinks) {
    const VideoTable& v = table();
    for (int code = 0; code < 256; ++code) {
        Attr a = v.code(code);
        // Bits 0 to 2 are the foreground and bits 4 to 6 the background; equal values would hide
        // the text. The bright bit is left out, so a pair that differs in brightness alone fails
        // as well. Taken literally, 0x80 would be 0 on 0 with the blink bit set, so the table has
        // to give another attribute for it, 0x70.
        EXPECT_NE(a & 0x07, (a >> 4) & 0x07) << code;
        EXPECT_EQ(a & 0x80, 0) << code;
    }
}

INSTANTIATE_TEST_SUITE_P(ColourAndMono, VideoTables, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Colour" : "Mono"; });

TEST(VideoTables, MonochromeKeepsToMonochromeLooks) {
    // normal, underlined, reverse, each also bright
    const Attr allowed[] = {0x07, 0x0F, 0x01, 0x09, 0x70, 0x78};
    auto ok = [&](Attr a) {
        for (Attr x : allowed)
            if (a == x) return true;
        return false;
    };
    for (int code = 0; code < 256; ++code) EXPECT_TRUE(ok(video_mono().code(code))) << code;
    // Walks the roles by number, which relies on the values of VideoRole running from 0 to
    // kVideoRoles - 1 without gaps. A role added to the enum is then covered without a change
    // here.
    for (std::size_t r = 0; r < kVideoRoles; ++r)
        EXPECT_TRUE(ok(video_mono().role(static_cast<VideoRole>(r)))) << r;
    // The code for highlighted letters becomes reverse video in both tables, while 0x0F is already
    // one of the monochrome looks and passes through unchanged.
    EXPECT_EQ(video_mono().code(0x80), 0x70);
    EXPECT_EQ(video_mono().code(0x0F), 0x0F);
    EXPECT_EQ(video_colour().code(0x1E), 0x1E);  // colour shows the code as it says
    EXPECT_EQ(video_colour().code(0x80), 0x70);
}

}  // namespace
}  // namespace knjiga
