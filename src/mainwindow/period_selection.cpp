/*
 * Holds the year and period chosen in the period dialog and keeps them inside the account set's
 * range. A start code is validated and refused with a reason, whereas later steps are clamped
 * silently. The limits of the period depend on the year, so each change of year checks the period
 * again.
 */
#include "mainwindow/period_selection.h"

#include "mainwindow/period_span.h"

#include "platform/text/numbers.h"
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace wy::mainwindow {

PeriodSelection::PeriodSelection(wy::session::PeriodRange range, wy::session::FeePeriodLookup highestFeePeriod)
    : range_(range), highestFeePeriod_(std::move(highestFeePeriod))
{
}

QString PeriodSelection::start(const QString& periodCode)
{
    const bool blank = periodCode.trimmed().isEmpty();
    const double code = blank ? 0 : wy::text::val(periodCode);
    // Code 200705 gives year 2007 by cutting 2007.05, and period 5 from its last two digits.
    const int year = blank ? range_.currYear : int(std::trunc(code / 100));
    const int period = blank ? range_.currPeriod % 100 : periodNumberOf(wy::text::Value(code));
    if (year < range_.startYear || year > range_.currYear)
        return u"年度%1不在帐套的会计年度%2至%3之内。"_s.arg(year).arg(range_.startYear).arg(range_.currYear);
    const int first = firstPeriodOf(year);
    const int last = lastPeriodOf(year);
    if (period < first || period > last)
        return u"%1年度的会计期间为%2至%3期，没有第%4期。"_s.arg(year).arg(first).arg(last).arg(period);
    // Stored after both checks, so a refused code leaves the earlier selection as it was.
    year_ = year;
    period_ = period;
    return {};
}

void PeriodSelection::setYear(int year)
{
    year = std::clamp(year, range_.startYear, range_.currYear);
    if (year == year_)
        return;
    // Set before the period is tested, because firstPeriod and lastPeriod read the limits of
    // year_.
    year_ = year;
    if (period_ < firstPeriod() || period_ > lastPeriod())
        period_ = firstPeriod();
}

void PeriodSelection::setPeriod(int period)
{
    period_ = std::clamp(period, firstPeriod(), lastPeriod());
}

} // namespace wy::mainwindow
