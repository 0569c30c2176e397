#pragma once
// A text file compiled into the program (a form, a message file).
#include <cstddef>

namespace knjiga {

struct EmbeddedText {
    const char* name;   // base name of the source file, without extension
    const char* bytes;  // file contents, NUL-terminated for convenience
    std::size_t size;   // number of bytes, without the terminator
};

}  // namespace knjiga
