#pragma once
// The store's file layer: every write, sync and size change of a data,
// index or log file goes through a FileLayer, so a test can stand in
// for the disk (forget unsynced writes as a power cut would). The default
// layer calls the system directly.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace knjiga {

class FileLayer {
public:
    virtual ~FileLayer() = default;
    // Each returns 0 or -1 with errno set, as the system calls do.
    virtual ssize_t write_at(int fd, const void* p, std::size_t n, off_t at);
    virtual int sync(int fd);                 // the file's data and size
    virtual int truncate(int fd, off_t size);
};

// The layer that calls the system.
FileLayer& system_file_layer();

// The error code of a failed write, sync or truncation by errno: 28 for a
// full disk or the file-size limit, else 5.
int write_error_code(int err);

// Writes n bytes at file position `at`, retrying short writes and EINTR.
// Returns 0, or the error code when the write fails.
int write_all(FileLayer& io, int fd, const std::uint8_t* p, std::size_t n, off_t at);
// Reads n bytes at `at`; 0, or 5 when they cannot all be read.
int read_all(int fd, std::uint8_t* p, std::size_t n, off_t at);
// Sync and truncation through the layer: 0 or the error code.
int sync_file(FileLayer& io, int fd);
int truncate_file(FileLayer& io, int fd, off_t size);
// Makes a new or removed name in directory `dir` durable: 0 or 5.
int sync_directory(const char* dir);

// Replaces the file `path` by n bytes at p so that a crash leaves the old
// file or the new one, never a torn one: they go to a temporary file beside
// it, which is synced and renamed over it; the directory is synced last.
// The file keeps its permissions (a new one gets 0644 less the umask).
// Returns 0, or the errno of the step that failed (the old file is then as
// it was, and no temporary file is left).
int replace_file(const std::string& path, const std::uint8_t* p, std::size_t n);

// Opens the store's own log file `path` (the write-ahead log) with `flags`
// (O_RDWR, O_CREAT ...; O_NOFOLLOW and O_CLOEXEC are added): never through
// a symbolic link, and only a regular file with no other name (a hard link
// would let a write reach a file outside the data directory). *created
// (when given) tells whether O_CREAT made it. Returns the descriptor, or
// -1 with *code: 12 when it is missing (without O_CREAT), 16 when the name
// is a link, a directory, a device or a file with other names (it is left
// as it is), 28 or 5 for other failures.
int open_log_file(const std::string& path, int flags, int* code, bool* created = nullptr);
// Removes the log file `path` whose descriptor is fd, only while that name
// still is this file (never a link or file put there since). 0 or 5.
int remove_log_file(const std::string& path, int fd);

}  // namespace knjiga
