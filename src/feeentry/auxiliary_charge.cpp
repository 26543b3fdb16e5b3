/*
 * Adds a typed charge to an item's money value and notes it in the row's remark.
 */
#include "feeentry/auxiliary_charge.h"

#include "platform/text/currency.h"
#include "platform/text/numbers.h"

namespace wy::feeentry {

using namespace Qt::StringLiterals;

std::optional<ChargedItem> itemWithCharge(const text::Value& itemValue, const QString& amountTyped, QString& refusal)
{
    refusal.clear();
    // A null or empty value counts as zero.
    const text::Currency old = itemValue.isNull() || itemValue.isEmpty() ? text::Currency() : itemValue.asCurrency();
    const std::optional<text::Currency> sum = old.plus(text::Currency::fromDouble(text::val(amountTyped)));
    if (!sum) {
        refusal = u"数值溢出：%1 加上附加费 %2 超出金额的范围，未加上。"_s.arg(old.toString(), amountTyped.trimmed());
        return std::nullopt;
    }
    // Refusal stays empty here, which tells an unchanged sum from an overflow.
    if (*sum == old)
        return std::nullopt;
    return ChargedItem{text::Value(*sum), sum->toString()};
}

QString remarkWithCharge(const QString& remark, const QString& charge, const QString& amountTyped)
{
    QString result = remark;
    // A remark "A" gets a break before the charge; an empty one, or one already ending in a break,
    // does not.
    if (!result.isEmpty() && !result.endsWith(u"\r\n"_s))
        result += u"\r\n"_s;
    return result + charge + u"\r\n  = "_s + amountTyped + u"元"_s;
}

} // namespace wy::feeentry
