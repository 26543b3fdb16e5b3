/*
 * Judges and converts the texts of the options boxes without touching a control: each function
 * takes a box index, a column type or a text and returns its result, and no state is kept between
 * calls. A text is meant to pass the rule of its own box first, then the range of its column, and
 * to become a column value last. Both checks and the numeric conversions read the text through the
 * same val call, so they judge the number that is later stored.
 */
#include "mainwindow/options_rules.h"

#include "platform/text/dates.h"
#include "platform/text/numbers.h"

using namespace Qt::StringLiterals;

namespace wy::mainwindow {

using wy::db::AdoType;
using wy::text::Value;

// An index without a name gives a null string, so a message built from it would start without a
// field name.
QString optionsFieldName(int box)
{
    switch (box) {
    case BoxDecimalSJ: return u"实缴金额"_s;
    case BoxDecimalZNJ: return u"滞纳金"_s;
    case BoxDecimalQty: return u"数值项"_s;
    case BoxDecimalJE: return u"金额项"_s;
    case BoxCorpName: return u"公司名称"_s;
    case BoxCurrencyFormat: return u"货币格式"_s;
    case BoxLateFeeRule: return u"滞纳金规则"_s;
    case BoxLateFeeRate: return u"滞纳金计算比例"_s;
    case BoxJFBeginDay: return u"缴费起始日"_s;
    case BoxJFEndDay: return u"缴费截止日"_s;
    case BoxSFOption: return u"收费方式"_s;
    case BoxRefreshInterval: return u"刷新网格时间(ms)"_s;
    case BoxPrintInfo: return u"打印单据注意信息"_s;
    case BoxNoRule: return u"用户编码规则"_s;
    default: return QString();
    }
}

// A refusal carries the message and the text to put back, which itself passes the same check: 2
// decimals, day 1, interval 0. Boxes without a case are accepted with any text.
std::optional<FieldRefusal> checkOptionsField(int box, const QString& text)
{
    const double number = wy::text::val(text);
    switch (box) {
    case BoxDecimalSJ:
    case BoxDecimalZNJ:
    case BoxDecimalQty:
    case BoxDecimalJE:
        if (number > 4)
            return FieldRefusal{optionsFieldName(box) + u"最多可保留4位小数。"_s, u"2"_s};
        break;
    case BoxJFBeginDay:
    case BoxJFEndDay:
        // Day 28 is the last one that every month has, so both days exist in February too.
        if (number < 1 || number > 28)
            return FieldRefusal{u"缴费起始日和截止日期必须设置在1 - 28范围内。"_s, u"1"_s};
        break;
    case BoxRefreshInterval:
        // 0 is let through as a value of its own; 1 to 999 and negative numbers are refused, and
        // 1000 is the first interval accepted.
        if (number != 0 && number < 1000)
            return FieldRefusal{u"刷新网格时间间隔取值在等于0或大于等于1000。"_s, u"0"_s};
        break;
    default: break;
    }
    return std::nullopt;
}

std::optional<QString> checkOptionsColumnRange(int box, AdoType type, const QString& text)
{
    const double number = wy::text::val(text);
    double lowest = 0;
    double highest = 0;
    switch (type) {
    case AdoType::SmallInt:
        lowest = -32768;
        highest = 32767;
        break;
    case AdoType::Integer:
        lowest = -2147483648.0;
        highest = 2147483647;
        break;
    case AdoType::Currency:
        lowest = -922337203685477.0;
        highest = 922337203685477.0;
        break;
    case AdoType::Single:
        lowest = -3.402823e38;
        highest = 3.402823e38;
        break;
    case AdoType::Double:
        lowest = -1e300;
        highest = 1e300;
        break;
    // Types without numeric limits here, such as dates, booleans and texts, pass unchecked.
    default: return std::nullopt;
    }
    // Sixteen significant digits print the integer and currency limits in full: 2147483647 rather
    // than 2.14748e+09.
    if (number > highest)
        return u"%1的值太大，最大为 %2。"_s.arg(optionsFieldName(box), QString::number(highest, 'g', 16));
    if (number < lowest)
        return u"%1的值太小，最小为 %2。"_s.arg(optionsFieldName(box), QString::number(lowest, 'g', 16));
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
    // Halves go to the even neighbour, so 2.5 stores 2 and 3.5 stores 4.
    case AdoType::Integer: return Value(std::int64_t(wy::text::roundHalfEven(wy::text::val(text))));
    case AdoType::Single:
    case AdoType::Double: return Value(wy::text::val(text));
    case AdoType::Currency: return Value(wy::text::Currency::fromDouble(wy::text::val(text)));
    case AdoType::Date:
        // A text that does not parse as a date, an empty one included, is stored as Null rather
        // than refused.
        if (const auto date = wy::text::parseDateText(text))
            return Value(*date);
        return Value::null();
    case AdoType::Boolean: return Value(text.toUpper() == QLatin1String("TRUE"));
    default: return Value(text);
    }
}

} // namespace wy::mainwindow
