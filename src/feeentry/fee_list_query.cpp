/*
 * Turns a period, a filter and an order into SQL fragments whose values are bound, and turns what
 * an operator or opener supplies into filter terms. The term builders produce db::FindTerm
 * entries, filterCondition joins them, and the list and bill statements embed that result. Values
 * are bound in the order their placeholders appear in the text, so appending pieces in another
 * order would pair them wrongly.
 */
#include "feeentry/fee_list_query.h"

namespace wy::feeentry {

using namespace Qt::StringLiterals;

namespace {

db::Sql operatorText(db::FindOp op)
{
    switch (op) {
    case db::FindOp::Equal: return u"=";
    case db::FindOp::NotEqual: return u"<>";
    case db::FindOp::Less: return u"<";
    case db::FindOp::Greater: return u">";
    case db::FindOp::LessOrEqual: return u"<=";
    case db::FindOp::GreaterOrEqual: return u">=";
    case db::FindOp::Like: return u" LIKE ";
    }
    return u"=";
}

// The Null test is needed because Null<>'Y' is not true in SQL, and the brackets keep the OR
// together when further terms are joined by AND.
db::Sql unpaidGroup(const FeeEntryVariant& variant)
{
    const db::Sql paid = db::Sql::name(variant.paidColumn);
    return u"(" + paid + u"<>'Y' or " + paid + u" Is Null)";
}

QString wildcards(QString pattern)
{
    return pattern.replace(u'*', u'%').replace(u'?', u'_');
}

} // namespace

db::SqlFragment filterCondition(const FeeEntryVariant& variant, const FeeFilter& filter)
{
    db::SqlFragment sql(filter.unpaid ? unpaidGroup(variant) : db::Sql());
    for (const db::FindTerm& term : filter.terms) {
        if (!sql.isEmpty())
            sql += u" and ";
        sql.bind(db::Sql::name(term.field) + operatorText(term.op), term.value);
    }
    return sql;
}

db::SqlFragment billCondition(const FeeEntryVariant& variant, int period, const FeeFilter& filter,
                              const QString& householder)
{
    db::SqlFragment sql;
    sql.bind(u"(期间=", period) += u")";
    sql.andWhere(filterCondition(variant, filter));
    return sql.bind(u" and 用户编号=", householder);
}

db::SqlFragment feeListStatement(const FeeEntryVariant& variant, int period, const FeeFilter& filter,
                                 const db::Sql& order)
{
    db::SqlFragment sql(u"SELECT * FROM " + db::Sql::name(variant.view));
    const db::SqlFragment extra = filterCondition(variant, filter);
    // Period 0 is still compared as a period; only a negative one drops the condition, and the
    // filter then has to bring its own WHERE.
    if (period >= 0) {
        sql.bind(u" WHERE  (期间=", period) += u") ";
        sql.andWhere(extra);
    } else {
        sql.where(extra);
    }
    sql += order.isEmpty() ? db::Sql(u" ") : u"  ORDER BY " + order;
    return sql;
}

std::vector<db::FindTerm> nameTerms(const FeeEntryVariant& variant, const QString& typed, bool anywhere)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return {};
    // The added stars are converted along with the typed ones: " 张 " looked for anywhere becomes
    // "*张*" and then "%张%", while "张?" otherwise becomes "张_".
    const QString pattern = anywhere ? u"*"_s + name + u"*"_s : name;
    return {{variant.nameColumn, db::FindOp::Like, text::Value(wildcards(pattern))}};
}

// A building without an area is ignored, so the building term is only ever used together with its
// area.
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
    // Clears the unpaid flag as well as the terms, so a blank condition succeeds with an empty
    // filter.
    filter = {};
    if (condition.trimmed().isEmpty())
        return {};
    return db::parseFindCriteria(condition, filter.terms);
}

} // namespace wy::feeentry
