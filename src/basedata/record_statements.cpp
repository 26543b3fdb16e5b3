/*
 * Turns typed text into values bound to SQL statements, and a row's key into the condition that
 * finds it. The column type picks the conversion, the table picks the key columns, and both share
 * leadingNumber for numeric values. The values of a condition stand in the order of its question
 * marks.
 */
#include "basedata/record_statements.h"

#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "services/program_info.h"

namespace wy::basedata {

using namespace Qt::StringLiterals;

// The number at the start of text as a whole number where it is one.
text::Value leadingNumber(const QString& text)
{
    const double number = text::val(text);
    // 12 survives the round trip through qint64 and is bound as a whole number; 12.5 would come
    // back as 12, so it stays a double.
    if (number == double(qint64(number)))
        return text::Value(qint64(number));
    return text::Value(number);
}

std::optional<text::Value> boundValue(const QString& type, QString& value)
{
    if (type == u"N"_s)
        return leadingNumber(value);
    if (type == u"D"_s) {
        if (value.isEmpty())
            return text::Value::null();
        const std::optional<QDateTime> date = text::parseDateText(value);
        if (!date)
            return std::nullopt;
        // The caller's text changes too; a typed time of day is dropped in both.
        value = text::dateText(date->date());
        return text::Value(QDateTime(date->date(), QTime(0, 0)));
    }
    if (type == u"L"_s) {
        const QString word = value.toUpper();
        // Any other word, the empty text included, counts as false.
        const bool set = word == u"YES"_s || word == u"TRUE"_s || word == u"使用"_s || word == u"是"_s;
        return text::Value(set ? services::DBTrue : services::DBFalse);
    }
    return text::Value(value);
}

BoundSql keyCondition(const QString& table, const QString& key, const QString& area)
{
    if (table == u"MM区域"_s)
        return {u" Where 区号=?", {key}};
    // The one table whose condition uses area.
    if (table == u"MM楼座"_s)
        return {u" Where 楼号=? and 区号=?", {key, area}};
    if (table == u"MM收费项目"_s || table == u"MM辅助收费项目"_s)
        return {u" Where 取费代码=?", {key}};
    if (table == u"MMHOUSETYPE"_s)
        return {u" Where FHouseTypeNo=?", {key}};
    if (table == u"MM单价项目"_s)
        return {u" Where 单价代码=?", {key}};
    if (table == u"MM打印样式"_s || table == u"MM打印样式主体"_s)
        return {u" Where 行号=?", {leadingNumber(key)}};
    return {u" Where FNO=?", {key}};
}

} // namespace wy::basedata
