/*
 * Brings date texts into their stored form, leaving the actual parsing to wy::text::parseDateText.
 * The two special readers deal with their own spelling first, month-first order or a closing
 * 24:00, and hand all other texts to canonicalDateText unchanged.
 */
#include "platform/db/dialect/jet_dates.h"
#include "platform/text/dates.h"
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace wy::db::dialect {

std::optional<std::string> canonicalDateText(std::string_view text)
{
    const auto moment = wy::text::parseDateText(QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed());
    if (!moment)
        return std::nullopt;
    return wy::text::dateTimeText(*moment).toStdString();
}

std::optional<std::string> dateLiteralText(std::string_view text)
{
    static const QRegularExpression monthFirst(uR"(^\s*([0-9]{1,2})/([0-9]{1,2})/([0-9]{4}|[0-9]{2})(\s.*)?$)"_s,
                                               QRegularExpression::DotMatchesEverythingOption);
    const QString literal = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const QRegularExpressionMatch m = monthFirst.match(literal);
    if (!m.hasMatch())
        return canonicalDateText(text);
    int year = m.captured(3).toInt();
    // The test is on the length of the text, not the value: "3/5/29" gives 2029 and "3/5/30" gives
    // 1930, while a four-digit "0029" stays year 29 and is padded back to four digits below.
    if (m.capturedLength(3) == 2)
        year += year < 30 ? 2000 : 1900;
    const QString yearFirst =
        u"%1-%2-%3"_s.arg(year, 4, 10, QLatin1Char('0')).arg(m.captured(1), m.captured(2)) + m.captured(4);
    return canonicalDateText(yearFirst.toStdString());
}

std::optional<std::string> canonicalDateBound(std::string_view text)
{
    QString trimmed = QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed();
    for (const QString& endOfDay : {u" 24:00:00"_s, u" 24:00"_s}) {
        if (!trimmed.endsWith(endOfDay))
            continue;
        const auto day = wy::text::parseDateText(trimmed.left(trimmed.size() - endOfDay.size()).trimmed());
        // What precedes the 24:00 must be a plain day; a time other than midnight there rejects
        // the whole text. The result stays on the same day instead of moving to the next midnight.
        if (!day || day->time() != QTime(0, 0))
            return std::nullopt;
        return (wy::text::dateText(day->date()) + u" 23:59:59"_s).toStdString();
    }
    return canonicalDateText(text);
}

} // namespace wy::db::dialect
