#pragma once
// The connection operations of session/ as a window calls them: each
// failure shown in a box (critical, the description alone, titled with the
// operation) and returned as the core returns it.
#include <QString>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::session {

// Shows a failure to close a connection, titled "关闭数据库"; nothing when empty.
void showCloseFailure(const QString& failure);

// OpenDB, its failure titled "打开数据库"; CloseDB, titled "关闭数据库".
QString openDBShowing(const QString& dialect, db::Connection& connection, const QString& dataSource);
QString closeDBShowing(db::Connection& connection);

// OpenAisConn, its failure titled "打开帐套数据库"; CloseAisConn, titled "关闭数据库".
QString openAisConnShowing();
QString closeAisConnShowing();

} // namespace wy::session
