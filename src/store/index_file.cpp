/*
 * Keeps the index of a data file as one B+ tree per key, all in one file of fixed-size nodes whose
 * first block holds the headers. An entry is the key's bytes followed by the record's 4-byte
 * position; searches go from the root down to a leaf and return a cursor, which then moves along
 * the linked leaves. Changes are made to nodes in the cache and marked dirty, then written by
 * flush or close, or handed over as the runs of a transaction. The flag in the headers says closed
 * only once the nodes are written, so an interrupted update is noticed at the next open. The first
 * fault found is kept in fault_, and searches and changes stop on it, so callers must test it
 * after reading a node.
 */
#include "store/index_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "store/bytes.h"
#include "store/file_io.h"
#include "store/data_file.h"
#include "store/isam_codes.h"
#include "store/key_value.h"

namespace knjiga {

namespace {

// Byte 0 of a node is its type, byte 1 its level, bytes 2-3 the entry count, and bytes 12-13 the
// key number from 1. Bytes 4-7 hold the next leaf, a branch's leftmost child or the next free
// node; bytes 8-11 hold a leaf's previous leaf. A zero-filled node therefore reads as free.
constexpr std::uint8_t kFreeNode = 0;
constexpr std::uint8_t kLeaf = 1;
constexpr std::uint8_t kBranch = 2;
constexpr int kMaxKeys = 32;

inline std::uint16_t n_count(const std::uint8_t* n) { return get16(n + 2); }
// Links on disk are byte positions, while the code works with node numbers. Block 0 holds the
// headers, so 0 can mean "no node" in both forms.
inline std::uint32_t to_node(std::uint32_t pos) { return pos / kNodeSize; }
inline std::uint32_t to_pos(std::uint32_t node) { return node * kNodeSize; }

// The cnt entries of node n with `ent` put in before entry at, into out
// (room for cnt + 1 entries of es bytes): the first step of a split.
void with_entry_inserted(std::uint8_t* out, const std::uint8_t* n, int cnt, int at,
                         const std::uint8_t* ent, std::size_t es) {
    // With cnt 3 and at 1 the result is e0, ent, e1, e2. The node itself is not changed, so the
    // caller can copy the halves back over it.
    const std::uint8_t* e = n + kNodeHeader;
    std::memcpy(out, e, static_cast<std::size_t>(at) * es);
    std::memcpy(out + at * es, ent, es);
    std::memcpy(out + (at + 1) * es, e + at * es, static_cast<std::size_t>(cnt - at) * es);
}

}  // namespace

// Closes without writing anything. Changes not yet flushed are lost, and the update flag that
// mark_changed set stays on disk.
IndexFile::~IndexFile() {
    if (fd_ >= 0) ::close(fd_);
}

// Starts every tree empty: root, count and height are filled in later by read_trees, insert or
// bulk_load.
void IndexFile::setup(const std::vector<IndexKeyInfo>& keys, std::uint16_t reclen) {
    reclen_ = reclen;
    trees_.assign(keys.size(), Tree{});
    for (std::size_t k = 0; k < keys.size(); ++k) {
        Tree& t = trees_[k];
        t.klen = keys[k].klen;
        t.dup = keys[k].dup;
        // The key's bytes and a 4-byte position: a record position in a leaf, a child's position
        // in a branch. A 10-byte key makes 14-byte entries.
        t.es = static_cast<std::uint16_t>(t.klen + 4);
        // The same limit holds for leaves and branches, but a full branch has cap + 1 children,
        // since the leftmost one sits in the node header.
        t.cap = (kNodeSize - kNodeHeader) / t.es;
    }
}

// ---- opening and checking ----------------------------------------------

bool IndexFile::node_ref(std::uint32_t pos, std::uint32_t* out) const {
    // *out is left as it was when the position is refused.
    if (!ref_ok(pos)) return false;
    *out = to_node(pos);
    return true;
}

// Goes from general to particular so that the code returned names the real cause: the first
// header, then the number of keys, then the remaining headers, and the flags last. Each key has a
// 64-byte header in the first block. Returns 0 when all of them fit the definitions.
int IndexFile::check_headers(const std::uint8_t* head, const std::vector<IndexKeyInfo>& keys) {
    const std::uint8_t* h0 = head;
    if (get16(h0 + 10) > 2) return kIsamBadType;
    if (get16(h0 + 2) > 16 * 128) return kIsamNodeSize;
    if (get16(h0 + 0) != kFormatVersion) return kIsamVersion;
    if (get16(h0 + 58) > kMaxKeyLength) return kIsamKeyLength;
    // The file stores the number of keys after the first, so an index with 3 keys holds 2 here.
    const std::uint16_t further = get16(h0 + 60);
    if (further >= kMaxKeys) return kIsamTooManyKeys;
    if (static_cast<std::size_t>(further) + 1 != keys.size()) return kIsamKeyCount;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::uint8_t* h = head + 64 * k;
        if (get16(h + 10) > 2) return kIsamBadType;
        if (get16(h + 2) > 16 * 128) return kIsamNodeSize;
        if (get16(h + 0) != kFormatVersion) return kIsamVersion;
        if (get16(h + 58) > kMaxKeyLength) return kIsamKeyLength;
    }
    // A second pass, so that a wrong version or key length in any header is reported before a set
    // update flag is.
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::uint8_t* h = head + 64 * k;
        if (h[16] == kFlagCompacted) return kIsamCompacted;
        if (h[16] != kFlagClosed) return kIsamDamaged;
        // Node size, key length and the dup setting must be those of the definitions, because
        // every entry offset is computed from them.
        if (get16(h + 10) != 1 || get16(h + 2) != kNodeSize || get16(h + 58) != keys[k].klen ||
            h[18] != (keys[k].dup ? 1 : 0) || h[17] != 0) {
            return kIsamDamaged;
        }
    }
    return 0;
}

// Takes the tree heads from the header block into trees_, which setup has just cleared, and checks
// each position before it becomes a node number.
int IndexFile::read_trees(const std::uint8_t* head, std::size_t keys, std::uint32_t entries) {
    for (std::size_t k = 0; k < keys; ++k) {
        const std::uint8_t* h = head + 64 * k;
        Tree& t = trees_[k];
        t.count = get32(h + 20);
        t.height = get16(h + 52);
        const std::uint32_t root = get32(h + 40);
        // An empty tree has no root, no leaves, no height and no entries; any other mixture is
        // damage.
        if (root == 0) {
            if (t.count != 0 || t.height != 0 || get32(h + 44) != 0 || get32(h + 48) != 0) {
                return kIsamDamaged;
            }
            continue;
        }
        // The path arrays in insert and erase have room for kMaxTreeHeight levels, so this limit
        // also guards them.
        if (t.height < 1 || t.height > kMaxTreeHeight) return kIsamDamaged;
        if (!node_ref(root, &t.root) || !node_ref(get32(h + 44), &t.first) ||
            !node_ref(get32(h + 48), &t.last)) {
            return kIsamDamaged;
        }
    }
    for (std::size_t k = 0; k < keys; ++k) {
        // Each record has one entry under each key, so all the trees must hold the same number.
        if (trees_[k].count != entries) return kIsamDamaged;
    }
    free_head_ = 0;
    if (get32(head + 24) != 0 && !node_ref(get32(head + 24), &free_head_)) return kIsamDamaged;
    return kIsamOk;
}

// Follows the free chain and marks its nodes in seen. A node met twice ends the walk as damage, so
// a chain that loops cannot hold it up.
bool IndexFile::check_free_chain(std::uint32_t fp, std::vector<std::uint8_t>& seen) {
    free_head_ = 0;
    if (fp == 0) return true;
    if (!node_ref(fp, &free_head_)) return false;
    for (std::uint32_t n = free_head_;;) {
        if (seen[n] || node(n)[0] != kFreeNode || fault_) return false;
        seen[n] = 1;
        const std::uint32_t next = get32(node(n) + 4);
        if (next == 0) return true;
        if (!node_ref(next, &n)) return false;
    }
}

// Opens and checks an existing index. A file of at most check_limit bytes is read and checked as a
// whole; in a larger one the nodes are checked as they are fetched. After a failure the descriptor
// stays open until close or the destructor.
int IndexFile::open(const std::string& path, const std::vector<IndexKeyInfo>& keys,
                    std::uint16_t reclen, std::uint32_t entries, const EntryCheck& check,
                    std::size_t check_limit) {
    setup(keys, reclen);
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) return errno == ENOENT ? kIsamNotFound : kIsamIoError;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return kIsamIoError;
    if (st.st_size < kNodeSize) return kIsamDamaged;
    if (st.st_size > 0x7FFFFFFF) return kIsamDamaged;
    file_size_ = static_cast<std::uint32_t>(st.st_size);
    fault_ = 0;
    if (!cache_.reset(fd_, file_size_) || !cache_.load(0, kNodeSize)) return kIsamIoError;
    // A copy, because the header fields are still needed after the cache has been resized below.
    std::uint8_t head[kNodeSize];
    std::memcpy(head, cache_.data(), kNodeSize);

    if (const int rc = check_headers(head, keys); rc != 0) return rc;
    const std::uint32_t last_used = get32(head + 28);
    // The header holds the position of the last used byte, so adding one must give a whole number
    // of nodes. The sum is made in 64 bits: 0xFFFFFFFF would wrap to 0 in 32 bits and pass as a
    // multiple.
    if ((static_cast<std::uint64_t>(last_used) + 1) % kNodeSize != 0 ||
        static_cast<std::uint64_t>(last_used) + 1 > file_size_) {
        return kIsamDamaged;
    }
    nodes_ = (last_used + 1) / kNodeSize;
    const std::size_t bytes = static_cast<std::size_t>(nodes_) * kNodeSize;
    cache_.resize(bytes, 0);  // at most the file's size: a shrink
    const bool whole = file_size_ <= check_limit;
    if (!cache_.load(0, whole ? bytes : kNodeSize)) return kIsamIoError;
    dirty_.assign(nodes_, 0);
    checked_.assign(nodes_, 0);

    if (const int rc = read_trees(head, keys.size(), entries); rc != kIsamOk) return rc;
    changed_ = false;
    // The head of the free chain must be a free node; the rest of the
    // chain is checked as its nodes are taken.
    if (free_head_ != 0 && (node(free_head_)[0] != kFreeNode || fault_)) return kIsamDamaged;
    if (!whole) return kIsamOk;
    // One map for the free chain and all the trees, so a node used by two of them is found. Block
    // 0 is marked beforehand, as nothing may link to it.
    std::vector<std::uint8_t> seen(nodes_, 0);
    seen[0] = 1;
    if (!check_free_chain(get32(head + 24), seen)) return kIsamDamaged;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (!check_tree(static_cast<int>(k), check, seen)) return kIsamDamaged;
    }
    return fault_ ? kIsamDamaged : kIsamOk;
}

// Checks one whole tree: check_node visits the leaves from left to right, counting entries and
// leaving the last leaf in prev_leaf.
bool IndexFile::check_tree(int k, const EntryCheck& check, std::vector<std::uint8_t>& seen) {
    const Tree& t = trees_[k];
    if (t.root == 0) return true;
    std::uint32_t prev_leaf = 0;
    std::uint32_t entries = 0;
    if (!check_node(k, t.root, t.height - 1, nullptr, nullptr, check, seen, prev_leaf, entries)) {
        return false;
    }
    // The walk has compared each leaf with the one before it; what remains is that the chain ends
    // where the tree does.
    if (prev_leaf != t.last || get32(node(t.last) + 4) != 0 || fault_) return false;
    return entries == t.count;
}

bool IndexFile::check_node(int k, std::uint32_t n, int level, const std::uint8_t* lo,
                           const std::uint8_t* hi, const EntryCheck& check,
                           std::vector<std::uint8_t>& seen, std::uint32_t& prev_leaf,
                           std::uint32_t& entries) {
    // Keys below this node must be at least lo and less than hi; a null bound is open. Each call
    // goes down one level and stops at level 0, so the recursion is no deeper than the tree.
    const Tree& t = trees_[k];
    if (n == 0 || n >= nodes_ || seen[n]) return false;
    seen[n] = 1;
    const std::uint8_t* p = node(n);
    if (fault_) return false;
    const int cnt = n_count(p);
    if (p[0] != (level == 0 ? kLeaf : kBranch) || p[1] != level || get16(p + 12) != k + 1 ||
        cnt > t.cap) {
        return false;
    }
    const std::uint8_t* e = p + kNodeHeader;
    for (int i = 0; i < cnt; ++i) {
        const std::uint8_t* key = e + i * t.es;
        if (lo && std::memcmp(key, lo, t.klen) < 0) return false;
        if (hi && std::memcmp(key, hi, t.klen) >= 0) return false;
        if (i > 0 && std::memcmp(key - t.es, key, t.klen) >= 0) return false;
    }
    if (level == 0) {
        // Erasing the last entry of a leaf removes the leaf, so an empty one below a branch cannot
        // be right.
        if (cnt == 0 && n != t.root) return false;
        // The leaf chain runs through the leaves in key order.
        if (prev_leaf == 0) {
            if (n != t.first || get32(p + 8) != 0) return false;
        } else {
            if (get32(p + 8) != to_pos(prev_leaf) || get32(node(prev_leaf) + 4) != to_pos(n) || fault_) {
                return false;
            }
        }
        prev_leaf = n;
        for (int i = 0; i < cnt; ++i) {
            const std::uint8_t* key = e + i * t.es;
            // The caller's check decides whether the entry fits the record at that position.
            if (!check(k, key, get32(key + t.klen))) return false;
        }
        entries += static_cast<std::uint32_t>(cnt);
        return true;
    }
    for (int j = 0; j <= cnt; ++j) {
        const std::uint32_t cpos = (j == 0) ? get32(p + 4) : get32(e + (j - 1) * t.es + t.klen);
        // to_node rounds down, so a position inside a node would otherwise pass as that node.
        if (cpos % kNodeSize != 0) return false;
        // The separators on either side of a child are its bounds. With separators 20 and 40,
        // child 0 holds keys below 20, child 1 those from 20 up to but not including 40, and child
        // 2 the rest; the outer two also keep the bounds of this node.
        const std::uint8_t* clo = (j == 0) ? lo : e + (j - 1) * t.es;
        const std::uint8_t* chi = (j == cnt) ? hi : e + j * t.es;
        if (!check_node(k, to_node(cpos), level - 1, clo, chi, check, seen, prev_leaf, entries)) {
            return false;
        }
    }
    return true;
}

// ---- creating, writing back -------------------------------------------

int IndexFile::create(const std::string& path, const std::vector<IndexKeyInfo>& keys,
                      std::uint16_t reclen) {
    // Makes an empty index, emptying any file already there, and writes closed headers at once so
    // that it can be opened even if nothing is added.
    setup(keys, reclen);
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) return errno == ENOSPC ? kIsamDiskFull : kIsamIoError;
    nodes_ = 1;
    free_head_ = 0;
    fault_ = 0;
    if (!cache_.reset(fd_, 0) || !cache_.resize(kNodeSize, 0)) return kIsamIoError;
    dirty_.assign(1, 1);
    checked_.assign(1, 0);
    // Differs from any allocated size, so the first write_nodes sets the file's length.
    file_size_ = 0;
    changed_ = false;
    return write_back(kFlagClosed);
}

void IndexFile::headers_to_mem(std::uint8_t flag) {
    // When the header block cannot be loaded, the fields go into the spare node instead, so there
    // is valid memory to write to; callers test fault_ before using the result.
    std::uint8_t* head = empty_;
    if (cache_.load(0, kNodeSize)) head = cache_.data();
    else fail(kIsamIoError);
    std::memset(head, 0, kNodeSize);
    const std::uint32_t used = nodes_ * kNodeSize;
    // Rounds up to whole extensions: one byte more than kExtensionSize in use gives two
    // extensions.
    const std::uint32_t alloc = (used + kExtensionSize - 1) / kExtensionSize * kExtensionSize;
    for (std::size_t k = 0; k < trees_.size(); ++k) {
        const Tree& t = trees_[k];
        std::uint8_t* h = head + 64 * k;
        put16(h + 0, kFormatVersion);
        put16(h + 2, kNodeSize);
        put16(h + 4, reclen_);
        put16(h + 6, kExtensionSize);
        put16(h + 10, 1);
        h[16] = flag;
        h[18] = t.dup ? 1 : 0;
        put32(h + 20, t.count);
        put32(h + 40, t.root ? to_pos(t.root) : 0);
        put32(h + 44, t.first ? to_pos(t.first) : 0);
        put32(h + 48, t.last ? to_pos(t.last) : 0);
        put16(h + 52, static_cast<std::uint32_t>(t.height));
        put16(h + 58, t.klen);
        // The free chain, the sizes and the number of further keys belong to the file, so they
        // stand in the first key's header alone.
        if (k == 0) {
            put32(h + 24, free_head_ ? to_pos(free_head_) : 0);
            put32(h + 28, used - 1);
            put32(h + 32, alloc - 1);
            put16(h + 60, static_cast<std::uint32_t>(trees_.size() - 1));
        }
    }
}

// Writes the dirty nodes but not block 0, which is left to write_headers so that it can come last.
int IndexFile::write_nodes() {
    if (fault_) return fault_;
    for (std::uint32_t n = 1; n < nodes_;) {
        if (!dirty_[n]) {
            ++n;
            continue;
        }
        // Neighbouring dirty nodes go out in one write: with 3, 4, 5 and 7 dirty there are two
        // writes, 3 to 5 and 7.
        std::uint32_t end = n;
        while (end < nodes_ && dirty_[end]) ++end;
        // Changed nodes are pinned: they are in memory.
        const int rc = write_all(*io_, fd_, cache_.data() + static_cast<std::size_t>(n) * kNodeSize,
                                 static_cast<std::size_t>(end - n) * kNodeSize,
                                 static_cast<off_t>(n) * kNodeSize);
        if (rc != kIsamOk) return rc;
        // The marks are cleared after the write has succeeded, so nodes of a failed write are
        // still dirty at the next attempt.
        std::fill(dirty_.begin() + n, dirty_.begin() + end, 0);
        n = end;
    }
    // Written through outside a transaction only (a commit's nodes go to
    // the log): nothing else is pinned.
    cache_.unpin_all();
    const std::uint32_t used = nodes_ * kNodeSize;
    const std::uint32_t alloc = (used + kExtensionSize - 1) / kExtensionSize * kExtensionSize;
    // The file is kept at whole extensions, so its length changes less often than the number of
    // nodes does.
    if (file_size_ != alloc) {
        const int rc = truncate_file(*io_, fd_, alloc);
        if (rc != kIsamOk) return rc;
        file_size_ = alloc;
    }
    return kIsamOk;
}

int IndexFile::write_headers(std::uint8_t flag) {
    if (fault_) return fault_;
    headers_to_mem(flag);
    if (fault_) return fault_;
    const int rc = write_all(*io_, fd_, cache_.data(), kNodeSize, 0);
    if (rc == kIsamOk) dirty_[0] = 0;
    return rc;
}

int IndexFile::write_back(std::uint8_t flag) {
    // Nodes first, the headers last: until the headers say closed, the
    // update flag stays set on disk.
    const int rc = write_nodes();
    return rc != kIsamOk ? rc : write_headers(flag);
}

// With sync the nodes reach the disk before the closed flag is written; the other way round, a
// power cut could leave a closed header over old nodes.
int IndexFile::flush(bool sync) {
    int rc = write_nodes();
    if (rc == kIsamOk && sync) rc = sync_file(*io_, fd_);
    if (rc == kIsamOk) rc = write_headers(kFlagClosed);
    if (rc == kIsamOk) changed_ = false;
    return rc;
}

// Call before changing nodes outside a transaction. The first call since the last flush writes the
// open flag; if the program stops before the next flush, check_headers finds it and returns
// kIsamDamaged. Later calls cost nothing.
int IndexFile::mark_changed() {
    if (changed_) return kIsamOk;
    changed_ = true;
    return write_headers(kFlagOpen);
}

// Keeps the tree heads and sizes for tx_rollback; the old bytes of the nodes are the cache's part.
// Start it with no dirty nodes waiting, since commit and rollback both clear all the marks.
int IndexFile::begin_tx() {
    tx_trees_ = trees_;
    tx_nodes_ = nodes_;
    tx_free_head_ = free_head_;
    tx_file_size_ = file_size_;
    tx_ = true;
    cache_.begin_tx();
    return kIsamOk;
}

// Returns the changed byte ranges, each from its start up to but not including its end, in rising
// order.
std::vector<std::pair<std::uint32_t, std::uint32_t>> IndexFile::tx_runs() const {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    runs.emplace_back(0, kNodeSize);  // the headers
    for (std::uint32_t n = 1; n < nodes_;) {
        if (!dirty_[n]) {
            ++n;
            continue;
        }
        std::uint32_t end = n;
        while (end < nodes_ && dirty_[end]) ++end;
        // Node 1 directly follows the headers, so the first range grows instead. With nodes 1, 2
        // and 5 dirty the ranges cover blocks 0-2 and block 5.
        if (n == 1) runs.back().second = to_pos(end);
        else runs.emplace_back(to_pos(n), to_pos(end));
        n = end;
    }
    return runs;
}

// Brings the header block in memory up to date with the trees. It has to run after the last change
// and before the bytes of tx_runs are taken, or the old heads would be committed with the new
// nodes.
int IndexFile::tx_prepare() {
    if (fault_) return fault_;
    headers_to_mem(kFlagClosed);
    cache_.pin(0, kNodeSize);
    return fault_;
}

// The length the file must have once the transaction's nodes are in it, including any added at the
// end.
std::uint32_t IndexFile::tx_size() const {
    const std::uint32_t used = nodes_ * kNodeSize;
    return (used + kExtensionSize - 1) / kExtensionSize * kExtensionSize;
}

void IndexFile::tx_commit(bool copies) {
    // Taken over before anything is written to the file here; write_pinned passes this size on
    // when it writes the nodes.
    file_size_ = tx_size();
    tx_ = false;
    std::fill(dirty_.begin(), dirty_.end(), 0);
    cache_.commit_tx(copies);
}

int IndexFile::write_pinned(bool sync) {
    // The pinned nodes are committed: they are written even when damage was
    // found since; the mark that has the next opening rebuild the index is
    // then set again over the header written from memory.
    int rc = cache_.write_pinned(*io_, file_size_, sync);
    if (rc == kIsamOk && fault_ == kIndexDamaged) {
        // Sets just the flag byte of the first header, which is enough because one flag that is
        // not closed makes check_headers refuse the file.
        const std::uint8_t open_flag = kFlagOpen;
        rc = write_all(*io_, fd_, &open_flag, 1, 16);
        if (rc == kIsamOk && sync) rc = sync_file(*io_, fd_);
    }
    return rc;
}

// Goes back to the state kept by begin_tx. Nodes added since then are cut off the end, while a
// fault found during the transaction remains set.
int IndexFile::tx_rollback() {
    trees_ = tx_trees_;
    nodes_ = tx_nodes_;
    free_head_ = tx_free_head_;
    file_size_ = tx_file_size_;
    // The changed nodes go back to their committed bytes (kept in memory
    // since their commit, or read again from the file).
    cache_.resize(static_cast<std::size_t>(nodes_) * kNodeSize, 0);
    cache_.rollback_tx();
    dirty_.assign(nodes_, 0);
    checked_.resize(nodes_);
    tx_ = false;
    return kIsamOk;
}

// Allows for one insert into every tree at its worst, a split on each level and a new root. Trees
// of height 2 and 3 need 3 + 4 = 7 nodes.
bool IndexFile::room_for_inserts() const {
    std::uint32_t want = 0;
    for (const Tree& t : trees_) want += static_cast<std::uint32_t>(t.height) + 1;
    return room_for(want);
}

// Tells whether `want` nodes can be had, from new ones up to node_limit_ and then from the free
// chain. With limit 100, 98 nodes and want 4, two free nodes are needed.
bool IndexFile::room_for(std::uint32_t want) const {
    if (nodes_ <= node_limit_ && node_limit_ - nodes_ >= want) return true;
    std::uint32_t have = nodes_ < node_limit_ ? node_limit_ - nodes_ : 0;
    // have grows at each step and stops the walk at want, so even a looping chain comes to an end.
    for (std::uint32_t n = free_head_; n != 0 && have < want && !fault_;) {
        ++have;
        const std::uint8_t* p = node(n);
        if (p[0] != kFreeNode) fail(kIndexDamaged);
        const std::uint32_t next = get32(p + 4);
        n = next ? to_node(next) : 0;
    }
    return have >= want;
}

// Writes back what is pending and closes the file. The descriptor is closed even when writing
// failed, and a second call does nothing.
int IndexFile::close() {
    int rc = kIsamOk;
    // An index that failed its checks is left with its update flag set.
    if (fd_ >= 0 && changed_ && !fault_) rc = write_back(kFlagClosed);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    changed_ = false;
    return rc;
}

// ---- nodes ---------------------------------------------------------------

std::uint32_t IndexFile::alloc_node(int k, int level, int type) {
    // Hands out the first free node, or a new one at the end of the file. The node comes back
    // zeroed apart from type, level and key number, and already pinned and dirty. Callers make
    // sure of the room first with room_for, as there is no limit check here.
    std::uint32_t n = 0;
    if (free_head_ != 0) {
        const std::uint8_t* f = node(free_head_);
        if (!fault_ && f[0] == kFreeNode) {
            n = free_head_;
            const std::uint32_t next = get32(f + 4);
            free_head_ = next ? to_node(next) : 0;
        } else {
            // A free chain into a node in use: the index is damaged; a
            // new node keeps this operation from spoiling another.
            fail(kIndexDamaged);
            free_head_ = 0;
        }
    }
    if (n == 0) {
        n = nodes_++;
        if (!cache_.resize(static_cast<std::size_t>(nodes_) * kNodeSize, 0)) fail(kIsamIoError);
        // dirty_ and checked_ must keep one element per node, since both are indexed by node
        // number.
        dirty_.push_back(0);
        checked_.push_back(0);
    }
    // After a fault the writes go to the spare node, so that they cannot overwrite a node in use.
    std::uint8_t* p = fault_ ? empty_ : cache_.data() + static_cast<std::size_t>(n) * kNodeSize;
    checked_[n] = 1;
    std::memset(p, 0, kNodeSize);
    cache_.pin(static_cast<std::size_t>(n) * kNodeSize, static_cast<std::size_t>(n + 1) * kNodeSize);
    p[0] = static_cast<std::uint8_t>(type);
    p[1] = static_cast<std::uint8_t>(level);
    put16(p + 12, static_cast<std::uint32_t>(k + 1));
    dirty(n);
    return n;
}

void IndexFile::free_node(std::uint32_t n) {
    // Puts the node at the front of the free chain, so it is the next one alloc_node takes. Its
    // old entries may stay, because a free node is read only for its type and link.
    std::uint8_t* p = node(n);
    std::memset(p, 0, kNodeHeader);
    p[0] = kFreeNode;
    put32(p + 4, free_head_ ? to_pos(free_head_) : 0);
    free_head_ = n;
    dirty(n);
}

// ---- reading and checking nodes ----------------------------------------------

void IndexFile::fail(int code) const {
    // Keeps the first fault, which is nearest the cause; later ones may merely follow from it.
    if (fault_ != 0) return;
    fault_ = code;
    // An I/O error says nothing about the contents, so it does not mark the index on disk.
    if (code != kIndexDamaged || fd_ < 0) return;
    // The next opening rebuilds the index.
    const std::uint8_t open_flag = kFlagOpen;
    write_all(*io_, fd_, &open_flag, 1, 16);
}

// Returns the node in the cache, or the zeroed spare node after a failure. It never returns null:
// the spare node has no entries and no links, so a caller can read it first and test fault_
// afterwards.
std::uint8_t* IndexFile::fetch(std::uint32_t n) const {
    std::memset(empty_, 0, kNodeSize);
    if (n == 0 || n >= nodes_) {
        fail(kIndexDamaged);
        return empty_;
    }
    const std::size_t at = static_cast<std::size_t>(n) * kNodeSize;
    if (!cache_.load(at, at + kNodeSize)) {
        fail(kIsamIoError);
        return empty_;
    }
    std::uint8_t* p = cache_.data() + at;
    // A node is checked at its first fetch, and checked_ spares the later ones the cost.
    if (!checked_[n]) {
        if (!node_sound(p)) {
            fail(kIndexDamaged);
            return empty_;
        }
        checked_[n] = 1;
    }
    return p;
}

// The checks a node can pass on its own: a known type; a key number, level
// and entry count that fit; entries in strictly rising order; every
// position it holds a node inside the file.
bool IndexFile::node_sound(const std::uint8_t* p) const {
    const std::uint8_t type = p[0];
    if (type == kFreeNode) return get32(p + 4) == 0 || ref_ok(get32(p + 4));
    if (type != kLeaf && type != kBranch) return false;
    const int kn = get16(p + 12);
    // The key number picks the tree whose entry size is used below, so it has to be in range
    // first.
    if (kn < 1 || kn > static_cast<int>(trees_.size())) return false;
    const Tree& t = trees_[kn - 1];
    const int level = p[1];
    const int cnt = n_count(p);
    // Leaves are at level 0 and branches above it. The count limit keeps the loops below inside
    // the node.
    if ((type == kLeaf) != (level == 0) || level >= kMaxTreeHeight || cnt > t.cap) return false;
    const std::uint8_t* e = p + kNodeHeader;
    for (int i = 1; i < cnt; ++i) {
        // Equal neighbours are an error for dup keys too, since their values end with the record
        // position and so differ.
        if (std::memcmp(e + (i - 1) * t.es, e + i * t.es, t.klen) >= 0) return false;
    }
    if (type == kLeaf) {
        for (int off : {4, 8}) {
            if (get32(p + off) != 0 && !ref_ok(get32(p + off))) return false;
        }
        return true;
    }
    // Unlike a leaf's links this one may not be 0: a branch with no entries still has its leftmost
    // child.
    if (!ref_ok(get32(p + 4))) return false;
    for (int i = 0; i < cnt; ++i) {
        if (!ref_ok(get32(e + i * t.es + t.klen))) return false;
    }
    return true;
}

// Adds what node_sound cannot know, namely that the node belongs to tree k and to the level the
// caller has reached. A link into another tree is caught here.
std::uint8_t* IndexFile::tree_node(int k, std::uint32_t n, int level) const {
    std::uint8_t* p = node(n);
    if (fault_) return empty_;
    if (p[0] != (level == 0 ? kLeaf : kBranch) || p[1] != level || get16(p + 12) != k + 1) {
        fail(kIndexDamaged);
        std::memset(empty_, 0, kNodeSize);
        return empty_;
    }
    return p;
}

// Returns the neighbouring leaf, or 0 at the end of the chain and after a fault; fault_ tells the
// two apart.
std::uint32_t IndexFile::step_leaf(int k, std::uint32_t leaf, bool forward) const {
    const Tree& t = trees_[k];
    const std::uint8_t* c = node(leaf);
    const std::uint32_t np = get32(c + (forward ? 4 : 8));
    if (fault_) return 0;
    if (np == 0) {
        // The chain ends only at the tree's own last (first) leaf.
        if (leaf != (forward ? t.last : t.first)) fail(kIndexDamaged);
        return 0;
    }
    const std::uint32_t nx = to_node(np);
    const std::uint8_t* p = tree_node(k, nx, 0);
    if (fault_) return 0;
    // Linked both ways, never empty, and the keys go on rising: a chain
    // can neither loop nor lead into another part of the tree unseen.
    const int cc = n_count(c), pc = n_count(p);
    bool ok = nx != leaf && pc > 0 && get32(p + (forward ? 8 : 4)) == to_pos(leaf);
    // A current leaf with no entries gives no key to compare, so the order test is left out for
    // it.
    if (ok && cc > 0) {
        // lo is the last key of the left leaf and hi the first key of the right one, whichever way
        // the step goes.
        const std::uint8_t* lo = forward ? c + kNodeHeader + (cc - 1) * t.es : p + kNodeHeader + (pc - 1) * t.es;
        const std::uint8_t* hi = forward ? p + kNodeHeader : c + kNodeHeader;
        ok = std::memcmp(lo, hi, t.klen) < 0;
    }
    if (!ok) {
        fail(kIndexDamaged);
        return 0;
    }
    return nx;
}

// ---- searching -------------------------------------------------------------

std::uint32_t IndexFile::descend(int k, const std::uint8_t* key, int m, bool upper,
                                 PathStep* path) const {
    // Goes from the root to the leaf where the search for key ends, comparing the first m bytes,
    // so a shorter m searches by a prefix. The tree must have a root. path, when given, receives
    // the branch and the child taken at each level above the leaves; its leaf element is not set.
    const Tree& t = trees_[k];
    std::uint32_t n = t.root;
    const std::uint8_t* lo = nullptr;  // the separators that led here
    const std::uint8_t* hi = nullptr;
    for (int level = t.height - 1;; --level) {
        const std::uint8_t* p = tree_node(k, n, level);
        if (fault_) return 0;
        const std::uint8_t* e = p + kNodeHeader;
        const int cnt = n_count(p);
        // node_sound has shown that the entries rise, so testing the first and the last against
        // the bounds covers those between.
        if (cnt > 0 && ((lo && std::memcmp(e, lo, t.klen) < 0) ||
                        (hi && std::memcmp(e + (cnt - 1) * t.es, hi, t.klen) >= 0))) {
            fail(kIndexDamaged);
            return 0;
        }
        if (level == 0) {
            if (cnt == 0 && n != t.root) {
                fail(kIndexDamaged);
                return 0;
            }
            return n;
        }
        // Number of separators below (lower) or at or below (upper) the key.
        int a = 0, b = cnt;
        // With separators 10, 20, 30 and key 20, lower gives a = 1, the child before 20, and upper
        // gives a = 2, the child that starts at 20. Lower must go left because entries matching a
        // prefix may begin before the separator; if none does, settle moves on to the next leaf.
        while (a < b) {
            const int mid = (a + b) / 2;
            const int c = std::memcmp(e + mid * t.es, key, m);
            if (c < 0 || (upper && c == 0)) a = mid + 1;
            else b = mid;
        }
        if (path) path[level] = PathStep{n, a};
        // A first child has no separator on its left and a last child none on its right; there the
        // bound from the level above still holds.
        if (a > 0) lo = e + (a - 1) * t.es;
        if (a < cnt) hi = e + a * t.es;
        n = to_node(a == 0 ? get32(p + 4) : get32(e + (a - 1) * t.es + t.klen));
    }
}

// Turns a slot past the end of a leaf into the first entry of the next one: slot 5 of a leaf with
// 5 entries becomes slot 0 of its neighbour. At the end of the tree, or after a fault, the cursor
// has node 0.
IndexCursor IndexFile::settle(int k, std::uint32_t leaf, int slot) const {
    while (leaf != 0 && slot >= n_count(node(leaf))) {
        leaf = step_leaf(k, leaf, true);
        slot = 0;
    }
    if (fault_) return {};
    return IndexCursor{leaf, slot};
}

namespace {
// The same search as in descend, within one leaf. For keys 5, 7, 9 and key 7 it gives 1 for lower
// and 2 for upper; the result equals the count when no entry lies beyond the key.
int leaf_search(const std::uint8_t* p, int es, const std::uint8_t* key, int m, bool upper) {
    const std::uint8_t* e = p + kNodeHeader;
    int lo = 0, hi = get16(p + 2);
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int c = std::memcmp(e + mid * es, key, m);
        if (c < 0 || (upper && c == 0)) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}
}  // namespace

// Finds the first entry whose leading m bytes are not less than key. A cursor with node 0 means
// there is none, or a fault.
IndexCursor IndexFile::lower(int k, const std::uint8_t* key, int m) const {
    const Tree& t = trees_[k];
    if (t.root == 0 || fault_) return {};
    const std::uint32_t leaf = descend(k, key, m, false, nullptr);
    if (fault_) return {};
    return settle(k, leaf, leaf_search(node(leaf), t.es, key, m, false));
}

// Finds the first entry whose leading m bytes are greater than key, so for a prefix it is the
// entry just after the last match.
IndexCursor IndexFile::upper(int k, const std::uint8_t* key, int m) const {
    const Tree& t = trees_[k];
    if (t.root == 0 || fault_) return {};
    const std::uint32_t leaf = descend(k, key, m, true, nullptr);
    if (fault_) return {};
    return settle(k, leaf, leaf_search(node(leaf), t.es, key, m, true));
}

IndexCursor IndexFile::first(int k) const {
    const Tree& t = trees_[k];
    if (t.root == 0 || fault_) return {};
    const std::uint8_t* p = tree_node(k, t.first, 0);
    if (fault_) return {};
    // The first leaf has nothing before it, and it may be empty only when it is also the root.
    if (get32(p + 8) != 0 || (n_count(p) == 0 && t.first != t.root)) {
        fail(kIndexDamaged);
        return {};
    }
    return settle(k, t.first, 0);
}

IndexCursor IndexFile::last(int k) const {
    const Tree& t = trees_[k];
    if (t.root == 0 || fault_) return {};
    const std::uint8_t* p = tree_node(k, t.last, 0);
    if (fault_) return {};
    if (get32(p + 4) != 0 || (n_count(p) == 0 && t.last != t.root)) {
        fail(kIndexDamaged);
        return {};
    }
    if (n_count(p) == 0) return {};
    // The leaf is known to have entries, so the slot is valid and settle is not needed.
    return IndexCursor{t.last, n_count(p) - 1};
}

// Leaves c as it was when there is no next entry. A cursor is a node and a slot, not a key, so
// after an insert or erase in the tree it may stand on another entry and should be searched for
// again.
bool IndexFile::next(int k, IndexCursor& c) const {
    if (c.node == 0 || fault_) return false;
    const IndexCursor n = settle(k, c.node, c.slot + 1);
    if (n.node == 0) return false;
    c = n;
    return true;
}

bool IndexFile::prev(int k, IndexCursor& c) const {
    if (c.node == 0 || fault_) return false;
    if (c.slot > 0) {
        --c.slot;
        return true;
    }
    const std::uint32_t leaf = step_leaf(k, c.node, false);
    if (leaf == 0) return false;
    // step_leaf refuses an empty leaf, so the slot cannot become -1.
    c = IndexCursor{leaf, n_count(node(leaf)) - 1};
    return true;
}

// Points into the cached node, not to a copy. The cursor must have a node: fetch takes node 0 for
// damage and sets the fault.
const std::uint8_t* IndexFile::key_at(int k, const IndexCursor& c) const {
    return node(c.node) + kNodeHeader + c.slot * trees_[k].es;
}

std::uint32_t IndexFile::pos_at(int k, const IndexCursor& c) const {
    return get32(key_at(k, c) + trees_[k].klen);
}

bool IndexFile::contains(int k, const std::uint8_t* key) const {
    const Tree& t = trees_[k];
    if (t.root == 0 || fault_) return false;
    const std::uint32_t leaf = descend(k, key, t.klen, true, nullptr);
    if (fault_) return false;
    const std::uint8_t* p = node(leaf);
    // The upper search stops just past an equal key, so the key is in the tree exactly when the
    // entry before that point equals it.
    const int i = leaf_search(p, t.es, key, t.klen, true);
    return i > 0 && std::memcmp(p + kNodeHeader + (i - 1) * t.es, key, t.klen) == 0;
}

// ---- changing --------------------------------------------------------------

int IndexFile::insert(int k, const std::uint8_t* key, std::uint32_t pos) {
    // Adds one entry. Everything that can refuse it, namely a duplicate, lack of room or a damaged
    // neighbour, is tested before the first change, so those errors leave the tree as it was.
    Tree& t = trees_[k];
    const int es = t.es;
    std::uint8_t ent[kMaxKeyLength + 4];
    std::memcpy(ent, key, t.klen);
    put32(ent + t.klen, pos);
    if (fault_) return fault_;
    if (t.root == 0) {
        // room_for fails for want of room or on a damaged free chain; fault_ says which.
        if (!room_for(1)) return fault_ ? fault_ : kIsamDiskFull;
        const std::uint32_t n = alloc_node(k, 0, kLeaf);
        std::memcpy(node(n) + kNodeHeader, ent, es);
        put16(node(n) + 2, 1);
        t.root = t.first = t.last = n;
        t.height = 1;
        t.count = 1;
        return kIsamOk;
    }
    PathStep path[kMaxTreeHeight + 1];
    const std::uint32_t leaf = descend(k, key, t.klen, true, path);
    if (fault_) return fault_;
    std::uint8_t* p = node(leaf);
    const int cnt = n_count(p);
    const int i = leaf_search(p, es, key, t.klen, true);
    // The value of a dup key includes the record position, so there this finds the same record
    // entered twice and not an equal key of another record.
    if (i > 0 && std::memcmp(p + kNodeHeader + (i - 1) * es, key, t.klen) == 0) {
        return kIsamDuplicate;
    }
    // A split on every level and a new root at most.
    if (cnt >= t.cap && !room_for(static_cast<std::uint32_t>(t.height) + 1)) {
        return fault_ ? fault_ : kIsamDiskFull;
    }
    // The next leaf, whose back link a split changes, is read (and
    // checked) before anything changes.
    if (cnt >= t.cap && get32(p + 4) != 0) {
        tree_node(k, to_node(get32(p + 4)), 0);
        if (fault_) return fault_;
    }
    ++t.count;
    dirty(leaf);
    if (cnt < t.cap) {
        // The entries from i on overlap their new place, hence memmove.
        std::uint8_t* at = p + kNodeHeader + i * es;
        std::memmove(at + es, at, static_cast<std::size_t>(cnt - i) * es);
        std::memcpy(at, ent, es);
        put16(p + 2, static_cast<std::uint32_t>(cnt + 1));
        return kIsamOk;
    }
    // Split the leaf. Appending at the right end of the key leaves the full
    // leaf as it is, so loads in key order fill their nodes.
    const std::uint32_t right = alloc_node(k, 0, kLeaf);
    // Fetched again because alloc_node may have resized the cache, and a pointer taken before that
    // may no longer hold.
    p = node(leaf);
    std::uint8_t* r = node(right);
    if (i == cnt && get32(p + 4) == 0) {
        std::memcpy(r + kNodeHeader, ent, es);
        put16(r + 2, 1);
    } else {
        std::uint8_t tmp[kNodeSize + kMaxKeyLength + 4];
        with_entry_inserted(tmp, p, cnt, i, ent, es);
        const int total = cnt + 1;
        // With cap 4 there are 5 entries: 2 stay in the old leaf and 3 go to the new one.
        const int s = total / 2;
        std::memcpy(p + kNodeHeader, tmp, static_cast<std::size_t>(s) * es);
        std::memcpy(r + kNodeHeader, tmp + s * es, static_cast<std::size_t>(total - s) * es);
        put16(p + 2, static_cast<std::uint32_t>(s));
        put16(r + 2, static_cast<std::uint32_t>(total - s));
    }
    // The old link must be read before it is replaced below, because the new leaf takes it over.
    const std::uint32_t next = get32(p + 4);
    put32(r + 4, next);
    put32(r + 8, to_pos(leaf));
    if (next != 0) {
        put32(node(to_node(next)) + 8, to_pos(right));
        dirty(to_node(next));
    } else {
        t.last = right;
    }
    put32(p + 4, to_pos(right));
    std::uint8_t sep[kMaxKeyLength];
    // The first key of the right leaf is copied up as the separator and also stays in the leaf, as
    // the leaves hold all the entries.
    std::memcpy(sep, r + kNodeHeader, t.klen);
    return insert_parent(k, path, 1, sep, right);
}

// Puts the separator and the new right-hand node into the branch above, and goes on upward as long
// as branches are full. path must come from the descend that led to the split leaf, since it names
// the branches to change.
int IndexFile::insert_parent(int k, PathStep* path, int level, const std::uint8_t* sep_in,
                             std::uint32_t right_in) {
    Tree& t = trees_[k];
    const int es = t.es;
    std::uint8_t sep[kMaxKeyLength];
    std::memcpy(sep, sep_in, t.klen);
    std::uint32_t right = right_in;
    for (;; ++level) {
        if (level >= t.height) {
            // The root was split: a new root above it.
            if (t.height >= kMaxTreeHeight) return kIsamDamaged;
            const std::uint32_t old_root = t.root;
            const std::uint32_t n = alloc_node(k, t.height, kBranch);
            std::uint8_t* p = node(n);
            // The new root has one separator: the old root is its leftmost child and the new node
            // the one after it.
            put32(p + 4, to_pos(old_root));
            std::memcpy(p + kNodeHeader, sep, t.klen);
            put32(p + kNodeHeader + t.klen, to_pos(right));
            put16(p + 2, 1);
            t.root = n;
            ++t.height;
            return kIsamOk;
        }
        const std::uint32_t b = path[level].node;
        const int c = path[level].child;  // the split child; the new one goes right of it
        std::uint8_t* p = node(b);
        const int cnt = n_count(p);
        std::uint8_t ent[kMaxKeyLength + 4];
        std::memcpy(ent, sep, t.klen);
        put32(ent + t.klen, to_pos(right));
        dirty(b);
        if (cnt < t.cap) {
            // Child c stands after separator c - 1, so the new entry takes slot c. If child 1 is
            // split between separators s0 and s1, the order becomes s0, new, s1.
            std::uint8_t* at = p + kNodeHeader + c * es;
            std::memmove(at + es, at, static_cast<std::size_t>(cnt - c) * es);
            std::memcpy(at, ent, es);
            put16(p + 2, static_cast<std::uint32_t>(cnt + 1));
            return kIsamOk;
        }
        // The append case applies only on the right edge of the tree, so every branch higher up
        // must have been left by its last child too.
        bool rightmost = (c == cnt);
        for (int up = level + 1; rightmost && up < t.height; ++up) {
            rightmost = path[up].child == n_count(node(path[up].node));
        }
        const std::uint32_t nb = alloc_node(k, level, kBranch);
        p = node(b);
        std::uint8_t* r = node(nb);
        if (rightmost) {
            // Appending: the new child starts the new branch alone.
            put32(r + 4, to_pos(right));
            // No separators but one child, which is a valid branch; later appends fill it.
            put16(r + 2, 0);
        } else {
            std::uint8_t tmp[kNodeSize + kMaxKeyLength + 4];
            with_entry_inserted(tmp, p, cnt, c, ent, es);
            const int total = cnt + 1;
            // With cap 4 there are 5 entries: 2 stay, the third moves up and the last 2 go to the
            // new branch. Unlike a leaf's separator, the one moving up is kept in neither half.
            const int mid = total / 2;
            std::memcpy(p + kNodeHeader, tmp, static_cast<std::size_t>(mid) * es);
            put16(p + 2, static_cast<std::uint32_t>(mid));
            // The middle entry moves up; its child leads the new branch.
            std::memcpy(ent, tmp + mid * es, es);
            put32(r + 4, get32(ent + t.klen));
            std::memcpy(r + kNodeHeader, tmp + (mid + 1) * es,
                        static_cast<std::size_t>(total - mid - 1) * es);
            put16(r + 2, static_cast<std::uint32_t>(total - mid - 1));
        }
        // In the append case ent still holds the separator that came in, which is the lowest key
        // below the new branch and so the right one to pass up.
        std::memcpy(sep, ent, t.klen);
        right = nb;
    }
}

// Removes the entry that has both this key and this record position. When it is not there the
// index does not agree with the data file, so the answer is kIsamDamaged.
int IndexFile::erase(int k, const std::uint8_t* key, std::uint32_t pos) {
    Tree& t = trees_[k];
    const int es = t.es;
    if (t.root == 0) return kIsamDamaged;
    if (fault_) return fault_;
    PathStep path[kMaxTreeHeight + 1];
    const std::uint32_t leaf = descend(k, key, t.klen, true, path);
    if (fault_) return fault_;
    std::uint8_t* p = node(leaf);
    const int cnt = n_count(p);
    // An upper search stops just past the key, so the entry itself is one slot back.
    const int i = leaf_search(p, es, key, t.klen, true) - 1;
    if (i < 0) return kIsamDamaged;
    std::uint8_t* at = p + kNodeHeader + i * es;
    if (std::memcmp(at, key, t.klen) != 0 || get32(at + t.klen) != pos) return kIsamDamaged;
    // The neighbours whose links an emptied leaf changes are read (and
    // checked) before anything changes.
    if (cnt == 1 && t.height > 1) {
        for (int off : {4, 8}) {
            if (get32(p + off) != 0) tree_node(k, to_node(get32(p + off)), 0);
        }
        if (fault_) return fault_;
    }
    std::memmove(at, at + es, static_cast<std::size_t>(cnt - 1 - i) * es);
    put16(p + 2, static_cast<std::uint32_t>(cnt - 1));
    dirty(leaf);
    --t.count;
    // A leaf that still has entries is left as it is, without merging. The separators above need
    // no change either, as they are bounds and need not be keys present in the tree.
    if (cnt > 1) return kIsamOk;
    if (t.height == 1) {
        free_node(leaf);
        t.root = t.first = t.last = 0;
        t.height = 0;
        return kIsamOk;
    }
    // The leaf is empty: take it out of the chain and out of its parents.
    unlink_leaf(k, leaf);
    // Comes after unlink_leaf because freeing clears the links that are read there.
    free_node(leaf);
    if (drop_from_parents(k, path)) {
        t.root = t.first = t.last = 0;
        t.height = 0;
        return kIsamOk;
    }
    // Losing a child may have left the root with a single one.
    shrink_root(k);
    return kIsamOk;
}

void IndexFile::unlink_leaf(int k, std::uint32_t leaf) {
    Tree& t = trees_[k];
    // Joins the two neighbours to each other. At either end of the chain there is no neighbour to
    // change, and the tree's first or last moves instead.
    const std::uint8_t* p = node(leaf);
    const std::uint32_t next = get32(p + 4);
    const std::uint32_t prevp = get32(p + 8);
    if (prevp) {
        put32(node(to_node(prevp)) + 4, next);
        dirty(to_node(prevp));
    } else {
        t.first = next ? to_node(next) : 0;
    }
    if (next) {
        put32(node(to_node(next)) + 8, prevp);
        dirty(to_node(next));
    } else {
        t.last = prevp ? to_node(prevp) : 0;
    }
}

bool IndexFile::drop_from_parents(int k, const PathStep* path) {
    const Tree& t = trees_[k];
    const int es = t.es;
    // Goes up from the level above the leaf. A branch that loses its only child is freed and must
    // itself be taken out of its parent; the first branch with another child ends the climb. True
    // means that no branch was left, so the tree is empty.
    for (int level = 1; level < t.height; ++level) {
        const std::uint32_t b = path[level].node;
        std::uint8_t* bp = node(b);
        const int bc = n_count(bp);
        if (bc == 0) {  // its only child went: the branch goes too
            free_node(b);
            continue;
        }
        const int c = path[level].child;
        std::uint8_t* e = bp + kNodeHeader;
        // The leftmost child has no separator of its own, so the next child takes its place and
        // that child's separator goes. From A, (10, B), (20, C), dropping A leaves B, (20, C), and
        // dropping C leaves A, (10, B).
        if (c == 0) {
            put32(bp + 4, get32(e + t.klen));
            std::memmove(e, e + es, static_cast<std::size_t>(bc - 1) * es);
        } else {
            std::memmove(e + (c - 1) * es, e + c * es, static_cast<std::size_t>(bc - c) * es);
        }
        put16(bp + 2, static_cast<std::uint32_t>(bc - 1));
        dirty(b);
        return false;
    }
    return true;
}

void IndexFile::shrink_root(int k) {
    Tree& t = trees_[k];
    // A root branch without separators has one child, which can be the root itself. Repeated,
    // since the child may be such a branch too.
    while (t.height > 1 && n_count(node(t.root)) == 0) {
        const std::uint32_t old = t.root;
        // The child's position must be read before free_node puts the free chain's link in the
        // same bytes.
        t.root = to_node(get32(node(old) + 4));
        free_node(old);
        --t.height;
    }
}

// ---- bulk load ----------------------------------------------------------------

int IndexFile::bulk_load(int k, const std::uint8_t* entries, std::size_t n) {
    // Builds a tree from n entries level by level, without searching. The entries must be in
    // strictly rising key order and the tree empty: neither is checked, and an old tree's nodes
    // would not be freed.
    Tree& t = trees_[k];
    const int es = t.es;
    if (n == 0) return kIsamOk;
    std::uint64_t need = 0;
    // Adds up the nodes of all levels, rounding up on each. With cap 4 and 50 entries there are 13
    // leaves, then 3 branches, then 1 root, 17 nodes in all.
    for (std::uint64_t level = (n + t.cap - 1) / t.cap;; level = (level + t.cap) / (t.cap + 1)) {
        need += level;
        if (level <= 1) break;
    }
    if (need > 0xFFFFFFFFu || !room_for(static_cast<std::uint32_t>(need))) return kIsamDiskFull;
    struct Child {
        std::uint32_t node;
        // The lowest key below the node, which becomes its separator one level up. It points into
        // the caller's entries, so it holds even if the cache moves.
        const std::uint8_t* min_key;
    };
    std::vector<Child> level_nodes;
    level_nodes.reserve(n / t.cap + 1);
    std::uint32_t prev = 0;
    for (std::size_t i = 0; i < n; i += t.cap) {
        const int take = static_cast<int>(std::min<std::size_t>(t.cap, n - i));
        const std::uint32_t leaf = alloc_node(k, 0, kLeaf);
        std::uint8_t* p = node(leaf);
        std::memcpy(p + kNodeHeader, entries + i * es, static_cast<std::size_t>(take) * es);
        put16(p + 2, static_cast<std::uint32_t>(take));
        put32(p + 8, prev ? to_pos(prev) : 0);
        // The forward link can be set only now that the next leaf has its number.
        if (prev) put32(node(prev) + 4, to_pos(leaf));
        else t.first = leaf;
        prev = leaf;
        level_nodes.push_back(Child{leaf, entries + i * es});
    }
    t.last = prev;
    int height = 1;
    while (level_nodes.size() > 1) {
        std::vector<Child> up;
        up.reserve(level_nodes.size() / (t.cap + 1) + 1);
        for (std::size_t i = 0; i < level_nodes.size(); i += t.cap + 1) {
            // Each branch takes cap + 1 children and the last one what remains: 13 nodes with cap
            // 4 are grouped as 5, 5 and 3. A remainder of one makes a branch without separators.
            const std::size_t take = std::min<std::size_t>(t.cap + 1, level_nodes.size() - i);
            const std::uint32_t b = alloc_node(k, height, kBranch);
            std::uint8_t* p = node(b);
            put32(p + 4, to_pos(level_nodes[i].node));
            // Starts at 1 because child 0 is already in the node header; its lowest key goes to
            // the level above instead.
            for (std::size_t j = 1; j < take; ++j) {
                std::uint8_t* e = p + kNodeHeader + (j - 1) * es;
                std::memcpy(e, level_nodes[i + j].min_key, t.klen);
                put32(e + t.klen, to_pos(level_nodes[i + j].node));
            }
            put16(p + 2, static_cast<std::uint32_t>(take - 1));
            up.push_back(Child{b, level_nodes[i].min_key});
        }
        level_nodes.swap(up);
        // Serves as the level number of the next branches while the loop runs and ends as the
        // height of the tree: 1 for a lone leaf.
        ++height;
    }
    t.root = level_nodes[0].node;
    t.height = height;
    t.count = static_cast<std::uint32_t>(n);
    return kIsamOk;
}

}  // namespace knjiga
