/*
 * Reads the item codes and makes the fee views again from them. A starting view is widened to the
 * list of views that depend on it, and that list, ordered from the views read to the views reading
 * them, drives both the drops and the creates. Nothing here opens a transaction, so a failure
 * leaves views missing until the caller rolls back.
 */
#include "schema/fee_view_rebuild.h"

#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "schema/written_schema.h"

#include <vector>

namespace wy::schema {

using namespace Qt::StringLiterals;

namespace {

// The order is part of the result: recreate creates from front to back and drops from back to
// front. Any starting view but 分摊费用 is treated as 交费.
std::vector<FeeView> viewsFrom(FeeView first)
{
    if (first == FeeView::Apportioned)
        return {FeeView::Apportioned, FeeView::FeeWithApportioned, FeeView::ApportionedWithResidents};
    return {FeeView::Fee, FeeView::FeeWithApportioned};
}

// 交费_分摊费用 gets only the apportioned codes, because it takes the fee items' columns through 交费.*.
QStringList listedCodes(FeeView view, const FeeItemCodes& codes)
{
    switch (view) {
    case FeeView::Fee: return codes.fee;
    case FeeView::Apportioned:
    case FeeView::FeeWithApportioned: return codes.apportioned;
    case FeeView::ApportionedWithResidents: return {};
    }
    return {};
}

// Appends to codes without clearing it, so the list must come in empty or its codes would be
// listed twice in a view.
QString readCodes(db::Connection& connection, const QString& itemTable, QStringList& codes)
{
    db::Recordset items;
    if (const db::DbError error =
            items.open(u"SELECT * FROM " + db::Sql::name(itemTable) + u" ORDER BY 计算顺序", connection);
        error.isError())
        return error.description;
    for (; !items.eof(); db::nextRow(items))
        codes << items.value(u"取费代码"_s).toText();
    return {};
}

// Drops the views, then creates them in the order given.
QString recreate(db::Connection& connection, const std::vector<FeeView>& views, const FeeItemCodes& codes,
                 FeeView* failedView)
{
    // Views that read others go first: starting from 交费, 交费_分摊费用 is dropped before 交费.
    for (auto view = views.rbegin(); view != views.rend(); ++view)
        (void)connection.execute(u"DROP VIEW "
                                 + db::Sql::name(feeViewName(*view))); // missing or kept: creating it tells
    for (FeeView view : views) {
        if (const db::DbError error = connection.execute(
                db::Sql::asWritten(createFeeViewSql(view, listedCodes(view, codes)), db::Sql::Written::Schema{}));
            error.isError()) {
            if (failedView)
                *failedView = view;
            return error.description;
        }
    }
    return {};
}

} // namespace

QString readFeeItemCodes(db::Connection& connection, FeeItemCodes& codes, QString* failedTable)
{
    // When the second table fails, codes.fee is already filled, so codes is of use only after an
    // empty return.
    for (const auto& [table, list] :
         {std::pair{kFeeItemTable, &codes.fee}, {kApportionedItemTable, &codes.apportioned}})
        if (QString failure = readCodes(connection, QString::fromUtf16(table), *list); !failure.isEmpty()) {
            if (failedTable)
                *failedTable = QString::fromUtf16(table);
            return failure;
        }
    return {};
}

QString recreateFeeViews(db::Connection& connection, FeeView first, const FeeItemCodes& codes, FeeView* failedView)
{
    return recreate(connection, viewsFrom(first), codes, failedView);
}

QString recreateAllFeeViews(db::Connection& connection, const FeeItemCodes& codes, FeeView* failedView)
{
    // 交费_分摊费用 reads both 交费 and 分摊费用.
    return recreate(
        connection,
        {FeeView::Apportioned, FeeView::Fee, FeeView::FeeWithApportioned, FeeView::ApportionedWithResidents}, codes,
        failedView);
}

} // namespace wy::schema
