/*
 * Packs rate entries into a flat byte table, unpacks them, and answers date and factor questions
 * from it. rate_entry and set_rate_entry are the two places that know the byte layout, and the
 * other functions read through rate_entry. rate_periods puts the dated entries in order, and
 * rate_period relies on that order to stop early.
 */
#include "interest/rate_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "interest/calendar.h"

namespace knjiga {

namespace {

constexpr std::size_t kDateOffset = 0, kDateSize = 7;
constexpr std::size_t kYearlyOffset = 7, kYearlySize = 2;
// The fields follow one another: the date takes bytes 0 to 6, the letter 7 and 8, the gap byte 9,
// and the rate starts at 10.
constexpr std::size_t kGapOffset = 9;
constexpr std::size_t kRateOffset = 10;

bool in_range(int i) { return i >= 0 && i < static_cast<int>(Config::kRateEntries); }

const unsigned char* at(const RateTableBytes& t, int i) { return t.data() + static_cast<std::size_t>(i) * Config::kRateEntrySize; }
unsigned char* at(RateTableBytes& t, int i) { return t.data() + static_cast<std::size_t>(i) * Config::kRateEntrySize; }

std::string text_of(const unsigned char* p, std::size_t size) {
    // The scan is bounded by the field size, so a field filled without a terminator does not run
    // into the next one.
    std::size_t n = 0;
    while (n < size && p[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

void put_text(unsigned char* p, std::size_t size, const std::string& s) {
    // Zeroing first removes the rest of a longer old text, and copying at most size - 1 bytes
    // keeps a terminator.
    std::memset(p, 0, size);
    std::memcpy(p, s.data(), std::min(s.size(), size - 1));
}

}  // namespace

RateEntry rate_entry(const RateTableBytes& table, int i) {
    RateEntry e;
    if (!in_range(i)) return e;
    const unsigned char* p = at(table, i);
    e.kt_date = text_of(p + kDateOffset, kDateSize);
    e.kt_yearly = text_of(p + kYearlyOffset, kYearlySize);
    // Byte 10 of an entry is not a multiple of 8, so the double is copied out instead of being
    // read through a cast pointer.
    std::memcpy(&e.kt_stopa, p + kRateOffset, sizeof e.kt_stopa);
    return e;
}

void set_rate_entry(RateTableBytes& table, int i, const RateEntry& entry) {
    if (!in_range(i)) return;
    unsigned char* p = at(table, i);
    put_text(p + kDateOffset, kDateSize, entry.kt_date);
    put_text(p + kYearlyOffset, kYearlySize, entry.kt_yearly);
    p[kGapOffset] = 0;
    std::memcpy(p + kRateOffset, &entry.kt_stopa, sizeof entry.kt_stopa);
}

std::vector<int> rate_periods(const RateTableBytes& table) {
    std::vector<std::pair<long, int>> dated;
    for (int i = 0; i < static_cast<int>(Config::kRateEntries); ++i) {
        const long day = day_number(rate_entry(table, i).kt_date);
        if (day > 0) dated.emplace_back(day, i);
    }
    std::stable_sort(dated.begin(), dated.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> out;
    out.reserve(dated.size());
    for (const auto& d : dated) out.push_back(d.second);
    return out;
}

int rate_period(const RateTableBytes& table, std::string_view date) {
    const long day = day_number(date);
    if (day <= 0) return -1;
    int found = -1;
    for (int i : rate_periods(table)) {
        if (day_number(rate_entry(table, i).kt_date) > day) break;
        found = i;
    }
    return found;
}

double rate_factor(const RateTableBytes& table, int index, long days) {
    if (!in_range(index)) return 0;
    const RateEntry e = rate_entry(table, index);
    const int basis = e.kt_yearly == "G" ? days_in_year(e.kt_date) : days_in_month(e.kt_date);
    if (basis <= 0) return 0;
    const double growth = 1.0 + e.kt_stopa / 100.0;
    // Written as a negation so that a NaN rate is caught too.
    if (!(growth > 0)) return 0;
    // The cast keeps the fraction: 10 percent a year for 73 of 365 days gives 1.1 ^ 0.2 - 1, about
    // 0.01924.
    return std::pow(growth, static_cast<double>(days) / basis) - 1.0;
}

}  // namespace knjiga
