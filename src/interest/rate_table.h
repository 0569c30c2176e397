#pragma once
// The interest-rate table: up to 24 periods, each the date from which its
// rate applies, the rate in percent, and whether it is yearly or monthly.
// It lives in Config::rate_table for the whole run (app/config.h gives the
// 18-byte layout of an entry and the file that keeps it).
//
// Meaning. An entry whose kt_date is a date is a period; an entry with an
// empty date (or a text that is no date) is free and takes no part. Every
// one of the 24 entries is consulted, free ones anywhere, in any order:
// the periods are taken in date order, and each applies from its date up
// to the day before the next period's date; the last applies without end.
// Two periods of the same date: the later entry of the table applies and
// the earlier one covers no day.
//
// kt_yearly "G" (godisnja) is a yearly rate; any other letter a monthly one.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/config.h"

namespace knjiga {

using RateTableBytes = std::array<unsigned char, Config::kRateEntries * Config::kRateEntrySize>;

struct RateEntry {
    std::string kt_date;    // "ddmmyy"; empty = free entry
    std::string kt_yearly;  // "G" or "M"
    double kt_stopa = 0;    // percent
};

// Entry i (0 .. 23) as stored; a free entry for an index outside.
RateEntry rate_entry(const RateTableBytes& table, int i);
// Writes entry i: the texts cut to their fields, the gap byte zero.
void set_rate_entry(RateTableBytes& table, int i, const RateEntry& entry);

// The indexes of the periods (entries with a date), in date order (equal
// dates in table order).
std::vector<int> rate_periods(const RateTableBytes& table);

// The period in force on that date: the index (0-based) of the latest
// period whose date is on or before it, or -1 when the date precedes every
// period, the table has none, or the text is no date.
int rate_period(const RateTableBytes& table, std::string_view date);

// The conformal factor of entry `index` over `days` days:
// (1 + r / 100) ^ (days / b) - 1, with b the days of the year of the
// entry's own date for a yearly rate, else the days of the month of its
// date. 0 when the index is outside 0 .. 23 or names a free entry, and
// when 1 + r / 100 is not positive (the power has no value there).
double rate_factor(const RateTableBytes& table, int index, long days);

}  // namespace knjiga
