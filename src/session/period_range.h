#pragma once
// The account set's span of periods as its settings row tells it, and the
// first and last period of each of its years.
#include <functional>
#include <optional>

namespace wy::session {

struct PeriodRange {
    int startYear = 0;
    int startPeriod = 0; // period code
    int currYear = 0;
    int currPeriod = 0;     // period code
    int periodsPerYear = 0; // -1 ("任意") leaves the count open
};

// The range of FStartYear, FStartPeriod, FCurrYear, FCurrPeriod and
// FPeriodsPerYear of the loaded settings; nullopt when one of them is Null.
std::optional<PeriodRange> loadedPeriodRange();

// The highest period of a year's fee rows, 0 for none: what an open count of
// periods per year goes by.
using FeePeriodLookup = std::function<int(int year)>;

// The start period in the start year, else 1.
int firstPeriodOf(const PeriodRange& range, int year);
// The current period in the current year, else the periods per year; with an
// open count, the highest period of the year's fee rows, or 12 when it has none.
int lastPeriodOf(const PeriodRange& range, int year, const FeePeriodLookup& highestFeePeriod);

} // namespace wy::session
