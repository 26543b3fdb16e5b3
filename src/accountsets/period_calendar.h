#pragma once
// The calendar of an account set's periods. A period code is year × 100 +
// period number. Twelve periods a year are the calendar months; any other
// number of periods splits the calendar year evenly: period p of n starts at
// the point (p - 1) / n through the year, measured in months and, within a
// month, in its days.
#include <QDate>

#include <optional>

namespace wy::accountsets {

struct PeriodCode {
    int year = 0;
    int number = 0; // 1 .. periods per year

    int code() const { return year * 100 + number; }
    static PeriodCode fromCode(int code) { return {code / 100, code % 100}; }
};

// The period after current: the next number, or period 1 of the next year
// after the last period of a year.
PeriodCode nextPeriod(PeriodCode current, int periodsPerYear);

// The first and last day of a period; invalid dates for a number outside
// 1 .. periodsPerYear or a scheme outside 1 .. 99.
QDate periodFirstDay(PeriodCode period, int periodsPerYear);
QDate periodLastDay(PeriodCode period, int periodsPerYear);

// The payment deadline of a period: day paymentDay of the month in which the
// period starts; none when that month has no such day.
std::optional<QDate> paymentDeadline(PeriodCode period, int periodsPerYear, std::optional<int> paymentDay);

} // namespace wy::accountsets
