#include "reports/condition_text.h"

#include "platform/db/ado_types.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace wy::reports {

namespace {

using text::Value;

// The yes/no fields of stored-value cards, which hold '★' for "允许".
bool isStarField(const QString& displayName)
{
    static const QStringList names{u"充值"_s, u"积分"_s, u"折扣"_s, u"减值"_s, u"计次"_s, u"消费储值"_s};
    return names.contains(displayName);
}

bool meansYes(const QString& value)
{
    const QString upper = value.toUpper();
    return value == u"是"_s || value == u"有"_s || value == u"允许"_s || upper == u"TRUE"_s || upper == u"YES"_s;
}

// The number a whole value text holds: a number as the system reads one,
// its whole part grouped by "," in threes allowed ("1,000.5"); none when
// anything else stands in the text ("12元"), so that no condition runs on a
// part of what the operator wrote.
std::optional<double> numberOfText(const QString& text)
{
    static const QRegularExpression grouped(u"^[+-]?\\s*\\d{1,3}(,\\d{3})+(\\.\\d*)?$"_s);
    const QString trimmed = text.trimmed();
    const std::optional<double> number = grouped.match(trimmed).hasMatch()
        ? text::numberFromText(QString(trimmed).remove(u','))
        : text::numberFromText(trimmed);
    // Beyond a double's range (1E400) the text reads as infinity, which would
    // be bound as such: no number, as the value panel says when it is typed.
    if (number && !std::isfinite(*number))
        return std::nullopt;
    return number;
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
    if (value == u"今天"_s || value.toUpper() == u"DATE()"_s)
        return today;
    if (value == u"昨天"_s)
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
    for (const QString& pattern : {u"H:mm:ss"_s, u"H:mm"_s}) {
        const QTime time = QTime::fromString(value, pattern);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

QString timeForm(const QString& value)
{
    const std::optional<QTime> time = timeOf(value);
    return time ? time->toString(u"HH:mm"_s) : value;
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
    if (value == u"当前期间"_s)
        return words.currentPeriod;
    if (value == u"当前年度"_s)
        return words.currentYear;
    if (value == u"当前操作员"_s)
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
    SqlFragment term{definitionSql(field + u' ' + op + u' ')};
    return term.bind(value);
}

SqlFragment between(const QString& field, const Value& lower, const Value& upper)
{
    SqlFragment term{definitionSql(field) + u" BETWEEN "};
    term.bind(lower);
    term += u" AND ";
    return term.bind(upper);
}

// A whole stored day on a date-and-time field, as the header explains.
SqlFragment dayTerm(const QString& field, const QString& op, const QDate& day)
{
    const Value start(text::dateText(day));
    const Value next(text::dateText(day.addDays(1)));
    if (op == u"="_s || op == RangeOperator) {
        SqlFragment term = comparison(field, u">="_s, start);
        term += u" AND ";
        return term += comparison(field, u"<"_s, next);
    }
    if (op == u">"_s)
        return comparison(field, u">="_s, next);
    if (op == u"<="_s)
        return comparison(field, u"<"_s, next);
    return comparison(field, op, start); // ">=", "<" and any other start at the day
}

} // namespace

const QStringList& conditionOperators()
{
    static const QStringList operators{u"NOT LIKE"_s, u"LIKE"_s, u"="_s,  u">"_s,       u">="_s,
                                       u"<"_s,        u"<="_s,   u"<>"_s, RangeOperator};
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
    if (value.toUpper() == u"NULL"_s || value == EmptyValue)
        return {u"ISNULL(" + definitionSql(fieldSql) + u") = True"};
    value = withWords(value, words);
    if (op.contains(u"LIKE"_s)) {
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
            return {definitionSql(fieldSql) + (value == u"允许"_s ? db::Sql(u" = '★'") : db::Sql(u" = ''"))};
        return {definitionSql(fieldSql) + (meansYes(value) ? db::Sql(u" = -1") : db::Sql(u" = 0"))};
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
    if (value == AllValues || value.toUpper() == u"NULL"_s || value == EmptyValue || op.contains(u"LIKE"_s))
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
                return u"数值"_s;
            break;
        case ValueKind::Date:
        case ValueKind::DateTime:
            if (!text::parseDateText(bound))
                return u"日期"_s;
            break;
        case ValueKind::Time:
            if (!timeOf(bound))
                return u"时间"_s;
            break;
        case ValueKind::YesNo:
        case ValueKind::Text:
        case ValueKind::None: break;
        }
    }
    return {};
}

} // namespace wy::reports
