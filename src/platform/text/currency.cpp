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
constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();

// The amount of the ticks, or nothing beyond the type's range.
std::optional<Currency> inRange(Int128 ticks)
{
    if (ticks > Max || ticks < Min)
        return std::nullopt;
    return Currency::fromTicks(std::int64_t(ticks));
}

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

// value / divisor (positive), halves to the even neighbour; the remainder is
// weighed against what the divisor leaves of it, never doubled past 128 bits.
Int128 dividedHalfEven(Int128 value, Int128 divisor)
{
    Int128 quotient = value / divisor;
    const Int128 remainder = value % divisor < 0 ? -(value % divisor) : value % divisor;
    const Int128 rest = divisor - remainder;
    if (remainder > rest || (remainder == rest && quotient % 2 != 0))
        quotient += value < 0 ? -1 : 1;
    return quotient;
}

// value / divisor (positive), halves away from zero.
Int128 dividedHalfAway(Int128 value, Int128 divisor)
{
    Int128 quotient = value / divisor;
    const Int128 remainder = value % divisor < 0 ? -(value % divisor) : value % divisor;
    if (remainder >= divisor - remainder)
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

std::optional<Currency> Currency::rounded(int decimals) const
{
    return text::rounded(*this, decimals, Rounding::HalfEven);
}

std::int64_t Currency::wholeUnits() const
{
    return std::int64_t(dividedHalfEven(ticks_, Scale));
}

std::optional<Currency> rounded(Currency amount, int decimals, Rounding mode)
{
    if (decimals >= 4)
        return amount;
    Int128 unit = powerOfTen(4 - std::max(decimals, 0));
    return inRange(divided(amount.ticks(), unit, mode) * unit);
}

QString Currency::toString(int decimals) const
{
    decimals = std::max(decimals, 0);
    // Worked in 128 bits: the maximum shown to two decimals rounds past the range.
    const Int128 unit = powerOfTen(4 - std::min(decimals, 4));
    const Int128 ticks = divided(ticks_, unit, Rounding::HalfEven) * unit;
    const auto magnitude = static_cast<unsigned __int128>(ticks < 0 ? -ticks : ticks);
    QString text = ticks < 0 ? u"-"_s : QString();
    text += QString::number(std::uint64_t(magnitude / Scale));
    if (decimals > 0) {
        QString fraction = u"%1"_s.arg(std::uint64_t(magnitude % Scale), 4, 10, QChar(u'0'));
        text += u'.' + fraction.left(decimals).leftJustified(decimals, u'0');
    }
    return text;
}

QString Currency::toString() const
{
    // Never more than fifteen digits before the point: always the plain form.
    return QString::fromLatin1(DecimalDigits::fromTicks(ticks_).standardText());
}

std::optional<Currency> Currency::plus(Currency other) const
{
    return inRange(Int128(ticks_) + other.ticks_);
}

std::optional<Currency> Currency::minus(Currency other) const
{
    return inRange(Int128(ticks_) - other.ticks_);
}

std::optional<Currency> Currency::negated() const
{
    return inRange(-Int128(ticks_));
}

std::optional<Currency> Currency::times(std::int64_t count) const
{
    return inRange(Int128(ticks_) * count);
}

std::optional<Currency> Currency::times(double factor) const
{
    return text::times(*this, factor, 4, Rounding::HalfEven);
}

std::optional<Currency> times(Currency amount, double factor, int decimals, Rounding mode)
{
    return times(amount, 1, factor, decimals, mode);
}

std::optional<Currency> times(Currency amount, std::int64_t count, double factor, int decimals, Rounding mode)
{
    decimals = std::clamp(decimals, 0, 4);
    if (std::isnan(factor))
        return Currency();
    const DecimalDigits f = DecimalDigits::fromDouble(factor);
    const Int128 counted = Int128(amount.ticks()) * count; // |counted| < 2^126
    if (f.isZero() || counted == 0)
        return Currency();
    if (std::isinf(factor))
        return std::nullopt;
    // factor = mantissa × 10^exponent exactly, with at most fifteen digits.
    Int128 mantissa = 0;
    for (char digit : f.digits)
        mantissa = mantissa * 10 + (digit - '0');
    int exponent = f.point - int(f.digits.size());
    Int128 product = 0;
    if (__builtin_mul_overflow(counted, f.negative ? -mantissa : mantissa, &product)) {
        // Past 128 bits (a count of years of days times a rate of many digits): worked digit by digit.
        const DecimalDigits whole = DecimalDigits::fromTicks(amount.ticks()).times(DecimalDigits::fromInteger(count));
        const std::optional<std::int64_t> ticks = whole.times(f).rounded(decimals, mode).toTicks();
        return ticks ? std::optional(Currency::fromTicks(*ticks)) : std::nullopt;
    }
    for (; exponent > 0; --exponent)
        if (__builtin_mul_overflow(product, Int128(10), &product))
            return std::nullopt;
    // Below half the divisor whatever the product: the amount rounds to nothing.
    const int divisorDigits = -exponent + 4 - decimals;
    if (divisorDigits > 38)
        return Currency();
    const Int128 unit = powerOfTen(4 - decimals);
    return inRange(divided(product, powerOfTen(divisorDigits), mode) * unit);
}

} // namespace wy::text
