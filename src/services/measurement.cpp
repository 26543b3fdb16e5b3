/*
 * Converts between millimetres and twips in double precision, rounds the result, and throws when
 * it does not fit the return type.
 */
#include "services/measurement.h"

#include "platform/text/numbers.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace wy::services {
namespace {

constexpr double TwipsPerInch = 1440.0;
constexpr double MillimetresPerInch = 25.4;
// The largest magnitude a Currency holds, in units.
constexpr double CurrencyUnitsLimit = 922'337'203'685'477.0;

} // namespace

int MMToTwips(float millimetres)
{
    const double twips = wy::text::roundHalfEven(double(millimetres) * TwipsPerInch / MillimetresPerInch);
    // Written as a negated range check so that NaN, which fails every comparison, also throws
    // before the cast.
    if (!(twips >= std::numeric_limits<int>::min() && twips <= std::numeric_limits<int>::max()))
        throw std::overflow_error("溢出");
    return int(twips);
}

wy::text::Currency TwipsToMM(float twips)
{
    const double millimetres = double(twips) * MillimetresPerInch / TwipsPerInch;
    // Checked before the conversion to Currency; NaN and infinity throw here as well.
    if (!(std::fabs(millimetres) < CurrencyUnitsLimit))
        throw std::overflow_error("溢出");
    return wy::text::Currency::fromDouble(millimetres);
}

} // namespace wy::services
