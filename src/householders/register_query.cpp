#include "householders/register_query.h"

#include "householders/householder_pick_query.h"
#include "services/text_helpers.h"
#include "widgets/area_building_items.h"
#include "widgets/period_popup_menu.h"

namespace wy::householders {

QString registerStatement(int period, const QString& filterWhere, const QString& orderBy)
{
    QString sql = QStringLiteral("SELECT * FROM 用户 WHERE (期间= %1) ").arg(period);
    if (!filterWhere.isEmpty())
        sql += QStringLiteral(" and (") + filterWhere + u')';
    return sql + (orderBy.isEmpty() ? QStringLiteral(" ") : QStringLiteral("  ORDER BY ") + orderBy);
}

RegisterFilter nameFilter(const QString& typed)
{
    const QString shown = typed.trimmed();
    if (shown.isEmpty())
        return {};
    QString pattern = shown;
    pattern.replace(u'*', u'%').replace(u'?', u'_');
    return {QStringLiteral("用户名称 LIKE '") + services::FixQuote(pattern) + u'\'', shown};
}

RegisterFilter areaBuildingFilter(const QString& areaItem, const QString& buildingItem)
{
    const QString area = widgets::CodeItem::codeOf(areaItem);
    if (area.isEmpty())
        return {};
    const QString building = widgets::CodeItem::codeOf(buildingItem);
    const QString areaCondition = QStringLiteral(" 区域号='") + services::FixQuote(area) + u'\'';
    if (building.isEmpty())
        return {areaCondition, areaItem.left(4) + QStringLiteral("区域")};
    return {areaCondition + QStringLiteral(" and 楼座号='") + services::FixQuote(building) + u'\'',
            areaItem.left(4) + QStringLiteral("区域") + buildingItem.left(4) + QStringLiteral("号楼")};
}

QString registerCaption(const RegisterCaption& c)
{
    return (c.cancellationScreen ? QStringLiteral("用户注销") : QStringLiteral("用户基本信息"))
        + (c.readOnlyPeriod ? QStringLiteral(" （只读）") : QString()) + QStringLiteral(" — < 第")
        + QString::number(c.period) + QStringLiteral("期 > | 记录数： ")
        + (c.records < 0 ? QString() : QString::number(c.records)) + QStringLiteral(" | 筛选：")
        + (c.filterText.isEmpty() ? QStringLiteral("全部") : c.filterText) + QStringLiteral(" | 排序：用户编号");
}

std::vector<int> registerPeriods(const widgets::PeriodRange& range)
{
    std::vector<int> periods;
    for (int year = range.startYear; year <= range.currYear; ++year) {
        const int last = widgets::lastPeriodOf(range, year, [](int) { return 0; });
        for (int p = widgets::firstPeriodOf(range, year); p <= last; ++p)
            periods.push_back(year * 100 + p);
    }
    return periods;
}

} // namespace wy::householders
