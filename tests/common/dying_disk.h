#pragma once
// A disk that takes `left` more writes, then the process dies half way
// through the next one (a kill in the middle of a commit's or a
// checkpoint's writes). For a child process of a test.
#include <unistd.h>

#include "store/file_io.h"

namespace knjiga::test {

class DyingDisk final : public FileLayer {
public:
    static constexpr int kKilled = 7;  // the exit status of the death
    explicit DyingDisk(int left) : left_(left) {}
    ssize_t write_at(int fd, const void* p, std::size_t n, off_t at) override {
        if (left_-- <= 0) {
            FileLayer::write_at(fd, p, n / 2, at);
            ::_exit(kKilled);
        }
        return FileLayer::write_at(fd, p, n, at);
    }

private:
    int left_;
};

}  // namespace knjiga::test
