#include "reports/condition_editing.h"

#include "platform/text/dates.h"
#include "platform/text/numbers.h"

#include <cmath>

namespace wy::reports {

namespace {

const QString AreaNumber = QStringLiteral("区域号");
const QString AreaName = QStringLiteral("区域名称");

struct CodeList {
    QStringList fields;
    QString sql;
    QString column;
    QString nameColumn = {};
};

// The fields whose values are picked from a list of the account set, with
// the column the list shows.
const std::vector<CodeList>& codeLists()
{
    static const std::vector<CodeList> lists{
        {{AreaNumber},
         QStringLiteral("SELECT * FROM MM区域 ORDER BY 区号"),
         QStringLiteral("区号"),
         QStringLiteral("名称")},
        {{AreaName}, QStringLiteral("SELECT * FROM MM区域 ORDER BY 区号"), QStringLiteral("名称")},
        {{QStringLiteral("楼座号")},
         QStringLiteral("SELECT * FROM 楼座 ORDER BY 区域号,楼座号"),
         QStringLiteral("楼座号"),
         QStringLiteral("楼座名称")},
        {{QStringLiteral("用户编号")},
         QStringLiteral("SELECT * FROM 用户 ORDER BY 用户编号"),
         QStringLiteral("用户编号"),
         QStringLiteral("用户名称")},
        {{QStringLiteral("用户名称")},
         QStringLiteral("SELECT * FROM 用户 ORDER BY 用户编号"),
         QStringLiteral("用户名称")},
        {{QStringLiteral("用户类型")},
         QStringLiteral("SELECT * FROM MMHouseType ORDER BY FHouseTypeNo"),
         QStringLiteral("FHouseType")},
        {{QStringLiteral("收款员"), QStringLiteral("操作员"), QStringLiteral("制单人"), QStringLiteral("收费操作人"),
          QStringLiteral("数据录入人")},
         QStringLiteral("SELECT FName FROM GY_System ORDER BY Fno"),
         QStringLiteral("FName")},
    };
    return lists;
}

// The words that stand for a choice rather than a value: no restriction.
bool isModeWord(const QString& value)
{
    static const QStringList words{AllValues,
                                   EmptyValue,
                                   SpecifyValue,
                                   QStringLiteral("今天"),
                                   QStringLiteral("昨天"),
                                   QStringLiteral("当前期间"),
                                   QStringLiteral("当前年度"),
                                   QStringLiteral("当前操作员"),
                                   QString()};
    return words.contains(value.trimmed());
}

QString textBefore(const QString& text, int width)
{
    return text.left(width);
}

QString textAfter(const QString& text, int width)
{
    return text.right(width);
}

int fixedWidth(EditKind kind)
{
    switch (kind) {
    case EditKind::Date: return 10;
    case EditKind::Time: return 5;
    case EditKind::DateTime: return 16;
    default: return 0;
    }
}

} // namespace

QString codeListItemText(const QString& value, const QString& name)
{
    return name.trimmed().isEmpty() ? value : value + u'|' + name;
}

SqlFragment buildingNameList(const std::vector<DesignCondition>& conditions)
{
    for (const DesignCondition& condition : conditions) {
        if (condition.field != AreaNumber && condition.field != AreaName)
            continue;
        const QString op = normalOperator(condition.op);
        if (isModeWord(condition.value) || op.isEmpty() || op == RangeOperator)
            break;
        SqlFragment list{QStringLiteral("SELECT 楼座名称 FROM 楼座 WHERE ") + condition.field + u' ' + op + u' '};
        QString value = condition.value.trimmed();
        if (op.contains(QStringLiteral("LIKE")))
            value.replace(u'*', u'%').replace(u'?', u'_');
        list.bind(text::Value(value));
        list += QStringLiteral(" ORDER BY 区域号,楼座号");
        return list;
    }
    return {QStringLiteral("SELECT 楼座名称 FROM 楼座 ORDER BY 区域号,楼座号")};
}

ValueEditing valueEditingFor(const QString& field, const QString& op, const FieldDictionary& dictionary,
                             const std::vector<DesignCondition>& conditions)
{
    ValueEditing editing;
    editing.range = op == RangeOperator;
    const QString name = field.trimmed();
    if (name.isEmpty())
        return editing;
    for (const CodeList& list : codeLists())
        if (list.fields.contains(field)) {
            editing.editor = ValueEditor::CodeList;
            editing.listSql = list.sql;
            editing.listColumn = list.column;
            editing.nameColumn = list.nameColumn;
            return editing;
        }
    if (field == QStringLiteral("楼座名称")) {
        editing.editor = ValueEditor::CodeList;
        editing.listSql = buildingNameList(conditions);
        editing.listColumn = QStringLiteral("楼座名称");
        return editing;
    }
    if (field == QStringLiteral("有线") || field == QStringLiteral("供暖")) {
        editing.editor = ValueEditor::YesNoList;
        editing.kind = EditKind::YesNo;
        editing.range = false;
        editing.modes = {AllValues, QStringLiteral("Yes"), QStringLiteral("No")};
        return editing;
    }
    if (field == QStringLiteral("期间") || field == QStringLiteral("缴纳期间") || field == QStringLiteral("费用期间")) {
        editing.editor = ValueEditor::Period;
        editing.kind = EditKind::Period;
        editing.modes = {AllValues, QStringLiteral("当前期间"), SpecifyValue};
        return editing;
    }
    if (const DictionaryField* found = dictionary.find(field))
        editing.typeCode = found->type;
    editing.editor = ValueEditor::Example;
    const int type = editing.typeCode;
    if (type == -3 || valueKindOf(type) == ValueKind::Number) {
        editing.kind = EditKind::Number;
        editing.modes = {AllValues, EmptyValue};
        if (field == QStringLiteral("年度"))
            editing.modes << QStringLiteral("当前年度");
        editing.modes << SpecifyValue;
    } else if (type == 7 || type == 141) {
        editing.editor = ValueEditor::DateTime;
        editing.kind = type == 7 ? EditKind::Date : EditKind::DateTime;
        editing.modes = {AllValues, EmptyValue, QStringLiteral("今天"), QStringLiteral("昨天"), SpecifyValue};
    } else if (type == 134) {
        editing.editor = ValueEditor::DateTime;
        editing.kind = EditKind::Time;
        editing.modes = {AllValues, EmptyValue, SpecifyValue};
    } else if (type == 11) {
        editing.kind = EditKind::YesNo;
        editing.range = false;
        editing.modes = {AllValues, QStringLiteral("是"), QStringLiteral("否")};
    } else {
        editing.kind = valueKindOf(type) == ValueKind::Text ? EditKind::Text : EditKind::TypeCode;
        editing.modes = {AllValues, EmptyValue, SpecifyValue};
        if (editing.kind == EditKind::TypeCode)
            editing.range = false;
    }
    return editing;
}

QString defaultValueText(EditKind kind, bool range, const QDate& today, const QString& currentPeriod)
{
    const QString day = text::dateText(today);
    const auto single = [&]() -> std::pair<QString, QString> {
        switch (kind) {
        case EditKind::Period: return {currentPeriod.trimmed(), currentPeriod.trimmed()};
        case EditKind::Number: return {QStringLiteral("0"), QStringLiteral("0")};
        case EditKind::Date: return {day, day};
        case EditKind::Time: return {QStringLiteral("00:00"), QStringLiteral("23:59")};
        case EditKind::DateTime: return {day + QStringLiteral(" 00:00"), day + QStringLiteral(" 23:59")};
        default: return {QString(), QString()};
        }
    }();
    if (kind == EditKind::Time && !range)
        return QStringLiteral("00:00");
    return range ? rangeText(single.first, single.second) : single.first;
}

RangeText editorParts(EditKind kind, bool range, const QString& value)
{
    if (const int width = fixedWidth(kind))
        return {textBefore(value, width), range ? textAfter(value, width) : QString()};
    RangeText parts = range ? splitRange(value) : RangeText{value, QString()};
    if (kind == EditKind::Number || kind == EditKind::Period)
        parts = {numberForm(parts.lower), range ? numberForm(parts.upper) : QString()};
    return parts;
}

QString composedValue(EditKind kind, bool range, const QString& first, const QString& second)
{
    const auto form = [kind, range](const QString& part) {
        switch (kind) {
        case EditKind::Number:
        case EditKind::Period: return numberForm(part);
        case EditKind::Text: return range ? part.trimmed() : part;
        case EditKind::TypeCode: return part.trimmed();
        default: return part;
        }
    };
    return range ? rangeText(form(first), form(second)) : form(first);
}

QString typedValueProblem(EditKind kind, bool range, const QString& first, const QString& second)
{
    if (kind != EditKind::Number && kind != EditKind::Period)
        return {};
    for (const QString& part : range ? QStringList{first, second} : QStringList{first}) {
        if (!std::isfinite(text::val(part)))
            return QStringLiteral("条件值“") + part.trimmed() + QStringLiteral("”超出了数值的范围。");
    }
    return {};
}

} // namespace wy::reports
