#pragma once
// Millimetres of the print layouts and twips of the drawing surface
// (1440 twips = 1 inch = 25.4 mm).
#include "platform/text/currency.h"

namespace wy::services {

// Twips rounded half-even: 10 → 567, 25.4 → 1440. Throws std::overflow_error
// when the result does not fit a 32-bit integer.
int MMToTwips(float millimetres);

// Millimetres rounded to four decimals: 1440 → 25.4. Throws std::overflow_error
// beyond the range of Currency.
wy::text::Currency TwipsToMM(float twips);

} // namespace wy::services
