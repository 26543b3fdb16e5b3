/*
 * A fixed table answers the lookups by table and by display name, both through a linear search.
 */
#include "reports/table_catalog.h"

using namespace Qt::StringLiterals;

namespace wy::reports {

const std::vector<CatalogTable>& tableCatalog()
{
    // Being static, the entries outlive each call, so the pointers the lookups return stay valid.
    // Only the last entry reads its fields under another name: MM分摊收费项目 uses the dictionary of
    // MM收费项目.
    static const std::vector<CatalogTable> tables{
        {u"用户基本信息"_s, u"用户"_s, u"用户"_s},
        {u"物业基本信息"_s, u"物业"_s, u"物业"_s},
        {u"收费数据"_s, u"交费"_s, u"交费"_s},
        {u"区域基本信息"_s, u"MM区域"_s, u"MM区域"_s},
        {u"楼座基本信息"_s, u"楼座"_s, u"楼座"_s},
        {u"收费项目信息"_s, u"MM收费项目"_s, u"MM收费项目"_s},
        {u"分摊费用数据"_s, u"分摊费用"_s, u"分摊费用"_s},
        {u"分摊项目信息"_s, u"MM分摊收费项目"_s, u"MM收费项目"_s},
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
    // Compared exactly, without the trimming and case folding of catalogTable: " 交费" is no match
    // here.
    return table == u"交费"_s || table == u"分摊费用"_s || table == u"用户"_s;
}

QString unknownTableMessage(const QString& table)
{
    return u"查询方案的数据表“"_s + table + u"”不是可查询的数据表，无法生成报表。"_s;
}

} // namespace wy::reports
