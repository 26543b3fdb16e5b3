#pragma once
// A number as decimal digits, the form in which the program rounds, prints
// and stores numbers. Shared by the number texts, rounding, Format and
// Currency so that all of them see the same digits of a double.
#include <cstdint>
#include <optional>
#include <string>

namespace wy::text {

enum class Rounding { HalfEven, HalfAwayFromZero };

struct DecimalDigits {
    bool negative = false;
    // Significant digits without leading or trailing zeros; empty for zero.
    std::string digits;
    // Digits before the decimal point: the value is 0.<digits> × 10^point.
    int point = 0;

    // The double's 15-significant-digit form.
    static DecimalDigits fromDouble(double value);
    static DecimalDigits fromInteger(std::int64_t value);
    // Exact: ticks are ten-thousandths.
    static DecimalDigits fromTicks(std::int64_t ticks);
    // Plain decimal text: optional sign, digits, optional "." and digits; blanks
    // around allowed. Nullopt for anything else.
    static std::optional<DecimalDigits> parse(const std::string& text);

    bool isZero() const { return digits.empty(); }
    DecimalDigits rounded(int decimals, Rounding mode) const;
    DecimalDigits scaledByPowerOfTen(int power) const;
    // The exact product, every digit kept.
    DecimalDigits times(const DecimalDigits& other) const;

    // Digits before the point ("" when the value is below 1) and the first
    // count digits after it, padded with zeros.
    std::string integerDigits() const;
    std::string fractionDigits(int count) const;

    // The standard text of a number: plain up to fifteen digits before the point,
    // else "1.5E+16" / "1E-05" form; "0" for zero.
    std::string standardText() const;
    // Every digit, never in E form: "-0.5", "120", "0" for zero.
    std::string plainText() const;
    double toDouble() const;
    // The value in ten-thousandths after half-even rounding; nullopt when out of
    // the 64-bit range.
    std::optional<std::int64_t> toTicks() const;

private:
    void normalize();
};

// The significant digits a Double keeps as the program reads it.
inline constexpr std::size_t DoubleDigits = 15;

// A plain decimal text ("-1234567890123456.50") of more significant digits
// than a Double keeps, as its plain text with every digit; nullopt for one a
// Double holds, or no number. A Decimal column's value beyond a Double is
// read so, exactly, on every engine that holds it.
std::optional<std::string> decimalBeyondDouble(const std::string& text);

} // namespace wy::text
