#include "accountsets/fee_views_builder.h"

#include "platform/db/connection.h"
#include "schema/fee_view_rebuild.h"
#include "session/ais_connection.h"

namespace wy::accountsets {

using namespace Qt::StringLiterals;
using schema::FeeView;

namespace {

QString creationFailure(const QString& view, const QString& description)
{
    return u"建立“"_s + view + u"”视图失败！\n\r"_s + description;
}

} // namespace

QString createFeeViews(db::Connection& connection, const QString& name)
{
    const FeeView first = name == schema::feeViewName(FeeView::Apportioned) ? FeeView::Apportioned : FeeView::Fee;
    if (name != schema::feeViewName(first))
        return creationFailure(name, u"没有这个费用视图。"_s);

    schema::FeeItemCodes codes;
    QString unreadTable;
    if (!schema::readFeeItemCodes(connection, codes, &unreadTable).isEmpty())
        return unreadTable == QString::fromUtf16(schema::kApportionedItemTable) ? u"读取分摊收费项目表失败"_s
                                                                                : u"读取收费项目表失败"_s;

    // The connection itself tells whether a caller's transaction is open.
    const bool ownTransaction = !connection.inTransaction();
    if (ownTransaction)
        if (const db::DbError begun = connection.beginTrans(); begun.isError())
            return creationFailure(name, begun.description);
    FeeView failedView = first;
    const QString failure = schema::recreateFeeViews(connection, first, codes, &failedView);
    if (!failure.isEmpty()) {
        if (ownTransaction)
            connection.rollbackTrans();
        return creationFailure(schema::feeViewName(failedView), failure);
    }
    if (ownTransaction)
        if (const db::DbError committed = connection.commitTrans(); committed.isError())
            return creationFailure(name, committed.description);
    return {};
}

QString CreateFeeViews(const QString& name)
{
    return createFeeViews(services::AisConn(), name);
}

} // namespace wy::accountsets
