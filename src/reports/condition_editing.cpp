/*
 * Decides how a condition's value is edited, and converts between the value text and the one or
 * two parts that an editor shows. valueEditingFor looks at the field's name first and at its
 * dictionary type only when no name matches; the kind and range it settles on are the terms in
 * which the other functions work. A text goes to the controls through editorParts, and the typed
 * parts come back through composedValue. typedValueProblem belongs before that last step, because
 * composing does not refuse a number that is out of range.
 */
#include "reports/condition_editing.h"

#include "platform/text/dates.h"
#include "platform/text/numbers.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace wy::reports {

namespace {

const QString AreaNumber = u"区域号"_s;
const QString AreaName = u"区域名称"_s;

struct CodeList {
    QStringList fields;
    db::Sql sql;
    QString column;
    QString nameColumn = {};
};

// The fields whose values are picked from a list of the account set, with
// the column the list shows.
const std::vector<CodeList>& codeLists()
{
    // Searched from the top, and the first entry holding the field wins. An entry without a fourth
    // item leaves nameColumn empty, because the value it writes is already a name or has none
    // beside it.
    static const std::vector<CodeList> lists{
        {{AreaNumber}, u"SELECT * FROM MM区域 ORDER BY 区号", u"区号"_s, u"名称"_s},
        {{AreaName}, u"SELECT * FROM MM区域 ORDER BY 区号", u"名称"_s},
        {{u"楼座号"_s}, u"SELECT * FROM 楼座 ORDER BY 区域号,楼座号", u"楼座号"_s, u"楼座名称"_s},
        {{u"用户编号"_s}, u"SELECT * FROM 用户 ORDER BY 用户编号", u"用户编号"_s, u"用户名称"_s},
        {{u"用户名称"_s}, u"SELECT * FROM 用户 ORDER BY 用户编号", u"用户名称"_s},
        {{u"用户类型"_s}, u"SELECT * FROM MMHouseType ORDER BY FHouseTypeNo", u"FHouseType"_s},
        {{u"收款员"_s, u"操作员"_s, u"制单人"_s, u"收费操作人"_s, u"数据录入人"_s},
         u"SELECT FName FROM GY_System ORDER BY Fno",
         u"FName"_s},
    };
    return lists;
}

// The words that stand for a choice rather than a value: no restriction.
bool isModeWord(const QString& value)
{
    // The empty string is in the list so that a blank cell, once trimmed, restricts nothing
    // either.
    static const QStringList words{AllValues,     EmptyValue,    SpecifyValue,    u"今天"_s, u"昨天"_s,
                                   u"当前期间"_s, u"当前年度"_s, u"当前操作员"_s, QString()};
    return words.contains(value.trimmed());
}

QString textBefore(const QString& text, int width)
{
    return text.left(width);
}

// Counts from the end, so the separator need not be found: width 5 turns "00:00 至 23:59" into
// "23:59". A text no longer than the width comes back whole, which puts a single value into both
// bounds.
QString textAfter(const QString& text, int width)
{
    return text.right(width);
}

// Lengths in characters of the forms that defaultValueText builds: "00:00" is 5, and a day of 10,
// a blank and a time make 16. 0 means that the kind has no fixed length and its range must be
// split at the separator.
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
    // Blanks alone count as no name, so code "01" with name "  " shows as "01" and not as "01|  ".
    return name.trimmed().isEmpty() ? value : value + u'|' + name;
}

SqlFragment buildingNameList(const std::vector<DesignCondition>& conditions)
{
    for (const DesignCondition& condition : conditions) {
        if (condition.field != AreaNumber && condition.field != AreaName)
            continue;
        const QString op = normalOperator(condition.op);
        // The first area condition decides alone: when it cannot restrict the list, the search
        // ends with all buildings instead of going on to a later area condition.
        if (isModeWord(condition.value) || op.isEmpty() || op == RangeOperator)
            break;
        // The statement text takes in just one of the two constant field names and a fixed
        // operator; the operator's value goes in through bind.
        SqlFragment list{u"SELECT 楼座名称 FROM 楼座 WHERE " + definitionSql(condition.field + u' ' + op + u' ')};
        QString value = condition.value.trimmed();
        // The same wildcards as in conditionTerm: "东*" is bound as "东%". Under other operators the
        // characters stay literal.
        if (op.contains(u"LIKE"_s))
            value.replace(u'*', u'%').replace(u'?', u'_');
        list.bind(text::Value(value));
        list += u" ORDER BY 区域号,楼座号";
        return list;
    }
    return {u"SELECT 楼座名称 FROM 楼座 ORDER BY 区域号,楼座号"};
}

ValueEditing valueEditingFor(const QString& field, const QString& op, const FieldDictionary& dictionary,
                             const std::vector<DesignCondition>& conditions)
{
    ValueEditing editing;
    editing.range = op == RangeOperator;
    const QString name = field.trimmed();
    if (name.isEmpty())
        return editing;
    // A name match returns before the dictionary is asked, so these fields get their list whatever
    // type is stored for them. kind stays Text and range still follows the operator.
    for (const CodeList& list : codeLists())
        if (list.fields.contains(field)) {
            editing.editor = ValueEditor::CodeList;
            editing.listSql = list.sql;
            editing.listColumn = list.column;
            editing.nameColumn = list.nameColumn;
            return editing;
        }
    if (field == u"楼座名称"_s) {
        editing.editor = ValueEditor::CodeList;
        editing.listSql = buildingNameList(conditions);
        editing.listColumn = u"楼座名称"_s;
        return editing;
    }
    if (field == u"有线"_s || field == u"供暖"_s) {
        editing.editor = ValueEditor::YesNoList;
        editing.kind = EditKind::YesNo;
        editing.range = false;
        editing.modes = {AllValues, u"Yes"_s, u"No"_s};
        return editing;
    }
    if (field == u"期间"_s || field == u"缴纳期间"_s || field == u"费用期间"_s) {
        editing.editor = ValueEditor::Period;
        editing.kind = EditKind::Period;
        editing.modes = {AllValues, u"当前期间"_s, SpecifyValue};
        return editing;
    }
    // Fields settled by name above never get here, so their typeCode stays 0 even when the
    // dictionary has them.
    if (const DictionaryField* found = dictionary.find(field))
        editing.typeCode = found->type;
    editing.editor = ValueEditor::Example;
    const int type = editing.typeCode;
    if (type == -3 || valueKindOf(type) == ValueKind::Number) {
        editing.kind = EditKind::Number;
        editing.modes = {AllValues, EmptyValue};
        // Added before "<指定>" so that this word stays last in the list.
        if (field == u"年度"_s)
            editing.modes << u"当前年度"_s;
        editing.modes << SpecifyValue;
    } else if (type == 7 || type == 141) {
        editing.editor = ValueEditor::DateTime;
        editing.kind = type == 7 ? EditKind::Date : EditKind::DateTime;
        editing.modes = {AllValues, EmptyValue, u"今天"_s, u"昨天"_s, SpecifyValue};
    } else if (type == 134) {
        editing.editor = ValueEditor::DateTime;
        editing.kind = EditKind::Time;
        editing.modes = {AllValues, EmptyValue, SpecifyValue};
    } else if (type == 11) {
        editing.kind = EditKind::YesNo;
        editing.range = false;
        editing.modes = {AllValues, u"是"_s, u"否"_s};
    } else {
        // A field that the dictionary lacks has type 0, which is of no value kind, so it ends here
        // as TypeCode and without a range.
        editing.kind = valueKindOf(type) == ValueKind::Text ? EditKind::Text : EditKind::TypeCode;
        editing.modes = {AllValues, EmptyValue, SpecifyValue};
        if (editing.kind == EditKind::TypeCode)
            editing.range = false;
    }
    return editing;
}

// Each kind gives a pair of bounds, joined for a range, while a single value takes the first: Time
// gives "00:00 至 23:59" or "00:00". A kind without a start value gives an empty text, or for a
// range the bare separator, which reads back as two empty bounds.
QString defaultValueText(EditKind kind, bool range, const QDate& today, const QString& currentPeriod)
{
    const QString day = text::dateText(today);
    const auto single = [&]() -> std::pair<QString, QString> {
        switch (kind) {
        case EditKind::Period: return {currentPeriod.trimmed(), currentPeriod.trimmed()};
        case EditKind::Number: return {u"0"_s, u"0"_s};
        case EditKind::Date: return {day, day};
        case EditKind::Time: return {u"00:00"_s, u"23:59"_s};
        case EditKind::DateTime: return {day + u" 00:00"_s, day + u" 23:59"_s};
        default: return {QString(), QString()};
        }
    }();
    if (kind == EditKind::Time && !range)
        return u"00:00"_s;
    return range ? rangeText(single.first, single.second) : single.first;
}

RangeText editorParts(EditKind kind, bool range, const QString& value)
{
    // Fixed-length kinds are cut by position; the others are split at the separator.
    if (const int width = fixedWidth(kind))
        return {textBefore(value, width), range ? textAfter(value, width) : QString()};
    RangeText parts = range ? splitRange(value) : RangeText{value, QString()};
    // Number range "1,000 至 12.50" shows as "1000" and "12.5".
    if (kind == EditKind::Number || kind == EditKind::Period)
        parts = {numberForm(parts.lower), range ? numberForm(parts.upper) : QString()};
    return parts;
}

// Outside a range the second part is ignored. Dates and times pass unchanged and must already have
// their fixed length, since editorParts cuts them by position. Text bounds lose their outer
// blanks, as they do again when boundsOf reads the range.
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
    // Only overflow is refused: "1E400" reads as infinity, whereas "12元" passes and composedValue
    // keeps the 12.
    for (const QString& part : range ? QStringList{first, second} : QStringList{first}) {
        if (!std::isfinite(text::val(part)))
            return u"条件值“"_s + part.trimmed() + u"”超出了数值的范围。"_s;
    }
    return {};
}

} // namespace wy::reports
