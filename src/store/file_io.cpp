#include "store/file_io.h"

#include <unistd.h>

#include <cerrno>

#include "store/isam_codes.h"

namespace knjiga {

int write_all(int fd, const std::uint8_t* p, std::size_t n, off_t at) {
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, n, at);
        if (w < 0) {
            if (errno == EINTR) continue;
            return kIsamIoError;
        }
        if (w == 0) return kIsamIoError;
        p += w;
        n -= static_cast<std::size_t>(w);
        at += w;
    }
    return kIsamOk;
}

}  // namespace knjiga
