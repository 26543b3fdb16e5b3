/*
 * Turns rows of MM收费项目 into schema: a money column in IC交费, a place in the fee views and a row in
 * MMFieldInfo. The missing dictionary row is what marks an item as pending, so a second run finds
 * nothing left to do for items already handled. Columns come before views and views before
 * dictionary rows.
 */
#include "schema/fee_item_schema.h"

#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/db/sql_literal.h"
#include "schema/fee_view_rebuild.h"
#include "schema/statement_runner.h"

namespace wy::schema {

using namespace Qt::StringLiterals;

namespace {

struct PendingItem {
    QString code;
    QString name;
    qint64 order = 0;
    bool money = false;
};

} // namespace

QString rebuildFeeViews(db::Connection& connection)
{
    FeeItemCodes codes;
    if (QString failure = readFeeItemCodes(connection, codes); !failure.isEmpty())
        return failure;
    return recreateFeeViews(connection, FeeView::Fee, codes);
}

QString addPendingFeeItemSchemas(db::Connection& connection)
{
    db::Recordset rows;
    if (const db::DbError error =
            rows.open(u"SELECT 取费代码, 取费名称, 计算顺序, 数据类型 FROM MM收费项目 WHERE 取费代码 NOT IN "
                      "(SELECT Field_Name FROM MMFieldInfo WHERE Table_Name = '交费') ORDER BY 计算顺序",
                      connection);
        error.isError())
        return error.description;
    // The rows are copied and the recordset closed before the first ALTER TABLE, so that no read
    // is open on the database while its tables and views change.
    std::vector<PendingItem> pending;
    for (; !rows.eof(); db::nextRow(rows))
        pending.push_back({rows.value(0).toText(), rows.value(1).toText(), rows.value(2).asInteger(),
                           rows.value(3).toText() == u"货币"_s});
    rows.close();
    if (pending.empty())
        return {};

    // All columns are added before the views are rebuilt, since the rebuild lists the code of
    // every item in MM收费项目, not just one.
    for (const PendingItem& item : pending) {
        const db::Sql column = u"Alter Table IC交费 Add " + db::Sql::name(item.code) + u" money NULL ";
        if (QString failure = runStatement(connection, column); !failure.isEmpty())
            return failure;
    }
    if (QString failure = rebuildFeeViews(connection); !failure.isEmpty())
        return failure;
    for (const PendingItem& item : pending) {
        // An item with 计算顺序 3 gets FSerial 103; its Field_Type is 6 when 数据类型 is 货币, else 5.
        const db::Sql row = u"Insert into MMFieldInfo (Table_Name,FSerial,Field_Name,Field_Type,Field_Len,"
                            "Field_Dec,Field_ShowLen,HZ_XX,Expression,NoUsed) Values ('交费',?,?,?,8,"
                            "0,10,?,'',0)";
        if (QString failure =
                runStatement(connection, row, {100 + item.order, item.code, item.money ? 6 : 5, item.name});
            !failure.isEmpty())
            return failure;
    }
    return {};
}

} // namespace wy::schema
