/*
 * Checks read_word, which collects ASCII letters and digits from a stream into a buffer or a
 * string and stops at the first other character. That character is counted in the result but stays
 * in the stream, so a caller must take it out before asking for the next word.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "report/read_word.h"

namespace knjiga {
namespace {

// unique_ptr skips its deleter for a null pointer, so fclose is not called when opening failed.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A read-only stream over the text (fmemopen needs a buffer that outlives it).
struct MemFile {
    std::string text;
    File file;
    explicit MemFile(std::string t) : text(std::move(t)) {
        // fmemopen may refuse a size of zero, so an empty text reads from /dev/null instead. The
        // file member is declared after the text and is therefore closed before the buffer goes
        // away.
        file.reset(text.empty() ? std::fopen("/dev/null", "rb")
                                : ::fmemopen(text.data(), text.size(), "rb"));
    }
};

TEST(ReadWord, WordsAndDelimiters) {
    const struct {
        std::string input;
        int count;
        std::string word;
        int next;  // the character left in the file, EOF when none
    } cases[] = {
        {"abc def", 4, "abc", ' '},
        {"A1b2_rest", 5, "A1b2", '_'},
        {" x", 1, "", ' '},
        {"\n", 1, "", '\n'},
        {"abc", 3, "abc", EOF},
        {"", 0, "", EOF},
        {"Kol\xc8", 4, "Kol", 0xc8},  // a code page 437 letter ends the word
        {"12.50", 3, "12", '.'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        MemFile m(c.input);
        ASSERT_TRUE(m.file);
        char buf[32];
        // Filled with 'Z' so that a missing terminator shows up as extra letters in the word.
        std::memset(buf, 'Z', sizeof buf);
        EXPECT_EQ(read_word(m.file.get(), buf, sizeof buf), c.count);
        EXPECT_EQ(std::string(buf), c.word);
        EXPECT_EQ(std::fgetc(m.file.get()), c.next);
    }
}

// Four bytes hold three letters and the terminator. A full buffer counts only its letters, hence 3
// and 3; the last piece counts "g" and the ";" that stopped it, hence 2.
TEST(ReadWord, LongWordComesInPiecesWithoutOverflow) {
    MemFile m("abcdefg;");
    char buf[4];
    EXPECT_EQ(read_word(m.file.get(), buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(read_word(m.file.get(), buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "def");
    EXPECT_EQ(read_word(m.file.get(), buf, sizeof buf), 2);
    EXPECT_STREQ(buf, "g");
    EXPECT_EQ(std::fgetc(m.file.get()), ';');
}

// With size 0 not even the terminator may be written; with size 1 only that fits. Neither call may
// take a character from the file.
TEST(ReadWord, NoRoomReadsNothing) {
    MemFile m("abc");
    char buf[1] = {'Z'};
    EXPECT_EQ(read_word(m.file.get(), buf, 0), 0);
    EXPECT_EQ(buf[0], 'Z');
    EXPECT_EQ(read_word(m.file.get(), buf, 1), 0);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(std::fgetc(m.file.get()), 'a');
}

TEST(ReadWord, IntoAString) {
    MemFile m("naziv kupca");
    std::string w;
    EXPECT_EQ(read_word(m.file.get(), w), 6);
    EXPECT_EQ(w, "naziv");
    // Takes the space out; otherwise the next call would stop on it at once with an empty word.
    EXPECT_EQ(std::fgetc(m.file.get()), ' ');
    EXPECT_EQ(read_word(m.file.get(), w), 5);
    EXPECT_EQ(w, "kupca");
}

}  // namespace
}  // namespace knjiga
