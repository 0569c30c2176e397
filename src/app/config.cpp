/*
 * Keeps the settings record and the rate table in step with one file on disk, holding neither open
 * between calls. Each of the four operations opens the file through open_config, moves a fixed
 * stretch of bytes with read_at or write_at, and closes it again. The record fills bytes 0 to 100
 * and the table starts right behind it, so writing one leaves the other's bytes alone. The text
 * accessors work only on the record in memory, and a change reaches the disk when write_config
 * runs.
 */
#include "app/config.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/messages.h"

namespace knjiga {

std::string Config::get(std::size_t offset, std::size_t size) const {
    if (offset >= record.size()) return {};
    // A field that would run past the record is cut at its end, so the scan for the NUL stays
    // inside the array.
    if (offset + size > record.size()) size = record.size() - offset;
    const auto* p = record.data() + offset;
    std::size_t n = 0;
    while (n < size && p[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

void Config::set(std::size_t offset, std::size_t size, const std::string& s) {
    if (offset >= record.size() || size == 0) return;
    if (offset + size > record.size()) size = record.size() - offset;
    auto* p = record.data() + offset;
    // Clearing first removes the tail of a longer old text. For a field of size 2, "LX" leaves n =
    // 1 and stores "L" and a NUL.
    std::memset(p, 0, size);
    const std::size_t n = s.size() < size - 1 ? s.size() : size - 1;  // keep the NUL
    std::memcpy(p, s.data(), n);
}

namespace {

// Opens CONFIG.ZUR for reading and writing, creating it when missing.
// Returns the descriptor, or -1 after "DOS Greska: %d".
int open_config(const Config& config, Screen& screen) {
    int fd = ::open(config.path.c_str(), O_RDWR);
    if (fd < 0) fd = ::open(config.path.c_str(), O_RDWR | O_CREAT, 0644);
    if (fd < 0) {
        show_msgf(screen, "DOS Greska: %d", errno);
        return -1;
    }
    return fd;
}

// Reads up to n bytes at offset; a short read leaves the rest as it was.
void read_at(int fd, unsigned char* dst, std::size_t n, off_t offset) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd, dst + done, n - done, offset + static_cast<off_t>(done));
        // A call broken off by a signal is repeated; end of file or another error ends the loop.
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += static_cast<std::size_t>(r);
    }
}

// Writes n bytes at offset; returns false on a failed or short write.
bool write_at(int fd, const unsigned char* src, std::size_t n, off_t offset) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::pwrite(fd, src + done, n - done, offset + static_cast<off_t>(done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        done += static_cast<std::size_t>(w);
    }
    return true;
}

int clamp_count(int count) {
    if (count < 0) return 0;
    // Keeps the transfer within the table: 30 becomes 24, thus 432 bytes, and a negative count
    // becomes 0 and moves nothing.
    if (count > static_cast<int>(Config::kRateEntries)) return static_cast<int>(Config::kRateEntries);
    return count;
}

// A write that fails after the file opened is reported like a failed open.
int finish_write(int fd, bool ok, Screen& screen) {
    // Saved before the close, which may itself change errno.
    const int err = errno;
    ::close(fd);
    if (!ok) {
        show_msgf(screen, "DOS Greska: %d", err);
        return -1;
    }
    return 0;
}

}  // namespace

int read_config(Config& config, Screen& screen) {
    const int fd = open_config(config, screen);
    if (fd < 0) return -1;
    read_at(fd, config.record.data(), Config::kRecordSize, 0);
    ::close(fd);
    return 0;
}

int write_config(const Config& config, Screen& screen) {
    const int fd = open_config(config, screen);
    if (fd < 0) return -1;
    const bool ok = write_at(fd, config.record.data(), Config::kRecordSize, 0);
    return finish_write(fd, ok, screen);
}

int read_rate_table(const Config& config, Screen& screen, int count, unsigned char* table) {
    const int fd = open_config(config, screen);
    if (fd < 0) return -1;
    // The caller's table must have room for the clamped count times 18 bytes.
    read_at(fd, table, static_cast<std::size_t>(clamp_count(count)) * Config::kRateEntrySize,
            Config::kRateTableOffset);
    ::close(fd);
    return 0;
}

int write_rate_table(const Config& config, Screen& screen, int count, const unsigned char* table) {
    const int fd = open_config(config, screen);
    if (fd < 0) return -1;
    const bool ok =
        write_at(fd, table, static_cast<std::size_t>(clamp_count(count)) * Config::kRateEntrySize,
                 Config::kRateTableOffset);
    return finish_write(fd, ok, screen);
}

}  // namespace knjiga
