/*
 * Works out a late fee from charges and two date texts; the cases without a fee return zero early,
 * so an empty result comes only from the final multiplication.
 */
#include "payments/late_fee.h"
#include "platform/text/currency_rounding.h"

#include "platform/text/dates.h"

namespace wy::payments {

std::optional<text::Currency> lateFee(const LateFeeRule& rule, text::Currency charges, const QString& deadline,
                                      const QString& payDate)
{
    if (!rule.enabled)
        return text::Currency();
    const auto due = text::parseDateText(deadline.trimmed());
    const auto paid = text::parseDateText(payDate.trimmed());
    if (!due || !paid)
        return text::Currency();
    const qint64 days = due->date().daysTo(paid->date());
    if (days <= 0)
        return text::Currency();
    // Charges of 100.00, 10 days late at a rate of 0.003, give 3.00.
    return text::times(charges, std::int64_t(days), rule.rate, rule.decimals, text::Rounding::HalfAwayFromZero);
}

} // namespace wy::payments
