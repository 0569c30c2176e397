#pragma once
// Reading description files word by word.
#include <cstddef>
#include <cstdio>
#include <string>

namespace knjiga {

// Reads characters one by one while they are ASCII letters or digits and
// stores them. The first other character is pushed back to the file, the
// buffer is terminated there and the count includes that place: a word of
// n letters returns n + 1, a delimiter met at once returns 1 with an empty
// word. At the end of the file the count is the characters read so far
// (the buffer is terminated after them, not counted).
//
// The buffer holds at most size - 1 characters: a longer word is returned
// in pieces, each piece returning its length (the next character is pushed
// back and read by the next call). size 0 reads nothing and returns 0.
int read_word(std::FILE* file, char* buffer, std::size_t size);

// The same into a string, for words of up to max_length characters.
int read_word(std::FILE* file, std::string& word, std::size_t max_length = 255);

}  // namespace knjiga
