#pragma once
// A measure that does not depend on the installed fonts: at 10 points a Latin
// character is 100 twips wide, a Chinese one 200, and a line 250 high.
#include "platform/print/text_metrics.h"

namespace wy::print::testing {

class FixedMetrics : public TextMetrics {
public:
    // Provided, so that a const one needs no initializer, a test's member too
    // (clang refuses one defaulted).
    FixedMetrics() {}
    int width(const QString& text, const PrintFont& font) const override;
    int lineHeight(const PrintFont& font) const override;
};

} // namespace wy::print::testing
