/*
 * Splits a stream into runs of ASCII letters and digits. The character that ended a run stays
 * unread, so the caller must consume a delimiter before asking for the next word.
 */
#include "report/read_word.h"

#include <vector>

namespace knjiga {

namespace {

bool ascii_alnum(int c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

int read_word(std::FILE* file, char* buffer, std::size_t size) {
    if (file == nullptr || buffer == nullptr || size == 0) return 0;
    std::size_t n = 0;
    for (;;) {
        const int c = std::fgetc(file);
        if (c == EOF) {
            buffer[n] = '\0';
            return static_cast<int>(n);
        }
        if (!ascii_alnum(c)) {
            std::ungetc(c, file);
            buffer[n] = '\0';
            return static_cast<int>(n + 1);
        }
        // One place is kept for the terminator. With size 4, "abcdef " gives "abc" and 3, then
        // "def" and 4.
        if (n + 1 >= size) {
            // The buffer is full: the rest of the word comes with the next call.
            std::ungetc(c, file);
            buffer[n] = '\0';
            return static_cast<int>(n);
        }
        buffer[n++] = static_cast<char>(c);
    }
}

int read_word(std::FILE* file, std::string& word, std::size_t max_length) {
    std::vector<char> buf(max_length + 1);
    const int n = read_word(file, buf.data(), buf.size());
    word.assign(buf.data());
    return n;
}

}  // namespace knjiga
