#include "platform/text/dates.h"
#include "platform/text/format.h"
#include "platform/text/format_pattern.h"

using namespace Qt::StringLiterals;

namespace wy::text {

namespace {

QString padded(int value, int width)
{
    return u"%1"_s.arg(value, width, 10, QChar(u'0'));
}

// How many times the letter repeats from position i, ignoring case; literals end the run.
int runLength(const std::vector<PatternChar>& chars, std::size_t i)
{
    QChar letter = chars[i].ch.toLower();
    std::size_t j = i;
    while (j < chars.size() && !chars[j].literal && chars[j].ch.toLower() == letter)
        ++j;
    return int(j - i);
}

// Names as a Chinese (PRC) system writes them.
QString weekdayName(const QDate& date, bool abbreviated)
{
    static const char16_t* const names[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"日"};
    return (abbreviated ? u"周"_s : u"星期"_s) + QString::fromUtf16(names[date.dayOfWeek() - 1]);
}

QString monthName(const QDate& date, bool abbreviated)
{
    static const char16_t* const names[] = {u"一月", u"二月", u"三月", u"四月", u"五月",   u"六月",
                                            u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月"};
    if (abbreviated)
        return QString::number(date.month()) + u'月';
    return QString::fromUtf16(names[date.month() - 1]);
}

// The day's number in the week that starts on firstDay (VB's numbering: Sunday 1 … Saturday 7).
int weekdayNumber(const QDate& date, int firstDay)
{
    const int vbWeekday = date.dayOfWeek() % 7 + 1;
    return (vbWeekday - firstDay + 7) % 7 + 1;
}

// The week of the year: week 1 holds 1 January, each week starts on firstDay.
int weekOfYear(const QDate& date, int firstDay)
{
    const int leadingDays = weekdayNumber(QDate(date.year(), 1, 1), firstDay) - 1;
    return (date.dayOfYear() - 1 + leadingDays) / 7 + 1;
}

// A token of the date's own (year, quarter, week, day) written at a run of
// its letter; the letters it takes.
int writeDatePart(char16_t letter, int run, const QDateTime& value, int firstDay, QString& text)
{
    const QDate date = value.date();
    switch (letter) {
    case u'y':
        if (run >= 4) {
            text += padded(date.year(), 4);
            return 4;
        }
        if (run >= 2) {
            text += padded(date.year() % 100, 2);
            return 2;
        }
        text += QString::number(date.dayOfYear());
        return 1;
    case u'q': text += QString::number((date.month() - 1) / 3 + 1); return 1;
    case u'w': {
        const int used = run >= 2 ? 2 : 1;
        text += QString::number(used == 2 ? weekOfYear(date, firstDay) : weekdayNumber(date, firstDay));
        return used;
    }
    default:            // u'd'
        if (run >= 5) { // ddddd: the short date, dddddd: the long date
            const int used = run >= 6 ? 6 : 5;
            text += formatDate(value, used == 6 ? u"Long Date"_s : u"Short Date"_s);
            return used;
        }
        if (run >= 3) {
            text += weekdayName(date, run == 3);
            return run;
        }
        const int used = run >= 2 ? 2 : 1;
        text += padded(date.day(), used);
        return used;
    }
}

} // namespace

QString formatDate(const QDateTime& value, const QString& pattern, int firstDayOfWeek)
{
    // 0 asks for the system's first day, which is Monday on a Chinese system.
    const int firstDay = firstDayOfWeek >= 1 && firstDayOfWeek <= 7 ? firstDayOfWeek : 2;
    if (pattern.isEmpty() || pattern.compare(u"General Date", Qt::CaseInsensitive) == 0)
        return dateTimeText(value);
    if (!value.isValid())
        return {};
    const QDate date = value.date();
    const QTime time = value.time();
    const std::vector<PatternChar> chars = patternChars(resolvedPattern(pattern));
    QString text;
    bool afterHour = false; // "m" right after an hour token means minutes
    for (std::size_t i = 0; i < chars.size();) {
        const PatternChar& p = chars[i];
        char16_t letter = p.literal ? 0 : p.ch.toLower().unicode();
        int run = letter ? runLength(chars, i) : 0;
        int used = 1;
        bool hourToken = false;
        switch (letter) {
        case u'y':
        case u'q':
        case u'w':
        case u'd': used = writeDatePart(letter, run, value, firstDay, text); break;
        case u'm':
            if (run >= 3) {
                used = run >= 4 ? 4 : 3;
                text += monthName(date, used == 3);
                break;
            }
            [[fallthrough]];
        case u'h':
        case u'n':
        case u's': {
            used = run >= 2 ? 2 : 1;
            int part = 0;
            if (letter == u'm')
                part = afterHour ? time.minute() : date.month();
            else if (letter == u'h')
                part = time.hour();
            else if (letter == u'n')
                part = time.minute();
            else
                part = time.second();
            text += padded(part, used);
            hourToken = letter == u'h';
            break;
        }
        default:
            text += p.ch;
            i += 1;
            continue; // literals leave the hour context as it was
        }
        afterHour = hourToken;
        i += std::size_t(used);
    }
    return text;
}

} // namespace wy::text
