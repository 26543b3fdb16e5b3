#include "accountsets/backup_steps.h"
#include "accountsets/server_set_store.h"
#include "platform/db/server_databases.h"
#include "services/text_helpers.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace wy::accountsets {

QString ServerSetStore::backup(const QString& backupFile)
{
    using namespace backup;
    const QString title = u"备份数据库"_s;
    if (QFileInfo(backupFile).isDir())
        return failWith(u"未指定目标备份数据库文件名，请指定一文件名。"_s, title);
    if (const Step step = prepareTarget(backupFile, u"备份数据库文件存放路径不存在，是否建立？"_s, title);
        step != Step::Go)
        return stepResult(step);
    Hourglass hourglass;
    if (const db::DbError error = db::dumpServerDatabase(server_, backupFile); error.isError())
        return failWith(u"备份数据库失败！"_s + services::CrLf + error.description, title);
    return backupFile;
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
