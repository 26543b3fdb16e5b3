// VB's date functions over the canonical date texts. The current date comes
// from the program's clock, never from SQLite's date(), which is UTC.
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/function_catalog.h"
#include "platform/db/dialect/jet_dates.h"
#include "platform/db/dialect/tokenizer.h"
#include "platform/db/sqlite/sql_arguments.h"
#include "platform/text/clock.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include <algorithm>
#include <array>
#include <cmath>

namespace wy::db::dialect {

namespace {

using wy::text::Value;

// Day, DayOfYear and Weekday stay apart although dateAdd treats them alike: datePart gives a
// different number for each, and dateDiff counts Weekday in spans of seven days.
enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Interval intervalOf(const QString& text)
{
    // The codes are easily confused: "m" is the month but "n" the minute, "y" the day of the year
    // but "yyyy" the year, "w" the weekday but "ww" the week. Whole names are compared, so the
    // order of the rows does not matter.
    static const std::array<std::pair<const char*, Interval>, 10> names{{
        {"yyyy", Interval::Year},
        {"q", Interval::Quarter},
        {"m", Interval::Month},
        {"y", Interval::DayOfYear},
        {"d", Interval::Day},
        {"w", Interval::Weekday},
        {"ww", Interval::Week},
        {"h", Interval::Hour},
        {"n", Interval::Minute},
        {"s", Interval::Second},
    }};
    const std::string folded = foldName(text.trimmed().toStdString());
    for (const auto& [name, interval] : names)
        if (folded == name)
            return interval;
    raise(raised::InvalidCall);
}

// Years outside 100 … 9999 are no dates for VB.
QDateTime checked(const QDateTime& moment)
{
    if (!moment.isValid() || moment.date().year() < 100 || moment.date().year() > 9999)
        raise(raised::InvalidCall);
    return moment;
}

// The way out for dates that were calculated: dateAdd, dateSerial and timeSerial end here, so a
// result carried outside VB's years raises an error instead of becoming a text.
Value dateResult(const QDateTime& moment)
{
    return QString(wy::text::dateTimeText(checked(moment)));
}

// First day of the week: 1 Sunday … 7 Saturday; 0 (the system's) counts as Sunday.
int firstDayOfWeek(const Arguments& a, int i)
{
    if (i >= a.count() || a.isNull(i))
        return 1;
    const long long day = a.integer(i);
    if (day < 0 || day > 7)
        raise(raised::InvalidCall);
    return day == 0 ? 1 : int(day);
}

int weekdayOf(const QDate& date, int firstDay)
{
    // Qt counts Monday 1 to Sunday 7; the remainder turns Sunday into 0 before the 1 is added.
    const int vbDay = date.dayOfWeek() % 7 + 1; // Sunday 1 … Saturday 7
    // The 7 added keeps the remainder from going negative. With Monday (2) as first day, a
    // Wednesday (4) gives (4 - 2 + 7) % 7 + 1 = 3 and a Sunday (1) gives 7.
    return (vbDay - firstDay + 7) % 7 + 1;
}

QDate startOfWeek(const QDate& date, int firstDay)
{
    return date.addDays(1 - weekdayOf(date, firstDay));
}

// Week 1 holds January 1 (rule 1), is the first with four days of the year
// (rule 2), or the first whole week (rule 3).
int weekOfYear(const QDate& date, int firstDay, int rule)
{
    // Finds the day on which week 1 of a year starts, which may lie in the December before.
    const auto weekOneStart = [&](int year) {
        const QDate jan1(year, 1, 1);
        // The week holding January 4 has at least four days in the new year whichever day weeks
        // start on, and the week before it has at most three.
        if (rule == 2)
            return startOfWeek(jan1.addDays(3), firstDay);
        if (rule == 3) {
            // The week of January 1 is whole only if it starts on that very day; otherwise week 1
            // is the next one.
            const QDate start = startOfWeek(jan1, firstDay);
            return start == jan1 ? start : start.addDays(7);
        }
        return startOfWeek(jan1, firstDay);
    };
    QDate start = weekOneStart(date.year());
    // A date before week 1 belongs to the last week of the year before. With rule 2 and Monday
    // first, week 1 of 2023 starts on January 2, so January 1, 2023 is counted from January 3,
    // 2022: 363 / 7 + 1 = 52. The following year's week 1 is not consulted: with rule 1 and Sunday
    // first, December 31, 2024 is in week 53.
    if (date < start)
        start = weekOneStart(date.year() - 1);
    return int(start.daysTo(date) / 7 + 1);
}

// Reads the optional rule for week 1: left out, Null or 0 means rule 1, and a number outside 0 … 3
// raises an error.
int weekRule(const Arguments& a, int i)
{
    if (i >= a.count() || a.isNull(i))
        return 1;
    const long long rule = a.integer(i);
    if (rule < 0 || rule > 3)
        raise(raised::InvalidCall);
    return rule == 0 ? 1 : int(rule);
}

Value today(const Arguments&)
{
    return QString(wy::text::dateText(wy::text::Clock::today()));
}

Value dateValue(const Arguments& a)
{
    if (a.isNull(0))
        return Value::null();
    // The range is checked on the whole moment first, then the time of day is dropped.
    return QString(wy::text::dateText(checked(a.date(0)).date()));
}

// Part is fixed at compile time, so that Year to Second are six plain functions for the table; its
// numbers 0 … 5 are matched to the names only there.
template <int Part>
Value datePartOf(const Arguments& a)
{
    if (a.isNull(0))
        return Value::null();
    const QDateTime moment = a.date(0);
    switch (Part) {
    case 0: return std::int64_t(moment.date().year());
    case 1: return std::int64_t(moment.date().month());
    case 2: return std::int64_t(moment.date().day());
    case 3: return std::int64_t(moment.time().hour());
    case 4: return std::int64_t(moment.time().minute());
    default: return std::int64_t(moment.time().second());
    }
}

Value weekday(const Arguments& a)
{
    // Read before the test for Null, so a wrong first day raises an error even where the date is
    // Null. datePart and dateDiff keep the same order for their settings.
    const int firstDay = firstDayOfWeek(a, 1);
    if (a.isNull(0))
        return Value::null();
    return std::int64_t(weekdayOf(a.date(0).date(), firstDay));
}

Value datePart(const Arguments& a)
{
    const Interval interval = intervalOf(a.text(0));
    const int firstDay = firstDayOfWeek(a, 2);
    const int rule = weekRule(a, 3);
    if (a.isNull(1))
        return Value::null();
    const QDateTime moment = a.date(1);
    const QDate date = moment.date();
    switch (interval) {
    case Interval::Year: return std::int64_t(date.year());
    // Whole-number division groups the months by three: November gives (11 - 1) / 3 + 1 = 4.
    case Interval::Quarter: return std::int64_t((date.month() - 1) / 3 + 1);
    case Interval::Month: return std::int64_t(date.month());
    case Interval::DayOfYear: return std::int64_t(date.dayOfYear());
    case Interval::Day: return std::int64_t(date.day());
    case Interval::Weekday: return std::int64_t(weekdayOf(date, firstDay));
    case Interval::Week: return std::int64_t(weekOfYear(date, firstDay, rule));
    case Interval::Hour: return std::int64_t(moment.time().hour());
    case Interval::Minute: return std::int64_t(moment.time().minute());
    case Interval::Second: return std::int64_t(moment.time().second());
    }
    return Value::null();
}

Value dateAdd(const Arguments& a)
{
    const Interval interval = intervalOf(a.text(0));
    if (a.isNull(1) || a.isNull(2))
        return Value::null();
    // The fraction is cut off towards zero: 1.9 adds 1 and -1.9 takes away 1.
    const double amount = std::trunc(a.number(1));
    // Must come before the cast, since a double too large for the integer type has no defined
    // conversion. The limit also keeps the products below, such as n * 3600, well within 64 bits.
    if (std::fabs(amount) > 1e7 * 366)
        raise(raised::InvalidCall);
    const long long n = static_cast<long long>(amount);
    const QDateTime moment = a.date(2);
    switch (interval) {
    // The clamp lets the amount fit an int without wrapping round to a plausible date. Errors are
    // not lost by it: 20000 years take any date of the years 100 … 9999 outside them, so checked()
    // still raises. Where the target month is shorter, Qt uses its last day: January 31 plus one
    // month is the end of February.
    case Interval::Year: return dateResult(moment.addYears(int(std::clamp<long long>(n, -20000, 20000))));
    case Interval::Quarter: return dateResult(moment.addMonths(int(std::clamp<long long>(n * 3, -240000, 240000))));
    case Interval::Month: return dateResult(moment.addMonths(int(std::clamp<long long>(n, -240000, 240000))));
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday: return dateResult(moment.addDays(n));
    case Interval::Week: return dateResult(moment.addDays(n * 7));
    case Interval::Hour: return dateResult(moment.addSecs(n * 3600));
    case Interval::Minute: return dateResult(moment.addSecs(n * 60));
    case Interval::Second: return dateResult(moment.addSecs(n));
    }
    return Value::null();
}

// Counts the interval boundaries crossed from the first date to the second.
Value dateDiff(const Arguments& a)
{
    const Interval interval = intervalOf(a.text(0));
    const int firstDay = firstDayOfWeek(a, 3);
    // Called only for its check of the argument: the rule for week 1 has no bearing on how many
    // weeks lie between two dates.
    weekRule(a, 4);
    if (a.isNull(1) || a.isNull(2))
        return Value::null();
    const QDateTime from = a.date(1), to = a.date(2);
    // Seconds since December 30, 1899, negative before it. Days and time of day are added up
    // separately, so that a day always counts 86400 seconds, whatever the time zone's clock
    // changes; fractions of a second are dropped.
    const auto seconds = [](const QDateTime& m) {
        return qint64(QDate(1899, 12, 30).daysTo(m.date())) * 86400 + m.time().msecsSinceStartOfDay() / 1000;
    };
    // Rounds down for negative numbers too, where C++ division rounds towards zero. From 23:59:59
    // on December 29, 1899 to the next midnight, seconds go from -1 to 0 and hours from -1 to 0:
    // one boundary. Plain division would make both hours 0 and miss it.
    const auto floorDiv = [](qint64 x, qint64 d) { return x >= 0 ? x / d : -((-x + d - 1) / d); };
    switch (interval) {
    case Interval::Year: return std::int64_t(to.date().year() - from.date().year());
    // Quarters are numbered through the years, so that the difference crosses a year's end:
    // December 2023 to January 2024 is 8096 - 8095 = 1.
    case Interval::Quarter:
        return std::int64_t((to.date().year() * 4 + (to.date().month() - 1) / 3)
                            - (from.date().year() * 4 + (from.date().month() - 1) / 3));
    case Interval::Month:
        return std::int64_t((to.date().year() * 12 + to.date().month())
                            - (from.date().year() * 12 + from.date().month()));
    case Interval::DayOfYear:
    case Interval::Day: return std::int64_t(from.date().daysTo(to.date()));
    // Counts full spans of seven days, unlike "ww" below, which counts starts of weeks: from a
    // Saturday to the next day "w" gives 0 and "ww", with Sunday first, gives 1.
    case Interval::Weekday: return std::int64_t(from.date().daysTo(to.date()) / 7);
    case Interval::Week:
        return std::int64_t(startOfWeek(from.date(), firstDay).daysTo(startOfWeek(to.date(), firstDay)) / 7);
    // Each moment is cut to its hour before subtracting, so 10:59 to 11:00 is 1 although a single
    // minute has passed.
    case Interval::Hour: return std::int64_t(floorDiv(seconds(to), 3600) - floorDiv(seconds(from), 3600));
    case Interval::Minute: return std::int64_t(floorDiv(seconds(to), 60) - floorDiv(seconds(from), 60));
    case Interval::Second: return std::int64_t(seconds(to) - seconds(from));
    }
    return Value::null();
}

// Months and days beyond their range carry over, as VB's DateSerial does.
Value dateSerial(const Arguments& a)
{
    if (a.isNull(0) || a.isNull(1) || a.isNull(2))
        return Value::null();
    long long year = a.integer(0);
    const long long month = a.integer(1), day = a.integer(2);
    // Years of one or two digits are completed: 29 becomes 2029, 30 becomes 1930. A negative year
    // is left as it is and refused below.
    if (year >= 0 && year < 30)
        year += 2000;
    else if (year >= 30 && year < 100)
        year += 1900;
    // Tested before the numbers are narrowed to int and added, so that huge arguments raise an
    // error instead of wrapping.
    if (year < 100 || year > 9999 || !wy::text::withinEitherWay(month, 120000)
        || !wy::text::withinEitherWay(day, 3660000))
        raise(raised::InvalidCall);
    // Months are added to January 1, a day every month has, so none is cut short before the days
    // are added. DateSerial(2024, 14, 0) goes 13 months on to February 1, 2025, then one day back
    // to January 31.
    const QDate date = QDate(int(year), 1, 1).addMonths(int(month - 1)).addDays(day - 1);
    return dateResult(QDateTime(date, QTime(0, 0)));
}

Value timeSerial(const Arguments& a)
{
    if (a.isNull(0) || a.isNull(1) || a.isNull(2))
        return Value::null();
    // Added up as doubles, so that large arguments cannot overflow before the limit is tested.
    // Parts beyond their range carry over: 25 hours are 90000 seconds, a serial of about 1.0417,
    // one day and one hour.
    const double seconds = double(a.integer(0)) * 3600 + double(a.integer(1)) * 60 + double(a.integer(2));
    if (std::fabs(seconds) > 86400.0 * 3e6)
        raise(raised::InvalidCall);
    return dateResult(dateOfSerial(seconds / 86400.0));
}

// Where the fewest and the most arguments differ, the function itself copes with those left out:
// firstDayOfWeek and weekRule compare their position with count(). Date is the one function here
// whose result does not follow from its arguments, and the one row with a closing false.
constexpr std::array dateTable{
    AccessFunction{"DATE", 0, 0, FunctionForm::Scalar, ResultRule::Date, today, false},
    AccessFunction{"DATEVALUE", 1, 1, FunctionForm::Scalar, ResultRule::Date, dateValue},
    AccessFunction{"YEAR", 1, 1, FunctionForm::Scalar, ResultRule::Long, datePartOf<0>},
    AccessFunction{"MONTH", 1, 1, FunctionForm::Scalar, ResultRule::Long, datePartOf<1>},
    AccessFunction{"DAY", 1, 1, FunctionForm::Scalar, ResultRule::Long, datePartOf<2>},
    AccessFunction{"HOUR", 1, 1, FunctionForm::Scalar, ResultRule::Long, datePartOf<3>},
    AccessFunction{"MINUTE", 1, 1, FunctionForm::Scalar, ResultRule::Long, datePartOf<4>},
    AccessFunction{"SECOND", 1, 1, FunctionForm::Scalar, ResultRule::Long, datePartOf<5>},
    AccessFunction{"WEEKDAY", 1, 2, FunctionForm::Scalar, ResultRule::Long, weekday},
    AccessFunction{"DATEPART", 2, 4, FunctionForm::Scalar, ResultRule::Long, datePart},
    AccessFunction{"DATEADD", 3, 3, FunctionForm::Scalar, ResultRule::Date, dateAdd},
    AccessFunction{"DATEDIFF", 3, 5, FunctionForm::Scalar, ResultRule::Long, dateDiff},
    AccessFunction{"DATESERIAL", 3, 3, FunctionForm::Scalar, ResultRule::Date, dateSerial},
    AccessFunction{"TIMESERIAL", 3, 3, FunctionForm::Scalar, ResultRule::Date, timeSerial},
};

} // namespace

std::span<const AccessFunction> dateFunctions()
{
    return dateTable;
}

} // namespace wy::db::dialect
