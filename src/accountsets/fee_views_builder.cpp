/*
 * Rebuilds the fee views that belong to a view name and turns the outcome into one text, empty on
 * success. The name is checked and the fee item codes are read before a view is touched. The views
 * are then recreated directly when the connection already has a transaction open, and through
 * WriteSteps when it has none.
 */
#include "accountsets/fee_views_builder.h"

#include "platform/db/connection.h"
#include "platform/db/write_steps.h"
#include "schema/fee_view_rebuild.h"
#include "session/ais_connection.h"

namespace wy::accountsets {

using namespace Qt::StringLiterals;
using schema::FeeView;

namespace {

const QString Separator = u"\n\r"_s;

QString creationStep(const QString& view)
{
    return u"建立“"_s + view + u"”视图失败！"_s;
}

QString creationFailure(const QString& view, const QString& description)
{
    return creationStep(view) + Separator + description;
}

} // namespace

QString createFeeViews(db::Connection& connection, const QString& name)
{
    // A name other than the apportioned view's falls to Fee here; the comparison below then
    // refuses it unless it really is Fee's name.
    const FeeView first = name == schema::feeViewName(FeeView::Apportioned) ? FeeView::Apportioned : FeeView::Fee;
    if (name != schema::feeViewName(first))
        return creationFailure(name, u"没有这个费用视图。"_s);

    schema::FeeItemCodes codes;
    QString unreadTable;
    if (!schema::readFeeItemCodes(connection, codes, &unreadTable).isEmpty())
        return unreadTable == QString::fromUtf16(schema::kApportionedItemTable) ? u"读取分摊收费项目表失败"_s
                                                                                : u"读取收费项目表失败"_s;

    // The lambda holds this by reference, so the message names the view that failed, which need
    // not be the one asked for.
    FeeView failedView = first;
    auto recreate = [&]() -> QString {
        const QString failure = schema::recreateFeeViews(connection, first, codes, &failedView);
        return failure.isEmpty() ? QString() : creationFailure(schema::feeViewName(failedView), failure);
    };
    // The connection itself tells whether a caller's transaction is open:
    // the views are then part of the caller's write.
    if (connection.inTransaction())
        return recreate();
    db::WriteSteps steps(connection, creationStep(name), Separator);
    steps.perform(QString(), recreate);
    return steps.finish(creationStep(name));
}

QString CreateFeeViews(const QString& name)
{
    return createFeeViews(session::AisConn(), name);
}

} // namespace wy::accountsets
