/*
 * Converts a value of one kind to the type a caller asks for. The variant's index serves as the
 * Kind that picks the alternative std::get reads, so both lists must keep the same order.
 * Conversions without a case of their own go through asDouble, which gives 0 for Empty, Null and
 * Bytes; none of them reports a failure.
 */
#include "platform/text/value.h"

#include "platform/text/dates.h"
#include "platform/text/numbers.h"

#include <cmath>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace wy::text {

namespace {

// Rounds half-even, then clamps to the 64-bit range: 2.5 gives 2, 1e30 the largest integer, NaN 0.
std::int64_t roundedToInteger(double value)
{
    if (std::isnan(value))
        return 0;
    double r = roundHalfEven(value, 0);
    // As a double this is 2^63, one past the largest integer. The cast below is undefined from
    // there on, hence >= and not >.
    constexpr double limit = 9.2233720368547758e18;
    if (r >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (r <= -limit)
        return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(r);
}

} // namespace

bool Value::isNumeric() const
{
    Kind k = kind();
    return k == Kind::Boolean || k == Kind::Integer || k == Kind::Double || k == Kind::Currency;
}

bool Value::asBool() const
{
    switch (kind()) {
    case Kind::Boolean: return std::get<bool>(data_);
    case Kind::Text: {
        const QString& text = std::get<QString>(data_);
        QString word = text.trimmed();
        if (word.compare(u"True", Qt::CaseInsensitive) == 0)
            return true;
        if (word.compare(u"False", Qt::CaseInsensitive) == 0)
            return false;
        // Other texts count by their leading number: "12abc" is true, "0" and "abc" are false.
        return asDouble() != 0;
    }
    default: return asDouble() != 0;
    }
}

std::int64_t Value::asInteger() const
{
    switch (kind()) {
    // Returned directly, since a double holds whole numbers exactly only up to 2^53.
    case Kind::Integer: return std::get<std::int64_t>(data_);
    case Kind::Currency: return std::get<Currency>(data_).wholeUnits();
    default: return roundedToInteger(asDouble());
    }
}

double Value::asDouble() const
{
    switch (kind()) {
    // True is -1, as in VB, so asInteger gives -1 for it too.
    case Kind::Boolean: return std::get<bool>(data_) ? -1 : 0;
    case Kind::Integer: return double(std::get<std::int64_t>(data_));
    case Kind::Double: return std::get<double>(data_);
    case Kind::Currency: return std::get<Currency>(data_).toDouble();
    case Kind::Date: {
        const QDateTime& date = std::get<QDateTime>(data_);
        return date.isValid() ? serialOfDate(date) : 0;
    }
    case Kind::Text: return val(std::get<QString>(data_));
    default: return 0;
    }
}

Currency Value::asCurrency() const
{
    switch (kind()) {
    case Kind::Currency: return std::get<Currency>(data_);
    case Kind::Integer: return Currency::fromInteger(std::get<std::int64_t>(data_));
    default: return Currency::fromDouble(asDouble());
    }
}

// Text that does not parse gives an invalid date, and so does a number: asDouble turns a date into
// its serial, but nothing here turns a serial back.
QDateTime Value::asDate() const
{
    switch (kind()) {
    case Kind::Date: return std::get<QDateTime>(data_);
    case Kind::Text: return parseDateText(std::get<QString>(data_)).value_or(QDateTime());
    default: return {};
    }
}

const QByteArray& Value::asBytes() const
{
    // Static, so that the reference returned for other kinds outlives the call.
    static const QByteArray none;
    if (kind() == Kind::Bytes)
        return std::get<QByteArray>(data_);
    return none;
}

// Moves the text out of an expiring value; other kinds go to the const overload, which as_const
// selects, as a plain call could.
QString Value::toText() &&
{
    if (kind() == Kind::Text)
        return std::move(std::get<QString>(data_));
    return std::as_const(*this).toText();
}

QString Value::toText() const&
{
    switch (kind()) {
    case Kind::Boolean: return std::get<bool>(data_) ? u"True"_s : u"False"_s;
    case Kind::Integer: return QString::number(std::get<std::int64_t>(data_));
    case Kind::Double: return numberText(std::get<double>(data_));
    case Kind::Currency: return std::get<Currency>(data_).toString();
    case Kind::Date: return dateTimeText(std::get<QDateTime>(data_));
    case Kind::Text: return std::get<QString>(data_);
    case Kind::Bytes: {
        // A byte array reads as UTF-16 text.
        const QByteArray& bytes = std::get<QByteArray>(data_);
        // Counts 16-bit units, so an odd last byte is dropped: 5 bytes give 2 units.
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    }
    default: return {};
    }
}

} // namespace wy::text
