#pragma once
// Default interest on a late payment, by the conformal method across every
// rate change of the table (interest/rate_table.h).
//
// The days that bear interest run from the day after the due date D up to
// and including the payment day P: the due date itself bears none, the
// payment day does. Each of those days bears the rate of the period in
// force on it, so a rate change date belongs to the new rate - also when it
// is the payment day, which then makes a last segment of one day. The
// delay is cut into segments, one per period it crosses; a segment of n
// days adds round2(rate_factor(period, n) x base), and the next segment's
// base is round2(principal + the interest so far).
//
// Days of the delay before the first period bear no interest (no rate is
// known for them): the first segment starts at the first period's date.
// No delay (P on or before D, or P empty) gives 0 days and no interest.
#include <string>
#include <string_view>
#include <vector>

#include "interest/rate_table.h"

namespace knjiga {

struct InterestSegment {
    std::string from;   // D, or the date of the period when it starts later
    std::string to;     // P, or the date of the next period when it ends earlier
    long days = 0;      // days charged, > 0
    int period = -1;    // entry index of the period's rate
    double base = 0;    // amount the segment is charged on
    double factor = 0;  // rate_factor(period, days)
    double interest = 0;  // round2(factor x base)
};

struct InterestResult {
    // Days charged (the sum of the segments' days); -1 when neither the due
    // date nor any day of the delay lies in a period, or D is no date.
    long days = -1;
    double interest = 0;  // sum of the segments' interest
    std::vector<InterestSegment> segments;
};

InterestResult interest_for_period(const RateTableBytes& table, std::string_view due, std::string_view paid,
                                   double principal);

}  // namespace knjiga
