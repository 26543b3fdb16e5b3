/*
 * Composes the register's query and caption, and the periods of its menu. nameFilter() and
 * areaBuildingFilter() each return a condition together with its caption text; the condition goes
 * into registerStatement() and the text into registerCaption(), so list and caption describe the
 * same selection.
 */
#include "householders/register_query.h"

#include "householders/householder_pick_query.h"
#include "lists/area_building_items.h"
#include "session/period_range.h"

using namespace Qt::StringLiterals;

namespace wy::householders {

db::SqlFragment registerStatement(int period, const db::SqlFragment& filterWhere, const db::Sql& orderBy)
{
    db::SqlFragment sql;
    sql.bind(u"SELECT * FROM 用户 WHERE (期间= ", period) += u") ";
    sql.andWhere(filterWhere);
    sql += orderBy.isEmpty() ? db::Sql(u" ") : u"  ORDER BY " + orderBy;
    return sql;
}

RegisterFilter nameFilter(const QString& typed)
{
    const QString shown = typed.trimmed();
    if (shown.isEmpty())
        return {};
    QString pattern = shown;
    // Typing 王* binds the pattern 王%, while the caption keeps 王* as typed.
    pattern.replace(u'*', u'%').replace(u'?', u'_');
    db::SqlFragment where;
    return {where.bind(u"用户名称 LIKE ", pattern), shown};
}

RegisterFilter areaBuildingFilter(const QString& areaItem, const QString& buildingItem)
{
    // Without an area the building item is not even looked at.
    const QString area = lists::CodeItem::codeOf(areaItem);
    if (area.isEmpty())
        return {};
    const QString building = lists::CodeItem::codeOf(buildingItem);
    db::SqlFragment where;
    where.bind(u" 区域号=", area);
    // The condition holds only the area at this point; the building is appended to the same
    // fragment below. The caption takes the first four characters of each item's text.
    if (building.isEmpty())
        return {where, areaItem.left(4) + u"区域"_s};
    return {where.bind(u" and 楼座号=", building), areaItem.left(4) + u"区域"_s + buildingItem.left(4) + u"号楼"_s};
}

QString registerCaption(const RegisterCaption& c)
{
    return (c.cancellationScreen ? u"用户注销"_s : u"用户基本信息"_s) + (c.readOnlyPeriod ? u" （只读）"_s : QString())
        + u" — < 第"_s + QString::number(c.period) + u"期 > | 记录数： "_s
        + (c.records < 0 ? QString() : QString::number(c.records)) + u" | 筛选："_s
        + (c.filterText.isEmpty() ? u"全部"_s : c.filterText) + u" | 排序：用户编号"_s;
}

std::vector<int> registerPeriods(const session::PeriodRange& range)
{
    std::vector<int> periods;
    for (int year = range.startYear; year <= range.currYear; ++year) {
        const int last = session::lastPeriodOf(range, year, [](int) { return 0; });
        // Periods are numbered year * 100 + period, so period 3 of 2023 is 202303.
        for (int p = session::firstPeriodOf(range, year); p <= last; ++p)
            periods.push_back(year * 100 + p);
    }
    return periods;
}

} // namespace wy::householders
