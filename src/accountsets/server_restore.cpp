#include "accountsets/backup_content.h"
#include "accountsets/backup_steps.h"
#include "accountsets/server_set_store.h"
#include "platform/db/server_databases.h"
#include "platform/text/clock.h"
#include "services/text_helpers.h"
#include "services/work_points.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

const QString SetInUse = u"帐套数据库正被其他工作站使用，请其他工作站退出系统后再恢复。"_s;
const QString WorkSuffix = u"_恢复中_"_s;

// The set's name with suffix and the moment, "_2", "_3" … after it where a
// database of that name exists.
db::DbError freeDatabaseName(const QString& server, const QString& set, const QString& suffix, QString& name)
{
    for (int next = 1;; ++next) {
        name = db::fittedServerDatabaseName(set, next == 1 ? suffix : suffix + u"_"_s + QString::number(next));
        bool exists = false;
        if (const db::DbError error = db::serverDatabaseExists(server, name, exists); error.isError() || !exists)
            return error;
    }
}

// Whether a connection other than the asking one is on the set; set receives its name.
QString refusedWhileInUse(const QString& server, QString& set)
{
    int sessions = 0;
    if (const db::DbError error = db::serverDatabaseSessions(server, set, sessions); error.isError())
        return error.description;
    return sessions > 0 ? SetInUse : QString();
}

// The backup's set made by the program in the new database restoring.
QString restoreInto(const QString& server, const QString& set, const QString& restoring, const BackupContent& backup)
{
    if (const db::DbError error = db::createServerDatabase(server, restoring, set); error.isError())
        return error.description;
    QString target;
    if (const db::DbError error = db::serverConnectionTo(server, restoring, target); error.isError())
        return error.description;
    if (QString failure = backup.copyInto(SetPlace::server(target)); !failure.isEmpty())
        return failure;
    services::reachWorkPoint("restore copied");
    return {};
}

// Whether name is a database a restore of set worked in: the set's name,
// the work's suffix, a moment and perhaps "_2" …, fitted as freeDatabaseName
// makes it.
bool isRestoreWork(const QString& set, const QString& name)
{
    static const QRegularExpression suffix(QRegularExpression::escape(WorkSuffix) + u"\\d{14}(_\\d+)?$"_s);
    const QRegularExpressionMatch match = suffix.match(name);
    return match.hasMatch() && db::fittedServerDatabaseName(set, match.captured(0)) == name;
}

// What restores of set that were stopped midway (the program killed) left;
// only under the claim on the set, which no restore under way lets go of.
db::DbError dropStoppedRestores(const QString& server, const QString& set)
{
    QStringList names;
    db::DbError error = db::serverDatabaseNames(server, names);
    for (const QString& name : std::as_const(names))
        if (!error.isError() && isRestoreWork(set, name))
            error = db::dropServerDatabase(server, name);
    return error;
}

} // namespace

ServerRestore restoreServerSet(const QString& server, const QString& backupPath, const QDateTime& moment)
{
    // The backup is read and checked before the server is asked anything.
    const BackupContent backup(backupPath);
    if (!backup.failure().isEmpty())
        return {backup.failure(), {}};
    QString set;
    if (QString refusal = refusedWhileInUse(server, set); !refusal.isEmpty())
        return {refusal, {}};
    db::ServerDatabaseClaim claim;
    bool claimed = false;
    if (const db::DbError error = claim.take(server, set, claimed); error.isError())
        return {error.description, {}};
    if (!claimed)
        return {u"另一工作站正在恢复帐套数据库，请稍后再试。"_s, {}};
    if (const db::DbError error = dropStoppedRestores(server, set); error.isError())
        return {error.description, {}};
    const QString stamp = moment.toString(u"yyyyMMddHHmmss"_s);
    QString restoring;
    QString kept;
    if (const db::DbError error = freeDatabaseName(server, set, WorkSuffix + stamp, restoring); error.isError())
        return {error.description, {}};
    QString failure = restoreInto(server, set, restoring, backup);
    // Someone may have connected while the rows were copied.
    if (failure.isEmpty())
        failure = refusedWhileInUse(server, set);
    if (failure.isEmpty()) {
        if (const db::DbError error = freeDatabaseName(server, set, u"_恢复前_"_s + stamp, kept); error.isError())
            failure = error.description;
    }
    if (failure.isEmpty()) {
        if (const db::DbError error = db::replaceServerDatabase(server, set, restoring, kept); error.isError())
            failure = SetInUse + services::CrLf + error.description;
    }
    if (!failure.isEmpty()) {
        (void)db::dropServerDatabase(server, restoring); // the failure is the one told
        return {failure, {}};
    }
    return {{}, kept, backup.verified()};
}

CopyOutcome ServerSetStore::restore(const QString& backupFile, const CopyAnswers&)
{
    using backup::failure;
    if (QFileInfo(backupFile).isDir())
        return failure(u"未指定目标备份数据库文件名，请指定一文件名。"_s);
    const QString failed = u"恢复数据库失败！"_s + services::CrLf;
    if (!QFileInfo(backupFile).isFile())
        return failure(failed + u"文件“"_s + QDir::toNativeSeparators(backupFile) + u"”不存在。"_s);
    const ServerRestore restored = restoreServerSet(server_, backupFile, text::Clock::now());
    if (!restored.error.isEmpty())
        return failure(failed + restored.error);
    CopyOutcome done;
    done.file = backupFile;
    done.notes = {restored.kept, restored.verified};
    return done;
}

} // namespace wy::accountsets
