#include "store/journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "store/bytes.h"
#include "store/index_file.h"
#include "store/isam_codes.h"

namespace knjiga {

namespace {

constexpr char kMagic[8] = {'K', 'N', 'J', 'I', 'G', 'A', '-', 'J'};
constexpr char kEnd[4] = {'J', 'E', 'N', 'D'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHead = 16;
constexpr std::size_t kTrailer = kJournalTrailer;
constexpr std::size_t kMaxName = 64;
// Every data file begins with a header of at least 128 bytes (a whole
// number of records), every index file with its header node.
constexpr std::uint64_t kSmallestDataHeader = 128;

// A 64-bit checksum taken 8 bytes at a time (multiply and fold), then
// byte by byte for the tail.
std::uint64_t checksum(const std::uint8_t* p, std::size_t n) {
    // The length is part of the seed, so inputs of different lengths start from different states.
    std::uint64_t h = 1469598103934665603ull ^ n;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        // Multiplication carries bits upward only; the shift brings the high bits back down.
        h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

void put64(std::uint8_t* p, std::uint64_t v) {
    put32(p, static_cast<std::uint32_t>(v));
    put32(p + 4, static_cast<std::uint32_t>(v >> 32));
}
std::uint64_t get64(const std::uint8_t* p) {
    return get32(p) | (static_cast<std::uint64_t>(get32(p + 4)) << 32);
}

// Names read from a journal are joined to the directory, so a slash or a leading dot is refused to
// keep playback inside it. "a.dat" passes, ".dat" does not.
bool name_allowed(const std::string& n) {
    if (n.empty() || n.size() > kMaxName || n[0] == '.') return false;
    if (n.find('/') != std::string::npos || n.find('\0') != std::string::npos) return false;
    const std::string ext = n.size() > 4 ? n.substr(n.size() - 4) : std::string();
    return ext == ".dat" || ext == ".idx";
}

// The bytes pointer borrows from the parsed buffer, which must outlive the region and stay
// unresized.
struct Region {
    std::uint32_t file, at, len;
    const std::uint8_t* bytes;
};
// Entry i of names and of sizes describe the same file, and Region::file is that index.
struct Parsed {
    std::vector<std::string> names;
    std::vector<std::uint32_t> sizes;
    std::vector<Region> regions;
};

// A whole, untorn journal; false for anything else.
bool parse(const std::vector<std::uint8_t>& b, Parsed& out) {
    if (b.size() < kHead + kTrailer) return false;
    if (std::memcmp(b.data(), kMagic, 8) != 0 || get32(b.data() + 8) != kVersion) return false;
    const std::uint8_t* t = b.data() + b.size() - kTrailer;
    if (std::memcmp(t, kEnd, 4) != 0 || get64(t + 8) != b.size()) return false;
    // The checksum fills the last 8 bytes and covers all before them, the rest of the trailer
    // included.
    if (get64(t + 16) != checksum(b.data(), b.size() - 8)) return false;
    const std::size_t end = b.size() - kTrailer;
    const std::uint32_t nfiles = get32(b.data() + 12);
    std::size_t at = kHead;
    for (std::uint32_t i = 0; i < nfiles; ++i) {
        if (at + 2 > end) return false;
        const std::size_t len = get16(b.data() + at);
        if (at + 2 + len + 4 > end) return false;
        std::string name(reinterpret_cast<const char*>(b.data() + at + 2), len);
        if (!name_allowed(name)) return false;
        out.names.push_back(std::move(name));
        out.sizes.push_back(get32(b.data() + at + 2 + len));
        at += 2 + len + 4;
    }
    const std::uint32_t nregions = get32(t + 4);
    for (std::uint32_t i = 0; i < nregions; ++i) {
        if (at + 12 > end) return false;
        Region r{get32(b.data() + at), get32(b.data() + at + 4), get32(b.data() + at + 8), nullptr};
        // The subtraction cannot wrap, because at + 12 <= end was checked just above.
        if (r.file >= nfiles || r.len > end - at - 12) return false;
        // Added in 64 bits: position 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32 bits and
        // pass.
        if (static_cast<std::uint64_t>(r.at) + r.len > out.sizes[r.file]) return false;
        r.bytes = b.data() + at + 12;
        out.regions.push_back(r);
        at += 12 + r.len;
    }
    return at == end;
}

// Writes the old bytes and sizes back into the files of `dir`. With
// `lock`, each data file is taken for exclusive use first (11 when another
// process has it); the files are all opened before anything is written.
int apply(const std::string& dir, const Parsed& p, FileLayer& io, bool lock, bool sync) {
    std::vector<int> fds(p.names.size(), -1);
    auto close_all = [&] {
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    };
    for (std::size_t i = 0; i < p.names.size(); ++i) {
        fds[i] = ::open((dir + "/" + p.names[i]).c_str(), O_RDWR | O_CLOEXEC);
        if (fds[i] < 0) {
            if (errno == ENOENT) continue;  // removed since: nothing to put back
            close_all();
            return kIsamIoError;
        }
        const bool data = p.names[i].compare(p.names[i].size() - 4, 4, ".dat") == 0;
        if (lock && data && ::flock(fds[i], LOCK_EX | LOCK_NB) != 0) {
            const int code = errno == EWOULDBLOCK ? kIsamInUse : kIsamIoError;
            close_all();
            return code;
        }
    }
    // Only a size a commit could have recorded is put back: never below
    // the file's header, never past the file and the regions restored.
    std::vector<std::uint64_t> reach(p.names.size(), 0);
    for (const Region& r : p.regions) reach[r.file] = std::max<std::uint64_t>(reach[r.file], r.at + r.len);
    for (std::size_t i = 0; i < p.names.size(); ++i) {
        if (fds[i] < 0) continue;
        struct stat st {};
        if (::fstat(fds[i], &st) != 0) {
            close_all();
            return kIsamIoError;
        }
        const bool data = p.names[i].compare(p.names[i].size() - 4, 4, ".dat") == 0;
        const std::uint64_t least = data ? kSmallestDataHeader : kNodeSize;
        const std::uint64_t most = std::max<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), reach[i]);
        if (p.sizes[i] < least || p.sizes[i] > most) {
            close_all();
            return kIsamBadJournal;
        }
    }
    int rc = kIsamOk;
    for (const Region& r : p.regions) {
        if (fds[r.file] < 0) continue;
        rc = write_all(io, fds[r.file], r.bytes, r.len, r.at);
        if (rc != kIsamOk) break;
    }
    for (std::size_t i = 0; rc == kIsamOk && i < fds.size(); ++i) {
        if (fds[i] < 0) continue;
        rc = truncate_file(io, fds[i], p.sizes[i]);
        if (rc == kIsamOk && sync) rc = sync_file(io, fds[i]);
    }
    close_all();
    return rc;
}

// The journal's bytes when it is whole (neither missing, empty nor torn).
// Its lock is taken shared or exclusive, as `how` says: 11 when a commit
// (or a playback) holds it.
int read_whole(int fd, int how, std::vector<std::uint8_t>& b) {
    b.clear();
    if (::flock(fd, how | LOCK_NB) != 0) return errno == EWOULDBLOCK ? kIsamInUse : kIsamIoError;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return kIsamIoError;
    // No journal of ours is larger than 2 GB: such a file is not valid.
    if (st.st_size <= 0 || st.st_size > 0x7FFFFFFF) return kIsamOk;
    b.resize(static_cast<std::size_t>(st.st_size));
    return read_all(fd, b.data(), b.size(), 0);
}

}  // namespace

std::uint64_t journal_checksum(const std::uint8_t* p, std::size_t n) { return checksum(p, n); }

// The file layer is used unchecked and not deleted here, so the caller keeps it alive as long as
// the journal.
Journal::Journal(std::string dir, FileLayer* io)
    : dir_(std::move(dir)), path_(dir_ + "/" + kJournalName), io_(io) {}

Journal::~Journal() {
    if (fd_ < 0) return;
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        struct stat st {};
        if (::fstat(fd_, &st) == 0 && st.st_size == 0) remove_log_file(path_, fd_);
    }
    ::close(fd_);
}

void Journal::start() {
    buf_.assign(kHead, 0);
    std::memcpy(buf_.data(), kMagic, 8);
    put32(buf_.data() + 8, kVersion);
    files_ = 0;
    regions_ = 0;
    sizes_.clear();
}

// Returns the index that add_region takes. Every file must be added before the first region, since
// parse reads all names first. "a.dat" takes 2 + 5 + 4 = 11 bytes.
int Journal::add_file(const std::string& name, off_t size) {
    const std::size_t at = buf_.size();
    buf_.resize(at + 2 + name.size() + 4);
    put16(buf_.data() + at, static_cast<std::uint32_t>(name.size()));
    std::memcpy(buf_.data() + at + 2, name.data(), name.size());
    put32(buf_.data() + at + 2 + name.size(), static_cast<std::uint32_t>(size));
    sizes_.push_back(size);
    put32(buf_.data() + 12, ++files_);
    return static_cast<int>(files_ - 1);
}

// Reads the bytes from the file now, so it must run before they are overwritten. The range is
// clipped to the old size: with 1000 bytes, 900 to 1200 keeps 100 bytes, and the truncation in
// apply undoes the rest.
int Journal::add_region(int file, int fd, std::uint32_t from, std::uint32_t to) {
    const off_t old_size = sizes_[static_cast<std::size_t>(file)];
    if (static_cast<off_t>(to) > old_size) to = static_cast<std::uint32_t>(old_size);
    if (from >= to) return kIsamOk;
    const std::size_t at = buf_.size();
    const std::uint32_t len = to - from;
    buf_.resize(at + 12 + len);
    put32(buf_.data() + at, static_cast<std::uint32_t>(file));
    put32(buf_.data() + at + 4, from);
    put32(buf_.data() + at + 8, len);
    ++regions_;
    return read_all(fd, buf_.data() + at + 12, len, from);
}

int Journal::open_file() {
    if (fd_ >= 0) return kIsamOk;
    bool created = false;
    int code = kIsamOk;
    fd_ = open_log_file(path_, O_RDWR | O_CREAT, &code, &created);
    if (fd_ < 0) return code;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return kIsamIoError;
    size_on_disk_ = st.st_size;
    // The journal's name must be on disk before anything relies on it.
    if (created) return sync_directory(dir_.c_str());
    return kIsamOk;
}

int Journal::write(bool sync) {
    int rc = kIsamOk;
    // Under the lock the name must still be this file: another opener of
    // the directory removes an empty journal (under the same lock).
    for (int tries = 0; !locked_; ++tries) {
        rc = open_file();
        if (rc != kIsamOk) return rc;
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? kIsamInUse : kIsamIoError;
        struct stat by_fd {}, by_name {};
        if (::fstat(fd_, &by_fd) == 0 && ::lstat(path_.c_str(), &by_name) == 0 &&
            by_fd.st_ino == by_name.st_ino && by_fd.st_dev == by_name.st_dev) {
            locked_ = true;
        } else {
            ::close(fd_);
            fd_ = -1;
            if (tries > 3) return kIsamIoError;
        }
    }
    const std::size_t at = buf_.size();
    buf_.resize(at + kTrailer);
    std::uint8_t* t = buf_.data() + at;
    std::memcpy(t, kEnd, 4);
    put32(t + 4, regions_);
    put64(t + 8, buf_.size());
    put64(t + 16, checksum(buf_.data(), buf_.size() - 8));
    rc = write_all(*io_, fd_, buf_.data(), buf_.size(), 0);
    if (rc == kIsamOk && size_on_disk_ > static_cast<off_t>(buf_.size())) {
        rc = truncate_file(*io_, fd_, static_cast<off_t>(buf_.size()));
    }
    if (static_cast<off_t>(buf_.size()) > size_on_disk_ || rc == kIsamOk) {
        size_on_disk_ = static_cast<off_t>(buf_.size());
    }
    if (rc == kIsamOk && sync) rc = sync_file(*io_, fd_);
    return rc;
}

// Works from the memory buffer, which parses only once write has added the trailer. The journal
// file is left for clear to empty.
int Journal::undo(bool sync) {
    Parsed p;
    if (!parse(buf_, p)) return kIsamIoError;
    return apply(dir_, p, *io_, false, sync);
}

int Journal::clear(bool sync) {
    // Only a journal this object wrote (and holds) is emptied: never one
    // another process is committing with.
    if (fd_ < 0 || !locked_) return kIsamOk;
    // Emptying the journal is what makes the changes final: until then, recover would put the old
    // bytes back. The changed files must therefore be synced first.
    int rc = truncate_file(*io_, fd_, 0);
    if (rc == kIsamOk) {
        size_on_disk_ = 0;
        if (sync) rc = sync_file(*io_, fd_);
    }
    // After a failure the lock stays held, so a recover elsewhere gets kIsamInUse.
    if (rc == kIsamOk && locked_) {
        ::flock(fd_, LOCK_UN);
        locked_ = false;
    }
    // A large transaction's old bytes are not kept for the next one.
    if (rc == kIsamOk && buf_.capacity() > (std::size_t{1} << 20)) std::vector<std::uint8_t>().swap(buf_);
    return rc;
}

int Journal::pending(const std::string& dir, bool* hot) {
    *hot = false;
    int code = kIsamOk;
    const int fd = open_log_file(dir + "/" + kJournalName, O_RDONLY, &code);
    if (fd < 0) return code == kIsamNotFound ? kIsamOk : code;
    std::vector<std::uint8_t> b;
    const int rc = read_whole(fd, LOCK_SH, b);
    Parsed p;
    if (rc == kIsamOk && !b.empty()) *hot = parse(b, p);
    ::close(fd);
    return rc;
}

int Journal::recover(const std::string& dir, FileLayer& io, bool* undone) {
    if (undone) *undone = false;
    const std::string path = dir + "/" + kJournalName;
    int code = kIsamOk;
    const int fd = open_log_file(path, O_RDWR, &code);
    if (fd < 0) return code == kIsamNotFound ? kIsamOk : code;
    std::vector<std::uint8_t> b;
    int rc = read_whole(fd, LOCK_EX, b);
    if (rc == kIsamInUse) {
        ::close(fd);
        return rc;
    }
    if (rc == kIsamOk && !b.empty()) {
        Parsed p;
        if (parse(b, p)) {
            rc = apply(dir, p, io, true, true);
            if (rc == kIsamOk && undone) *undone = true;
        }
        // Played back, or torn before any file changed: empty it.
        if (rc == kIsamOk) rc = truncate_file(io, fd, 0);
        if (rc == kIsamOk) rc = sync_file(io, fd);
    }
    // An empty journal goes (under its lock: a writer checks the name).
    if (rc == kIsamOk) remove_log_file(path, fd);
    ::close(fd);
    return rc;
}

}  // namespace knjiga
