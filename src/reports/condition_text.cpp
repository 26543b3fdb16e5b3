#include "reports/condition_text.h"

#include "platform/db/ado_types.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace wy::reports {

namespace {

using text::Value;

// The yes/no fields of stored-value cards, which hold '★' for "允许".
bool isStarField(const QString& displayName)
{
    static const QStringList names{QStringLiteral("充值"), QStringLiteral("积分"), QStringLiteral("折扣"),
                                   QStringLiteral("减值"), QStringLiteral("计次"), QStringLiteral("消费储值")};
    return names.contains(displayName);
}

bool meansYes(const QString& value)
{
    const QString upper = value.toUpper();
    return value == QStringLiteral("是") || value == QStringLiteral("有") || value == QStringLiteral("允许")
        || upper == QStringLiteral("TRUE") || upper == QStringLiteral("YES");
}

// The number a whole value text holds: a number as the system reads one,
// its whole part grouped by "," in threes allowed ("1,000.5"); none when
// anything else stands in the text ("12元"), so that no condition runs on a
// part of what the operator wrote.
std::optional<double> numberOfText(const QString& text)
{
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\s*\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    const QString trimmed = text.trimmed();
    if (grouped.match(trimmed).hasMatch())
        return text::numberFromText(QString(trimmed).remove(u','));
    return text::numberFromText(trimmed);
}

// The number of a value text; an empty bound is 0.
Value numberValue(const QString& text)
{
    const double number = numberOfText(text).value_or(0);
    if (std::trunc(number) == number && std::fabs(number) < 9.0e15)
        return Value(static_cast<long long>(number));
    return Value(number);
}

std::optional<QDate> dayWord(const QString& value, const QDate& today)
{
    if (value == QStringLiteral("今天") || value.toUpper() == QStringLiteral("DATE()"))
        return today;
    if (value == QStringLiteral("昨天"))
        return today.addDays(-1);
    return std::nullopt;
}

QString dateForm(const QString& value)
{
    const std::optional<QDateTime> moment = text::parseDateText(value);
    return moment ? text::dateText(moment->date()) : value;
}

std::optional<QTime> timeOf(const QString& value)
{
    for (const QString& pattern : {QStringLiteral("H:mm:ss"), QStringLiteral("H:mm")}) {
        const QTime time = QTime::fromString(value, pattern);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

QString timeForm(const QString& value)
{
    const std::optional<QTime> time = timeOf(value);
    return time ? time->toString(QStringLiteral("HH:mm")) : value;
}

// The stored form: the date, with the time when it is not midnight.
QString dateTimeForm(const QString& value)
{
    const std::optional<QDateTime> moment = text::parseDateText(value);
    return moment ? text::dateTimeText(*moment) : value;
}

// The value text with the words for the current period, year and operator replaced.
QString withWords(const QString& value, const ConditionWords& words)
{
    if (value == QStringLiteral("当前期间"))
        return words.currentPeriod;
    if (value == QStringLiteral("当前年度"))
        return words.currentYear;
    if (value == QStringLiteral("当前操作员"))
        return words.operatorName;
    return value;
}

// The bounds a value text compares with: both the same unless the operator
// is a range.
RangeText boundsOf(const QString& valueText, const QString& value, const QString& op)
{
    if (op != RangeOperator)
        return {value, value};
    // Split before trimming, so that " 至 " gives two empty bounds; a
    // replaced word is both bounds.
    const RangeText bounds = splitRange(value == valueText.trimmed() ? valueText : value);
    return {bounds.lower.trimmed(), bounds.upper.trimmed()};
}

SqlFragment comparison(const QString& field, const QString& op, const Value& value)
{
    SqlFragment term{field + u' ' + op + u' '};
    return term.bind(value);
}

SqlFragment between(const QString& field, const Value& lower, const Value& upper)
{
    SqlFragment term{field + QStringLiteral(" BETWEEN ")};
    term.bind(lower);
    term += QStringLiteral(" AND ");
    return term.bind(upper);
}

// A whole stored day on a date-and-time field, as the header explains.
SqlFragment dayTerm(const QString& field, const QString& op, const QDate& day)
{
    const Value start(text::dateText(day));
    const Value next(text::dateText(day.addDays(1)));
    if (op == QStringLiteral("=") || op == RangeOperator) {
        SqlFragment term = comparison(field, QStringLiteral(">="), start);
        term += QStringLiteral(" AND ");
        return term += comparison(field, QStringLiteral("<"), next);
    }
    if (op == QStringLiteral(">"))
        return comparison(field, QStringLiteral(">="), next);
    if (op == QStringLiteral("<="))
        return comparison(field, QStringLiteral("<"), next);
    return comparison(field, op, start); // ">=", "<" and any other start at the day
}

} // namespace

const QStringList& conditionOperators()
{
    static const QStringList operators{QStringLiteral("NOT LIKE"), QStringLiteral("LIKE"), QStringLiteral("="),
                                       QStringLiteral(">"),        QStringLiteral(">="),   QStringLiteral("<"),
                                       QStringLiteral("<="),       QStringLiteral("<>"),   RangeOperator};
    return operators;
}

QString normalOperator(const QString& stored)
{
    const QString op = stored.simplified().toUpper();
    return conditionOperators().contains(op) ? op : QString();
}

ValueKind valueKindOf(int fieldType)
{
    if (db::isNumberTypeCode(fieldType))
        return ValueKind::Number;
    switch (fieldType) {
    case 11: return ValueKind::YesNo;
    case 129:
    case 130:
    case 200:
    case 201:
    case 202:
    case 203: return ValueKind::Text;
    case 7: return ValueKind::Date;
    case 134: return ValueKind::Time;
    case 135:
    case 141: return ValueKind::DateTime;
    default: return ValueKind::None;
    }
}

RangeText splitRange(const QString& value)
{
    const qsizetype at = value.indexOf(RangeSeparator);
    if (at < 0)
        return {value, value};
    return {value.left(at), value.mid(at + RangeSeparator.size())};
}

QString rangeText(const QString& lower, const QString& upper)
{
    return lower + RangeSeparator + upper;
}

QString numberForm(const QString& text)
{
    return text::numberText(numberOfText(text).value_or(text::val(text)));
}

SqlFragment conditionTerm(const QString& fieldSql, int fieldType, const QString& displayName, const QString& op,
                          const QString& valueText, const ConditionWords& words)
{
    QString value = valueText.trimmed();
    const ValueKind kind = valueKindOf(fieldType);
    if (value == AllValues || kind == ValueKind::None)
        return {};
    if (value.toUpper() == QStringLiteral("NULL") || value == EmptyValue)
        return {QStringLiteral("ISNULL(") + fieldSql + QStringLiteral(") = True")};
    value = withWords(value, words);
    if (op.contains(QStringLiteral("LIKE"))) {
        value.replace(u'*', u'%');
        value.replace(u'?', u'_');
        value.replace(u'#', u'_');
    }
    const bool range = op == RangeOperator;
    const RangeText bounds = boundsOf(valueText, value, op);

    // Each kind writes its bounds in its own form.
    const auto term = [&](auto form) {
        const Value lower = form(bounds.lower);
        return range ? between(fieldSql, lower, form(bounds.upper)) : comparison(fieldSql, op, lower);
    };
    switch (kind) {
    case ValueKind::YesNo:
        if (isStarField(displayName))
            return {fieldSql + (value == QStringLiteral("允许") ? QStringLiteral(" = '★'") : QStringLiteral(" = ''"))};
        return {fieldSql + (meansYes(value) ? QStringLiteral(" = -1") : QStringLiteral(" = 0"))};
    case ValueKind::Number: return term([](const QString& x) { return numberValue(x); });
    case ValueKind::Text: return term([](const QString& x) { return Value(x); });
    case ValueKind::Date:
        if (const std::optional<QDate> day = dayWord(value, words.today))
            return term([&](const QString&) { return Value(text::dateText(*day)); });
        return term([](const QString& x) { return Value(dateForm(x)); });
    case ValueKind::Time: return term([](const QString& x) { return Value(timeForm(x)); });
    case ValueKind::DateTime:
        if (const std::optional<QDate> day = dayWord(value, words.today))
            return dayTerm(fieldSql, op, *day);
        return term([](const QString& x) { return Value(dateTimeForm(x)); });
    case ValueKind::None: break;
    }
    return {};
}

QString conditionValueProblem(int fieldType, const QString& op, const QString& valueText, const ConditionWords& words)
{
    const QString value = valueText.trimmed();
    const ValueKind kind = valueKindOf(fieldType);
    if (value == AllValues || value.toUpper() == QStringLiteral("NULL") || value == EmptyValue
        || op.contains(QStringLiteral("LIKE")))
        return {};
    const QString replaced = withWords(value, words);
    if ((kind == ValueKind::Date || kind == ValueKind::DateTime) && dayWord(replaced, words.today))
        return {};
    const RangeText bounds = boundsOf(valueText, replaced, op);
    for (const QString& bound : {bounds.lower, bounds.upper}) {
        if (bound.isEmpty())
            continue;
        switch (kind) {
        case ValueKind::Number:
            if (!numberOfText(bound))
                return QStringLiteral("数值");
            break;
        case ValueKind::Date:
        case ValueKind::DateTime:
            if (!text::parseDateText(bound))
                return QStringLiteral("日期");
            break;
        case ValueKind::Time:
            if (!timeOf(bound))
                return QStringLiteral("时间");
            break;
        case ValueKind::YesNo:
        case ValueKind::Text:
        case ValueKind::None: break;
        }
    }
    return {};
}

} // namespace wy::reports
