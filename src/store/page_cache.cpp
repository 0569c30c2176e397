/*
 * Holds a file's pages in one anonymous block and moves each between absent, clean and pinned.
 * load brings absent pages in through read_page, pin marks those that were changed, and trim gives
 * back clean ones only. The states in state_ decide: held_, pinned_ and tx_pages_ just list
 * candidates, and code that walks them checks the state again. A checkpoint calls write_pinned and
 * then, once that has succeeded, unpin_all.
 */
#include "store/page_cache.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "store/file_io.h"
#include "store/isam_codes.h"

namespace knjiga {

ZeroBytes::~ZeroBytes() {
    if (mapped()) ::munmap(p_, cap_);
}

void ZeroBytes::assign(std::size_t n, std::uint8_t v) {
    if (mapped()) {
        ::munmap(p_, cap_);
        p_ = inline_;
        cap_ = kInline;
    } else {
        std::memset(inline_, 0, std::min(high_, kInline));
    }
    n_ = high_ = 0;
    resize(n, v);
}

// high_ marks how far bytes may have been written, so growth with zeros clears only what was used
// before. After shrinking from 100 to 40, growing to 120 clears 40 to 99 and leaves the rest
// alone. Shrinking frees nothing.
void ZeroBytes::resize(std::size_t n, std::uint8_t v) {
    if (n > cap_) {
        std::size_t want = mapped() ? cap_ : 16 * kCachePage;
        while (want < n) want *= 2;
        void* p = mapped() ? ::mremap(p_, cap_, want, MREMAP_MAYMOVE)
                           : ::mmap(nullptr, want, PROT_READ | PROT_WRITE,
                                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        // No member has changed yet, and a failed mremap leaves the old mapping in place, so the
        // array is still usable after the throw.
        if (p == MAP_FAILED) throw std::bad_alloc();
        // The inline bytes move into the mapping (they are all it holds).
        if (!mapped()) std::memcpy(p, inline_, std::min(high_, kInline));
        p_ = static_cast<std::uint8_t*>(p);
        cap_ = want;
    }
    if (n > n_) {
        // Bytes never written are zero already.
        const std::size_t end = v == 0 ? std::min(n, high_) : n;
        if (end > n_) std::memset(p_ + n_, v, end - n_);
    }
    n_ = n;
    if (n > high_) high_ = n;
}

PageCache::~PageCache() {
    if (base_) ::munmap(base_, reserved_);
}

// Grows by doubling from 64 pages (262144 bytes): a need of 1000000 ends at 1048576. On failure
// the old block and its contents stay. On success the block may have moved, so addresses must be
// taken from base_ again.
bool PageCache::reserve(std::size_t n) {
    if (n <= reserved_) return true;
    std::size_t want = reserved_ ? reserved_ : 64 * kCachePage;
    while (want < n) want *= 2;
    void* p;
    if (!base_) {
        p = ::mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                   -1, 0);
    } else {
        p = ::mremap(base_, reserved_, want, MREMAP_MAYMOVE);
    }
    if (p == MAP_FAILED) return false;
    base_ = static_cast<std::uint8_t*>(p);
    reserved_ = want;
    return true;
}

// Throws away the block, pinned pages included, so changes that matter must have been written
// before. The old descriptor is not closed here; the cache does not own it.
bool PageCache::reset(int fd, std::size_t size) {
    if (base_) ::munmap(base_, reserved_);
    base_ = nullptr;
    reserved_ = 0;
    size_ = 0;
    held_.clear();
    pinned_.clear();
    committed_.clear();
    tx_pages_.clear();
    tx_mark_.assign(0, 0);
    tx_ = false;
    next_read_ = 0;
    fd_ = fd;
    size_ = size;
    state_.assign(0, kAbsent);
    return true;
}

// Shrinking moves only size_. Growing from 5000 to 13000 loads page 1, which holds the old end,
// marks pages 2 and 3 as present without reading them, and fills 5000 to 12999. New pages are
// clean, so the caller must pin them if the fill has to survive trim.
bool PageCache::resize(std::size_t n, std::uint8_t fill) {
    if (n <= size_) {
        size_ = n;
        return true;
    }
    if (!reserve(n)) return false;
    // The page holding the old end keeps its bytes from the disk.
    if (size_ % kCachePage != 0 && !load(size_, size_ + 1)) return false;
    const std::size_t first = pages(), to = (n + kCachePage - 1) / kCachePage;
    if (state_.size() < to) state_.resize(to, kAbsent);
    for (std::size_t p = first; p < to; ++p) {
        if (state_[p] == kAbsent) {
            state_[p] = kClean;
            held_.push_back(static_cast<std::uint32_t>(p));
        }
    }
    std::memset(base_ + size_, fill, n - size_);
    size_ = n;
    return true;
}

// Expects page p to be absent, as load makes sure.
bool PageCache::read_page(std::size_t p) {
    // A page right after the last one read is a walk through the file:
    // the absent pages after it come in with it, in one read.
    std::size_t n = 1;
    // After page 0 is read alone, a miss on page 1 can bring in pages 1 to 16. The run stops at
    // the first page already held, since reading over a pinned one would lose its changes.
    if (p > 0 && p == next_read_) {
        while (n < kReadAhead && p + n < pages() && state(p + n) == kAbsent) ++n;
    }
    if (!reserve(std::max(size_, (p + n) * kCachePage))) return false;
    if (state_.size() < p + n) state_.resize(p + n, kAbsent);
    next_read_ = p + n;
    // Taken only after reserve, which may move the block.
    std::uint8_t* at = base_ + p * kCachePage;
    const std::size_t want = n * kCachePage;
    std::size_t got = 0;
    while (got < want) {
        const ssize_t r = ::pread(fd_, at + got, want - got, static_cast<off_t>(p * kCachePage + got));
        if (r < 0 && errno == EINTR) continue;
        // The pages are still marked absent here, so the next load tries again.
        if (r < 0) return false;
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    // Past the end of the file nothing was read; clearing also removes what an earlier failed read
    // may have left.
    std::memset(at + got, 0, want - got);
    for (std::size_t i = p; i < p + n; ++i) {
        state_[i] = kClean;
        held_.push_back(static_cast<std::uint32_t>(i));
    }
    return true;
}

// The range is by bytes: 4000 to 4200 touches pages 0 and 1. Absent pages are skipped, so load
// must come first.
void PageCache::pin(std::size_t from, std::size_t to) {
    if (to <= from) return;
    const std::size_t last = (to - 1) / kCachePage;
    for (std::size_t p = from / kCachePage; p <= last && p < state_.size(); ++p) {
        if (state_[p] == kClean) {
            state_[p] = kPinned;
            pinned_.push_back(static_cast<std::uint32_t>(p));
        }
        // Outside the test above on purpose: a page pinned by an earlier commit must be noted too,
        // or rollback_tx would miss its new changes. The mark keeps a page from being listed
        // twice.
        if (tx_ && state_[p] == kPinned) {
            if (tx_mark_.size() <= p) tx_mark_.resize(p + 1, 0);
            if (!tx_mark_[p]) {
                tx_mark_[p] = 1;
                tx_pages_.push_back(static_cast<std::uint32_t>(p));
            }
        }
    }
}

// Only for when the file holds the pinned bytes, and not inside a transaction: rollback_tx skips
// clean pages, so their changes would stay.
void PageCache::unpin_all() {
    for (std::uint32_t p : pinned_) {
        if (p < state_.size() && state_[p] == kPinned) state_[p] = kClean;
    }
    pinned_.clear();
    committed_.clear();
}

// Transactions do not nest. The marks are cleared through tx_pages_ at commit or rollback, so
// emptying the list early would leave marks behind and pin would no longer note those pages.
void PageCache::begin_tx() {
    tx_ = true;
    tx_pages_.clear();
}

void PageCache::commit_tx(bool copies) {
    for (std::uint32_t p : tx_pages_) {
        // Cleared before the test below, so that skipped pages lose their mark too.
        tx_mark_[p] = 0;
        if (!copies || p >= state_.size() || state_[p] != kPinned) continue;
        const std::uint8_t* at = base_ + static_cast<std::size_t>(p) * kCachePage;
        committed_[p].assign(at, at + kCachePage);
    }
    tx_pages_.clear();
    tx_ = false;
}

void PageCache::keep_copies() {
    for (std::uint32_t p : pinned_) {
        if (p >= state_.size() || state_[p] != kPinned || committed_.count(p)) continue;
        const std::uint8_t* at = base_ + static_cast<std::size_t>(p) * kCachePage;
        committed_[p].assign(at, at + kCachePage);
    }
}

std::vector<std::pair<std::size_t, std::size_t>> PageCache::pinned_runs() const {
    std::vector<std::uint32_t> pages;
    for (std::uint32_t p : pinned_) {
        if (p < state_.size() && state_[p] == kPinned) pages.push_back(p);
    }
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < pages.size();) {
        std::size_t j = i + 1;
        while (j < pages.size() && pages[j] == pages[j - 1] + 1) ++j;
        const std::size_t from = static_cast<std::size_t>(pages[i]) * kCachePage;
        // The last run is cut at size_: pages 2, 3 and 7 with a size of 30000 give 8192 to 16384
        // and 28672 to 30000. A page wholly past the size, after a shrink, gives no run.
        const std::size_t to = std::min(static_cast<std::size_t>(pages[j - 1] + 1) * kCachePage, size_);
        if (from < to) runs.emplace_back(from, to);
        i = j;
    }
    return runs;
}

// Changes no page state: after an error the pages are still pinned and the call can be repeated.
// The sync comes last so that it covers both the bytes and the new size.
int PageCache::write_pinned(FileLayer& io, off_t size, bool sync) const {
    const auto runs = pinned_runs();
    for (const auto& [from, to] : runs) {
        const int rc = write_all(io, fd_, base_ + from, to - from, static_cast<off_t>(from));
        if (rc != kIsamOk) return rc;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return kIsamIoError;
    if (runs.empty() && st.st_size == size) return kIsamOk;  // nothing of it waited
    int rc = st.st_size == size ? kIsamOk : truncate_file(io, fd_, size);
    if (rc == kIsamOk && sync) rc = sync_file(io, fd_);
    return rc;
}

// The caller must take the page out of held_ and pinned_ afterwards.
void PageCache::release_page(std::size_t p) {
    // The memory goes back to the system; the page reads as zeros until
    // it is read again.
    ::madvise(base_ + p * kCachePage, kCachePage, MADV_DONTNEED);
    state_[p] = kAbsent;
}

// A page with a committed copy stays pinned, because the file still lacks those bytes. size_ is
// not restored here.
void PageCache::rollback_tx() {
    bool released = false;
    for (std::uint32_t p : tx_pages_) {
        tx_mark_[p] = 0;
        if (p >= state_.size() || state_[p] != kPinned) continue;
        auto it = committed_.find(p);
        if (it != committed_.end()) {
            std::memcpy(base_ + static_cast<std::size_t>(p) * kCachePage, it->second.data(), kCachePage);
        } else {
            release_page(p);
            released = true;
        }
    }
    tx_pages_.clear();
    tx_ = false;
    if (!released) return;
    // Released pages must leave both lists, or reading them again would list them twice and upset
    // the counts in trim.
    std::erase_if(pinned_, [this](std::uint32_t p) { return p >= state_.size() || state_[p] != kPinned; });
    std::size_t m = 0;
    for (std::uint32_t p : held_) {
        if (p < state_.size() && state_[p] != kAbsent) held_[m++] = p;
    }
    held_.resize(m);
}

// With a bound of 100, 150 pages held and 10 of them pinned, 90 go and 50 clean ones remain. Pages
// that came in first go first, however recently they were used. Bytes of a page let go read as
// zeros, so callers must load before touching them again.
void PageCache::trim(std::size_t max_pages) {
    // Pinned pages do not count: a large transaction holds many.
    if (held_.size() <= max_pages + pinned_.size()) return;
    // Down to half the bound at once, so trimming stays rare; the pages
    // let go are given back in runs.
    std::size_t excess = held_.size() - pinned_.size() - max_pages / 2;
    std::vector<std::uint32_t> go;
    go.reserve(excess);
    std::size_t m = 0;
    for (std::uint32_t p : held_) {
        if (p >= state_.size() || state_[p] == kAbsent) continue;
        if (state_[p] == kClean && excess > 0) {
            go.push_back(p);
            state_[p] = kAbsent;
            --excess;
            continue;
        }
        held_[m++] = p;
    }
    held_.resize(m);
    // Sorted so that neighbours share one call: pages 5, 6, 7 and 12 take two.
    std::sort(go.begin(), go.end());
    for (std::size_t i = 0; i < go.size();) {
        std::size_t j = i + 1;
        while (j < go.size() && go[j] == go[j - 1] + 1) ++j;
        ::madvise(base_ + static_cast<std::size_t>(go[i]) * kCachePage, (j - i) * kCachePage, MADV_DONTNEED);
        i = j;
    }
}

}  // namespace knjiga
