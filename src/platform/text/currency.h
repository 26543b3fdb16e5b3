#pragma once
// Exact money: ten-thousandths in a 64-bit integer, like the Jet Currency type.
// Every sum or rounding of money in C++ goes through this type.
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

    // Half-even rounding to 0..4 decimals (VB Round on a Currency).
    Currency rounded(int decimals) const;

    // Fixed text with the given decimals (half-even), "." as decimal point, no grouping.
    QString toString(int decimals) const;
    // Shortest text: "12", "12.5", "0.0001", "-3.25".
    QString toString() const;

    Currency operator-() const { return fromTicks(-ticks_); }
    Currency& operator+=(Currency o)
    {
        ticks_ += o.ticks_;
        return *this;
    }
    Currency& operator-=(Currency o)
    {
        ticks_ -= o.ticks_;
        return *this;
    }
    friend Currency operator+(Currency a, Currency b) { return fromTicks(a.ticks_ + b.ticks_); }
    friend Currency operator-(Currency a, Currency b) { return fromTicks(a.ticks_ - b.ticks_); }
    // Product with a quantity or a price factor, rounded half-even to four decimals.
    Currency times(double factor) const;
    Currency times(std::int64_t factor) const { return fromTicks(ticks_ * factor); }

    friend constexpr auto operator<=>(Currency, Currency) = default;

private:
    std::int64_t ticks_ = 0;
};

} // namespace wy::text
