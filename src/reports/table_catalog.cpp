#include "reports/table_catalog.h"

namespace wy::reports {

const std::vector<CatalogTable>& tableCatalog()
{
    static const std::vector<CatalogTable> tables{
        {QStringLiteral("用户基本信息"), QStringLiteral("用户"), QStringLiteral("用户")},
        {QStringLiteral("物业基本信息"), QStringLiteral("物业"), QStringLiteral("物业")},
        {QStringLiteral("收费数据"), QStringLiteral("交费"), QStringLiteral("交费")},
        {QStringLiteral("区域基本信息"), QStringLiteral("MM区域"), QStringLiteral("MM区域")},
        {QStringLiteral("楼座基本信息"), QStringLiteral("楼座"), QStringLiteral("楼座")},
        {QStringLiteral("收费项目信息"), QStringLiteral("MM收费项目"), QStringLiteral("MM收费项目")},
        {QStringLiteral("分摊费用数据"), QStringLiteral("分摊费用"), QStringLiteral("分摊费用")},
        {QStringLiteral("分摊项目信息"), QStringLiteral("MM分摊收费项目"), QStringLiteral("MM收费项目")},
    };
    return tables;
}

const CatalogTable* catalogTable(const QString& table)
{
    const QString wanted = table.trimmed().toUpper();
    for (const CatalogTable& entry : tableCatalog())
        if (entry.table.toUpper() == wanted)
            return &entry;
    return nullptr;
}

const CatalogTable* catalogDisplayName(const QString& displayName)
{
    for (const CatalogTable& entry : tableCatalog())
        if (entry.displayName == displayName.trimmed())
            return &entry;
    return nullptr;
}

bool isPeriodTable(const QString& table)
{
    return table == QStringLiteral("交费") || table == QStringLiteral("分摊费用") || table == QStringLiteral("用户");
}

QString unknownTableMessage(const QString& table)
{
    return QStringLiteral("查询方案的数据表“") + table + QStringLiteral("”不是可查询的数据表，无法生成报表。");
}

} // namespace wy::reports
