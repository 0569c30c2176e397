#pragma once
// Rate tables of the tests, written entry by entry (an empty date is a free
// entry, in its place).
#include <vector>

#include "interest/rate_table.h"

namespace knjiga::test {

struct Rate {
    const char* date;
    double stopa;
    const char* type = "G";
};

inline RateTableBytes table_of(const std::vector<Rate>& rates) {
    RateTableBytes t{};
    for (std::size_t i = 0; i < rates.size() && i < Config::kRateEntries; ++i) {
        if (rates[i].date[0] == '\0') continue;
        set_rate_entry(t, static_cast<int>(i), {rates[i].date, rates[i].type, rates[i].stopa});
    }
    return t;
}

}  // namespace knjiga::test
