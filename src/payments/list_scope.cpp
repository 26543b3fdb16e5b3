/*
 * Turns one ListScope into a query over the view 交费 and into a condition over the table IC交费. The
 * two name their columns differently (缴纳否 and FFlag, 期间 and FPeriod) but must pick the same rows,
 * or a write would reach rows the list doesn't show. The text functions put the same choices into
 * words.
 */
#include "payments/list_scope.h"

using namespace Qt::StringLiterals;

namespace wy::payments {

db::SqlFragment listQuery(const ListScope& scope, const db::Sql& order, const db::SqlFragment& extra,
                          const QStringList& fields)
{
    std::vector<db::Sql> names;
    for (const QString& field : fields)
        names.push_back(db::Sql::name(field));
    db::SqlFragment sql(u"SELECT " + (names.empty() ? db::Sql(u"*") : db::Sql::joined(names, u", ")) + u" FROM 交费");
    // The always-true condition lets each later part start with AND.
    if (scope.shownPeriod == -1)
        sql += u" WHERE 1=1 ";
    else
        sql.bind(u" WHERE 期间=", scope.shownPeriod);
    if (scope.dueOnly) {
        sql.bind(u" AND ( (缴纳否<>'Y' OR 缴纳否 Is Null) OR 缴纳期间=", scope.currPeriod);
        sql += u")";
    }
    const ListFilter& f = scope.filter;
    // The bracket opened for an area also serves a building, which adds its own test inside it;
    // the name filter opens its own. The shared closing bracket below relies on each kind but None
    // having opened exactly one.
    if (f.kind == ListFilter::Area || f.kind == ListFilter::Building) {
        sql += u" and (区域号=";
        sql.bind(f.area);
    }
    if (f.kind == ListFilter::Building) {
        sql += u" and 楼座号=";
        sql.bind(f.building);
    }
    if (f.kind == ListFilter::Name) {
        sql += u" and (用户名称 LIKE ";
        sql.bind(f.namePattern);
    }
    if (f.kind != ListFilter::None)
        sql += u")";
    sql.andWhere(extra);
    if (!order.isEmpty())
        sql += u"  ORDER BY " + order;
    return sql;
}

RowCondition listedRows(const ListScope& scope)
{
    // Values are pushed in the order their question marks appear in the text, and a new condition
    // must keep that order.
    RowCondition c{u"1=1", {}};
    if (scope.shownPeriod != -1) {
        c.sql += u" AND FPeriod=?";
        c.values.push_back(scope.shownPeriod);
    }
    if (scope.dueOnly) {
        c.sql += u" AND ((FFlag<>'Y' OR FFlag IS NULL) OR 缴纳期间=?)";
        c.values.push_back(scope.currPeriod);
    }
    const ListFilter& f = scope.filter;
    if (f.kind == ListFilter::Area) {
        // Area, building and name are looked up in MM用户 by 用户编号, where the view has them as
        // columns.
        c.sql += u" AND 用户编号 IN (SELECT 用户编号 FROM MM用户 WHERE 区号=?)";
        c.values.push_back(f.area);
    } else if (f.kind == ListFilter::Building) {
        c.sql += u" AND 用户编号 IN (SELECT 用户编号 FROM MM用户 WHERE 区号=? AND 楼号=?)";
        c.values.insert(c.values.end(), {f.area, f.building});
    } else if (f.kind == ListFilter::Name) {
        c.sql += u" AND 用户编号 IN (SELECT 用户编号 FROM MM用户 WHERE 用户名称 LIKE ?)";
        c.values.push_back(f.namePattern);
    }
    return c;
}

RowCondition deadlineRows(const ListScope& scope)
{
    if (scope.shownPeriod == -1)
        return listedRows(scope);
    // Neither dueOnly nor the filter applies here, and the paid flag isn't tested: period 202412
    // gives just FPeriod=202412.
    return {u"FPeriod=?", {scope.shownPeriod}};
}

QString deadlineRowsText(const ListScope& scope)
{
    // Follows the same test on shownPeriod as deadlineRows, so that the note matches the rows
    // reached.
    return scope.shownPeriod == -1 ? u"全部期间中列出的未缴费记录"_s
                                   : u"第"_s + QString::number(scope.shownPeriod) + u"期的全部未缴费记录"_s;
}

QString listedRowsText(const ListScope& scope)
{
    QString text = scope.shownPeriod == -1 ? u"全部期间"_s : u" 第"_s + QString::number(scope.shownPeriod) + u'期';
    return text + (scope.dueOnly ? u" 未缴及本期已缴"_s : u" 全部记录"_s);
}

} // namespace wy::payments
