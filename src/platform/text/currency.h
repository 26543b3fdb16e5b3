#pragma once
// Exact money: ten-thousandths in a 64-bit integer, like the Jet Currency type.
// Every sum or rounding of money in C++ goes through this type, exact or
// refused: nothing it works out wraps round or is clamped to an end.
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace wy::text {

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromTicks(std::int64_t ticks)
    {
        Currency c;
        c.ticks_ = ticks;
        return c;
    }
    static Currency fromInteger(std::int64_t units);
    // Rounds half-even to four decimals, as Jet stores a Double into Currency.
    static Currency fromDouble(double value);
    // Parses "123", "-1.5", "0.0001" (blanks around allowed); nullopt when not a number
    // or out of range.
    static std::optional<Currency> parse(const QString& text);

    constexpr std::int64_t ticks() const { return ticks_; }
    double toDouble() const;

    // The amounts a Double holds to the ten-thousandth (under 100 billion
    // either way): fromDouble(toDouble()) gives them back. A set in a file
    // keeps money as a Double, so this is its range of money.
    static constexpr std::int64_t DoubleExactTicks = 999'999'999'999'999;
    constexpr bool heldExactlyByDouble() const { return ticks_ >= -DoubleExactTicks && ticks_ <= DoubleExactTicks; }

    // Half-even rounding to 0..4 decimals (VB Round on a Currency); nothing
    // where it passes the range (the maximum rounded up).
    std::optional<Currency> rounded(int decimals) const;
    // Rounded half-even to whole units, which a 64-bit integer always holds.
    std::int64_t wholeUnits() const;

    // Fixed text with the given decimals (half-even), "." as decimal point, no grouping.
    QString toString(int decimals) const;
    // Shortest text: "12", "12.5", "0.0001", "-3.25".
    QString toString() const;

    // The arithmetic is exact, worked in 128 bits, or gives nothing where
    // the result passes the type's range (from -922,337,203,685,477.5808 to
    // 922,337,203,685,477.5807): never a wrapped amount, and the caller fails
    // as 数值溢出, naming what overflowed.
    std::optional<Currency> plus(Currency other) const;
    std::optional<Currency> minus(Currency other) const;
    std::optional<Currency> negated() const;
    // Product with a count (days, a quantity in whole units).
    std::optional<Currency> times(std::int64_t count) const;
    // Product with a price factor, rounded half-even to four decimals.
    std::optional<Currency> times(double factor) const;

    friend constexpr auto operator<=>(Currency, Currency) = default;

private:
    std::int64_t ticks_ = 0;
};

} // namespace wy::text
