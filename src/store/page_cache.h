#pragma once
// The bytes of one open data or index file, read from the disk a page
// (4096 bytes of the file) at a time when they are first touched, and let
// go again when more pages are held than the cache's bound.
//
// The bytes sit at their file offsets in one block of private anonymous
// memory, so a record or node is always contiguous; the file itself is
// never mapped: every page comes in through pread, and a disk that fails
// gives an error code (never a signal). Memory is taken only for the pages
// touched: opening reserves nothing, the block and the map of the pages'
// states are made when the first page comes in. The block grows like a vector (it may move: pointers into it
// hold only until the next resize).
//
// A page changed in memory and not yet in the file is pinned: it stays
// until unpin_all (its bytes reached the file). Between begin_tx and
// commit_tx or rollback_tx the pages pinned are noted: a commit keeps a
// copy of each (its committed bytes, which the file does not hold yet), a
// rollback puts that copy back, or lets go of a page that had none (the
// file holds its committed bytes: it is read again when next touched).
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace knjiga {

class FileLayer;

// A growable byte array whose new bytes are zero and cost nothing until
// written (a per-page or per-node table of a large file is mostly never
// touched). Its first bytes sit inside the object, so a small table asks
// the system for no memory at all. Pointers into it hold only until the
// next resize.
class ZeroBytes {
public:
    ZeroBytes() = default;
    ~ZeroBytes();
    ZeroBytes(const ZeroBytes&) = delete;
    ZeroBytes& operator=(const ZeroBytes&) = delete;

    std::uint8_t& operator[](std::size_t i) { return p_[i]; }
    std::uint8_t operator[](std::size_t i) const { return p_[i]; }
    std::size_t size() const { return n_; }
    std::uint8_t* begin() { return p_; }
    std::uint8_t* end() { return p_ + n_; }
    // n bytes of v (throws std::bad_alloc when memory cannot be had).
    void assign(std::size_t n, std::uint8_t v);
    void resize(std::size_t n, std::uint8_t v = 0);
    void push_back(std::uint8_t v) {
        resize(n_ + 1, 0);
        p_[n_ - 1] = v;
    }

private:
    static constexpr std::size_t kInline = 256;
    bool mapped() const { return p_ != inline_; }

    std::uint8_t inline_[kInline] = {};
    std::uint8_t* p_ = inline_;
    std::size_t n_ = 0;
    std::size_t cap_ = kInline;
    std::size_t high_ = 0;  // bytes at and past it were never written
};

inline constexpr std::size_t kCachePage = 4096;
inline constexpr std::size_t kReadAhead = 16;  // pages read at once on a walk

class PageCache {
public:
    PageCache() = default;
    ~PageCache();
    PageCache(const PageCache&) = delete;
    PageCache& operator=(const PageCache&) = delete;

    // Starts over for descriptor fd with `size` bytes, none of them read
    // yet. False when the memory cannot be had.
    bool reset(int fd, std::size_t size);
    std::uint8_t* data() const { return base_; }
    std::size_t size() const { return size_; }

    // The logical size: bytes past the old size are `fill`, in memory
    // only (their pages count as read). False when memory cannot be had.
    bool resize(std::size_t n, std::uint8_t fill);
    // Makes [from, to) present, reading the pages it lacks; bytes past the
    // end of the file read as zero. False on a read error.
    bool load(std::size_t from, std::size_t to) {
        const std::size_t last = (to - 1) / kCachePage;
        for (std::size_t p = from / kCachePage; p <= last; ++p) {
            if (state(p) == kAbsent && !read_page(p)) return false;
        }
        return true;
    }
    // The pages of [from, to), present, are pinned.
    void pin(std::size_t from, std::size_t to);
    void unpin_all();
    void begin_tx();
    // `copies`: keep the committed copies (false when a checkpoint writes
    // the pages at once; keep_copies makes them after all).
    void commit_tx(bool copies);
    void keep_copies();
    void rollback_tx();
    // The pinned pages as byte runs [from, to) in file order, within size().
    std::vector<std::pair<std::size_t, std::size_t>> pinned_runs() const;
    // A checkpoint of the file: writes the pinned pages through `io`, gives
    // the file `size` bytes and syncs it (when `sync`); a file with nothing
    // waiting is left alone. 0 or the error code (store/isam_codes.h).
    int write_pinned(FileLayer& io, off_t size, bool sync) const;
    std::size_t pinned_pages() const { return pinned_.size(); }
    // Lets go of unpinned pages while more than `max_pages` of them are
    // held (down to half of it).
    void trim(std::size_t max_pages);
    std::size_t held_pages() const { return held_.size(); }

private:
    enum : std::uint8_t { kAbsent = 0, kClean = 1, kPinned = 2 };
    // The map covers the pages up to the last one held; past it all are
    // absent.
    std::uint8_t state(std::size_t p) const { return p < state_.size() ? state_[p] : std::uint8_t{kAbsent}; }
    std::size_t pages() const { return (size_ + kCachePage - 1) / kCachePage; }
    bool read_page(std::size_t p);
    bool reserve(std::size_t n);
    void release_page(std::size_t p);

    int fd_ = -1;
    std::uint8_t* base_ = nullptr;
    std::size_t reserved_ = 0;  // bytes of the block
    std::size_t size_ = 0;
    ZeroBytes state_;  // per page, up to the last page held
    std::vector<std::uint32_t> held_;  // pages present, in no order
    std::vector<std::uint32_t> pinned_;
    std::size_t next_read_ = 0;  // the page after the last read
    bool tx_ = false;
    ZeroBytes tx_mark_;                 // per page: pinned since begin_tx
    std::vector<std::uint32_t> tx_pages_;
    std::unordered_map<std::uint32_t, std::vector<std::uint8_t>> committed_;  // pinned pages' committed bytes
};

}  // namespace knjiga
