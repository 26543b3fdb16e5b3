#pragma once
// Currency rounded in a chosen mode: half-even as Jet stores values and VB's
// Round works, or half away from zero as a Format mask rounds ("0.00" of
// 0.125 is 0.13; a late fee or a paid amount is rounded so).
#include "platform/text/currency.h"
#include "platform/text/decimal_digits.h"

namespace wy::text {

// Rounds to 0..4 decimals; nothing where it passes the range.
std::optional<Currency> rounded(Currency amount, int decimals, Rounding mode);

// The exact product of the amount and the factor, rounded once to 0..4
// decimals; nothing where it passes the range.
std::optional<Currency> times(Currency amount, double factor, int decimals, Rounding mode);
// The exact product of the amount, a count and the factor (a charge, its days
// and a daily rate), rounded once: the amount times the count may pass the
// range where the whole product does not.
std::optional<Currency> times(Currency amount, std::int64_t count, double factor, int decimals, Rounding mode);

} // namespace wy::text
