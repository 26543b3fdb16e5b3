#include "payments/list_scope.h"
#include "services/text_helpers.h"

#include "platform/db/sql_literal.h"

namespace wy::payments {

namespace {

QString literal(const QString& text)
{
    return u'\'' + services::FixQuote(text) + u'\'';
}

} // namespace

QString listQuery(const ListScope& scope, const QString& order, const QString& extra, const QStringList& fields)
{
    QStringList names;
    for (const QString& field : fields)
        names << db::bracketedName(field);
    QString sql = QStringLiteral("SELECT ") + (names.isEmpty() ? QStringLiteral("*") : names.join(u", "))
        + QStringLiteral(" FROM 交费");
    sql += scope.shownPeriod == -1 ? QStringLiteral(" WHERE 1=1 ")
                                   : QStringLiteral(" WHERE 期间=") + QString::number(scope.shownPeriod);
    if (scope.dueOnly)
        sql += QStringLiteral(" AND ( (缴纳否<>'Y' OR 缴纳否 Is Null) OR 缴纳期间=") + QString::number(scope.currPeriod)
            + u')';
    const ListFilter& f = scope.filter;
    if (f.kind == ListFilter::Area || f.kind == ListFilter::Building)
        sql += QStringLiteral(" and (区域号=") + literal(f.area);
    if (f.kind == ListFilter::Building)
        sql += QStringLiteral(" and 楼座号=") + literal(f.building);
    if (f.kind == ListFilter::Name)
        sql += QStringLiteral(" and (用户名称 LIKE ") + literal(f.namePattern);
    if (f.kind != ListFilter::None)
        sql += u')';
    if (!extra.isEmpty())
        sql += QStringLiteral(" AND (") + extra + u')';
    if (!order.isEmpty())
        sql += QStringLiteral("  ORDER BY ") + order;
    return sql;
}

RowCondition listedRows(const ListScope& scope)
{
    RowCondition c{QStringLiteral("1=1"), {}};
    if (scope.shownPeriod != -1) {
        c.sql += QStringLiteral(" AND FPeriod=?");
        c.values.push_back(scope.shownPeriod);
    }
    if (scope.dueOnly) {
        c.sql += QStringLiteral(" AND ((FFlag<>'Y' OR FFlag IS NULL) OR 缴纳期间=?)");
        c.values.push_back(scope.currPeriod);
    }
    const ListFilter& f = scope.filter;
    if (f.kind == ListFilter::Area) {
        c.sql += QStringLiteral(" AND 用户编号 IN (SELECT 用户编号 FROM MM用户 WHERE 区号=?)");
        c.values.push_back(f.area);
    } else if (f.kind == ListFilter::Building) {
        c.sql += QStringLiteral(" AND 用户编号 IN (SELECT 用户编号 FROM MM用户 WHERE 区号=? AND 楼号=?)");
        c.values.insert(c.values.end(), {f.area, f.building});
    } else if (f.kind == ListFilter::Name) {
        c.sql += QStringLiteral(" AND 用户编号 IN (SELECT 用户编号 FROM MM用户 WHERE 用户名称 LIKE ?)");
        c.values.push_back(f.namePattern);
    }
    return c;
}

RowCondition deadlineRows(const ListScope& scope)
{
    if (scope.shownPeriod == -1)
        return listedRows(scope);
    return {QStringLiteral("FPeriod=?"), {scope.shownPeriod}};
}

QString deadlineRowsText(const ListScope& scope)
{
    return scope.shownPeriod == -1
        ? QStringLiteral("全部期间中列出的未缴费记录")
        : QStringLiteral("第") + QString::number(scope.shownPeriod) + QStringLiteral("期的全部未缴费记录");
}

QString listedRowsText(const ListScope& scope)
{
    QString text = scope.shownPeriod == -1 ? QStringLiteral("全部期间")
                                           : QStringLiteral(" 第") + QString::number(scope.shownPeriod) + u'期';
    return text + (scope.dueOnly ? QStringLiteral(" 未缴及本期已缴") : QStringLiteral(" 全部记录"));
}

} // namespace wy::payments
