/*
 * Cuts a delay in payment at every rate change and charges each piece on the principal plus the
 * interest already added.
 */
#include "interest/interest_period.h"

#include <algorithm>

#include "interest/calendar.h"
#include "text/rounding.h"

namespace knjiga {

InterestResult interest_for_period(const RateTableBytes& table, std::string_view due, std::string_view paid,
                                   double principal) {
    InterestResult r;
    const long d = day_number(due);
    if (d <= 0) return r;
    const long p = day_number(paid);  // 0: not paid
    const std::vector<int> periods = rate_periods(table);
    std::vector<long> starts;
    for (int i : periods) starts.push_back(day_number(rate_entry(table, i).kt_date));
    // An empty payment date gives p = 0, so the due date alone then decides whether days stays at
    // -1.
    if (periods.empty() || starts.front() > std::max(d, p)) return r;

    r.days = 0;
    if (p <= d) return r;
    double base = principal;
    for (std::size_t k = 0; k < periods.size(); ++k) {
        const bool last = k + 1 == periods.size();
        // Due on day 100, paid on day 130, periods from days 90 and 120: the segments are 101 to
        // 119 (19 days) and 120 to 130 (11 days), together the 30 days of delay.
        const long lo = std::max(d + 1, starts[k]);
        const long hi = last ? p : std::min(p, starts[k + 1] - 1);
        // Skips a period that ended before the delay, starts after the payment or shares its date
        // with the next one.
        if (lo > hi) continue;
        InterestSegment s;
        s.from = starts[k] <= d ? std::string(due) : rate_entry(table, periods[k]).kt_date;
        s.to = last || starts[k + 1] > p ? std::string(paid) : rate_entry(table, periods[k + 1]).kt_date;
        s.days = hi - lo + 1;
        s.period = periods[k];
        s.base = base;
        s.factor = rate_factor(table, s.period, s.days);
        s.interest = round2(s.factor * base);
        r.interest = round2(r.interest + s.interest);
        r.days += s.days;
        base = round2(principal + r.interest);
        r.segments.push_back(std::move(s));
    }
    return r;
}

}  // namespace knjiga
