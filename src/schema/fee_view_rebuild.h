#pragma once
// Dropping and creating the fee views again over the current fee items. A
// view lists its items' columns by name, so every change of the fee items
// rebuilds the view over their table and the views built on it.
#include "platform/db/connection.h"
#include "schema/fee_views.h"

#include <QString>
#include <QStringList>

namespace wy::schema {

inline constexpr char16_t kFeeItemTable[] = u"MM收费项目";
inline constexpr char16_t kApportionedItemTable[] = u"MM分摊收费项目";

// The item codes the views list, each in 计算顺序 order.
struct FeeItemCodes {
    QStringList fee;         // MM收费项目, listed by 交费
    QStringList apportioned; // MM分摊收费项目, listed by 分摊费用 and 交费_分摊费用
};

// Reads the codes of both fee-item tables. Empty on success, else the
// database's description, and failedTable names the table it could not read.
QString readFeeItemCodes(db::Connection& connection, FeeItemCodes& codes, QString* failedTable = nullptr);

// Recreates first (交费 or 分摊费用) and the views built on it, in the order
// they depend on each other: 交费 gives 交费, 交费_分摊费用; 分摊费用 gives
// 分摊费用, 交费_分摊费用, 分摊费用_单元居住户数. A DROP that fails (the view
// is missing) is no failure. Stops at the first CREATE that fails: returns
// the database's description and names that view in failedView. Runs in the
// caller's transaction, which undoes the drops after a failure.
QString recreateFeeViews(db::Connection& connection, FeeView first, const FeeItemCodes& codes,
                         FeeView* failedView = nullptr);

// Drops every fee view and creates them all again, each after the views it
// reads; a set that lacks one gains it. Fails and runs as recreateFeeViews does.
QString recreateAllFeeViews(db::Connection& connection, const FeeItemCodes& codes, FeeView* failedView = nullptr);

} // namespace wy::schema
