#pragma once
// The number behaviours that stored data and printed texts rely on.
#include <QString>

#include <cstdint>
#include <optional>

namespace wy::text {

// VB Round: half-even ("banker's") rounding to the given number of decimals
// (0..15). The value is taken by its 15-significant-digit decimal form, so an
// amount typed as 2.675 rounds as the decimal 2.675: 2.675 → 2.68,
// 0.125 → 0.12, 2.5 → 2, 3.5 → 4, -2.5 → -2.
double roundHalfEven(double value, int decimals = 0);

// Whether a whole number lies between -largest and largest: its absolute
// value, which the lowest 64-bit number has none of, is never taken.
constexpr bool withinEitherWay(std::int64_t whole, std::int64_t largest)
{
    return whole >= -largest && whole <= largest;
}

// VB Val: the leading number of a text. Blanks, tabs and line feeds are skipped
// anywhere; accepts a sign, digits, one ".", an exponent with E or D, and the
// prefixes &H (hex) and &O (octal). "12abc" → 12, "abc" → 0, "1 2 3" → 123,
// " -1.5e2x" → -150, "&HFF" → 255.
double val(const QString& text);

// The number a whole text stands for (VB IsNumeric followed by CDbl): blanks
// around it, a sign, digits with one ".", an exponent with E or D, or &H / &O.
// Nullopt when anything else is in the text, or for the empty text.
std::optional<double> numberFromText(const QString& text);

// The standard text of a number (VB CStr / Str without its leading blank):
// at most 15 significant digits, no trailing zeros, no "." for whole numbers,
// exponent form "1E+16", "1.5E-07" when the exponent is ≥ 15 or ≤ -5
// (as VB: 1E+15 and 0.0001 print "1E+15" and "0.0001"; 0.00001 prints "1E-05").
QString numberText(double value);

// VB Str: numberText with a leading blank for numbers that are not negative.
QString strText(double value);

} // namespace wy::text
