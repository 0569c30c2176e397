/*
 * Keeps fixed-length records in numbered byte slots of one locked file, with the header counters
 * in members and the bytes in the page cache. A change is made in cache memory first and then
 * passed to write_span, which either writes it through or, inside a transaction, pins and notes
 * it. The counters move after write_span has succeeded, so a failed write leaves them describing
 * the old state. A failed read sets a sticky fault that callers test before they trust the bytes.
 * A repair runs open_for_repair, then the scan and slot fixes, then finish_repair, and the header
 * gets the new counters at mark_clean or close.
 */
#include "store/data_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>

#include "store/bytes.h"
#include "store/file_io.h"
#include "store/isam_codes.h"

namespace knjiga {

// Rounds 128 up to whole slots: for 100 bytes, 227 / 100 = 2 slots, so 200. The result is at least
// 128 for a nonzero length, which leaves room for the 64 header bytes, and never less than one
// slot.
std::uint32_t data_header_size(std::uint16_t reclen) {
    if (reclen == 0) return 0;
    return static_cast<std::uint32_t>(reclen) * ((reclen + 127u) / reclen);
}

DataFile::~DataFile() {
    if (fd_ >= 0) ::close(fd_);
}

// The test against hsize_ comes first because the subtraction is unsigned. last_used_ is the
// position of a byte, not a length: with 100-byte records, hsize_ 200 and last_used_ 399, position
// 300 passes (399 <= 399) and 400 does not.
bool DataFile::is_slot(std::uint32_t pos) const {
    if (pos < hsize_ || (pos - hsize_) % reclen_ != 0) return false;
    return static_cast<std::uint64_t>(pos) + reclen_ - 1 <= last_used_;
}

// Keeps the first fault and hands out zeros, at least 64 of them because header_to_mem fills 64
// bytes whatever the record length. A zero first byte looks like an active slot, so callers must
// test fault_ before the mark. Changes made through wbytes then land in this buffer, and
// write_span refuses to write.
const std::uint8_t* DataFile::failed() const {
    if (fault_ == 0) fault_ = kIsamIoError;
    zeros_.assign(reclen_ > 64 ? reclen_ : 64, 0);
    return zeros_.data();
}

// Steps from pos in whole slots, so pos must be a slot start or lie below the first slot. A result
// of 0 can also mean a failed read; fault() tells the two apart.
std::uint32_t DataFile::next_active(std::uint32_t pos) const {
    if (pos < hsize_) pos = hsize_;
    for (std::uint64_t p = pos; p + reclen_ - 1 <= last_used_; p += reclen_) {
        const std::uint8_t* r = bytes(static_cast<std::uint32_t>(p), 1);
        if (fault_) return 0;
        if (r[0] != kFreeMark) return static_cast<std::uint32_t>(p);
    }
    return 0;
}

std::uint32_t DataFile::prev_active(std::uint32_t pos) const {
    // No slot in use: an empty file has last_used_ + 1 equal to hsize_. Without this test the last
    // slot's position would fall inside the header area.
    if (last_used_ + 1 < hsize_ + reclen_) return 0;
    const std::uint32_t last = last_used_ + 1 - reclen_;
    if (pos > last) pos = last;
    if (pos < hsize_) return 0;
    for (std::int64_t p = pos; p >= static_cast<std::int64_t>(hsize_); p -= reclen_) {
        const std::uint8_t* r = bytes(static_cast<std::uint32_t>(p), 1);
        if (fault_) return 0;
        if (r[0] != kFreeMark) return static_cast<std::uint32_t>(p);
    }
    return 0;
}

// Takes the lock without waiting and before reading the size, so another holder of the lock cannot
// change the file in between. When a step after the locking fails, the descriptor stays open and
// locked until release, close or the destructor.
int DataFile::lock_and_read(const std::string& path, std::size_t whole_limit) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) return errno == ENOENT ? kIsamNotFound : kIsamIoError;
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Read errno before the close below, which may change it.
        const int code = (errno == EWOULDBLOCK) ? kIsamInUse : kIsamIoError;
        ::close(fd_);
        fd_ = -1;
        return code;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return kIsamIoError;
    if (st.st_size > 0x7FFFFFFF) return kIsamDamaged;
    fault_ = 0;
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    size_ = st.st_size;
    if (!cache_.reset(fd_, size)) return kIsamIoError;
    whole_ = size <= whole_limit;
    const std::size_t head = whole_ ? size : std::min<std::size_t>(size, 64);
    if (head > 0 && !cache_.load(0, head)) return kIsamIoError;
    return kIsamOk;
}

int DataFile::open(const std::string& path, std::uint16_t reclen, std::size_t check_limit) {
    reclen_ = reclen;
    hsize_ = data_header_size(reclen);
    int rc = lock_and_read(path, check_limit);
    if (rc != kIsamOk) return rc;
    if (cache_.size() < 64 || cache_.size() < hsize_) return kIsamDamaged;
    const std::uint8_t* h = cache_.data();
    if (get16(h + 10) > 2) return kIsamBadType;
    if (get16(h + 2) > 16 * 128) return kIsamNodeSize;
    if (get16(h + 0) != kFormatVersion) return kIsamVersion;
    flag_ = h[16];
    if (flag_ == kFlagCompacted) return kIsamCompacted;
    if (flag_ != kFlagClosed) return kIsamDamaged;
    // Types 1 and 2 and small node sizes pass the tests above but do not belong in a data file, so
    // they end here as damage.
    if (get16(h + 10) != 0 || get16(h + 2) != 0 || get16(h + 4) != reclen) return kIsamDamaged;
    active_ = get32(h + 20);
    free_head_ = get32(h + 24);
    last_used_ = get32(h + 28);
    last_alloc_ = get32(h + 32);
    serial_ = get32(h + 36);
    // The first test also catches 0xFFFFFFFF, which wraps to 0. The others demand that the used
    // part ends on a slot boundary, inside the allocation, and that the allocation lies inside the
    // file.
    if (last_used_ + 1 < hsize_ || last_used_ > last_alloc_ ||
        (last_used_ + 1 - hsize_) % reclen_ != 0 ||
        static_cast<std::uint64_t>(last_alloc_) + 1 > cache_.size()) {
        return kIsamDamaged;
    }
    // Memory ends at the last allocated byte even when the file is longer; add relies on this when
    // it extends the cache.
    cache_.resize(static_cast<std::size_t>(last_alloc_) + 1, 0);
    changed_ = false;
    if (!whole_) {
        // The head of the free chain is a free slot that does not lead to
        // itself; the rest of the chain is checked as its slots are taken.
        if (free_head_ == 0) return kIsamOk;
        if (!is_slot(free_head_)) return kIsamDamaged;
        const std::uint8_t* s = record(free_head_);
        if (fault_) return fault_;
        return s[0] == kFreeMark && get32(s + 1) != free_head_ ? kIsamOk : kIsamDamaged;
    }
    // Every slot is either active or on the free chain.
    const std::uint8_t* m = cache_.data();
    const std::uint32_t slots = (last_used_ + 1 - hsize_) / reclen_;
    std::uint32_t in_use = 0;
    for (std::uint32_t i = 0; i < slots; ++i) {
        if (m[hsize_ + i * reclen_] != kFreeMark) ++in_use;
    }
    if (in_use != active_) return kIsamDamaged;
    std::uint32_t chain = 0;
    // The count stops a chain that loops. A chain that reaches 0 has visited distinct free slots,
    // so the sum below proves that none is left out: 5 slots with 3 active need a chain of exactly
    // 2.
    for (std::uint32_t p = free_head_; p != 0; p = get32(&m[p + 1])) {
        if (!is_slot(p) || m[p] != kFreeMark || ++chain > slots) return kIsamDamaged;
    }
    if (chain + in_use != slots) return kIsamDamaged;
    return kIsamOk;
}

// Changes the cached bytes only; a write_span must follow. The memset supplies the reserved fields
// that are not set below.
void DataFile::header_to_mem() {
    std::uint8_t* h = wbytes(0, 64);
    std::memset(h, 0, 64);
    put16(h + 0, kFormatVersion);
    put16(h + 2, 0);
    put16(h + 4, reclen_);
    put16(h + 6, kExtensionSize);
    put16(h + 8, 0);
    put16(h + 10, 0);
    h[16] = flag_;
    h[17] = 0;
    h[18] = 1;
    put32(h + 20, active_);
    put32(h + 24, free_head_);
    put32(h + 28, last_used_);
    put32(h + 32, last_alloc_);
    put32(h + 36, serial_);
}

int DataFile::write_header() {
    header_to_mem();
    return write_span(0, 64);
}

namespace {
constexpr std::uint32_t kBlock = 512;  // unit of the changes a transaction notes
}  // namespace

// The new bytes must already be in the cache. In a transaction, a span from 500 to 600 notes
// blocks 0 and 1, and the marks keep a block from being listed twice.
int DataFile::write_span(std::uint32_t from, std::uint32_t to) {
    if (fault_) return fault_;
    if (!tx_) {
        const int rc = write_all(*io_, fd_, cache_.data() + from, to - from, from);
        if (rc == kIsamOk) size_ = std::max<off_t>(size_, to);
        return rc;
    }
    // An empty span must stop here, since to - 1 would wrap for 0.
    if (to <= from) return kIsamOk;
    cache_.pin(from, to);
    const std::uint32_t last = (to - 1) / kBlock;
    if (tx_mark_.size() <= last) tx_mark_.resize(last + 1, 0);
    for (std::uint32_t b = from / kBlock; b <= last; ++b) {
        if (tx_mark_[b]) continue;
        tx_mark_[b] = 1;
        tx_blocks_.push_back(b);
    }
    return kIsamOk;
}

// Counters and cache size are saved before anything changes, for tx_rollback. tx_ must be set
// before the write_span call, or the header would go straight to the file.
int DataFile::begin_tx() {
    tx_saved_ = counters();
    tx_mem_size_ = cache_.size();
    tx_blocks_.clear();
    tx_mark_.clear();
    tx_ = true;
    cache_.begin_tx();
    write_span(0, 64);  // the header changes with every commit
    return kIsamOk;
}

// Sorts a copy of the noted blocks and joins neighbours: blocks 3, 0, 1 give [0, 1024) and [1536,
// 2048). The end is clipped to the cache, which need not end on a block boundary.
std::vector<std::pair<std::uint32_t, std::uint32_t>> DataFile::tx_runs() const {
    std::vector<std::uint32_t> blocks = tx_blocks_;
    std::sort(blocks.begin(), blocks.end());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    for (std::size_t i = 0; i < blocks.size();) {
        std::size_t j = i + 1;
        while (j < blocks.size() && blocks[j] == blocks[j - 1] + 1) ++j;
        const std::uint64_t from = static_cast<std::uint64_t>(blocks[i]) * kBlock;
        const std::uint64_t to = std::min<std::uint64_t>(
            static_cast<std::uint64_t>(blocks[j - 1] + 1) * kBlock, cache_.size());
        if (from < to) runs.emplace_back(static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to));
        i = j;
    }
    return runs;
}

// add and remove change the counters in members only, so this must run after the transaction's
// last change and before its bytes are copied out.
int DataFile::tx_prepare() {
    header_to_mem();
    write_span(0, 64);
    return fault_;
}

off_t DataFile::tx_size() const {
    off_t size = size_;
    for (const auto& run : tx_runs()) size = std::max<off_t>(size, run.second);
    return size;
}

void DataFile::tx_commit(bool copies) {
    // Must come before the block list is cleared, because tx_size works from it.
    size_ = tx_size();
    tx_ = false;
    cache_.commit_tx(copies);
    tx_blocks_.clear();
    tx_mark_.clear();
}

int DataFile::write_pinned(bool sync) {
    return cache_.write_pinned(*io_, size_, sync);
}

// Restores the counters, then the cache size, which drops space added by the transaction, then the
// page contents. A fault set earlier stays set.
int DataFile::tx_rollback() {
    active_ = tx_saved_.active;
    free_head_ = tx_saved_.free_head;
    last_used_ = tx_saved_.last_used;
    last_alloc_ = tx_saved_.last_alloc;
    serial_ = tx_saved_.serial;
    // The changed pages go back to their committed bytes (kept in memory
    // since their commit, or read again from the file).
    cache_.resize(tx_mem_size_, 0);
    cache_.rollback_tx();
    tx_ = false;
    tx_blocks_.clear();
    tx_mark_.clear();
    return cache_.load(0, 64) ? kIsamOk : kIsamIoError;
}

void DataFile::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    tx_ = false;
    tx_blocks_.clear();
    tx_mark_.clear();
    cache_.reset(-1, 0);
}

int DataFile::create(const std::string& path, std::uint16_t reclen) {
    reclen_ = reclen;
    hsize_ = data_header_size(reclen);
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0) return errno == EEXIST ? kIsamExists : kIsamIoError;
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) return kIsamInUse;
    fault_ = 0;
    if (!cache_.reset(fd_, 0) || !cache_.resize(hsize_, 0)) return kIsamIoError;
    flag_ = kFlagClosed;
    active_ = 0;
    free_head_ = 0;
    // Both positions at the end of the header area mean no slots and no extension yet; add
    // recognises the first growth by this.
    last_used_ = hsize_ - 1;
    last_alloc_ = hsize_ - 1;
    serial_ = 0;
    changed_ = false;
    header_to_mem();
    return write_span(0, hsize_);
}

int DataFile::open_for_repair(const std::string& path, std::uint16_t reclen) {
    reclen_ = reclen;
    hsize_ = data_header_size(reclen);
    // The unlimited size has the whole file read in, which lets the repair methods use the cache
    // directly without loading pages.
    int rc = lock_and_read(path, static_cast<std::size_t>(-1));
    if (rc != kIsamOk) return rc;
    const std::size_t size = cache_.size();
    const std::uint8_t* m = cache_.data();
    // A data file of another definition is never cut into this one's slots.
    if (size >= 64 && get16(m) == kFormatVersion && get16(m + 10) == 0 &&
        get16(m + 2) == 0 && get16(m + 4) != reclen) {
        return kIsamOtherLength;
    }
    cut_short_ = false;
    // With 100-byte records, hsize_ 200 and a size of 450, the tail is 50 bytes and byte 400
    // decides whether a record was cut.
    if (size > hsize_) {
        const std::size_t tail = (size - hsize_) % reclen_;
        if (tail != 0 && m[size - tail] != kFreeMark) cut_short_ = true;
    }
    const bool header_sane = size >= 64 && get16(m) == kFormatVersion && get16(m + 4) == reclen;
    serial_ = header_sane ? get32(m + 36) : 0;
    if (size < hsize_ && !cache_.resize(hsize_, 0)) return kIsamIoError;
    // Only whole slots count; a torn tail stays allocated space.
    std::memset(cache_.data() + 64, 0, hsize_ - 64);
    last_alloc_ = static_cast<std::uint32_t>(cache_.size() - 1);
    // Provisional: takes in every whole slot of the file, 399 in the example above. finish_repair
    // lowers it to the last active slot.
    last_used_ = hsize_ + static_cast<std::uint32_t>((cache_.size() - hsize_) / reclen_) * reclen_ - 1;
    active_ = 0;
    free_head_ = 0;
    flag_ = kFlagOpen;
    changed_ = true;
    header_to_mem();
    return write_span(0, hsize_);
}

std::vector<std::uint32_t> DataFile::scan_active() const {
    std::vector<std::uint32_t> out;
    for (std::uint64_t p = hsize_; p + reclen_ - 1 <= last_used_; p += reclen_) {
        if (cache_.data()[p] != kFreeMark) out.push_back(static_cast<std::uint32_t>(p));
    }
    return out;
}

// Sets just the mark, in memory. The link bytes still hold record data until finish_repair
// rebuilds the chain, so no add may come in between.
void DataFile::drop_slot(std::uint32_t pos) {
    if (is_slot(pos)) {
        cache_.data()[pos] = kFreeMark;
        repair_dirty_ = true;
    }
}

void DataFile::repair_record(std::uint32_t pos, const std::uint8_t* record) {
    if (is_slot(pos)) {
        std::memcpy(cache_.data() + pos, record, reclen_);
        repair_dirty_ = true;
    }
}

int DataFile::finish_repair() {
    std::uint8_t* const m = cache_.data();
    std::uint32_t end = hsize_;  // one past the last active slot
    active_ = 0;
    for (std::uint64_t p = hsize_; p + reclen_ - 1 <= last_used_; p += reclen_) {
        if (m[p] != kFreeMark) {
            ++active_;
            end = static_cast<std::uint32_t>(p + reclen_);
        }
    }
    // Kept so that the write below also covers slots dropped beyond the new end; otherwise their
    // old records would still be on disk.
    const std::uint32_t old_end = last_used_ + 1;
    last_used_ = end - 1;
    const std::uint32_t used_slots = (end - hsize_) / reclen_;
    // A header that was not usable gave 0; the number of slots in use is the least the serial
    // number can be.
    if (serial_ < used_slots) serial_ = used_slots;
    // Chain the free slots, lowest first.
    std::uint32_t next = 0;
    // Goes from the top down so each free slot links to the next higher one. With 300 and 400 free
    // below an active 500, 400 gets link 0, 300 gets link 400, and the head is 300.
    for (std::int64_t p = static_cast<std::int64_t>(end) - reclen_; p >= hsize_; p -= reclen_) {
        std::uint8_t* s = &m[static_cast<std::size_t>(p)];
        if (s[0] != kFreeMark) continue;
        if (get32(s + 1) != next) {
            put32(s + 1, next);
            repair_dirty_ = true;
        }
        next = static_cast<std::uint32_t>(p);
    }
    free_head_ = next;
    // Chain links and dropped slots reach the disk in one write.
    if (repair_dirty_ && old_end > hsize_) {
        repair_dirty_ = false;
        const int rc = write_span(hsize_, old_end);
        if (rc != kIsamOk) return rc;
    }
    // A torn tail leaves the allocation off the extension grid: fill it up
    // to the next whole extension, so the file grows by whole extensions
    // again.
    const std::uint64_t have = static_cast<std::uint64_t>(last_alloc_) + 1;
    // 5000 allocated bytes grow to 8192. A file with nothing but its header area is left alone, as
    // add makes its first extension.
    if (have > hsize_ && have % kExtensionSize != 0) {
        const std::uint64_t want = (have + kExtensionSize - 1) / kExtensionSize * kExtensionSize;
        if (want > 0x7FFFFFFFu) return kIsamOk;
        if (!cache_.resize(static_cast<std::size_t>(want), kFreeMark)) return kIsamIoError;
        const int rc = write_span(static_cast<std::uint32_t>(have), static_cast<std::uint32_t>(want));
        if (rc != kIsamOk) {
            cache_.resize(static_cast<std::size_t>(have), 0);
            return rc;
        }
        last_alloc_ = static_cast<std::uint32_t>(want - 1);
    }
    return kIsamOk;
}

int DataFile::mark_changed() {
    if (changed_) return kIsamOk;
    flag_ = kFlagOpen;
    changed_ = true;
    return write_header();
}

// On failure the flag goes back to open and changed_ stays set, so a later call tries again.
int DataFile::mark_clean() {
    if (!changed_) return kIsamOk;
    flag_ = kFlagClosed;
    const int rc = write_header();
    if (rc == kIsamOk) changed_ = false;
    else flag_ = kFlagOpen;
    return rc;
}

int DataFile::close() {
    int rc = kIsamOk;
    if (fd_ >= 0 && changed_) {
        flag_ = kFlagClosed;
        rc = write_header();
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    changed_ = false;
    return rc;
}

// The record must not begin with 0xFF, or its slot would read as free. Freed slots are used before
// the file grows, the latest freed first.
int DataFile::add(const std::uint8_t* record, std::uint32_t* pos) {
    if (fault_) return fault_;
    if (!tx_) {
        // The serial number reaches the disk before the record, so a crash
        // never takes it back.
        put32(wbytes(36, 4), serial_ + 1);
        const int rc = write_span(36, 40);
        if (rc != kIsamOk) return rc;
    }
    std::uint32_t p;
    if (free_head_ != 0) {
        p = free_head_;
        if (!is_slot(p)) return kIsamChainHead;
        std::uint8_t* s = wbytes(p, reclen_);
        // Without this test the zeros of a failed read would be reported as a bad chain head.
        if (fault_) return fault_;
        if (s[0] != kFreeMark) return kIsamChainHead;
        const std::uint32_t next = get32(s + 1);
        if (next == p) return kIsamChainHead;  // a chain that loops
        std::memcpy(s, record, reclen_);
        const int rc = write_span(p, p + reclen_);
        if (rc != kIsamOk) {
            // Mark and link are enough to make the slot free again; its other bytes carry no
            // meaning.
            s[0] = kFreeMark;
            put32(s + 1, next);
            return rc;
        }
        free_head_ = next;
    } else {
        const std::uint64_t start = static_cast<std::uint64_t>(last_used_) + 1;
        const std::uint64_t end = start + reclen_ - 1;
        if (end > 0x7FFFFFFFu) return kIsamDiskFull;
        std::uint32_t alloc = last_alloc_;
        if (end > alloc) {
            // An empty file grows to last byte 4095, later ones by 4096. The loop serves records
            // longer than an extension: length 5000 ends its first slot at 9999, so 4095 goes
            // through 8191 to 12287.
            alloc = (alloc + 1 == hsize_) ? kExtensionSize - 1 : alloc + kExtensionSize;
            while (alloc < end) alloc += kExtensionSize;
        }
        p = static_cast<std::uint32_t>(start);
        // The bytes of the slot already in the file come in first.
        const std::size_t have = cache_.size();
        if (p < have && !cache_.load(p, std::min<std::size_t>(have, p + reclen_))) {
            failed();
            return fault_;
        }
        if (!cache_.resize(static_cast<std::size_t>(alloc) + 1, kFreeMark)) return kIsamIoError;
        std::uint8_t* s = cache_.data() + p;
        // Saved for a failed write, because a repair judges slots beyond last_used_ by their first
        // byte too.
        const std::uint8_t first = s[0];
        std::memcpy(s, record, reclen_);
        // When the allocation grows, the write runs to its new end, so the 0xFF fill reaches the
        // file together with the record.
        const int rc = write_span(p, alloc == last_alloc_ ? p + reclen_ : alloc + 1);
        if (rc != kIsamOk) {
            cache_.resize(static_cast<std::size_t>(last_alloc_) + 1, 0);
            if (alloc == last_alloc_) cache_.data()[p] = first;
            return rc;
        }
        last_alloc_ = alloc;
        last_used_ = static_cast<std::uint32_t>(end);
    }
    ++active_;
    ++serial_;
    *pos = p;
    return kIsamOk;
}

// pos must be an active slot, which is not tested here. The counters do not change, so the new
// bytes must not begin with 0xFF.
int DataFile::rewrite(std::uint32_t pos, const std::uint8_t* record) {
    std::uint8_t* s = wbytes(pos, reclen_);
    if (fault_) return fault_;
    scratch_.assign(s, s + reclen_);
    std::memcpy(s, record, reclen_);
    const int rc = write_span(pos, pos + reclen_);
    if (rc != kIsamOk) std::memcpy(s, scratch_.data(), reclen_);
    return rc;
}

// pos must be an active slot; the test covers just the current head. With the head at 300,
// removing 500 links 500 to 300 and makes 500 the head, so the next add takes 500. Mark and link
// need 5 bytes, the least a record length can be.
int DataFile::remove(std::uint32_t pos) {
    if (pos == free_head_) return kIsamFreeAgain;
    std::uint8_t* s = wbytes(pos, 5);
    if (fault_) return fault_;
    std::uint8_t old[5];
    std::memcpy(old, s, 5);
    s[0] = kFreeMark;
    put32(s + 1, free_head_);
    const int rc = write_span(pos, pos + 5);
    if (rc != kIsamOk) {
        std::memcpy(s, old, 5);
        return rc;
    }
    free_head_ = pos;
    --active_;
    return kIsamOk;
}

}  // namespace knjiga
