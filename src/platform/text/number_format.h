#pragma once
// The number half of Format, on exact decimal digits so that a Currency is
// formatted without passing through a double.
#include "platform/text/decimal_digits.h"
#include <QString>

namespace wy::text {

QString formatDigits(const DecimalDigits& value, const QString& pattern);

} // namespace wy::text
