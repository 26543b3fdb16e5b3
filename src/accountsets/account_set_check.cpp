#include "accountsets/account_set_check.h"

#include "platform/db/connection.h"
#include "platform/db/database_copy.h"
#include "platform/db/sql_literal.h"
#include "schema/account_set_template.h"
#include "session/database_connections.h"

#include <QDir>
#include <QFileInfo>

namespace wy::accountsets {

AccountSetCheck checkAccountSetFile(const QString& path)
{
    using Outcome = AccountSetCheck::Outcome;
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists())
        return {Outcome::Missing, QStringLiteral("文件“") + shown + QStringLiteral("”不存在。")};
    if (!info.isFile() || !db::isDatabaseFile(path))
        return {Outcome::NotAccountSet, QStringLiteral("文件“") + shown + QStringLiteral("”不是数据库文件。")};

    db::Connection connection;
    const QString opened = session::OpenDB(QStringLiteral("ACCESS"), connection, path, false);
    if (!opened.isEmpty())
        return {Outcome::OpenFailed, opened};
    AccountSetCheck check;
    for (const QString& table : schema::templateTableNames()) {
        const db::DbError error =
            connection.execute(QStringLiteral("SELECT count(*) FROM %1 WHERE 1 = 0").arg(db::bracketedName(table)));
        if (error.category == db::ErrorCategory::ObjectMissing) {
            check = {Outcome::NotAccountSet,
                     QStringLiteral("文件“") + shown + QStringLiteral("”不是帐务数据库：缺少数据表“") + table
                         + QStringLiteral("”。")};
            break;
        }
        if (error.isError()) {
            check = {Outcome::OpenFailed, error.description};
            break;
        }
    }
    session::CloseDB(connection, false);
    return check;
}

} // namespace wy::accountsets
