#pragma once
// Pieces both backends of the store (isam.h) keep alike: the table of file
// numbers (a data file and its keys take consecutive numbers) and the set
// slots of nested prefix-set scans (isam_alloc_sets and the rest).
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "store/isam_codes.h"

namespace knjiga {

inline constexpr int kMaxSetSlots = 64;

// The first of `count` consecutive free numbers; -1 when there is none.
template <class File>
int first_free_numbers(const std::vector<File*>& numbers, std::size_t count) {
    for (std::size_t b = 0; b + count <= numbers.size(); ++b) {
        bool free = true;
        for (std::size_t i = 0; i < count && free; ++i) free = numbers[b + i] == nullptr;
        if (free) return static_cast<int>(b);
    }
    return -1;
}

// The open sets by key number: one slot, or n allocated ones of which one
// is active.
template <class State>
class SetSlots {
public:
    using Slot = std::unordered_map<int, State>;
    Slot& active() { return slots_.empty() ? base_ : slots_[static_cast<std::size_t>(active_)]; }
    int active_number() const { return slots_.empty() ? 0 : active_; }
    int alloc(int n) {
        if (n < 1 || n > kMaxSetSlots) return kIsamBadArgument;
        slots_.assign(static_cast<std::size_t>(n), Slot{});
        active_ = 0;
        return kIsamOk;
    }
    int change(int slot) {
        const int count = slots_.empty() ? 1 : static_cast<int>(slots_.size());
        if (slot < 0 || slot >= count) return kIsamBadArgument;
        active_ = slots_.empty() ? 0 : slot;
        return kIsamOk;
    }
    int free() {
        slots_.clear();
        active_ = 0;
        return kIsamOk;
    }
    // A file closed: the sets on its numbers (base .. base + keys) go.
    void forget(int base, std::size_t keys) {
        auto clear = [&](Slot& s) {
            for (std::size_t i = 0; i <= keys; ++i) s.erase(base + static_cast<int>(i));
        };
        clear(base_);
        for (Slot& s : slots_) clear(s);
    }

private:
    Slot base_;
    std::vector<Slot> slots_;
    int active_ = 0;
};

}  // namespace knjiga
