#include "feeentry/fee_list_query.h"
#include "services/text_helpers.h"

#include "platform/db/sql_literal.h"

namespace wy::feeentry {

using namespace Qt::StringLiterals;

namespace {

QString operatorText(db::FindOp op)
{
    switch (op) {
    case db::FindOp::Equal: return u"="_s;
    case db::FindOp::NotEqual: return u"<>"_s;
    case db::FindOp::Less: return u"<"_s;
    case db::FindOp::Greater: return u">"_s;
    case db::FindOp::LessOrEqual: return u"<="_s;
    case db::FindOp::GreaterOrEqual: return u">="_s;
    case db::FindOp::Like: return u" LIKE "_s;
    }
    return u"="_s;
}

QString literal(const text::Value& value)
{
    if (value.isNumeric())
        return value.toText();
    return u"'"_s + services::FixQuote(value.toText()) + u"'"_s;
}

QString unpaidGroup(const FeeEntryVariant& variant)
{
    return u"("_s + variant.paidColumn + u"<>'Y' or "_s + variant.paidColumn + u" Is Null)"_s;
}

template <typename ValueText>
QString condition(const FeeEntryVariant& variant, const FeeFilter& filter, ValueText valueText)
{
    QStringList parts;
    if (filter.unpaid)
        parts << unpaidGroup(variant);
    for (const db::FindTerm& term : filter.terms)
        parts << db::bracketedName(term.field) + operatorText(term.op) + valueText(term.value);
    return parts.join(u" and "_s);
}

QString wildcards(QString pattern)
{
    return pattern.replace(u'*', u'%').replace(u'?', u'_');
}

} // namespace

QString filterCondition(const FeeEntryVariant& variant, const FeeFilter& filter)
{
    return condition(variant, filter, literal);
}

QString billCondition(const FeeEntryVariant& variant, int period, const FeeFilter& filter, const QString& householder)
{
    QString sql = u"(期间="_s + QString::number(period);
    if (const QString filtered = filterCondition(variant, filter).trimmed(); !filtered.isEmpty())
        sql += u") and ("_s + filtered;
    return sql + u") and 用户编号='"_s + services::FixQuote(householder) + u"'"_s;
}

BoundCondition boundFilterCondition(const FeeEntryVariant& variant, const FeeFilter& filter)
{
    BoundCondition bound;
    bound.sql = condition(variant, filter, [&bound](const text::Value& value) {
        bound.values.push_back(value);
        return u"?"_s;
    });
    return bound;
}

QString feeListStatement(const FeeEntryVariant& variant, int period, const FeeFilter& filter, const QString& order)
{
    QString sql = u"SELECT * FROM "_s + variant.view;
    const QString extra = filterCondition(variant, filter);
    if (period >= 0) {
        sql += u" WHERE  (期间="_s + QString::number(period) + u") "_s;
        if (!extra.isEmpty())
            sql += u" and ("_s + extra + u")"_s;
    } else if (!extra.isEmpty()) {
        sql += u" WHERE "_s + extra;
    }
    return sql + (order.isEmpty() ? u" "_s : u"  ORDER BY "_s + order);
}

std::vector<db::FindTerm> nameTerms(const FeeEntryVariant& variant, const QString& typed, bool anywhere)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return {};
    const QString pattern = anywhere ? u"*"_s + name + u"*"_s : name;
    return {{variant.nameColumn, db::FindOp::Like, text::Value(wildcards(pattern))}};
}

std::vector<db::FindTerm> areaBuildingTerms(const QString& area, const QString& building)
{
    if (area.isEmpty())
        return {};
    std::vector<db::FindTerm> terms;
    terms.push_back({u"区域号"_s, db::FindOp::Equal, text::Value(area)});
    if (!building.isEmpty())
        terms.push_back({u"楼座号"_s, db::FindOp::Equal, text::Value(building)});
    return terms;
}

db::DbError parseOpenerFilter(const QString& condition, FeeFilter& filter)
{
    filter = {};
    if (condition.trimmed().isEmpty())
        return {};
    return db::parseFindCriteria(condition, filter.terms);
}

} // namespace wy::feeentry
