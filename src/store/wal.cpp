#include "store/wal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "store/bytes.h"
#include "store/isam_codes.h"

namespace knjiga {

namespace {

constexpr std::uint32_t kIndexStep = 4096;  // an index file grows in whole extensions

off_t size_of(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_size : -1;
}

// Reads a log's records one at a time from its descriptor, so a log of
// any size needs the memory of its largest record only.
class LogReader {
public:
    explicit LogReader(int fd) : fd_(fd) {}
    // Back to the first record. False when the log holds no sound header
    // (no record counts), or with *error 5 when it cannot be read.
    bool start(int* error) {
        *error = kIsamOk;
        size_ = size_of(fd_);
        if (size_ < 0) *error = kIsamIoError;
        if (size_ < static_cast<off_t>(kLogHeaderSize)) return false;
        std::uint8_t h[kLogHeaderSize];
        if (read_all(fd_, h, kLogHeaderSize, 0) != kIsamOk) {
            *error = kIsamIoError;
            return false;
        }
        at_ = kLogHeaderSize;
        return parse_log_header(h, kLogHeaderSize, &salt_);
    }
    // The next record (`rec` points into the reader until the next call);
    // *error 5 (and kEnd) when it cannot be read or held.
    RecordStatus next(LogRecord& rec, int* error) {
        *error = kIsamOk;
        const std::size_t left = static_cast<std::size_t>(size_ - at_);
        std::uint8_t head[kRecordHeadSize];
        if (left < kRecordHeadSize) return RecordStatus::kEnd;
        if (read_all(fd_, head, kRecordHeadSize, at_) != kIsamOk) return failed(error);
        std::size_t used = 0;
        RecordStatus s = parse_log_record(head, kRecordHeadSize, salt_, rec, &used);
        if (s == RecordStatus::kEnd) return s;
        const std::size_t body = get32(head + kRecordBodyLenAt);
        if (body > left - kRecordHeadSize || left - kRecordHeadSize - body < kRecordTailSize) {
            return RecordStatus::kTorn;
        }
        try {
            buf_.resize(kRecordHeadSize + body + kRecordTailSize);
        } catch (const std::bad_alloc&) {
            return failed(error);
        }
        if (read_all(fd_, buf_.data(), buf_.size(), at_) != kIsamOk) return failed(error);
        s = parse_log_record(buf_.data(), buf_.size(), salt_, rec, &used);
        if (s == RecordStatus::kWhole) at_ += static_cast<off_t>(used);
        return s;
    }

private:
    static RecordStatus failed(int* error) {
        *error = kIsamIoError;
        return RecordStatus::kEnd;
    }
    int fd_;
    off_t size_ = 0, at_ = 0;
    std::uint64_t salt_ = 0;
    std::vector<std::uint8_t> buf_;
};

bool is_index(const std::string& name) { return name.compare(name.size() - 4, 4, ".idx") == 0; }

// Plays back the log open (and locked) at fd into the files of `dir`: a
// first pass opens every file it names (its data file locked) and checks
// every record before anything is written, the second writes them, gives
// each file the size of its last record and syncs it. 0 (also for a log
// with no record), 11, 47, 28, 5.
int recover_fd(const std::string& dir, int fd, FileLayer& io, bool* dropped) {
    LogReader reader(fd);
    int err = kIsamOk;
    if (!reader.start(&err)) return err;
    std::map<std::string, int> fds;  // -1: removed since, nothing to write
    auto close_all = [&](int rc) {
        for (auto& [n, f] : fds)
            if (f >= 0) ::close(f);
        return rc;
    };
    std::map<std::string, std::uint64_t> limit;  // size plus the regions so far
    LogRecord r;
    RecordStatus s;
    long records = 0;
    while ((s = reader.next(r, &err)) == RecordStatus::kWhole) {
        ++records;
        for (const LogFile& f : r.files) {
            if (fds.count(f.name)) continue;
            const int ffd = ::open((dir + "/" + f.name).c_str(), O_RDWR | O_CLOEXEC);
            if (ffd < 0 && errno != ENOENT) return close_all(kIsamIoError);
            fds[f.name] = ffd;
            if (ffd < 0) continue;
            if (!is_index(f.name) && ::flock(ffd, LOCK_EX | LOCK_NB) != 0) {
                return close_all(errno == EWOULDBLOCK ? kIsamInUse : kIsamIoError);
            }
            limit[f.name] = static_cast<std::uint64_t>(size_of(ffd));
        }
        for (const LogRegion& g : r.regions) {
            auto it = limit.find(r.files[g.file].name);
            if (it != limit.end()) it->second = std::max<std::uint64_t>(it->second, std::uint64_t{g.at} + g.len);
        }
        // A size no commit could have recorded: above the file and the
        // regions written into it (an index in whole extensions).
        for (const LogFile& f : r.files) {
            auto it = limit.find(f.name);
            if (it == limit.end()) continue;
            std::uint64_t most = it->second;
            if (is_index(f.name)) most = (most + kIndexStep - 1) / kIndexStep * kIndexStep;
            if (f.size > most) return close_all(kIsamBadLog);
        }
    }
    if (err != kIsamOk) return close_all(err);
    if (s == RecordStatus::kBad) return close_all(kIsamBadLog);
    if (dropped) *dropped = s == RecordStatus::kTorn;

    std::map<std::string, std::uint32_t> sizes;  // each file's last
    reader.start(&err);
    for (long i = 0; i < records && err == kIsamOk; ++i) {
        if (reader.next(r, &err) != RecordStatus::kWhole) {
            if (err == kIsamOk) err = kIsamIoError;  // changed under the lock
            break;
        }
        for (const LogFile& f : r.files) {
            if (fds[f.name] >= 0) sizes[f.name] = f.size;
        }
        for (const LogRegion& g : r.regions) {
            const int ffd = fds[r.files[g.file].name];
            if (ffd >= 0) err = write_all(io, ffd, g.bytes, g.len, g.at);
            if (err != kIsamOk) break;
        }
    }
    for (auto it = sizes.begin(); err == kIsamOk && it != sizes.end(); ++it) {
        const int ffd = fds[it->first];
        if (size_of(ffd) != static_cast<off_t>(it->second)) err = truncate_file(io, ffd, it->second);
        if (err == kIsamOk) err = sync_file(io, ffd);
    }
    return close_all(err);
}

std::uint64_t fresh_salt(std::uint64_t old) {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    std::uint64_t s = (static_cast<std::uint64_t>(t.tv_sec) << 30) ^ static_cast<std::uint64_t>(t.tv_nsec);
    s ^= static_cast<std::uint64_t>(::getpid()) << 48;
    s = (s ^ (old + 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
    s ^= s >> 31;
    return s == old ? s + 1 : s;
}

}  // namespace

WriteAheadLog::WriteAheadLog(std::string dir, FileLayer* io)
    : dir_(std::move(dir)), path_(dir_ + "/" + kLogName), io_(io) {}

WriteAheadLog::~WriteAheadLog() { close(); }

void WriteAheadLog::start(std::size_t bytes) { record_.start(salt_, bytes); }

int WriteAheadLog::add_file(const std::string& name, std::uint32_t size) {
    return record_.add_file(name, size);
}

void WriteAheadLog::add_region(int file, std::uint32_t at, const std::uint8_t* bytes,
                               std::uint32_t len) {
    record_.add_region(file, at, bytes, len);
}

int WriteAheadLog::acquire() {
    bool created = false;
    // Under the lock the name must still be this file: a closing opener
    // removes an empty log (under the same lock).
    for (int tries = 0;; ++tries) {
        int rc = kIsamOk;
        fd_ = open_log_file(path_, O_RDWR | O_CREAT, &rc, &created);
        if (fd_ < 0) return rc;
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            rc = errno == EWOULDBLOCK ? kIsamInUse : kIsamIoError;
            ::close(fd_);
            fd_ = -1;
            return rc;
        }
        struct stat by_fd {}, by_name {};
        if (::fstat(fd_, &by_fd) == 0 && ::lstat(path_.c_str(), &by_name) == 0 &&
            by_fd.st_ino == by_name.st_ino && by_fd.st_dev == by_name.st_dev) {
            break;
        }
        ::close(fd_);
        fd_ = -1;
        if (tries > 3) return kIsamIoError;
    }
    // Records left by a process that ended without its checkpoint go into
    // their files first.
    int rc = recover_fd(dir_, fd_, *io_, nullptr);
    // Played back: they must never be played again.
    if (rc == kIsamOk && size_of(fd_) > 0) {
        rc = truncate_file(*io_, fd_, 0);
        if (rc == kIsamOk) rc = sync_file(*io_, fd_);
    }
    if (rc == kIsamOk && created) rc = sync_directory(dir_.c_str());
    if (rc != kIsamOk) {
        ::close(fd_);
        fd_ = -1;
        return rc;
    }
    file_size_ = static_cast<std::size_t>(size_of(fd_));
    need_reset_ = true;  // the header goes with the first record
    return kIsamOk;
}

int WriteAheadLog::reset(bool sync) {
    std::uint8_t h[kLogHeaderSize];
    const std::uint64_t salt = fresh_salt(salt_);
    write_log_header(h, salt);
    need_reset_ = true;
    int rc = write_all(*io_, fd_, h, kLogHeaderSize, 0);
    if (rc == kIsamOk && sync) rc = sync_file(*io_, fd_);
    if (rc != kIsamOk) return rc;
    salt_ = salt;
    end_ = kLogHeaderSize;
    file_size_ = std::max(file_size_, kLogHeaderSize);
    need_reset_ = false;
    return kIsamOk;
}

int WriteAheadLog::void_record(std::size_t at, bool sync) {
    const std::uint8_t zeros[kRecordHeadSize] = {};
    int rc = write_all(*io_, fd_, zeros, kRecordHeadSize, static_cast<off_t>(at));
    if (rc == kIsamOk && sync) rc = sync_file(*io_, fd_);
    return rc;
}

int WriteAheadLog::append(bool sync) {
    if (fd_ < 0) {
        if (const int rc = acquire()) return rc;
    }
    if (need_reset_) {
        // A new salt, written with the record and synced with it.
        const int rc = reset(false);
        if (rc != kIsamOk) return rc;
        record_.set_salt(salt_);
    }
    record_.finish();
    const std::vector<std::uint8_t>& b = record_.bytes();
    if (b.size() - kRecordHeadSize > 0xFFFFFFFFu - kRecordTailSize) return kIsamDiskFull;
    const std::size_t need = end_ + b.size();
    int rc = write_all(*io_, fd_, b.data(), b.size(), static_cast<off_t>(end_));
    // The file grows ahead of the records, in zeros: most appends then
    // write inside it and its size stays.
    std::size_t grown = file_size_;
    if (rc == kIsamOk && need > file_size_) {
        static const std::vector<std::uint8_t> zeros(kLogGrowth, 0);
        grown = (need + kLogGrowth - 1) / kLogGrowth * kLogGrowth;
        rc = write_all(*io_, fd_, zeros.data(), grown - need, static_cast<off_t>(need));
    }
    if (rc == kIsamOk && sync) rc = sync_file(*io_, fd_);
    if (rc != kIsamOk) {
        // The record must not count; on a disk that fails for good it may.
        void_record(end_, sync);
        file_size_ = std::max(file_size_, static_cast<std::size_t>(std::max<off_t>(size_of(fd_), 0)));
        record_.release_memory();
        return rc;
    }
    end_ = need;
    file_size_ = std::max(file_size_, grown);
    record_.release_memory();
    return kIsamOk;
}

int WriteAheadLog::clear(bool sync) {
    if (fd_ < 0 || used() == 0) return kIsamOk;
    return reset(sync);
}

void WriteAheadLog::close() {
    if (fd_ < 0) return;
    // Every record is in the files: the log goes (under its lock).
    if (used() == 0) {
        if (truncate_file(*io_, fd_, 0) == kIsamOk) remove_log_file(path_, fd_);
    }
    ::close(fd_);
    fd_ = -1;
    end_ = 0;
    file_size_ = 0;
}

int WriteAheadLog::pending(const std::string& dir, bool* pending) {
    *pending = false;
    int rc = kIsamOk;
    const int fd = open_log_file(dir + "/" + kLogName, O_RDONLY, &rc);
    if (fd < 0) return rc == kIsamNotFound ? kIsamOk : rc;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        rc = errno == EWOULDBLOCK ? kIsamInUse : kIsamIoError;
        ::close(fd);
        return rc;
    }
    LogReader reader(fd);
    if (reader.start(&rc)) {
        LogRecord r;
        const RecordStatus s = reader.next(r, &rc);
        *pending = s != RecordStatus::kEnd;  // a save, a torn one, or a refused one
    }
    ::close(fd);
    return rc;
}

int WriteAheadLog::recover(const std::string& dir, FileLayer& io, bool* dropped) {
    if (dropped) *dropped = false;
    const std::string path = dir + "/" + kLogName;
    int rc = kIsamOk;
    const int fd = open_log_file(path, O_RDWR, &rc);
    if (fd < 0) return rc == kIsamNotFound ? kIsamOk : rc;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        rc = errno == EWOULDBLOCK ? kIsamInUse : kIsamIoError;
        ::close(fd);
        return rc;
    }
    rc = recover_fd(dir, fd, io, dropped);
    // Played back, or holding no whole record: emptied and removed.
    if (rc == kIsamOk && size_of(fd) > 0) rc = truncate_file(io, fd, 0);
    if (rc == kIsamOk) rc = sync_file(io, fd);
    if (rc == kIsamOk) rc = remove_log_file(path, fd);
    ::close(fd);
    return rc;
}

}  // namespace knjiga
