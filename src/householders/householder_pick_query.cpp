/*
 * Builds and opens the picker's householder list. One table, pickColumns(), supplies both the
 * SELECT list and the columns the grid is formatted from, so a field's position in the recordset
 * equals its position in the grid. openPickList() closes the recordset it is given and reopens it
 * on the statement pickStatement() makes from the filter.
 */
#include "householders/householder_pick_query.h"

#include "lists/paged_list.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace wy::householders {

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

db::SqlFragment pickStatement(const PickFilter& filter)
{
    db::SqlFragment sql(u"SELECT ");
    db::Sql separator;
    for (const PickColumn& column : pickColumns()) {
        sql += separator + column.field;
        separator = u",";
    }
    // The left join keeps householders whose type number has no row in MMHouseType. "WHERE 1=1"
    // lets each optional condition start with AND.
    sql += u" FROM MM用户 LEFT JOIN MMHouseType ON MM用户.FHouseTypeNo=MMHouseType.FHouseTypeNo WHERE 1=1";
    if (!filter.namePattern.isEmpty())
        sql.bind(u" AND 用户名称 Like ", filter.namePattern);
    if (!filter.numberPattern.isEmpty())
        sql.bind(u" AND 用户编号 Like ", filter.numberPattern);
    // A building code counts only inside its area: with areaCode empty, buildingCode is ignored.
    if (!filter.areaCode.isEmpty()) {
        sql.bind(u" AND 区号=", filter.areaCode);
        if (!filter.buildingCode.isEmpty())
            sql.bind(u" and 楼号=", filter.buildingCode);
    }
    sql += u" Order by 用户编号";
    return sql;
}

db::DbError openPickList(db::Connection& connection, const PickFilter& filter, db::Recordset& list)
{
    list.close();
    return lists::openPagedList(list, pickStatement(filter), connection);
}

} // namespace wy::householders
