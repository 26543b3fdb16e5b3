#include "feeentry/auxiliary_charge.h"

#include "platform/text/currency.h"
#include "platform/text/numbers.h"

namespace wy::feeentry {

using namespace Qt::StringLiterals;

std::optional<ChargedItem> itemWithCharge(const text::Value& itemValue, const QString& amountTyped)
{
    const text::Currency old = itemValue.isNull() || itemValue.isEmpty() ? text::Currency() : itemValue.asCurrency();
    const text::Currency sum = old + text::Currency::fromDouble(text::val(amountTyped));
    if (sum == old)
        return std::nullopt;
    return ChargedItem{text::Value(sum), sum.toString()};
}

QString remarkWithCharge(const QString& remark, const QString& charge, const QString& amountTyped)
{
    QString result = remark;
    if (!result.isEmpty() && !result.endsWith(u"\r\n"_s))
        result += u"\r\n"_s;
    return result + charge + u"\r\n  = "_s + amountTyped + u"元"_s;
}

} // namespace wy::feeentry
