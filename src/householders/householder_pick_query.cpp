#include "householders/householder_pick_query.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_literal.h"

#include <QStringList>

namespace wy::householders {

namespace {

constexpr int CodeWidth = 4;

// Items from the rows of a code/name query after the item meaning "all".
db::DbError readItems(db::Connection& connection, const QString& sql, const QString& codeField, const QString& allText,
                      std::vector<CodeItem>& items)
{
    items.clear();
    items.push_back({QString(), allText});
    db::Recordset rs;
    if (const db::DbError error = rs.open(sql, connection, db::CursorType::ForwardOnly, db::LockType::ReadOnly);
        error.isError())
        return error;
    const int code = rs.fieldIndex(codeField);
    const int name = rs.fieldIndex(QStringLiteral("名称"));
    for (; !rs.eof(); rs.moveNext())
        items.push_back({rs.value(code).toText(), rs.value(name).toText()}); // Null is empty text
    return {};
}

QString likeCondition(const QString& field, const QString& pattern)
{
    return QStringLiteral(" AND %1 Like '%2'").arg(field, db::apostrophesDoubled(pattern));
}

} // namespace

QString CodeItem::text() const
{
    return code.left(CodeWidth).leftJustified(CodeWidth, u' ') + u'|' + name;
}

QString CodeItem::codeOf(const QString& text)
{
    return text.left(CodeWidth).trimmed();
}

const std::vector<PickColumn>& pickColumns()
{
    static const std::vector<PickColumn> columns = {
        {u"标志", u"用户编号", 0},      {u"用户编号", u"用户编号", 2},
        {u"用户名称", u"用户名称", 12}, {u"用户类型", u"MMHouseType.FHouseType", 6},
        {u"建筑面积", u"建筑面积", 0},  {u"区域", u"区号", 0},
        {u"楼座", u"楼号", 0},          {u"通讯地址", u"通讯地址", 12},
        {u"联系电话", u"联系电话", 4},  {u"房型", u"房型", 4},
        {u"概况", u"概况", 8},          {u"备注", u"备注", 8},
    };
    return columns;
}

db::DbError readAreaItems(db::Connection& connection, std::vector<CodeItem>& items)
{
    return readItems(connection, QStringLiteral("SELECT 区号,名称 FROM MM区域 ORDER BY 区号"), QStringLiteral("区号"),
                     QStringLiteral("全部区域"), items);
}

db::DbError readBuildingItems(db::Connection& connection, const QString& areaCode, std::vector<CodeItem>& items)
{
    const QString sql =
        QStringLiteral("SELECT 楼号,名称 FROM MM楼座 WHERE 区号='%1'").arg(db::apostrophesDoubled(areaCode));
    return readItems(connection, sql, QStringLiteral("楼号"), QStringLiteral("全部楼座"), items);
}

QString pickStatement(const PickFilter& filter)
{
    QStringList fields;
    for (const PickColumn& column : pickColumns())
        fields << QString::fromUtf16(column.field);
    QString sql = QStringLiteral("SELECT ") + fields.join(u',')
        + QStringLiteral(" FROM MM用户 LEFT JOIN MMHouseType ON MM用户.FHouseTypeNo=MMHouseType.FHouseTypeNo "
                         "WHERE 1=1");
    if (!filter.namePattern.isEmpty())
        sql += likeCondition(QStringLiteral("用户名称"), filter.namePattern);
    if (!filter.numberPattern.isEmpty())
        sql += likeCondition(QStringLiteral("用户编号"), filter.numberPattern);
    if (!filter.areaCode.isEmpty()) {
        sql += QStringLiteral(" AND 区号='%1'").arg(db::apostrophesDoubled(filter.areaCode));
        if (!filter.buildingCode.isEmpty())
            sql += QStringLiteral(" and 楼号='%1'").arg(db::apostrophesDoubled(filter.buildingCode));
    }
    return sql + QStringLiteral(" Order by 用户编号");
}

db::DbError openPickList(db::Connection& connection, const PickFilter& filter, db::Recordset& list)
{
    list.close();
    return list.open(pickStatement(filter), connection, db::CursorType::Dynamic, db::LockType::ReadOnly);
}

} // namespace wy::householders
