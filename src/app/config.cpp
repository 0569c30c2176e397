#include "app/config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "app/messages.h"
#include "store/file_io.h"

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

constexpr std::size_t kMaxFileBytes = 1 << 20;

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

int clamp_count(int count) {
    if (count < 0) return 0;
    // Keeps the transfer within the table: 30 becomes 24, thus 432 bytes, and a negative count
    // becomes 0 and moves nothing.
    if (count > static_cast<int>(Config::kRateEntries)) return static_cast<int>(Config::kRateEntries);
    return count;
}

// The file with n bytes at `offset` put in, written as a whole new file
// (store/file_io.h, replace_file): a crash in the middle of a save leaves
// the old settings or the new ones, never a torn file. The rest of the
// file is kept; a file shorter than offset is filled with zeros up to it.
// 0, or -1 after "DOS Greska: %d".
int replace_part(const Config& config, Screen& screen, const unsigned char* src, std::size_t n, off_t offset) {
    std::vector<unsigned char> bytes;
    int err = 0;
    const int fd = ::open(config.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) != 0) err = errno;
        else if (st.st_size > static_cast<off_t>(kMaxFileBytes)) err = EFBIG;  // no settings file is this large
        else bytes.resize(static_cast<std::size_t>(st.st_size));
        if (err == 0) read_at(fd, bytes.data(), bytes.size(), 0);
        ::close(fd);
    } else if (errno != ENOENT) {
        err = errno;
    }
    if (err == 0) {
        const std::size_t end = static_cast<std::size_t>(offset) + n;
        if (bytes.size() < end) bytes.resize(end, 0);
        std::memcpy(bytes.data() + offset, src, n);
        err = replace_file(config.path, bytes.data(), bytes.size());
    }
    if (err != 0) {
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
    return replace_part(config, screen, config.record.data(), Config::kRecordSize, 0);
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
    return replace_part(config, screen, table, static_cast<std::size_t>(clamp_count(count)) * Config::kRateEntrySize,
                        Config::kRateTableOffset);
}

}  // namespace knjiga
