/*
 * Reads the span of periods from the cached settings and works out the first and last period
 * number of a year. Period codes are year * 100 + period, so % 100 leaves the period: 202304 gives
 * 4.
 */
#include "session/period_range.h"

#include "session/ais_settings_cache.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::session {

int firstPeriodOf(const PeriodRange& range, int year)
{
    return year > range.startYear ? 1 : range.startPeriod % 100;
}

int lastPeriodOf(const PeriodRange& range, int year, const FeePeriodLookup& highestFeePeriod)
{
    // Years after the current one also end at the current period.
    if (year >= range.currYear)
        return range.currPeriod % 100;
    if (range.periodsPerYear > 0)
        return range.periodsPerYear;
    const int highest = highestFeePeriod ? highestFeePeriod(year) : 0;
    // Never below the first period: a start at 202304 with fee rows only up to 3 gives 4.
    return std::max(highest > 0 ? highest : 12, firstPeriodOf(range, year));
}

std::optional<PeriodRange> loadedPeriodRange()
{
    const text::Value values[] = {GetAisSet(u"FStartYear"_s), GetAisSet(u"FStartPeriod"_s), GetAisSet(u"FCurrYear"_s),
                                  GetAisSet(u"FCurrPeriod"_s), GetAisSet(u"FPeriodsPerYear"_s)};
    for (const text::Value& value : values) {
        if (value.isNull() || value.isEmpty())
            return std::nullopt;
    }
    return PeriodRange{int(values[0].asInteger()), int(values[1].asInteger()), int(values[2].asInteger()),
                       int(values[3].asInteger()), int(values[4].asInteger())};
}

} // namespace wy::session
