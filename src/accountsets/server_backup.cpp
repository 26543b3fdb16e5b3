#include "accountsets/backup_steps.h"
#include "accountsets/server_set_store.h"
#include "platform/db/server_databases.h"

using namespace Qt::StringLiterals;

namespace wy::accountsets {

QString ServerSetStore::backup(const QString& backupFile)
{
    return backup::backUpTo(backupFile, [&] { return db::dumpServerDatabase(server_, backupFile); });
}

// Never over an existing database: a copy of that name is an earlier year's
// or someone's own, and either is kept as it is.
QString ServerSetStore::makeYearEndCopy(int closedYear, QString& copy)
{
    QString set;
    if (const db::DbError error = db::serverDatabaseName(server_, set); error.isError())
        return error.description;
    const QString name = db::fittedServerDatabaseName(set, u"_"_s + QString::number(closedYear));
    bool exists = false;
    if (const db::DbError error = db::serverDatabaseExists(server_, name, exists); error.isError())
        return error.description;
    if (exists)
        return u"数据库服务器上已有数据库“%1”，不能覆盖。请先把它改名或删除，再进行年末结帐。"_s.arg(name);
    if (const db::DbError error = db::copyServerDatabase(server_, name); error.isError())
        return error.description;
    copy = name;
    return {};
}

void ServerSetStore::dropYearEndCopy(const QString& copy)
{
    db::dropServerDatabase(server_, copy);
}

} // namespace wy::accountsets
