#pragma once
// An amount of money in Chinese capital numerals, as receipts and bills print it.
#include "platform/text/currency.h"
#include <QString>

namespace wy::services {

// 1234.56 → "壹仟贰佰叁拾肆元伍角陆分整", 0 → "元整". Rounds half-even to cents.
// A negative amount is written as its magnitude after "负". Amounts whose
// magnitude reaches 1,000,000,000 after rounding give the empty text: the
// unit row ends at 亿.
QString AmountInCapitals(wy::text::Currency amount);

} // namespace wy::services
