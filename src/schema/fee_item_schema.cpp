#include "schema/fee_item_schema.h"

#include "platform/db/recordset.h"
#include "schema/fee_views.h"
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

QString readCodes(db::Connection& connection, const QString& itemTable, QStringList& codes)
{
    db::Recordset items;
    if (const db::DbError error = items.open(u"SELECT * FROM "_s + itemTable + u" ORDER BY 计算顺序"_s, connection);
        error.isError())
        return error.description;
    for (; !items.eof(); items.moveNext())
        codes << items.value(QStringLiteral("取费代码")).toText();
    return {};
}

QString recreate(db::Connection& connection, FeeView view, const QStringList& codes)
{
    connection.execute(u"DROP VIEW "_s + feeViewName(view));  // a missing view is no failure
    return runStatement(connection, createFeeViewSql(view, codes));
}

} // namespace

QString rebuildFeeViews(db::Connection& connection)
{
    QStringList feeCodes;
    QStringList apportionedCodes;
    if (QString failure = readCodes(connection, QStringLiteral("MM收费项目"), feeCodes); !failure.isEmpty())
        return failure;
    if (QString failure = readCodes(connection, QStringLiteral("MM分摊收费项目"), apportionedCodes); !failure.isEmpty())
        return failure;
    if (QString failure = recreate(connection, FeeView::Fee, feeCodes); !failure.isEmpty())
        return failure;
    return recreate(connection, FeeView::FeeWithApportioned, apportionedCodes);
}

QString addPendingFeeItemSchemas(db::Connection& connection)
{
    db::Recordset rows;
    if (const db::DbError error = rows.open(
            QStringLiteral("SELECT 取费代码, 取费名称, 计算顺序, 数据类型 FROM MM收费项目 WHERE 取费代码 NOT IN "
                           "(SELECT Field_Name FROM MMFieldInfo WHERE Table_Name = '交费') ORDER BY 计算顺序"),
            connection);
        error.isError())
        return error.description;
    std::vector<PendingItem> pending;
    for (; !rows.eof(); rows.moveNext())
        pending.push_back({rows.value(0).toText(), rows.value(1).toText(), rows.value(2).asInteger(),
                           rows.value(3).toText() == QStringLiteral("货币")});
    rows.close();
    if (pending.empty())
        return {};

    for (const PendingItem& item : pending)
        if (QString failure = runStatement(connection, u"Alter Table IC交费 Add ["_s + item.code + u"] money NULL "_s);
            !failure.isEmpty())
            return failure;
    if (QString failure = rebuildFeeViews(connection); !failure.isEmpty())
        return failure;
    for (const PendingItem& item : pending) {
        const QString row = QStringLiteral("Insert into MMFieldInfo (Table_Name,FSerial,Field_Name,Field_Type,Field_Len,"
                                           "Field_Dec,Field_ShowLen,HZ_XX,Expression,NoUsed) Values ('交费',100+%1,%2,%3,8,"
                                           "0,10,%4,'',0)")
                                .arg(item.order)
                                .arg(sqlText(item.code))
                                .arg(item.money ? 6 : 5)
                                .arg(sqlText(item.name));
        if (QString failure = runStatement(connection, row); !failure.isEmpty())
            return failure;
    }
    return {};
}

} // namespace wy::schema
