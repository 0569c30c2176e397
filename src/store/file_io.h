#pragma once
// Whole-buffer writes for the data and index files.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace knjiga {

// Writes n bytes at file position `at`, retrying short writes and EINTR.
// Returns 0, or the ISAM I/O error code when the write fails.
int write_all(int fd, const std::uint8_t* p, std::size_t n, off_t at);

}  // namespace knjiga
