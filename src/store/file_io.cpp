/*
 * Wraps the system's file calls for the store: loops finish short transfers and restart calls
 * broken off by a signal, and errno values become ISAM codes. Writes, syncs and truncations of
 * open store files pass through the caller's FileLayer, while reads, directory syncs and the
 * replacing, opening and removing of files call the system directly. replace_file differs from the
 * rest in returning an errno. For log files, the checks are made against the open descriptor, so
 * that a name changed by another process does not mislead them.
 */
#include "store/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "store/isam_codes.h"

namespace knjiga {

ssize_t FileLayer::write_at(int fd, const void* p, std::size_t n, off_t at) {
    return ::pwrite(fd, p, n, at);
}

// fdatasync also writes the metadata needed to read the data back, such as a new size, but may
// leave out the timestamps.
int FileLayer::sync(int fd) { return ::fdatasync(fd); }

int FileLayer::truncate(int fd, off_t size) { return ::ftruncate(fd, size); }

FileLayer& system_file_layer() {
    static FileLayer layer;  // holds no state
    return layer;
}

int write_error_code(int err) {
    return (err == ENOSPC || err == EFBIG || err == EDQUOT) ? kIsamDiskFull : kIsamIoError;
}

// The pointer, the count and the position move together, so a short write goes on where it
// stopped. After an error some leading part of the range may already be written.
int write_all(FileLayer& io, int fd, const std::uint8_t* p, std::size_t n, off_t at) {
    while (n > 0) {
        const ssize_t w = io.write_at(fd, p, n, at);
        if (w < 0) {
            if (errno == EINTR) continue;
            return write_error_code(errno);
        }
        // Without this a write that makes no progress would keep the loop running for ever.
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
        // A result of 0 is the end of the file. Asking for 1024 bytes at 512 in a 1024-byte file
        // reads 512, then gets 0 and fails.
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

int replace_file(const std::string& path, const std::uint8_t* p, std::size_t n) {
    const std::size_t slash = path.find_last_of('/');
    // "data/x" gives "data", a bare "x" gives "." and "/x" gives "/", where substr would give an
    // empty name.
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    mode_t mode;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // The umask can be read only by setting it, so it is set to 0 and put back at once. A mask
        // of 077 turns 0644 into 0600.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0644 & ~mask;
    }
    // Beside the target, because rename works only within one file system.
    std::string tmp = path + ".XXXXXX";
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    int err = 0;
    // mkostemp creates the file with mode 0600, whatever the old file had.
    if (::fchmod(fd, mode) != 0) err = errno;
    for (std::size_t done = 0; err == 0 && done < n;) {
        const ssize_t w = ::write(fd, p + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) err = w < 0 ? errno : ENOSPC;
        else done += static_cast<std::size_t>(w);
    }
    // The bytes must be on disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        return err;
    }
    return sync_directory(dir.c_str()) == kIsamOk ? 0 : EIO;
}

int open_log_file(const std::string& path, int flags, int* code, bool* created) {
    if (created) *created = false;
    // O_CREAT is taken out so that the file can come into being only through the O_EXCL open
    // below, which is what makes *created reliable.
    const int base = (flags & ~O_CREAT) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = -1;
    // The name can appear or vanish between the two opens, so the pair is tried up to three times.
    for (int tries = 0; fd < 0 && tries < 3; ++tries) {
        fd = ::open(path.c_str(), base);
        if (fd >= 0 || errno != ENOENT || !(flags & O_CREAT)) break;
        // Made here, or opened as above at the next try when another
        // process made it meanwhile: a name is never followed.
        fd = ::open(path.c_str(), base | O_CREAT | O_EXCL, 0644);
        if (fd >= 0 && created) *created = true;
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT) *code = kIsamNotFound;
        else if (e == ELOOP || e == EISDIR || e == ENXIO || e == EEXIST) *code = kIsamNotPlainFile;
        else *code = write_error_code(e);
        return -1;
    }
    struct stat st {};
    // Asks about the open file, not the name, which may already stand for something else.
    const bool stated = ::fstat(fd, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        *code = stated ? kIsamNotPlainFile : kIsamIoError;
        ::close(fd);
        return -1;
    }
    // Back to blocking use (O_NONBLOCK only kept a FIFO from hanging the open).
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int remove_log_file(const std::string& path, int fd) {
    struct stat by_fd {}, by_name {};
    if (::fstat(fd, &by_fd) != 0) return kIsamIoError;
    if (::lstat(path.c_str(), &by_name) != 0) return errno == ENOENT ? kIsamOk : kIsamIoError;
    // Device and inode together identify a file. lstat does not follow a link, so a link put under
    // this name has its own inode and is left alone.
    if (by_fd.st_dev != by_name.st_dev || by_fd.st_ino != by_name.st_ino) return kIsamOk;
    return ::unlink(path.c_str()) == 0 || errno == ENOENT ? kIsamOk : kIsamIoError;
}

}  // namespace knjiga
