/*
 * Works out period dates by integer arithmetic on the year's months, keeping no state. The last
 * day and the payment deadline both start from periodFirstDay, so its range check covers them too.
 */
#include "accountsets/period_calendar.h"

namespace wy::accountsets {

PeriodCode nextPeriod(PeriodCode current, int periodsPerYear)
{
    if (current.number < periodsPerYear)
        return {current.year, current.number + 1};
    return {current.year + 1, 1};
}

QDate periodFirstDay(PeriodCode period, int periodsPerYear)
{
    if (periodsPerYear < 1 || periodsPerYear > 99 || period.number < 1 || period.number > periodsPerYear)
        return {};
    // Twelfths of the year reached by the periods before this one.
    const int twelfths = (period.number - 1) * 12;
    // Whole months first; the rest becomes a share of that month's days, rounded down. Period 2 of
    // 5: 12 twelfths give month 3 and remainder 2, and 2 * 31 / 5 = 12 days on is 13 March.
    const int month = twelfths / periodsPerYear + 1;
    const int remainder = twelfths % periodsPerYear;
    const QDate monthStart(period.year, month, 1);
    return monthStart.addDays(remainder * monthStart.daysInMonth() / periodsPerYear);
}

QDate periodLastDay(PeriodCode period, int periodsPerYear)
{
    if (!periodFirstDay(period, periodsPerYear).isValid())
        return {};
    // The period after the last is out of range for periodFirstDay, so the year's end is given
    // directly.
    if (period.number == periodsPerYear)
        return QDate(period.year, 12, 31);
    return periodFirstDay({period.year, period.number + 1}, periodsPerYear).addDays(-1);
}

std::optional<QDate> paymentDeadline(PeriodCode period, int periodsPerYear, std::optional<int> paymentDay)
{
    const QDate first = periodFirstDay(period, periodsPerYear);
    if (!first.isValid() || !paymentDay || *paymentDay < 1 || *paymentDay > first.daysInMonth())
        return std::nullopt;
    return QDate(first.year(), first.month(), *paymentDay);
}

} // namespace wy::accountsets
