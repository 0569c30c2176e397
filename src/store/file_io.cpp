/*
 * Transfers whole byte ranges and turns errno into the store's codes. After a short transfer the
 * pointer, the count and the position move on together, and EINTR repeats the call. Writes, syncs
 * and truncations pass through the virtual FileLayer, while reads and directory syncs call the
 * system directly.
 */
#include "store/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "store/isam_codes.h"

namespace knjiga {

ssize_t FileLayer::write_at(int fd, const void* p, std::size_t n, off_t at) {
    return ::pwrite(fd, p, n, at);
}

int FileLayer::sync(int fd) { return ::fdatasync(fd); }

int FileLayer::truncate(int fd, off_t size) { return ::ftruncate(fd, size); }

FileLayer& system_file_layer() {
    static FileLayer layer;  // holds no state
    return layer;
}

int write_error_code(int err) {
    return (err == ENOSPC || err == EFBIG || err == EDQUOT) ? kIsamDiskFull : kIsamIoError;
}

int write_all(FileLayer& io, int fd, const std::uint8_t* p, std::size_t n, off_t at) {
    while (n > 0) {
        const ssize_t w = io.write_at(fd, p, n, at);
        if (w < 0) {
            if (errno == EINTR) continue;
            return write_error_code(errno);
        }
        // Zero bytes written would leave n as it is and the loop would never end, so this counts
        // as a full disk.
        if (w == 0) return kIsamDiskFull;
        p += w;
        n -= static_cast<std::size_t>(w);
        at += w;
    }
    return kIsamOk;
}

int read_all(int fd, std::uint8_t* p, std::size_t n, off_t at) {
    while (n > 0) {
        const ssize_t r = ::pread(fd, p, n, at);
        if (r < 0 && errno == EINTR) continue;
        // r is 0 at the end of the file, so a range that runs past it is an error, with the bytes
        // read so far left in the buffer.
        if (r <= 0) return kIsamIoError;
        p += r;
        n -= static_cast<std::size_t>(r);
        at += r;
    }
    return kIsamOk;
}

int sync_file(FileLayer& io, int fd) {
    while (io.sync(fd) != 0) {
        if (errno != EINTR) return write_error_code(errno);
    }
    return kIsamOk;
}

int truncate_file(FileLayer& io, int fd, off_t size) {
    while (io.truncate(fd, size) != 0) {
        if (errno != EINTR) return write_error_code(errno);
    }
    return kIsamOk;
}

int sync_directory(const char* dir) {
    const int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return kIsamIoError;
    const int rc = ::fsync(fd);
    ::close(fd);
    return rc == 0 ? kIsamOk : kIsamIoError;
}

}  // namespace knjiga
