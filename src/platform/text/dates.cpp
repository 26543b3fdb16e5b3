/*
 * Converts dates between Qt's types, the program's fixed text form and serial day numbers. Parsing
 * checks the shape with one expression and leaves impossible dates and times to Qt's validity
 * checks. The two serial functions mirror each other around day zero, where the sign belongs to
 * the day alone.
 */
#include "platform/text/dates.h"

#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace wy::text {

namespace {

const QDate SerialZero(1899, 12, 30);
// Beyond the days QDate counts from SerialZero (about ±7.8e11), well within a
// whole number's range.
constexpr double SerialDaysLimit = 1e12;

} // namespace

QString dateText(const QDate& date)
{
    return date.isValid() ? date.toString(u"yyyy-MM-dd") : QString();
}

QString dateTimeText(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return {};
    QTime time = dateTime.time();
    // Milliseconds are not looked at: half a second past midnight still prints as a bare date.
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
        return dateText(dateTime.date());
    return dateText(dateTime.date()) + u' ' + time.toString(u"HH:mm:ss");
}

std::optional<QDateTime> parseDateText(const QString& text)
{
    // Year, month and day separated by one of "-", "/", "." (the same twice), or
    // eight digits; then, after blanks, an optional time H:mm or H:mm:ss.
    static const QRegularExpression form(
        uR"(^\s*(?:([0-9]{4})([-/.])([0-9]{1,2})\2([0-9]{1,2})|([0-9]{4})([0-9]{2})([0-9]{2}))(?:\s+([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?)?\s*$)"_s);
    QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Groups 1, 3 and 4 hold a separated date, groups 5 to 7 the eight-digit form.
    bool separated = m.capturedLength(1) > 0;
    QDate date(m.captured(separated ? 1 : 5).toInt(), m.captured(separated ? 3 : 6).toInt(),
               m.captured(separated ? 4 : 7).toInt());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (m.capturedLength(8) > 0) {
        // Without seconds, group 10 is empty and toInt gives 0.
        time = QTime(m.captured(8).toInt(), m.captured(9).toInt(), m.captured(10).toInt());
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(date, time);
}

QDateTime dateOfSerial(double serial)
{
    const double days = std::trunc(serial);
    // Negated so that NaN, which fails every comparison, is turned away as well.
    if (!(std::fabs(days) < SerialDaysLimit))
        return {};
    const double fraction = std::fabs(serial - days);
    // Rounding may reach a full day: 0.999999 gives 86400 seconds, which addSecs carries to the
    // next midnight.
    const long long seconds = std::llround(fraction * 86400.0);
    QDateTime moment(SerialZero.addDays(static_cast<qint64>(days)), QTime(0, 0));
    return moment.addSecs(seconds);
}

double serialOfDate(const QDateTime& moment)
{
    const double days = double(SerialZero.daysTo(moment.date()));
    const double fraction = moment.time().msecsSinceStartOfDay() / 86400000.0;
    // 1899-12-29 06:00 is day -1 with fraction 0.25, hence -1.25.
    return days >= 0 ? days + fraction : days - fraction;
}

} // namespace wy::text
