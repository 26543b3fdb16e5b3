#include "mainwindow/options_rules.h"

#include "platform/text/dates.h"
#include "platform/text/numbers.h"

namespace wy::mainwindow {

using wy::db::AdoType;
using wy::text::Value;

std::optional<FieldRefusal> checkOptionsField(int box, const QString& text)
{
    const double number = wy::text::val(text);
    switch (box) {
    case BoxDecimalSJ:
    case BoxDecimalZNJ:
    case BoxDecimalQty:
    case BoxDecimalJE:
        if (number > 4)
            return FieldRefusal{QStringLiteral("单价最多可保留4位小数。"), QStringLiteral("2")};
        break;
    case BoxJFBeginDay:
    case BoxJFEndDay:
        if (number < 1 || number > 28)
            return FieldRefusal{QStringLiteral("缴费起始日和截止日期必须设置在1 - 28范围内。"), QStringLiteral("1")};
        break;
    case BoxRefreshInterval:
        if (number != 0 && number < 1000)
            return FieldRefusal{QStringLiteral("刷新网格时间间隔取值在等于0或大于等于1000。"), QStringLiteral("0")};
        break;
    default:
        break;
    }
    return std::nullopt;
}

int optionsTab(const QString& slot3)
{
    const auto number = wy::text::numberFromText(slot3.trimmed());
    if (!number || *number < 1 || *number > 2)
        return 1;
    return int(*number);
}

Value optionsColumnValue(AdoType type, const QString& text)
{
    switch (type) {
    case AdoType::SmallInt:
    case AdoType::Integer:
        return Value(std::int64_t(wy::text::roundHalfEven(wy::text::val(text))));
    case AdoType::Single:
    case AdoType::Double:
        return Value(wy::text::val(text));
    case AdoType::Currency:
        return Value(wy::text::Currency::fromDouble(wy::text::val(text)));
    case AdoType::Date:
        if (const auto date = wy::text::parseDateText(text))
            return Value(*date);
        return Value::null();
    case AdoType::Boolean:
        return Value(text.toUpper() == QLatin1String("TRUE"));
    default:
        return Value(text);
    }
}

} // namespace wy::mainwindow
