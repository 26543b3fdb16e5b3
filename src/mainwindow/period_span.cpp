#include "mainwindow/period_span.h"

#include "platform/text/format.h"
#include "platform/text/numbers.h"
#include <algorithm>

namespace wy::mainwindow {

int periodNumberOf(const wy::text::Value& periodCode)
{
    return int(wy::text::val(periodCode.toText().right(2)));
}

QString periodPanelText(const wy::text::Value& currYear, const wy::text::Value& currPeriod)
{
    return QStringLiteral("期间:") + currYear.toText() + QStringLiteral("年")
           + wy::text::formatNumber(periodNumberOf(currPeriod), QStringLiteral("00")) + QStringLiteral("期");
}

int PeriodBounds::firstPeriodOf(int year) const
{
    return year == startYear ? startPeriod : 1;
}

int PeriodBounds::lastPeriodOf(int year) const
{
    if (year == currYear)
        return currPeriod;
    if (periodsPerYear > 0)
        return periodsPerYear;
    // An open count: as far as the year's fee rows go, a full year without any.
    const int highest = highestFeePeriod ? highestFeePeriod(year) : 0;
    return std::max(highest > 0 ? highest : 12, firstPeriodOf(year));
}

} // namespace wy::mainwindow
