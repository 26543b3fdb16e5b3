#pragma once
// CreateFeeViews: rebuilds the fee views after the fee items changed, in the
// caller's transaction when one is open, else in its own. Shows nothing: the
// caller puts the returned text into its own message.
#include <QString>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::accountsets {

// name "交费" rebuilds 交费 and 交费_分摊费用; "分摊费用" rebuilds 分摊费用,
// 交费_分摊费用 and 分摊费用_单元居住户数. Empty on success, else
// "读取收费项目表失败" / "读取分摊收费项目表失败" (nothing changed), or
// "建立“<view>”视图失败！", LF CR and the database's description. After a
// failure in its own transaction the old views are back; in the caller's,
// the caller's rollback brings them back.
QString createFeeViews(db::Connection& connection, const QString& name);

// The same on the shared account-set connection, which must be open.
QString CreateFeeViews(const QString& name);

} // namespace wy::accountsets
