/*
 * Formats a value by choosing a formatter from its kind. Numbers go to the number patterns and
 * dates to the date patterns, while a text is first tried as a number and then as a date. Null and
 * an empty pattern are settled before the kind is looked at.
 */
#include "platform/text/format.h"

#include "platform/text/dates.h"
#include "platform/text/number_format.h"
#include "platform/text/numbers.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace wy::text {

Value format(const Value& value, const QString& pattern, int firstDayOfWeek)
{
    if (value.isNull())
        return value;
    if (pattern.isEmpty())
        return value.toText();
    switch (value.kind()) {
    case Value::Kind::Boolean:
    case Value::Kind::Double: return formatNumber(value.asDouble(), pattern);
    // Integers and Currency go over as decimal digits, not through a double, so a value of more
    // than fifteen digits keeps them all.
    case Value::Kind::Integer: return formatDigits(DecimalDigits::fromInteger(value.asInteger()), pattern);
    case Value::Kind::Currency: return formatDigits(DecimalDigits::fromTicks(value.asCurrency().ticks()), pattern);
    case Value::Kind::Date: return formatDate(value.asDate(), pattern, firstDayOfWeek);
    case Value::Kind::Text: {
        const QString text = value.toText();
        // A number beyond a Double's range is none: the text stays as it is.
        if (auto number = numberFromText(text); number && std::isfinite(*number))
            return formatNumber(*number, pattern);
        if (auto date = parseDateText(text))
            return formatDate(*date, pattern, firstDayOfWeek);
        return text;
    }
    default: // Empty and Bytes
        return value.toText();
    }
}

// A count of 2 gives "0.00"; zero or less gives "0" with no point.
QString decimalsPattern(int decimals)
{
    if (decimals <= 0)
        return u"0"_s;
    return u"0."_s + QString(decimals, u'0');
}

} // namespace wy::text
