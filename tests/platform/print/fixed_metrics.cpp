/*
 * Text is measured by arithmetic on its UTF-16 units alone, those from 0x2E80 up counting double,
 * so a surrogate pair counts four.
 */
#include "platform/print/fixed_metrics.h"

#include <cmath>

namespace wy::print::testing {

int FixedMetrics::width(const QString& text, const PrintFont& font) const
{
    double units = 0;
    for (const QChar ch : text)
        units += ch.unicode() >= 0x2E80 ? 2 : 1;
    return int(std::lround(units * font.points * 10));
}

int FixedMetrics::lineHeight(const PrintFont& font) const
{
    return int(std::lround(font.points * 25));
}

} // namespace wy::print::testing
