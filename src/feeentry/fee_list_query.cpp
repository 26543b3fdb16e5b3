#include "feeentry/fee_list_query.h"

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

QString unpaidGroup(const FeeEntryVariant& variant)
{
    return u"("_s + variant.paidColumn + u"<>'Y' or "_s + variant.paidColumn + u" Is Null)"_s;
}

QString wildcards(QString pattern)
{
    return pattern.replace(u'*', u'%').replace(u'?', u'_');
}

} // namespace

db::SqlFragment filterCondition(const FeeEntryVariant& variant, const FeeFilter& filter)
{
    db::SqlFragment sql(filter.unpaid ? unpaidGroup(variant) : QString());
    for (const db::FindTerm& term : filter.terms) {
        if (!sql.isEmpty())
            sql += u" and "_s;
        sql.bind(db::bracketedName(term.field) + operatorText(term.op), term.value);
    }
    return sql;
}

db::SqlFragment billCondition(const FeeEntryVariant& variant, int period, const FeeFilter& filter,
                              const QString& householder)
{
    db::SqlFragment sql;
    sql.bind(u"(期间="_s, period) += u")"_s;
    sql.andWhere(filterCondition(variant, filter));
    return sql.bind(u" and 用户编号="_s, householder);
}

db::SqlFragment feeListStatement(const FeeEntryVariant& variant, int period, const FeeFilter& filter,
                                 const QString& order)
{
    db::SqlFragment sql(u"SELECT * FROM "_s + variant.view);
    const db::SqlFragment extra = filterCondition(variant, filter);
    if (period >= 0) {
        sql.bind(u" WHERE  (期间="_s, period) += u") "_s;
        sql.andWhere(extra);
    } else {
        sql.where(extra);
    }
    sql += order.isEmpty() ? u" "_s : u"  ORDER BY "_s + order;
    return sql;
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
