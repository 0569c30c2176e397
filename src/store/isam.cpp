#include "store/isam.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "store/bytes.h"
#include "store/data_file.h"
#include "store/file_io.h"
#include "store/index_file.h"
#include "store/key_value.h"
#include "store/pg_store.h"
#include "store/set_slots.h"
#include "store/wal.h"

namespace knjiga {

namespace {

constexpr int kMaxFileNumbers = 4096;
constexpr std::size_t kMaxKeysPerFile = 32;
// A checkpoint follows the commit that takes the log past this.
constexpr std::size_t kLogBound = std::size_t{16} << 20;

// One open data file with its index and its single current record, shared by all keys of the file.
// Impl::files owns the object; the number table and tx_files hold plain pointers to it.
struct OpenFile {
    FileDef def;
    DataFile data;
    IndexFile index;
    // With base 5 and two keys, 5 is the data file, 6 the first key and 7 the second.
    int base = -1;              // data file number; key k is base + k
    bool changed = false;       // changed outside a transaction: update flags set
    // Zero can mean none because slots start behind the data file's header.
    std::uint32_t cur_pos = 0;  // current record's slot; 0 = none
    bool cur_valid = false;     // false after a delete: only its place is left
    std::vector<std::uint8_t> cur_rec;
    // In the open transaction: its current record as at isam_begin.
    bool in_tx = false;
    // join fills these copies once per transaction, and rollback_memory puts them back, so an
    // undone change also undoes the move of the current record.
    std::uint32_t tx_cur_pos = 0;
    bool tx_cur_valid = false;
    std::vector<std::uint8_t> tx_cur_rec;
};

// The walk over one prefix on one key. It stores key bytes rather than a place in the tree, so
// inserts and deletes between two steps do not invalidate it.
struct SetState {
    int n = 0;                   // prefix length
    bool positioned = false;     // a record of the set was read
    std::uint8_t prefix[kMaxKeyLength];
    std::uint8_t cursor[kMaxKeyLength];  // key value of the record read last
};


// Keeps the order of def.keys, because the index file addresses a key by its place in this list.
std::vector<IndexKeyInfo> key_infos(const FileDef& def) {
    std::vector<IndexKeyInfo> out;
    for (const KeyDef& k : def.keys) {
        out.push_back(IndexKeyInfo{static_cast<std::uint16_t>(key_value_length(k)), k.dup});
    }
    return out;
}

// The name goes straight into a path, so a slash is refused to keep both files in the store's
// directory. At least one key is needed, and each key must fit inside the record.
bool def_valid(const FileDef& def) {
    if (def.name.empty() || def.name.find('/') != std::string::npos || def.reclen < 5) return false;
    if (def.keys.empty() || def.keys.size() > kMaxKeysPerFile) return false;
    for (const KeyDef& k : def.keys) {
        if (!key_def_fits(k, def.reclen)) return false;
    }
    return true;
}

// The sorted list of key k's entries (value, position) of the records
// not dropped. An entry whose unique value an earlier record holds is left
// out and named in `clashes` as (record, k).
void build_key_list(const KeyDef& key, int klen, const DataFile& data, const std::vector<std::uint32_t>& slots,
                    const std::vector<std::uint8_t>& dropped, std::vector<std::uint8_t>& out,
                    std::vector<std::pair<std::size_t, std::size_t>>& clashes, std::size_t k) {
    const std::size_t n = slots.size();
    const int es = klen + 4;
    // Sort by the first 8 key bytes as a number, then by the rest.
    std::vector<std::uint8_t> keys(n * es);
    struct Item {
        std::uint64_t head;
        std::uint32_t idx;
    };
    std::vector<Item> items;
    items.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (dropped[i]) continue;
        std::uint8_t* e = &keys[i * es];
        build_key_value(key, data.record(slots[i]), slots[i], e);
        put32(e + klen, slots[i]);
        std::uint64_t head = 0;
        for (int b = 0; b < 8; ++b) head = (head << 8) | (b < klen ? e[b] : 0);
        items.push_back(Item{head, static_cast<std::uint32_t>(i)});
    }
    auto less = [&](const Item& a, const Item& b) {
        if (a.head != b.head) return a.head < b.head;
        if (klen > 8) {
            const int c = std::memcmp(&keys[a.idx * es + 8], &keys[b.idx * es + 8], klen - 8);
            if (c != 0) return c < 0;
        }
        return a.idx < b.idx;  // equal values: the earlier slot first
    };
    if (!std::is_sorted(items.begin(), items.end(), less)) {
        std::sort(items.begin(), items.end(), less);
    }
    out.resize(items.size() * es);
    std::size_t m = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::uint8_t* e = &keys[items[i].idx * es];
        if (m > 0 && std::memcmp(&out[(m - 1) * es], e, klen) == 0) {
            clashes.emplace_back(items[i].idx, k);
            continue;
        }
        std::memcpy(&out[m * es], e, es);
        ++m;
    }
    out.resize(m * es);
}

// A key value as the message shows it: blanks for the zero bytes, dots for
// other control bytes, no blanks at the end.
std::string key_text(const std::uint8_t* v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(v[i] == 0 ? ' ' : v[i] < 0x20 || v[i] == 0x7F ? '.' : static_cast<char>(v[i]));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Try `attempt` (2, 3 ...) at a unique value in the key's last part: a
// text part of 3 bytes or more ends in "#attempt" after its text (cut to
// make room, a zero byte after it where there is room); a shorter part
// takes another last byte. False when the part holds no further value.
bool mark_key(const KeySegment& seg, const std::uint8_t* original, std::uint8_t* rec, int attempt) {
    std::uint8_t* p = rec + seg.offset;
    const std::size_t len = seg.length;
    if (len < 3) {
        if (attempt > 255) return false;
        p[len - 1] = static_cast<std::uint8_t>(original[seg.offset + len - 1] + attempt - 1);
        return true;
    }
    const std::string mark = "#" + std::to_string(attempt);
    if (mark.size() > len) return false;
    std::size_t text = 0;  // the text: up to its last byte that is not zero or blank
    for (std::size_t i = 0; i < len; ++i) {
        const std::uint8_t b = original[seg.offset + i];
        if (b == 0) break;
        if (b != ' ') text = i + 1;
    }
    const std::size_t room = (len > mark.size() ? len - 1 : len) - mark.size();
    const std::size_t keep = std::min(text, room);
    std::memcpy(p, original + seg.offset, keep);
    std::memcpy(p + keep, mark.data(), mark.size());
    std::memset(p + keep + mark.size(), 0, len - keep - mark.size());
    return true;
}

// Keeps the record at pos (whose key k value an earlier record holds)
// under a value of that key no entry of `list` holds, rewrites it in its
// slot, adds the new entry to the list and names it in the notes. Without
// a free value the record is left as it is (still a clash). 0 or 5.
int keep_under_unique_key(DataFile& data, bool sound, const FileDef& def, std::size_t k, int klen,
                          std::uint32_t pos, std::vector<std::uint8_t>& list, RebuildNotes* notes) {
    const KeyDef& key = def.keys[k];
    const int es = klen + 4;
    const std::vector<std::uint8_t> original(data.record(pos), data.record(pos) + def.reclen);
    std::vector<std::uint8_t> rec = original;
    std::uint8_t old_value[kMaxKeyLength];
    std::uint8_t value[kMaxKeyLength + 4];
    build_key_value(key, original.data(), pos, old_value);
    const std::size_t count = list.size() / es;
    for (int attempt = 2; attempt < 100000; ++attempt) {
        if (!mark_key(key.segments.back(), original.data(), rec.data(), attempt)) break;
        if (rec[0] == kFreeMark) continue;  // would read as a free slot
        build_key_value(key, rec.data(), pos, value);
        std::size_t lo = 0, hi = count;
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (std::memcmp(&list[mid * es], value, klen) < 0) lo = mid + 1;
            else hi = mid;
        }
        if (lo < count && std::memcmp(&list[lo * es], value, klen) == 0) continue;
        int rc = kIsamOk;
        if (sound) rc = data.rewrite(pos, rec.data());
        else data.repair_record(pos, rec.data());
        if (rc != kIsamOk) return rc;
        put32(value + klen, pos);
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(lo * es), value, value + es);
        if (notes) {
            const long number = static_cast<long>((pos - data.header_size()) / def.reclen) + 1;
            notes->kept.push_back(KeptRecord{number, static_cast<int>(k) + 1, key_text(old_value, klen),
                                             key_text(value, klen)});
        }
        return kIsamOk;
    }
    return kIsamOk;
}

// The steps of a rebuild.

// Opens the data file whole when it is sound (*sound; it keeps its free
// chain and end of data), for repair from its slots otherwise.
int open_for_rebuild(DataFile& data, const std::string& dat, std::uint16_t reclen, bool* sound) {
    int rc = data.open(dat, reclen, static_cast<std::size_t>(-1));  // read whole
    *sound = rc == kIsamOk;
    if (rc == kIsamInUse || rc == kIsamNotFound) return rc;
    if (*sound) return data.mark_changed();
    data.release();
    return data.open_for_repair(dat, reclen);
}

// Builds each key's sorted list of entries. A record whose unique key value
// an earlier record has too (typed twice by the old program, a copy merged
// by hand) keeps its place under a value made unique, and the notes name
// it. The lists are then built again; only a clash that survives every pass
// marks its record in `dropped`.
int build_unique_key_lists(DataFile& data, bool sound, const FileDef& def, const std::vector<IndexKeyInfo>& infos,
                           const std::vector<std::uint32_t>& slots, std::vector<std::uint8_t>& dropped,
                           std::vector<std::vector<std::uint8_t>>& lists, RebuildNotes* notes) {
    constexpr int kPasses = 4;
    for (int pass = 0; pass < kPasses; ++pass) {
        std::vector<std::pair<std::size_t, std::size_t>> clashes;  // (record, key)
        for (std::size_t k = 0; k < def.keys.size(); ++k) {
            build_key_list(def.keys[k], infos[k].klen, data, slots, dropped, lists[k], clashes, k);
        }
        if (clashes.empty()) return kIsamOk;
        if (pass + 1 == kPasses) {
            for (const auto& c : clashes) dropped[c.first] = 1;
            return kIsamOk;
        }
        for (const auto& [i, k] : clashes) {
            const int rc = keep_under_unique_key(data, sound, def, k, infos[k].klen, slots[i], lists[k], notes);
            if (rc != kIsamOk) return rc;
        }
    }
    return kIsamOk;
}

// Takes the records marked in `dropped` out of the data file (*any_drop
// when there was one), counted in the notes.
int give_up_dropped(DataFile& data, bool sound, const std::vector<std::uint32_t>& slots,
                    const std::vector<std::uint8_t>& dropped, bool* any_drop, RebuildNotes* notes) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!dropped[i]) continue;
        if (sound) {
            if (const int rc = data.remove(slots[i]); rc != kIsamOk) return rc;
        } else {
            data.drop_slot(slots[i]);
        }
        *any_drop = true;
        if (notes) ++notes->records_given_up;
    }
    return kIsamOk;
}

// Slots given up by a later key leave the lists of earlier keys.
void leave_given_up_out(const DataFile& data, const std::vector<IndexKeyInfo>& infos,
                        std::vector<std::vector<std::uint8_t>>& lists) {
    for (std::size_t k = 0; k < lists.size(); ++k) {
        const int es = infos[k].klen + 4;
        std::vector<std::uint8_t>& list = lists[k];
        std::size_t m = 0;
        for (std::size_t i = 0; i * es < list.size(); ++i) {
            const std::uint32_t pos = get32(&list[i * es + infos[k].klen]);
            if (!data.is_active(pos)) continue;
            if (m != i) std::memmove(&list[m * es], &list[i * es], es);
            ++m;
        }
        list.resize(m * es);
    }
}

// Creates the index file anew and loads every key's list into it.
int load_rebuilt_index(IndexFile& index, const std::string& idx, const std::vector<IndexKeyInfo>& infos,
                       std::uint16_t reclen, const std::vector<std::vector<std::uint8_t>>& lists) {
    int rc = index.create(idx, infos, reclen);
    if (rc != kIsamOk) return rc;
    rc = index.mark_changed();
    for (std::size_t k = 0; k < lists.size() && rc == kIsamOk; ++k) {
        rc = index.bulk_load(static_cast<int>(k), lists[k].data(), lists[k].size() / (infos[k].klen + 4));
    }
    return rc;
}

}  // namespace

struct Isam::Impl {
    std::string dir;
    std::vector<OpenFile*> numbers = std::vector<OpenFile*>(40, nullptr);
    std::vector<std::unique_ptr<OpenFile>> files;
    SetSlots<SetState> sets;
    bool in_transaction = false;
    bool recovered = false;  // the log was looked at
    bool sync = true;
    std::size_t check_limit = kDefaultCheckLimit;
    std::size_t cache_pages = 0;  // 0: each file's own bound
    FileLayer* io = &system_file_layer();
    std::unique_ptr<WriteAheadLog> wal;
    std::unique_ptr<PgStore> pg;  // the store on a server (isam_connect)
    std::vector<OpenFile*> tx_files;  // changed in the open transaction
    std::uint8_t kbuf[kMaxKeyLength];
    std::uint8_t kbuf2[kMaxKeyLength];

    std::string path(const FileDef& def, const char* ext) const {
        return dir + "/" + def.name + ext;
    }
    std::unordered_map<int, SetState>& slot() { return sets.active(); }

    // The open file and key (0 = the data file itself) of a number.
    OpenFile* resolve(int no, int* k) {
        // A number outside the table and a number nobody holds get the same answer, so callers
        // need one null test. k is left unset in that case.
        if (no < 0 || no >= static_cast<int>(numbers.size()) || numbers[no] == nullptr) {
            return nullptr;
        }
        OpenFile* f = numbers[no];
        *k = no - f->base;
        // Between operations: pages beyond the caches' bound go.
        f->data.trim();
        // The trim may let pages go, so a pointer into a record or an index key must not be held
        // across another resolve.
        f->index.trim();
        return f;
    }
    // 0, or the code of a read or check of the file that failed (it
    // holds until the file is closed).
    static int health(const OpenFile& f) {
        // An index fault is reported before a data fault when both are present.
        if (const int e = f.index.fault()) return e;
        return f.data.fault();
    }
    // The open file and key of a number for an operation on `record`:
    // 0, or the code for a bad number or a missing buffer.
    int target(int no, const void* record, OpenFile*& f, int& k) {
        f = resolve(no, &k);
        if (!f) return kIsamBadNumber;
        if (!record) return kIsamBadArgument;
        return health(*f);
    }
    // k counts from 1 here; a caller must have dealt with 0, the data file itself, beforehand.
    int key_len(const OpenFile& f, int k) const { return key_value_length(f.def.keys[k - 1]); }

    int take_numbers(std::size_t count) { return first_free_numbers(numbers, count); }

    // What opening and creating a file definition share: the definition
    // checked, free numbers for the data file and its keys found (*base),
    // what a crash left in the log played back, and an OpenFile of the
    // definition on this handler's file layer and page cache (*out).
    // Returns 0 or the code to give up with.
    int begin_open(const FileDef& def, int* base, std::unique_ptr<OpenFile>* out) {
        if (!def_valid(def)) return kIsamBadArgument;
        *base = take_numbers(def.keys.size() + 1);
        if (*base < 0) return kIsamNoNumbers;
        if (const int rc = ensure_recovered()) return rc;
        auto f = std::make_unique<OpenFile>();
        f->def = def;
        f->data.set_layer(io);
        f->index.set_layer(io);
        f->data.set_cache_pages(cache_pages);
        f->index.set_cache_pages(cache_pages);
        *out = std::move(f);
        return kIsamOk;
    }

    // The last step of opening or creating, after which nothing can fail. The table takes the raw
    // pointer before the move; the object itself stays where it is on the heap, so the pointer
    // holds even when the vector grows.
    void register_file(std::unique_ptr<OpenFile> f, int base, FileDef& def) {
        f->base = base;
        f->cur_rec.assign(def.reclen, 0);
        for (std::size_t i = 0; i <= def.keys.size(); ++i) numbers[base + i] = f.get();
        files.push_back(std::move(f));
        def.file_no = base;
    }

    void forget_sets(int base, std::size_t keys) { sets.forget(base, keys); }

    int close_file(OpenFile* f) {
        // What the log holds for the file goes into it first.
        if (const int rc = checkpoint_log()) return rc;
        const int rc_index = f->index.close();  // nodes and headers first,
        const int rc_data = f->data.close();    // the data header last
        for (std::size_t i = 0; i <= f->def.keys.size(); ++i) numbers[f->base + i] = nullptr;
        forget_sets(f->base, f->def.keys.size());
        files.erase(std::find_if(files.begin(), files.end(),
                                 [f](const std::unique_ptr<OpenFile>& p) { return p.get() == f; }));
        return rc_index != kIsamOk ? rc_index : rc_data;
    }

    // Before the first change of an operation: the file joins the open
    // transaction, or (outside one) its update flags are set.
    int ensure_changed(OpenFile& f) {
        if (in_transaction) return join(f);
        if (f.changed) return kIsamOk;
        // Written through from now on: nothing may wait in the log.
        int rc = checkpoint_log();
        if (rc == kIsamOk) rc = f.data.mark_changed();
        if (rc == kIsamOk) rc = f.index.mark_changed();
        if (rc == kIsamOk) f.changed = true;
        return rc;
    }

    // Takes a file into the transaction at its first change; later changes return at once, so the
    // saved current record stays the one from before that change.
    int join(OpenFile& f) {
        if (f.in_tx) return kIsamOk;
        int rc = f.data.begin_tx();
        if (rc == kIsamOk) {
            rc = f.index.begin_tx();
            // Leaves the data file outside the transaction when the index could not follow, so the
            // two halves stay in the same state.
            if (rc != kIsamOk) f.data.tx_rollback();
        }
        if (rc != kIsamOk) return rc;
        f.in_tx = true;
        f.tx_cur_pos = f.cur_pos;
        f.tx_cur_valid = f.cur_valid;
        f.tx_cur_rec = f.cur_rec;
        tx_files.push_back(&f);
        return kIsamOk;
    }

    // A file changed outside a transaction gets every change on disk and
    // its update flags cleared, so the disk holds what a transaction
    // starts from: nodes, then (synced) the index headers, the data header.
    int make_whole(OpenFile& f) {
        if (!f.changed) return kIsamOk;
        int rc = sync ? sync_file(*io, f.data.fd()) : kIsamOk;
        if (rc == kIsamOk) rc = f.index.flush(sync);
        if (rc == kIsamOk) rc = f.data.mark_clean();
        if (rc == kIsamOk && sync) rc = sync_file(*io, f.data.fd());
        if (rc == kIsamOk) f.changed = false;
        return rc;
    }

    // Memory as at isam_begin, read back from the disk; 0, or 5 when that
    // read failed and every file was let go (memory can no longer be
    // trusted; the next opening reads the files afresh).
    int rollback_memory() {
        // Goes through all files even after one fails, so each gets its current record and in_tx
        // restored before the files are possibly let go.
        int rc = kIsamOk;
        for (OpenFile* f : tx_files) {
            if (f->data.tx_rollback() != kIsamOk) rc = kIsamIoError;
            if (f->index.tx_rollback() != kIsamOk) rc = kIsamIoError;
            f->in_tx = false;
            f->cur_pos = f->tx_cur_pos;
            f->cur_valid = f->tx_cur_valid;
            f->cur_rec = f->tx_cur_rec;
        }
        tx_files.clear();
        if (rc != kIsamOk) abandon_files();
        return rc;
    }

    // When memory can no longer be trusted the files are let go without
    // writing; the next opening plays the log back.
    void abandon_files() {
        for (OpenFile* f : tx_files) f->in_tx = false;
        tx_files.clear();
        for (auto& f : files) {
            for (std::size_t i = 0; i <= f->def.keys.size(); ++i) numbers[f->base + i] = nullptr;
            forget_sets(f->base, f->def.keys.size());
            f->data.release();
        }
        files.clear();
        wal.reset();  // its lock goes; records stay for the playback
        recovered = false;
    }

    // Writes every commit the log holds into the files, from the pages
    // pinned in memory, syncs them and empties the log; the pages are then
    // let go like any other. 0 or the code (the log keeps them).
    int checkpoint_log() {
        if (!wal || wal->used() == 0) return kIsamOk;
        // The pinned pages would carry the open transaction's changes too.
        if (in_transaction) return kIsamBadArgument;
        for (const auto& f : files) {
            int rc = f->data.write_pinned(sync);
            if (rc == kIsamOk) rc = f->index.write_pinned(sync);
            if (rc != kIsamOk) return rc;
        }
        for (auto& f : files) {
            f->data.checkpointed();
            f->index.checkpointed();
        }
        return wal->clear(sync);
    }

    // The log passed its bound, or a file's pinned pages near its cache's.
    bool checkpoint_due() const {
        if (wal && wal->used() >= kLogBound) return true;
        for (const auto& f : files) {
            if (f->data.pinned_pages() * 2 >= f->data.max_pages()) return true;
            if (f->index.pinned_pages() * 2 >= f->index.max_pages()) return true;
        }
        return false;
    }

    int commit() {
        in_transaction = false;
        if (tx_files.empty()) return kIsamOk;
        // A file found damaged in the transaction is never written.
        for (OpenFile* f : tx_files) {
            int e = health(*f);
            if (e == kIsamOk) e = f->data.tx_prepare();
            if (e == kIsamOk) e = f->index.tx_prepare();
            if (e != kIsamOk) {
                rollback_memory();
                return e;
            }
        }
        if (!wal) wal = std::make_unique<WriteAheadLog>(dir, io);
        WriteAheadLog& log = *wal;
        std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> runs;
        std::size_t bytes = 0;
        for (OpenFile* f : tx_files) {
            runs.push_back(f->data.tx_runs());
            runs.push_back(f->index.tx_runs());
        }
        for (const auto& list : runs) {
            for (const auto& [from, to] : list) bytes += kRegionHeadSize + (to - from);
        }
        log.start(bytes + tx_files.size() * 2 * (kFileNameLenSize + kMaxLogName + kFileSizeSize));
        std::vector<std::pair<int, int>> ids;
        for (OpenFile* f : tx_files) {
            ids.emplace_back(log.add_file(f->def.name + ".dat", static_cast<std::uint32_t>(f->data.tx_size())),
                             log.add_file(f->def.name + ".idx", f->index.tx_size()));
        }
        for (std::size_t i = 0; i < tx_files.size(); ++i) {
            OpenFile* f = tx_files[i];
            for (const auto& [from, to] : runs[2 * i]) log.add_region(ids[i].first, from, f->data.mem(from), to - from);
            for (const auto& [from, to] : runs[2 * i + 1]) {
                log.add_region(ids[i].second, from, f->index.mem(from), to - from);
            }
        }
        const int rc = log.append(sync);
        if (rc != kIsamOk) {
            rollback_memory();
            return rc;
        }
        // The save is durable. A checkpoint due now writes its pages at once
        // (no committed copies are kept for them); one that fails is tried
        // again at the next.
        const bool due = checkpoint_due();
        for (OpenFile* f : tx_files) {
            f->data.tx_commit(!due);
            f->index.tx_commit(!due);
            f->in_tx = false;
        }
        tx_files.clear();
        if (due && checkpoint_log() != kIsamOk) {
            for (auto& f : files) {
                f->data.keep_copies();
                f->index.keep_copies();
            }
        }
        return kIsamOk;
    }

    int ensure_recovered() {
        if (recovered) return kIsamOk;
        const int rc = WriteAheadLog::recover(dir, *io, nullptr);
        if (rc == kIsamOk) recovered = true;
        return rc;
    }

    // A file of the right record length for a buffer of `size` bytes.
    int fits(int no, std::size_t size) {
        if (pg) {
            const int len = pg->reclen(no);
            return len < 0 ? kIsamBadNumber : size < static_cast<std::size_t>(len) ? kIsamBadArgument : kIsamOk;
        }
        int k;
        OpenFile* f = resolve(no, &k);
        if (!f) return kIsamBadNumber;
        return size < f->def.reclen ? kIsamBadArgument : kIsamOk;
    }

    // Copies the record, so the current one outlives both page trimming and its own deletion.
    // cur_rec already has reclen bytes from register_file.
    void make_current(OpenFile& f, std::uint32_t pos) {
        f.cur_pos = pos;
        f.cur_valid = true;
        std::memcpy(f.cur_rec.data(), f.data.record(pos), f.def.reclen);
    }

    // Reads the record at pos into `record` and makes it current.
    int deliver(OpenFile& f, std::uint32_t pos, void* record) {
        // A position that cannot be a slot is damage, while a proper slot without a record is
        // merely deleted.
        if (!f.data.is_slot(pos)) return kIsamDamaged;
        const bool active = f.data.is_active(pos);
        // Asked after is_active, because that may have to read the file; its answer means nothing
        // if the read failed.
        if (const int e = health(f)) return e;
        if (!active) return kIsamDeleted;
        make_current(f, pos);
        std::memcpy(record, f.cur_rec.data(), f.def.reclen);
        return kIsamOk;
    }

    // The record of an index entry, which must agree with it: an entry
    // whose slot is free or whose record has another key value is damage
    // (14, and the index is rebuilt at the next opening).
    // 101, or the code of a failed read or check that ended the walk.
    static int ended(const OpenFile& f) {
        // Running out of entries and failing to read the next one look the same to a walk, so the
        // fault is asked for before the end is reported.
        const int e = health(f);
        return e ? e : kIsamEnd;
    }

    // The common end of the keyed reads: turns a cursor into a record and makes it current. A
    // cursor with node 0 points at no entry and gives the end code, unless a fault explains it.
    int deliver_entry(OpenFile& f, int k, const IndexCursor& c, void* record) {
        if (const int e = health(f)) return e;
        if (c.node == 0) return kIsamEnd;
        const std::uint32_t pos = f.index.pos_at(k - 1, c);
        if (!f.data.is_slot(pos)) {
            f.index.mark_damaged();
            return kIsamDamaged;
        }
        const std::uint8_t* r = f.data.record(pos);
        if (const int e = health(f)) return e;
        const int n = build_key_value(f.def.keys[k - 1], r, pos, kbuf2);
        // The first byte of a slot tells whether it is free, which is why isam_add and
        // isam_rewrite refuse a record that starts with this mark.
        if (r[0] == kFreeMark || std::memcmp(kbuf2, f.index.key_at(k - 1, c), n) != 0) {
            f.index.mark_damaged();
            return kIsamDamaged;
        }
        return deliver(f, pos, record);
    }

    // Key value of the current record (its place, after a delete).
    const std::uint8_t* current_key(OpenFile& f, int k) {
        // Built from the saved copy rather than the file, so it still works after isam_delete. The
        // result lies in kbuf and lasts until the next value is built there.
        build_key_value(f.def.keys[k - 1], f.cur_rec.data(), f.cur_pos, kbuf);
        return kbuf;
    }

    // Starts a walk over the entries whose first n key bytes equal value, and reads the first or
    // last of them. With n = 0 the prefix matches every entry, so the set is the whole key.
    int open_set(int key, const void* value, void* record, int n, bool last) {
        int k;
        OpenFile* f = resolve(key, &k);
        if (!f) return kIsamBadNumber;
        if (!value || !record || n < 0) return kIsamBadArgument;
        if (const int e = health(*f)) return e;
        if (k == 0) return kIsamEnd;
        const int klen = key_len(*f, k);
        // A prefix longer than the key value is cut to it, which also keeps the copy inside the
        // prefix array.
        if (n > klen) n = klen;
        // Replaces an earlier set on this key in the active slot. The new one is kept even if no
        // record matches; a step in it then gives the end code, not the one for no set.
        SetState& s = slot()[key];
        s.n = n;
        s.positioned = false;
        std::memcpy(s.prefix, value, n);
        IndexCursor c;
        if (last) {
            // Finds the first entry beyond the prefix and steps back one. With AA, AB and B and
            // the prefix A, upper gives B and prev gives AB. With the prefix B nothing lies
            // beyond, so the last entry is taken.
            c = f->index.upper(k - 1, s.prefix, n);
            if (c.node == 0) c = f->index.last(k - 1);
            else if (!f->index.prev(k - 1, c)) c = IndexCursor{};
        } else {
            c = f->index.lower(k - 1, s.prefix, n);
        }
        if (const int e = health(*f)) return e;
        // The entry found may be just a neighbour when no key has this prefix, so its first n
        // bytes are compared.
        if (c.node == 0 || std::memcmp(f->index.key_at(k - 1, c), s.prefix, n) != 0) {
            return kIsamEnd;
        }
        const int rc = deliver_entry(*f, k, c, record);
        if (rc == kIsamOk) {
            // The whole key value is kept, not just the prefix, so that the next step can tell
            // this entry from the others in the set.
            std::memcpy(s.cursor, f->index.key_at(k - 1, c), klen);
            s.positioned = true;
        }
        return rc;
    }

    // Goes on from the set's own cursor, not from the file's current record, so other reads of the
    // file between two steps do not disturb the walk.
    int step_set(int key, void* record, bool forward) {
        int k;
        OpenFile* f = resolve(key, &k);
        if (!f) return kIsamBadNumber;
        if (!record) return kIsamBadArgument;
        auto it = slot().find(key);
        if (k == 0 || it == slot().end()) return kIsamNoCurrent;
        SetState& s = it->second;
        // The set was opened but has delivered no record, so there is nothing to step from.
        if (!s.positioned) return kIsamEnd;
        if (const int e = health(*f)) return e;
        const int klen = key_len(*f, k);
        IndexCursor c;
        if (forward) {
            // Searches afresh by key value. If the entry of the cursor has been deleted meanwhile,
            // upper still finds the one after it, and lower followed by prev the one before it.
            c = f->index.upper(k - 1, s.cursor, klen);
        } else {
            c = f->index.lower(k - 1, s.cursor, klen);
            if (c.node == 0) c = f->index.last(k - 1);
            else if (!f->index.prev(k - 1, c)) c = IndexCursor{};
        }
        if (const int e = health(*f)) return e;
        // Leaving the prefix ends the walk but keeps the cursor. After the end at the last record,
        // a step back gives the record before that one.
        if (c.node == 0 || std::memcmp(f->index.key_at(k - 1, c), s.prefix, s.n) != 0) {
            return kIsamEnd;
        }
        const int rc = deliver_entry(*f, k, c, record);
        // Moves only after a successful read, so a failed step can be repeated from the same
        // place.
        if (rc == kIsamOk) std::memcpy(s.cursor, f->index.key_at(k - 1, c), klen);
        return rc;
    }
};

Isam::Isam(std::string directory) : impl_(std::make_unique<Impl>()) {
    // An empty name would make path() build "/name.dat", in the root directory; the dot keeps it
    // in the working directory.
    impl_->dir = directory.empty() ? std::string(".") : std::move(directory);
    // A file-size limit makes a write fail with EFBIG (28) instead of
    // killing the process in the middle of a save.
    ::signal(SIGXFSZ, SIG_IGN);
}

int Isam::isam_recover(bool* undone) {
    if (undone) *undone = false;
    if (impl_->pg) return kIsamOk;
    if (!impl_->files.empty()) return kIsamBadArgument;
    const int rc = WriteAheadLog::recover(impl_->dir, *impl_->io, undone);
    if (rc == kIsamOk) impl_->recovered = true;
    return rc;
}

const char* Isam::isam_log_name() { return kLogName; }

int Isam::isam_pending_recovery(const std::string& directory, bool* pending) {
    return WriteAheadLog::pending(directory.empty() ? std::string(".") : directory, pending);
}

void Isam::isam_set_sync(bool on) { impl_->sync = on; }

// Handed to the files as they are opened, so a change does not reach those already open; the same
// holds for the cache pages.
void Isam::isam_set_check_limit(std::size_t bytes) { impl_->check_limit = bytes; }

void Isam::isam_set_cache_pages(std::size_t pages) { impl_->cache_pages = pages; }

// Null brings back the system's own layer. The pointer is not owned and must stay good as long as
// files or a journal use it; open files keep the layer they were given.
void Isam::isam_set_file_layer(FileLayer* layer) {
    impl_->io = layer ? layer : &system_file_layer();
}

// A transaction still open is rolled back, not committed. Errors are lost here; call
// isam_close_all first to see them.
Isam::~Isam() { isam_close_all(); }

int Isam::isam_init(int buffers, int files, int node_sectors) {
    if (!impl_->files.empty()) return kIsamBadArgument;
    if (node_sectors > 16) return kIsamNodeSize;
    if (buffers < 1 || node_sectors < 1 || files < 1 || files > kMaxFileNumbers) {
        return kIsamBadArgument;
    }
    if (impl_->pg) return impl_->pg->init(files);
    impl_->numbers.assign(files, nullptr);
    return kIsamOk;
}

int Isam::isam_open_files(FileDef& def) {
    if (impl_->pg) return impl_->pg->open_files(def);
    int base = -1;
    std::unique_ptr<OpenFile> f;
    int rc = impl_->begin_open(def, &base, &f);
    if (rc != kIsamOk) return rc;
    rc = f->data.open(impl_->path(def, ".dat"), def.reclen, impl_->check_limit);
    if (rc != kIsamOk) return rc;
    const DataFile& data = f->data;
    const FileDef& fd = f->def;
    std::uint8_t tmp[kMaxKeyLength];
    auto agree = [&](int k, const std::uint8_t* key, std::uint32_t pos) {
        if (!data.is_active(pos)) return false;
        const int n = build_key_value(fd.keys[k], data.record(pos), pos, tmp);
        return std::memcmp(tmp, key, n) == 0;
    };
    rc = f->index.open(impl_->path(def, ".idx"), key_infos(def), def.reclen, data.active_count(),
                       agree, impl_->check_limit);
    // An index whose headers fail their checks is damage like any other:
    // the sound data file rebuilds it.
    if (rc == kIsamBadType || rc == kIsamNodeSize || rc == kIsamVersion || rc == kIsamKeyLength ||
        rc == kIsamTooManyKeys) {
        rc = kIsamDamaged;
    }
    if (rc != kIsamOk) return rc;
    impl_->register_file(std::move(f), base, def);
    return kIsamOk;
}

int Isam::isam_create_files(FileDef& def) {
    if (impl_->pg) return impl_->pg->create_files(def);
    int base = -1;
    std::unique_ptr<OpenFile> f;
    int rc = impl_->begin_open(def, &base, &f);
    if (rc != kIsamOk) return rc;
    const std::string dat = impl_->path(def, ".dat");
    rc = f->data.create(dat, def.reclen);
    // 19: the file is someone's; 11: another opener took it at once.
    if (rc == kIsamExists || rc == kIsamInUse) return rc;
    if (rc == kIsamOk) rc = f->index.create(impl_->path(def, ".idx"), key_infos(def), def.reclen);
    // A new file and its name are on disk before anyone relies on them: a
    // power cut right after leaves whole empty files, nothing to rebuild.
    if (rc == kIsamOk && impl_->sync) {
        rc = sync_file(*impl_->io, f->data.fd());
        if (rc == kIsamOk) rc = sync_file(*impl_->io, f->index.fd());
        if (rc == kIsamOk) rc = sync_directory(impl_->dir.c_str());
    }
    if (rc != kIsamOk) {
        f->data.close();
        ::unlink(dat.c_str());  // nothing half-made is left behind
        return rc;
    }
    impl_->register_file(std::move(f), base, def);
    return kIsamOk;
}

int Isam::isam_close_files(FileDef& def) {
    if (impl_->pg) return impl_->pg->close_files(def);
    int k;
    OpenFile* f = impl_->resolve(def.file_no, &k);
    if (!f || k != 0 || f->def.name != def.name) return kIsamBadNumber;
    if (f->in_tx) return kIsamBadArgument;
    if (const int rc = impl_->checkpoint_log()) return rc;
    def.file_no = -1;
    return impl_->close_file(f);
}

int Isam::isam_checkpoint() {
    if (impl_->pg) return impl_->pg->in_transaction() ? kIsamBadArgument : kIsamOk;  // the server's own
    if (impl_->in_transaction) return kIsamBadArgument;
    return impl_->checkpoint_log();
}

int Isam::isam_close_all() {
    if (impl_->pg) return impl_->pg->close_all();
    if (impl_->in_transaction) isam_rollback();
    // Every commit into the files first; when that fails they are let go
    // as they are and the next opening plays the log back.
    if (const int rc = impl_->checkpoint_log()) {
        impl_->abandon_files();
        return rc;
    }
    int first_rc = kIsamOk;
    while (!impl_->files.empty()) {
        const int rc = impl_->close_file(impl_->files.back().get());
        if (first_rc == kIsamOk) first_rc = rc;
    }
    impl_->wal.reset();  // the emptied log goes with it
    return first_rc;
}

int Isam::isam_rebuild_files(FileDef& def) { return isam_rebuild_files(def, nullptr); }

int Isam::isam_rebuild_files(FileDef& def, RebuildNotes* notes) {
    if (notes) *notes = RebuildNotes{};
    if (impl_->pg) return impl_->pg->rebuild_files(def);
    if (!def_valid(def) || impl_->in_transaction) return kIsamBadArgument;
    if (const int rc = impl_->ensure_recovered()) return rc;
    if (const int rc = impl_->checkpoint_log()) return rc;
    for (const auto& f : impl_->files) {
        if (f->def.name == def.name) {
            impl_->close_file(f.get());
            break;
        }
    }
    def.file_no = -1;
    DataFile data;
    data.set_layer(impl_->io);
    bool sound = false;
    int rc = open_for_rebuild(data, impl_->path(def, ".dat"), def.reclen, &sound);
    if (rc != kIsamOk) return rc;
    if (notes) notes->record_cut_short = !sound && data.cut_short();
    const std::vector<std::uint32_t> slots = data.scan_active();
    std::vector<std::uint8_t> dropped(slots.size(), 0);
    const std::vector<IndexKeyInfo> infos = key_infos(def);
    std::vector<std::vector<std::uint8_t>> lists(def.keys.size());
    rc = build_unique_key_lists(data, sound, def, infos, slots, dropped, lists, notes);
    if (rc != kIsamOk) return rc;
    bool any_drop = false;
    rc = give_up_dropped(data, sound, slots, dropped, &any_drop, notes);
    if (rc != kIsamOk) return rc;
    if (any_drop) leave_given_up_out(data, infos, lists);
    if (!sound) {
        rc = data.finish_repair();
        if (rc != kIsamOk) return rc;
    }
    IndexFile index;
    index.set_layer(impl_->io);
    rc = load_rebuilt_index(index, impl_->path(def, ".idx"), infos, def.reclen, lists);
    if (rc != kIsamOk) return rc;  // both update flags stay set
    rc = index.close();
    const int rc_data = data.close();
    return rc != kIsamOk ? rc : rc_data;
}

int Isam::add_fitting(int file, const void* record) {
    if (impl_->pg) return impl_->pg->add(file, record);
    int k;
    OpenFile* f = impl_->resolve(file, &k);
    if (!f) return kIsamBadNumber;
    const auto* rec = static_cast<const std::uint8_t*>(record);
    if (!rec || rec[0] == kFreeMark) return kIsamBadArgument;
    if (const int e = Impl::health(*f)) return e;
    const std::size_t nk = f->def.keys.size();
    for (std::size_t i = 0; i < nk; ++i) {
        const KeyDef& kd = f->def.keys[i];
        if (kd.dup) continue;
        build_key_value(kd, rec, 0, impl_->kbuf);
        if (f->index.contains(static_cast<int>(i), impl_->kbuf)) return kIsamDuplicate;
    }
    if (const int e = Impl::health(*f)) return e;
    if (!f->index.room_for_inserts()) return Impl::health(*f) ? Impl::health(*f) : kIsamDiskFull;
    int rc = impl_->ensure_changed(*f);
    if (rc != kIsamOk) return rc;
    std::uint32_t pos = 0;
    rc = f->data.add(rec, &pos);
    if (rc != kIsamOk) return rc;
    for (std::size_t i = 0; i < nk; ++i) {
        build_key_value(f->def.keys[i], rec, pos, impl_->kbuf);
        if (f->index.insert(static_cast<int>(i), impl_->kbuf, pos) != kIsamOk) {
            return Impl::health(*f) ? Impl::health(*f) : kIsamDamaged;
        }
    }
    impl_->make_current(*f, pos);
    return kIsamOk;
}

int Isam::rewrite_fitting(int file, const void* record) {
    if (impl_->pg) return impl_->pg->rewrite(file, record);
    int k;
    OpenFile* f = impl_->resolve(file, &k);
    if (!f) return kIsamBadNumber;
    const auto* rec = static_cast<const std::uint8_t*>(record);
    if (!rec || rec[0] == kFreeMark) return kIsamBadArgument;
    if (const int e = Impl::health(*f)) return e;
    if (!f->cur_valid) return kIsamNoCurrent;
    const std::uint32_t pos = f->cur_pos;
    const std::size_t nk = f->def.keys.size();
    std::uint8_t old_keys[kMaxKeysPerFile][kMaxKeyLength];
    std::uint8_t new_keys[kMaxKeysPerFile][kMaxKeyLength];
    f->data.record(pos);
    if (const int e = Impl::health(*f)) return e;
    bool differs[kMaxKeysPerFile];
    for (std::size_t i = 0; i < nk; ++i) {
        const KeyDef& kd = f->def.keys[i];
        const int len = build_key_value(kd, f->data.record(pos), pos, old_keys[i]);
        build_key_value(kd, rec, pos, new_keys[i]);
        differs[i] = std::memcmp(old_keys[i], new_keys[i], len) != 0;
        if (differs[i] && !kd.dup && f->index.contains(static_cast<int>(i), new_keys[i])) {
            return kIsamDuplicate;
        }
    }
    if (const int e = Impl::health(*f)) return e;
    if (!f->index.room_for_inserts()) return Impl::health(*f) ? Impl::health(*f) : kIsamDiskFull;
    int rc = impl_->ensure_changed(*f);
    if (rc != kIsamOk) return rc;
    rc = f->data.rewrite(pos, rec);
    if (rc != kIsamOk) return rc;
    for (std::size_t i = 0; i < nk; ++i) {
        if (!differs[i]) continue;
        if (f->index.erase(static_cast<int>(i), old_keys[i], pos) != kIsamOk ||
            f->index.insert(static_cast<int>(i), new_keys[i], pos) != kIsamOk) {
            return Impl::health(*f) ? Impl::health(*f) : kIsamDamaged;
        }
    }
    impl_->make_current(*f, pos);
    return kIsamOk;
}

int Isam::isam_delete(int file) {
    if (impl_->pg) return impl_->pg->remove(file);
    int k;
    OpenFile* f = impl_->resolve(file, &k);
    if (!f) return kIsamBadNumber;
    if (const int e = Impl::health(*f)) return e;
    if (!f->cur_valid) return kIsamNoCurrent;
    const std::uint32_t pos = f->cur_pos;
    const std::size_t nk = f->def.keys.size();
    std::uint8_t old_keys[kMaxKeysPerFile][kMaxKeyLength];
    for (std::size_t i = 0; i < nk; ++i) {
        build_key_value(f->def.keys[i], f->data.record(pos), pos, old_keys[i]);
    }
    if (const int e = Impl::health(*f)) return e;
    int rc = impl_->ensure_changed(*f);
    if (rc != kIsamOk) return rc;
    rc = f->data.remove(pos);
    if (rc != kIsamOk) return rc;
    f->cur_valid = false;  // cur_rec keeps the record: next/prev go on from it
    for (std::size_t i = 0; i < nk; ++i) {
        if (f->index.erase(static_cast<int>(i), old_keys[i], pos) != kIsamOk) {
            return Impl::health(*f) ? Impl::health(*f) : kIsamDamaged;
        }
    }
    return kIsamOk;
}

int Isam::reread_fitting(int file, void* record) {
    if (impl_->pg) return impl_->pg->reread(file, record);
    int k;
    OpenFile* f = impl_->resolve(file, &k);
    if (!f) return kIsamBadNumber;
    if (!record) return kIsamBadArgument;
    if (const int e = Impl::health(*f)) return e;
    if (!f->cur_valid) return kIsamNoCurrent;
    return impl_->deliver(*f, f->cur_pos, record);
}

int Isam::first_fitting(int key, void* record) {
    if (impl_->pg) return impl_->pg->first(key, record);
    int k;
    OpenFile* f;
    if (const int rc = impl_->target(key, record, f, k)) return rc;
    if (k == 0) {
        const std::uint32_t pos = f->data.next_active(f->data.header_size());
        return pos ? impl_->deliver(*f, pos, record) : impl_->ended(*f);
    }
    const IndexCursor c = f->index.first(k - 1);
    return impl_->deliver_entry(*f, k, c, record);
}

int Isam::last_fitting(int key, void* record) {
    if (impl_->pg) return impl_->pg->last(key, record);
    int k;
    OpenFile* f;
    if (const int rc = impl_->target(key, record, f, k)) return rc;
    if (k == 0) {
        const std::uint32_t end = f->data.end_in_use();
        const std::uint32_t pos = end >= f->data.header_size() + f->def.reclen
                                      ? f->data.prev_active(end - f->def.reclen)
                                      : 0;
        return pos ? impl_->deliver(*f, pos, record) : impl_->ended(*f);
    }
    const IndexCursor c = f->index.last(k - 1);
    return impl_->deliver_entry(*f, k, c, record);
}

int Isam::next_fitting(int key, void* record) {
    if (impl_->pg) return impl_->pg->next(key, record);
    int k;
    OpenFile* f;
    if (const int rc = impl_->target(key, record, f, k)) return rc;
    if (f->cur_pos == 0) return kIsamNoCurrent;
    if (k == 0) {
        const std::uint32_t pos = f->data.next_active(f->cur_pos + f->def.reclen);
        return pos ? impl_->deliver(*f, pos, record) : impl_->ended(*f);
    }
    const IndexCursor c = f->index.upper(k - 1, impl_->current_key(*f, k), impl_->key_len(*f, k));
    return impl_->deliver_entry(*f, k, c, record);
}

int Isam::prev_fitting(int key, void* record) {
    if (impl_->pg) return impl_->pg->prev(key, record);
    int k;
    OpenFile* f;
    if (const int rc = impl_->target(key, record, f, k)) return rc;
    if (f->cur_pos == 0) return kIsamNoCurrent;
    if (k == 0) {
        if (f->cur_pos < f->data.header_size() + f->def.reclen) return kIsamEnd;
        const std::uint32_t pos = f->data.prev_active(f->cur_pos - f->def.reclen);
        return pos ? impl_->deliver(*f, pos, record) : impl_->ended(*f);
    }
    IndexCursor c = f->index.lower(k - 1, impl_->current_key(*f, k), impl_->key_len(*f, k));
    if (c.node == 0) c = f->index.last(k - 1);
    else if (!f->index.prev(k - 1, c)) return impl_->ended(*f);
    return impl_->deliver_entry(*f, k, c, record);
}

int Isam::get_eq_fitting(int key, const void* value, void* record) {
    if (impl_->pg) return impl_->pg->get_eq(key, value, record);
    int k;
    OpenFile* f = impl_->resolve(key, &k);
    if (!f) return kIsamBadNumber;
    if (!value || !record) return kIsamBadArgument;
    if (const int e = Impl::health(*f)) return e;
    if (k == 0) return kIsamEnd;
    const KeyDef& kd = f->def.keys[k - 1];
    const int klen = impl_->key_len(*f, k);
    const auto* v = static_cast<const std::uint8_t*>(value);
    const IndexCursor c = f->index.lower(k - 1, v, klen);
    if (c.node == 0) return impl_->ended(*f);
    const int significant = kd.dup ? klen - 4 : klen;
    if (std::memcmp(f->index.key_at(k - 1, c), v, significant) != 0) return kIsamEnd;
    return impl_->deliver_entry(*f, k, c, record);
}

int Isam::get_ge_fitting(int key, const void* value, void* record) {
    if (impl_->pg) return impl_->pg->get_ge(key, value, record);
    int k;
    OpenFile* f = impl_->resolve(key, &k);
    if (!f) return kIsamBadNumber;
    if (!value || !record) return kIsamBadArgument;
    if (const int e = Impl::health(*f)) return e;
    if (k == 0) return kIsamEnd;
    const IndexCursor c =
        f->index.lower(k - 1, static_cast<const std::uint8_t*>(value), impl_->key_len(*f, k));
    return impl_->deliver_entry(*f, k, c, record);
}

int Isam::get_ge_prefix_fitting(int key, const void* value, void* record, int n) {
    if (impl_->pg) return impl_->pg->open_set(key, value, record, n, false);
    return impl_->open_set(key, value, record, n, false);
}

int Isam::get_le_prefix_fitting(int key, const void* value, void* record, int n) {
    if (impl_->pg) return impl_->pg->open_set(key, value, record, n, true);
    return impl_->open_set(key, value, record, n, true);
}

int Isam::next_in_set_fitting(int key, void* record) {
    if (impl_->pg) return impl_->pg->step_set(key, record, true);
    return impl_->step_set(key, record, true);
}

int Isam::prev_in_set_fitting(int key, void* record) {
    if (impl_->pg) return impl_->pg->step_set(key, record, false);
    return impl_->step_set(key, record, false);
}

int Isam::isam_alloc_sets(int n) {
    if (impl_->pg) return impl_->pg->alloc_sets(n);
    return impl_->sets.alloc(n);
}

int Isam::isam_change_set(int slot) {
    if (impl_->pg) return impl_->pg->change_set(slot);
    return impl_->sets.change(slot);
}

int Isam::isam_free_sets() {
    if (impl_->pg) return impl_->pg->free_sets();
    return impl_->sets.free();
}

int Isam::isam_make_key(int key, const void* record, void* key_buf, int, int) {
    if (impl_->pg) return impl_->pg->make_key(key, record, key_buf);
    int k;
    OpenFile* f = impl_->resolve(key, &k);
    if (!f || k == 0 || !record || !key_buf) return 0;
    return build_key_value(f->def.keys[k - 1], static_cast<const std::uint8_t*>(record), 0,
                           static_cast<std::uint8_t*>(key_buf));
}

int Isam::isam_find_eq(int key, const void* from, RecordSpan record) {
    std::uint8_t value[kMaxKeyLength + 4] = {};
    if (isam_make_key(key, from, value) <= 0) return kIsamBadArgument;
    return isam_get_eq(key, value, record);
}

int Isam::isam_find_ge(int key, const void* from, RecordSpan record) {
    std::uint8_t value[kMaxKeyLength + 4] = {};
    if (isam_make_key(key, from, value) <= 0) return kIsamBadArgument;
    return isam_get_ge(key, value, record);
}

int Isam::isam_find_ge_prefix(int key, const void* from, RecordSpan record, int n) {
    std::uint8_t value[kMaxKeyLength + 4] = {};
    if (isam_make_key(key, from, value) <= 0) return kIsamBadArgument;
    return isam_get_ge_prefix(key, value, record, n);
}

int Isam::isam_find_le_prefix(int key, const void* from, RecordSpan record, int n) {
    std::uint8_t value[kMaxKeyLength + 4] = {};
    if (isam_make_key(key, from, value) <= 0) return kIsamBadArgument;
    return isam_get_le_prefix(key, value, record, n);
}

long Isam::isam_record_count(int file) {
    if (impl_->pg) return impl_->pg->record_count(file);
    int k;
    OpenFile* f = impl_->resolve(file, &k);
    if (!f) return -1;
    return static_cast<long>(f->data.active_count());
}

int Isam::isam_begin() {
    if (impl_->pg) return impl_->pg->begin();
    if (impl_->in_transaction) return kIsamBadArgument;
    for (auto& f : impl_->files) {
        if (const int rc = impl_->make_whole(*f)) return rc;
    }
    impl_->in_transaction = true;
    return kIsamOk;
}

int Isam::isam_commit() {
    if (impl_->pg) return impl_->pg->commit();
    if (!impl_->in_transaction) return kIsamBadArgument;
    return impl_->commit();
}

int Isam::isam_rollback() {
    if (impl_->pg) return impl_->pg->rollback();
    if (!impl_->in_transaction) return kIsamBadArgument;
    impl_->in_transaction = false;
    return impl_->rollback_memory();
}

// ---- the record calls: the buffer checked against the record length ---------

int Isam::isam_add(int file, ConstRecordSpan record) {
    if (const int rc = impl_->fits(file, record.size())) return rc;
    return add_fitting(file, record.data());
}
int Isam::isam_rewrite(int file, ConstRecordSpan record) {
    if (const int rc = impl_->fits(file, record.size())) return rc;
    return rewrite_fitting(file, record.data());
}
int Isam::isam_reread(int file, RecordSpan record) {
    if (const int rc = impl_->fits(file, record.size())) return rc;
    return reread_fitting(file, record.data());
}
int Isam::isam_first(int key, RecordSpan record) {
    if (const int rc = impl_->fits(key, record.size())) return rc;
    return first_fitting(key, record.data());
}
int Isam::isam_last(int key, RecordSpan record) {
    if (const int rc = impl_->fits(key, record.size())) return rc;
    return last_fitting(key, record.data());
}
int Isam::isam_next(int key, RecordSpan record) {
    if (const int rc = impl_->fits(key, record.size())) return rc;
    return next_fitting(key, record.data());
}
int Isam::isam_prev(int key, RecordSpan record) {
    if (const int rc = impl_->fits(key, record.size())) return rc;
    return prev_fitting(key, record.data());
}
int Isam::isam_get_eq(int key, const void* value, RecordSpan record) {
    if (const int rc = impl_->fits(key, record.size())) return rc;
    return get_eq_fitting(key, value, record.data());
}
int Isam::isam_get_ge(int key, const void* value, RecordSpan record) {
    if (const int rc = impl_->fits(key, record.size())) return rc;
    return get_ge_fitting(key, value, record.data());
}
int Isam::isam_get_ge_prefix(int key, const void* value, RecordSpan record, int n) {
    if (const int rc = impl_->fits(key, record.size())) return rc;
    return get_ge_prefix_fitting(key, value, record.data(), n);
}
int Isam::isam_get_le_prefix(int key, const void* value, RecordSpan record, int n) {
    if (const int rc = impl_->fits(key, record.size())) return rc;
    return get_le_prefix_fitting(key, value, record.data(), n);
}
int Isam::isam_next_in_set(int key, RecordSpan record) {
    if (const int rc = impl_->fits(key, record.size())) return rc;
    return next_in_set_fitting(key, record.data());
}
int Isam::isam_prev_in_set(int key, RecordSpan record) {
    if (const int rc = impl_->fits(key, record.size())) return rc;
    return prev_in_set_fitting(key, record.data());
}

int Isam::isam_connect(const std::string& conninfo, std::string* message) {
    if (!impl_->files.empty() || impl_->pg) return kIsamBadArgument;
    auto pg = std::make_unique<PgStore>();
    const int rc = pg->connect(conninfo, message);
    if (rc == kIsamOk) impl_->pg = std::move(pg);
    return rc;
}

PgStore* Isam::isam_server() { return impl_->pg.get(); }

int Isam::isam_lock_record(int file) {
    if (impl_->pg) return impl_->pg->lock_record(file);
    return impl_->resolve(file, &file) ? kIsamOk : kIsamBadNumber;  // files are this seat's alone
}

int Isam::isam_unlock_record(int file) {
    if (impl_->pg) return impl_->pg->unlock_record(file);
    return impl_->resolve(file, &file) ? kIsamOk : kIsamBadNumber;
}

int Isam::isam_lock_books(bool exclusive) { return impl_->pg ? impl_->pg->lock_books(exclusive) : kIsamOk; }

bool Isam::isam_in_transaction() const {
    return impl_->pg ? impl_->pg->in_transaction() : impl_->in_transaction;
}

}  // namespace knjiga
