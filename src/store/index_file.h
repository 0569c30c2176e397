#pragma once
// The index file (".idx"): every key of a data file as a B+tree in one
// file of 2048-byte nodes. Positions are byte offsets, 4 bytes,
// little-endian; node n starts at n * 2048.
//
// Node 0 is the header area: one 64-byte header for the index file itself
// (which also describes key 1) and one for each further key, in key order.
//
//   OFFSET  SIZE  DESCRIPTION
//      0      2   format version, 97
//      2      2   node size, 2048 (16 sectors of 128 bytes)
//      4      2   record length of the data file
//      6      2   extension size, 4096
//      8      2   file mode, 0
//     10      2   file type, 1 (index file)
//     12      4   reserved, 0
//     16      1   update flag: 0 closed properly, 0xFF changed and not
//                 yet closed, 99 compacted
//     17      1   key type, 0 (plain)
//     18      1   duplicates flag, 0 or 1
//     19      1   reserved, 0
//     20      4   number of entries in this key
//     24      4   first header: head of the chain of free nodes; 0 = none
//     28      4   first header: position of the last byte in use
//     32      4   first header: position of the last allocated byte
//     36      4   reserved, 0
//     40      4   position of the root node; 0 = the key is empty
//     44      4   position of the first leaf
//     48      4   position of the last leaf
//     52      2   height of the tree in levels (1 = the root is a leaf)
//     54      4   reserved, 0
//     58      2   key length, with the 4 bytes of the record position of
//                 a duplicates key
//     60      2   first header: number of further keys
//     62      2   reserved, 0
//
// A node has a 14-byte node header followed by entries of (key length + 4)
// bytes packed from offset 14:
//
//   OFFSET  SIZE  DESCRIPTION
//      0      1   node type: 0 free, 1 leaf, 2 branch
//      1      1   level: 0 for leaves, parents one more than children
//      2      2   number of entries
//      4      4   leaf: next leaf (0 = last); branch: leftmost child;
//                 free node: next free node
//      8      4   leaf: previous leaf (0 = first); branch: 0
//     12      2   key number (1 = first key of the file)
//     14          entries: key value, then 4 bytes: in a leaf the record
//                 position, in a branch the child to the right of that key
//
// In a branch, the keys in child j are below separator j and at or above
// separator j-1. Entries within a node are in strictly rising order; a
// duplicates key is made unique by its trailing record position.
//
// Nodes come into memory when they are needed, a page at a time through a
// bounded cache (store/page_cache.h); changed nodes stay in memory until
// they are written back (on close, flush or at a commit). An index of at
// most the check limit is read whole at open and every tree is checked
// (bounds, order, levels, leaf chain, cycles, each entry against its
// record); a larger one opens on its headers, and each node is checked
// when it is read: its type, level and key number as the walk expects,
// its entry count, the order of its entries, every position it holds
// inside the file, its keys within the separators that led to it, and the
// leaf chain's links and order from leaf to leaf. A check that fails gives
// 14 at that call and every later one (fault()), and sets the update flag
// on disk, so the next opening rebuilds the index; nothing is written
// back from an index that failed. Node positions stay
// below 2 GB, as data file positions do: an insert that would need a node
// past it is refused (28) before anything changes.
//
// A transaction (begin_tx .. tx_commit or tx_rollback) notes the nodes it
// changes; at the commit the caller puts the headers (tx_prepare) and the
// changed nodes in the write-ahead log, and they stay pinned in memory
// until a checkpoint has written them into the file (checkpointed).
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "store/file_io.h"
#include "store/page_cache.h"

namespace knjiga {

inline constexpr int kNodeSize = 2048;
inline constexpr int kNodeHeader = 14;
inline constexpr int kMaxTreeHeight = 32;

struct IndexKeyInfo {
    std::uint16_t klen = 0;  // key value length (dup: including the position)
    bool dup = false;
};

// A place in one key: a leaf and an entry within it; node 0 = nowhere.
struct IndexCursor {
    std::uint32_t node = 0;
    int slot = 0;
};

class IndexFile {
public:
    // Whether entry (key value, record position) of key k (from 0) agrees
    // with the data file.
    using EntryCheck = std::function<bool(int k, const std::uint8_t* key, std::uint32_t pos)>;

    IndexFile() = default;
    ~IndexFile();  // releases the descriptor, writes nothing
    IndexFile(const IndexFile&) = delete;
    IndexFile& operator=(const IndexFile&) = delete;

    // Opens and checks an index file for these keys. 0, or 12 missing,
    // 13/40/43/45/23 bad header fields, 124 another number of keys, 14
    // damaged or not closed, 15 compacted, 5 I/O error. `entries` is the
    // number of records every key must hold. A file of at most
    // `check_limit` bytes is checked whole with `check`.
    int open(const std::string& path, const std::vector<IndexKeyInfo>& keys,
             std::uint16_t reclen, std::uint32_t entries, const EntryCheck& check,
             std::size_t check_limit);
    // Creates (or replaces) an index file with every key empty; left open.
    int create(const std::string& path, const std::vector<IndexKeyInfo>& keys,
               std::uint16_t reclen);
    // Fills the empty key k from n entries sorted in rising order, each
    // key length + 4 bytes (key value, record position little-endian).
    // 0, or 28 when the nodes would pass the position limit.
    int bulk_load(int k, const std::uint8_t* entries, std::size_t n);

    int mark_changed();  // sets the update flag and writes the headers, once
    // Writes back the changed nodes and the headers with the flag cleared,
    // then closes. 0 or 5; closed either way.
    int close();

    // Writes the changed nodes, then the headers with the update flag
    // cleared (nothing stays pending); syncs between the two when asked.
    int flush(bool sync);

    // Transactions (see above). begin_tx: 0 or 5.
    int begin_tx();
    // Changed runs [from, to) since begin_tx (the headers always), in file
    // order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> tx_runs() const;
    int tx_prepare();  // the headers in memory (flag closed): 0, or the fault
    const std::uint8_t* mem(std::uint32_t pos) const { return cache_.data() + pos; }
    std::uint32_t tx_size() const;  // the file's size with the transaction written
    void tx_commit(bool copies);  // see DataFile::tx_commit
    void keep_copies() { cache_.keep_copies(); }
    int write_pinned(bool sync);  // see DataFile::write_pinned
    int tx_rollback();  // 0 or 5

    void set_layer(FileLayer* io) { io_ = io; }
    // 0, 14 after a node failed its checks, 5 after a read failed.
    int fault() const { return fault_; }
    // An entry was found not to agree with its record: 14 from now on.
    void mark_damaged() const { fail(kIndexDamaged); }
    // Lets go of pages beyond the bound (between operations).
    void trim() { cache_.trim(max_pages_); }
    void set_cache_pages(std::size_t pages) { max_pages_ = pages ? pages : kMaxPages; }
    // A checkpoint wrote every committed change into the file.
    void checkpointed() { cache_.unpin_all(); }
    std::size_t pinned_pages() const { return cache_.pinned_pages(); }
    std::size_t max_pages() const { return max_pages_; }
    // Test hook: the highest node count (position limit / node size).
    void set_node_limit(std::uint32_t nodes) { node_limit_ = nodes; }
    int fd() const { return fd_; }

    std::uint32_t count(int k) const { return trees_[k].count; }
    // True when key k holds exactly this key value (its full length).
    bool contains(int k, const std::uint8_t* key) const;
    // 0, or 2 when the key value is there already, 28 when a node it
    // needs would pass the position limit (nothing changed).
    int insert(int k, const std::uint8_t* key, std::uint32_t pos);
    // Whether one insert into each of the keys can get the nodes it may
    // need.
    bool room_for_inserts() const;
    // 0, or 14 when that entry is not there.
    int erase(int k, const std::uint8_t* key, std::uint32_t pos);

    // The first entry whose first m bytes are >= (lower) or > (upper) the
    // first m bytes of `key`; node 0 when there is none.
    IndexCursor lower(int k, const std::uint8_t* key, int m) const;
    IndexCursor upper(int k, const std::uint8_t* key, int m) const;
    IndexCursor first(int k) const;
    IndexCursor last(int k) const;
    // Steps; false (cursor unchanged) at the end.
    bool next(int k, IndexCursor& c) const;
    bool prev(int k, IndexCursor& c) const;
    const std::uint8_t* key_at(int k, const IndexCursor& c) const;
    std::uint32_t pos_at(int k, const IndexCursor& c) const;

private:
    struct Tree {
        std::uint16_t klen = 0;
        std::uint16_t es = 0;   // entry size: klen + 4
        int cap = 0;            // entries per node
        bool dup = false;
        std::uint32_t root = 0;   // node numbers; 0 = none
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        int height = 0;
        std::uint32_t count = 0;
    };
    struct PathStep {
        std::uint32_t node = 0;
        int child = 0;
    };

    static constexpr std::size_t kMaxPages = 65536;  // 256 MB
    static constexpr int kIndexDamaged = 14;
    // Node n, read and checked when it comes in; on a failure fault() is
    // set and the bytes are those of an empty node.
    std::uint8_t* node(std::uint32_t n) const {
        const std::size_t at = static_cast<std::size_t>(n) * kNodeSize;
        if (n < nodes_ && checked_[n] && cache_.load(at, at + kNodeSize)) return cache_.data() + at;
        return fetch(n);
    }
    std::uint8_t* fetch(std::uint32_t n) const;
    // Node n as the walk of key k expects it on `level`.
    std::uint8_t* tree_node(int k, std::uint32_t n, int level) const;
    bool node_sound(const std::uint8_t* p) const;
    bool ref_ok(std::uint32_t pos) const {
        return pos != 0 && pos % kNodeSize == 0 && pos / kNodeSize < nodes_;
    }
    void fail(int code) const;
    // The leaf after (or before) `leaf` in key k's chain, checked against
    // it; 0 at the end or on a failure.
    std::uint32_t step_leaf(int k, std::uint32_t leaf, bool forward) const;
    void setup(const std::vector<IndexKeyInfo>& keys, std::uint16_t reclen);
    std::uint32_t descend(int k, const std::uint8_t* key, int m, bool upper,
                          PathStep* path) const;
    IndexCursor settle(int k, std::uint32_t leaf, int slot) const;
    std::uint32_t alloc_node(int k, int level, int type);
    bool room_for(std::uint32_t nodes) const;  // that many nodes can be allocated
    void free_node(std::uint32_t n);
    void dirty(std::uint32_t n) {
        dirty_[n] = 1;
        cache_.pin(static_cast<std::size_t>(n) * kNodeSize, static_cast<std::size_t>(n + 1) * kNodeSize);
    }
    int insert_parent(int k, PathStep* path, int level, const std::uint8_t* sep,
                      std::uint32_t right);
    void headers_to_mem(std::uint8_t flag);
    int write_nodes();
    int write_headers(std::uint8_t flag);
    int write_back(std::uint8_t flag);
    // The opening checks of the key headers; 0, or the code of the first
    // that fails, in the order of their codes' importance.
    static int check_headers(const std::uint8_t* head, const std::vector<IndexKeyInfo>& keys);
    // Each key's tree as its header gives it, and the head of the free chain.
    int read_trees(const std::uint8_t* head, std::size_t keys, std::uint32_t entries);
    // The node at file position pos, when pos is a node of the file.
    bool node_ref(std::uint32_t pos, std::uint32_t* out) const;
    // The whole free chain from file position fp: free nodes only, each once.
    bool check_free_chain(std::uint32_t fp, std::vector<std::uint8_t>& seen);
    bool check_tree(int k, const EntryCheck& check, std::vector<std::uint8_t>& seen);
    // The steps of erase once a leaf of key k is empty: out of the leaf
    // chain; out of its parents on `path` (true when no branch keeps
    // anything, so the tree is empty); the roots left with one child go.
    void unlink_leaf(int k, std::uint32_t leaf);
    bool drop_from_parents(int k, const PathStep* path);
    void shrink_root(int k);
    bool check_node(int k, std::uint32_t n, int level, const std::uint8_t* lo,
                    const std::uint8_t* hi, const EntryCheck& check,
                    std::vector<std::uint8_t>& seen, std::uint32_t& prev_leaf,
                    std::uint32_t& entries);

    int fd_ = -1;
    std::uint16_t reclen_ = 0;
    std::vector<Tree> trees_;
    mutable PageCache cache_;            // the nodes, node 0 = headers
    mutable std::vector<bool> checked_;  // per node: passed its checks
    mutable std::uint8_t empty_[kNodeSize] = {};  // what a failed read gives
    mutable int fault_ = 0;
    std::size_t max_pages_ = kMaxPages;
    std::vector<bool> dirty_;  // per node: changed since opening
    std::uint32_t nodes_ = 1;          // nodes in use, node 0 included
    std::uint32_t free_head_ = 0;      // node number
    bool changed_ = false;
    std::uint32_t file_size_ = 0;
    std::uint32_t node_limit_ = 0x80000000u / kNodeSize;
    FileLayer* io_ = &system_file_layer();

    bool tx_ = false;
    std::vector<Tree> tx_trees_;
    std::uint32_t tx_nodes_ = 0;
    std::uint32_t tx_free_head_ = 0;
    std::uint32_t tx_file_size_ = 0;
};

}  // namespace knjiga
