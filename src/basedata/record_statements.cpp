#include "basedata/record_statements.h"

#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "services/text_helpers.h"

namespace wy::basedata {

using namespace Qt::StringLiterals;

QString leadingNumberText(const QString& text)
{
    return text::numberText(text::val(text));
}

std::optional<QString> valueLiteral(const QString& type, QString& value)
{
    if (type == u"N"_s)
        return leadingNumberText(value);
    if (type == u"D"_s) {
        if (value.isEmpty())
            return u"NULL"_s;
        const std::optional<QDateTime> date = text::parseDateText(value);
        if (!date)
            return std::nullopt;
        value = text::dateText(date->date());
        return u"DateValue('%1')"_s.arg(value);
    }
    if (type == u"L"_s) {
        const QString word = value.toUpper();
        const bool set = word == u"YES"_s || word == u"TRUE"_s || word == u"使用"_s || word == u"是"_s;
        return set ? u"True"_s : u"False"_s;
    }
    return services::quotedText(value);
}

QString keyCondition(const QString& table, const QString& key, const QString& area)
{
    if (table == u"MM区域"_s)
        return u" Where 区号="_s + services::quotedText(key);
    if (table == u"MM楼座"_s)
        return u" Where 楼号=%1 and 区号=%2"_s.arg(services::quotedText(key), services::quotedText(area));
    if (table == u"MM收费项目"_s || table == u"MM辅助收费项目"_s)
        return u" Where 取费代码="_s + services::quotedText(key);
    if (table == u"MMHOUSETYPE"_s)
        return u" Where FHouseTypeNo="_s + services::quotedText(key);
    if (table == u"MM单价项目"_s)
        return u" Where 单价代码="_s + services::quotedText(key);
    if (table == u"MM打印样式"_s || table == u"MM打印样式主体"_s)
        return u" Where 行号="_s + leadingNumberText(key);
    return u" Where FNO="_s + services::quotedText(key);
}

} // namespace wy::basedata
