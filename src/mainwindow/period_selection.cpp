#include "mainwindow/period_selection.h"

#include "platform/text/numbers.h"
#include <algorithm>
#include <cmath>

namespace wy::mainwindow {

PeriodSelection::PeriodSelection(PeriodBounds bounds) : bounds_(std::move(bounds)) {}

QString PeriodSelection::start(const QString& periodCode)
{
    const bool blank = periodCode.trimmed().isEmpty();
    const double code = blank ? 0 : wy::text::val(periodCode);
    const int year = blank ? bounds_.currYear : int(std::trunc(code / 100));
    const int period = blank ? bounds_.currPeriod : periodNumberOf(wy::text::Value(periodCode.trimmed()));
    if (year < bounds_.startYear || year > bounds_.currYear)
        return QStringLiteral("年度%1不在帐套的会计年度%2至%3之内。").arg(year).arg(bounds_.startYear).arg(bounds_.currYear);
    const int first = bounds_.firstPeriodOf(year);
    const int last = bounds_.lastPeriodOf(year);
    if (period < first || period > last)
        return QStringLiteral("%1年度的会计期间为%2至%3期，没有第%4期。").arg(year).arg(first).arg(last).arg(period);
    year_ = year;
    period_ = period;
    return {};
}

void PeriodSelection::setYear(int year)
{
    year = std::clamp(year, bounds_.startYear, bounds_.currYear);
    if (year == year_)
        return;
    year_ = year;
    if (period_ < firstPeriod() || period_ > lastPeriod())
        period_ = firstPeriod();
}

void PeriodSelection::setPeriod(int period)
{
    period_ = std::clamp(period, firstPeriod(), lastPeriod());
}

} // namespace wy::mainwindow
