#include "platform/text/dates.h"
#include "platform/text/format.h"
#include "platform/text/format_pattern.h"

namespace wy::text {

namespace {

QString padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QChar(u'0'));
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

} // namespace

QString formatDate(const QDateTime& value, const QString& pattern)
{
    if (pattern.isEmpty() || pattern.compare(u"General Date", Qt::CaseInsensitive) == 0)
        return dateTimeText(value);
    if (!value.isValid())
        return {};
    const QDate date = value.date();
    const QTime time = value.time();
    const std::vector<PatternChar> chars = patternChars(resolvedPattern(pattern));
    QString text;
    bool afterHour = false;  // "m" right after an hour token means minutes
    for (std::size_t i = 0; i < chars.size();) {
        const PatternChar& p = chars[i];
        char16_t letter = p.literal ? 0 : p.ch.toLower().unicode();
        int run = letter ? runLength(chars, i) : 0;
        int used = 1;
        bool hourToken = false;
        switch (letter) {
        case u'y':
            if (run >= 4) {
                text += padded(date.year(), 4);
                used = 4;
            } else if (run >= 2) {
                text += padded(date.year() % 100, 2);
                used = 2;
            } else {
                text += p.ch;
            }
            break;
        case u'm':
        case u'd':
        case u'h':
        case u'n':
        case u's': {
            used = run >= 2 ? 2 : 1;
            int part = 0;
            if (letter == u'm')
                part = afterHour ? time.minute() : date.month();
            else if (letter == u'd')
                part = date.day();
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
            continue;  // literals leave the hour context as it was
        }
        afterHour = hourToken;
        i += std::size_t(used);
    }
    return text;
}

} // namespace wy::text
