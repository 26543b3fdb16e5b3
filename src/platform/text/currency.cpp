#include "platform/text/currency.h"

#include "platform/text/currency_rounding.h"
#include "platform/text/decimal_digits.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace wy::text {

namespace {

using Int128 = __int128;

constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();

// Amounts beyond the type's range cannot arise from the program's sums;
// clamping keeps a runaway factor from wrapping round to a wrong sign.
std::int64_t clamped(Int128 value)
{
    if (value > Max)
        return Max;
    if (value < -Max)
        return -Max;
    return std::int64_t(value);
}

Int128 powerOfTen(int exponent)
{
    Int128 p = 1;
    for (int i = 0; i < exponent; ++i)
        p *= 10;
    return p;
}

// value / divisor, halves to the even neighbour.
Int128 dividedHalfEven(Int128 value, Int128 divisor)
{
    Int128 quotient = value / divisor;
    Int128 remainder = value % divisor;
    Int128 twice = remainder < 0 ? -2 * remainder : 2 * remainder;
    if (twice > divisor || (twice == divisor && quotient % 2 != 0))
        quotient += value < 0 ? -1 : 1;
    return quotient;
}

// value / divisor, halves away from zero.
Int128 dividedHalfAway(Int128 value, Int128 divisor)
{
    Int128 quotient = value / divisor;
    Int128 remainder = value % divisor;
    Int128 twice = remainder < 0 ? -2 * remainder : 2 * remainder;
    if (twice >= divisor)
        quotient += value < 0 ? -1 : 1;
    return quotient;
}

Int128 divided(Int128 value, Int128 divisor, Rounding mode)
{
    return mode == Rounding::HalfEven ? dividedHalfEven(value, divisor) : dividedHalfAway(value, divisor);
}

} // namespace

Currency Currency::fromInteger(std::int64_t units)
{
    return fromTicks(clamped(Int128(units) * Scale));
}

Currency Currency::fromDouble(double value)
{
    if (std::isnan(value))
        return {};
    if (std::isinf(value))
        return fromTicks(value > 0 ? Max : -Max);
    // Most doubles met here were made from Currency values and are an exact
    // ten-thousandth: then that is their fifteen-digit form, and the full
    // decimal rounding below would give the same ticks.
    if (const double scaled = value * Scale; std::fabs(scaled) < 1e15) {
        const auto ticks = static_cast<std::int64_t>(std::llround(scaled));
        if (static_cast<double>(ticks) / Scale == value)
            return fromTicks(ticks);
    }
    auto ticks = DecimalDigits::fromDouble(value).toTicks();
    if (!ticks && value == fromTicks(std::numeric_limits<std::int64_t>::min()).toDouble())
        return fromTicks(std::numeric_limits<std::int64_t>::min()); // the minimum, as a Double keeps it
    if (!ticks)
        return fromTicks(value > 0 ? Max : -Max);
    return fromTicks(*ticks);
}

std::optional<Currency> Currency::parse(const QString& text)
{
    auto digits = DecimalDigits::parse(text.toStdString());
    if (!digits)
        return std::nullopt;
    auto ticks = digits->toTicks();
    if (!ticks)
        return std::nullopt;
    return fromTicks(*ticks);
}

double Currency::toDouble() const
{
    return double(ticks_) / double(Scale);
}

Currency Currency::rounded(int decimals) const
{
    return text::rounded(*this, decimals, Rounding::HalfEven);
}

Currency rounded(Currency amount, int decimals, Rounding mode)
{
    if (decimals >= 4)
        return amount;
    Int128 unit = powerOfTen(4 - std::max(decimals, 0));
    return Currency::fromTicks(clamped(divided(amount.ticks(), unit, mode) * unit));
}

QString Currency::toString(int decimals) const
{
    decimals = std::max(decimals, 0);
    std::int64_t ticks = rounded(decimals).ticks_;
    std::uint64_t magnitude = ticks < 0 ? 0 - std::uint64_t(ticks) : std::uint64_t(ticks);
    QString text = ticks < 0 ? u"-"_s : QString();
    text += QString::number(magnitude / Scale);
    if (decimals > 0) {
        QString fraction = u"%1"_s.arg(magnitude % Scale, 4, 10, QChar(u'0'));
        text += u'.' + fraction.left(decimals).leftJustified(decimals, u'0');
    }
    return text;
}

QString Currency::toString() const
{
    // Never more than fifteen digits before the point: always the plain form.
    return QString::fromLatin1(DecimalDigits::fromTicks(ticks_).standardText());
}

Currency Currency::times(double factor) const
{
    return text::times(*this, factor, 4, Rounding::HalfEven);
}

Currency times(Currency amount, double factor, int decimals, Rounding mode)
{
    const std::int64_t ticks = amount.ticks();
    decimals = std::clamp(decimals, 0, 4);
    const Int128 unit = powerOfTen(4 - decimals);
    if (std::isnan(factor))
        return {};
    DecimalDigits f = DecimalDigits::fromDouble(factor);
    if (f.isZero() || ticks == 0)
        return {};
    if (std::isinf(factor))
        return Currency::fromTicks((ticks > 0) == (factor > 0) ? Max : -Max);
    // factor = mantissa × 10^exponent exactly, with at most fifteen digits.
    Int128 mantissa = 0;
    for (char digit : f.digits)
        mantissa = mantissa * 10 + (digit - '0');
    int exponent = f.point - int(f.digits.size());
    Int128 product = Int128(ticks) * (f.negative ? -mantissa : mantissa);
    for (; exponent > 0 && product <= Max && product >= -Max; --exponent)
        product *= 10;
    if (exponent > 0)
        return Currency::fromTicks(clamped(product));
    if (exponent < -36)
        return {};
    return Currency::fromTicks(clamped(divided(product, powerOfTen(-exponent) * unit, mode) * unit));
}

} // namespace wy::text
