#include "accountsets/account_set_check.h"
#include "accountsets/backup_rows.h"
#include "accountsets/backup_seal.h"
#include "accountsets/backup_steps.h"
#include "accountsets/server_set_store.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/server_databases.h"
#include "platform/db/set_transfer.h"
#include "platform/db/sql_literal.h"
#include "platform/db/write_steps.h"
#include "platform/text/clock.h"
#include "schema/account_set_template.h"
#include "schema/schema_scripts.h"
#include "services/text_helpers.h"
#include "services/work_points.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

const QString SetInUse = u"帐套数据库正被其他工作站使用，请其他工作站退出系统后再恢复。"_s;
const QString WorkSuffix = u"_恢复中_"_s;
const QString FeeRows = u"IC交费"_s;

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

// The set's tables as the template makes them, with the archive's fee-item
// columns (the columns of IC交费 the template lacks), in one transaction.
QString buildTables(db::Connection& target, const QStringList& feeColumns)
{
    db::WriteSteps steps(target, QString());
    steps.perform(QString(), [&] {
        for (const QString& statement : schema::tableScript(schema::SchemaScript::TemplateTables, true).tables)
            if (const db::DbError error = db::executeNative(target, statement); error.isError())
                return error.description;
        QStringList made;
        if (const db::DbError error = db::readTableColumns(target, FeeRows, made); error.isError())
            return error.description;
        for (const QString& column : feeColumns)
            if (!made.contains(column, Qt::CaseInsensitive))
                if (const db::DbError error =
                        target.execute(u"ALTER TABLE "_s + db::bracketedName(FeeRows) + u" ADD COLUMN "_s
                                       + db::bracketedName(column) + u" money NULL"_s);
                    error.isError())
                    return error.description;
        const db::DbError error = db::markSetVersion(target, schema::kTemplateSchemaVersion);
        return error.description;
    });
    return steps.finish(QString());
}

// The template's triggers and the fee views.
QString buildOverTables(db::Connection& target)
{
    db::WriteSteps steps(target, QString());
    steps.perform(QString(), [&] {
        for (const QString& statement : schema::tableScript(schema::SchemaScript::TemplateTables, true).triggers)
            if (const db::DbError error = db::executeNative(target, statement); error.isError())
                return error.description;
        return schema::makeViews(target);
    });
    return steps.finish(QString());
}

// What the restore takes of the archive's entries: the data of the set's
// tables and the values of their sequences, where the program made them.
QStringList rowEntries(const QStringList& archived, const QStringList& made)
{
    QStringList rows;
    for (const QString& table : schema::templateTableNames())
        if (const QString data = u"TABLE DATA public "_s + table; archived.contains(data))
            rows << data;
    static const QString sequenceSet = u"SEQUENCE SET "_s;
    for (const QString& entry : archived)
        if (entry.startsWith(sequenceSet) && made.contains(u"SEQUENCE "_s + entry.mid(sequenceSet.size())))
            rows << entry;
    return rows;
}

// An entry of the archive as an object: its kind (its leading words in
// capitals) and its name (after the schema).
db::SchemaObject objectOfEntry(const QString& entry)
{
    static const QRegularExpression kind(u"^((?:[A-Z]+ )+)(\\S+) (.*)$"_s);
    const QRegularExpressionMatch match = kind.match(entry);
    if (!match.hasMatch())
        return {QString(), entry};
    const QString kindName = match.captured(1).trimmed().toLower();
    QString name = match.captured(3);
    // An object of a table is listed after the table's name.
    static const QStringList ofTable = {u"trigger"_s, u"constraint"_s, u"fk constraint"_s, u"rule"_s, u"policy"_s};
    if (ofTable.contains(kindName))
        name = name.mid(name.lastIndexOf(u' ') + 1);
    return {kindName, name};
}

// The archive's entries the program does not make: every entry but those
// of the database made, their data, the grants (left out as every owner and
// grant is), the server's own schema public (older dump tools list it) and
// the dialect's objects of any version (acc_…).
std::vector<db::SchemaObject> entriesNotMade(const QStringList& archived, const QStringList& made)
{
    static const QRegularExpression dialects(u"^(FUNCTION|AGGREGATE|PROCEDURE|DOMAIN|TYPE|COLLATION) public acc_"_s);
    std::vector<db::SchemaObject> notMade;
    for (const QString& entry : archived) {
        if (made.contains(entry) || entry.startsWith(u"ACL "_s) || entry.startsWith(u"DEFAULT ACL "_s)
            || entry == u"SCHEMA - public"_s || entry == u"COMMENT - SCHEMA public"_s
            || dialects.match(entry).hasMatch())
            continue;
        if (entry.startsWith(u"TABLE DATA "_s) && made.contains(u"TABLE "_s + entry.mid(11)))
            continue;
        if (entry.startsWith(u"SEQUENCE SET "_s) && made.contains(u"SEQUENCE "_s + entry.mid(13)))
            continue;
        notMade.push_back(objectOfEntry(entry));
    }
    return notMade;
}

// The set built by the program in the new database restoring, the archive's
// rows read into it, proven a whole account set: nothing else of the archive
// runs.
QString restoreInto(const QString& server, const QString& set, const QString& restoring, const QString& archivePath,
                    const QString& named)
{
    if (const db::DbError error = db::createServerDatabase(server, restoring, set); error.isError())
        return error.description;
    const QString damaged = named + u"已损坏或不完整："_s + services::CrLf;
    QString target;
    if (const db::DbError error = db::serverConnectionTo(server, restoring, target); error.isError())
        return error.description;
    QStringList archived;
    QStringList feeColumns;
    db::DbError error = db::serverArchiveEntries(archivePath, archived);
    if (!error.isError())
        error = db::serverArchiveTableColumns(archivePath, FeeRows, feeColumns);
    if (error.isError())
        return damaged + error.description;
    {
        db::Connection built;
        if (const db::DbError opened = built.openServer(target); opened.isError())
            return opened.description;
        if (QString failure = buildTables(built, feeColumns); !failure.isEmpty())
            return failure;
        if (QString failure = buildOverTables(built); !failure.isEmpty())
            return failure;
    }
    QStringList made;
    if (const db::DbError read = db::serverDatabaseEntries(target, made); read.isError())
        return read.description;
    if (QString refusal = refusalOfObjects(entriesNotMade(archived, made), named); !refusal.isEmpty())
        return refusal;
    services::reachWorkPoint("restore built");
    // The rows come in with the stamps they had: the triggers are the program's, and wait for them.
    if (const db::DbError restored = db::restoreServerArchiveEntries(target, archivePath, rowEntries(archived, made));
        restored.isError())
        return damaged + restored.description;
    {
        db::Connection built;
        db::DbError statistics = built.openServer(target);
        if (!statistics.isError())
            statistics = db::gatherStatistics(built);
        if (statistics.isError())
            return statistics.description;
    }
    const AccountSetCheck check = checkServerAccountSet(target, named);
    return check.outcome == AccountSetCheck::Outcome::AccountSet ? QString() : check.reason;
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
    const QString named = u"文件“"_s + QDir::toNativeSeparators(backupPath) + u"”"_s;
    // The archive is read once, into a file of the restore's own, its seal checked over the bytes read.
    const QTemporaryDir work;
    if (!work.isValid())
        return {work.errorString(), {}};
    const QString archivePath = work.filePath(u"backup.dump"_s);
    const UnsealedBackup unsealed = unsealBackup(backupPath, archivePath);
    if (!unsealed.reason.isEmpty())
        return {unsealed.reason, {}};
    if (const db::DbError error = db::checkServerArchive(archivePath); error.isError())
        return {named + u"不是数据库备份文件，或已损坏："_s + services::CrLf + error.description, {}};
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
    QString failure = restoreInto(server, set, restoring, archivePath, named);
    // Someone may have connected while the archive was read.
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
    return {{}, kept, unsealed.state == UnsealedBackup::State::Verified};
}

QString ServerSetStore::restore(const QString& backupFile, RestoreNotes& notes)
{
    using namespace backup;
    const QString title = u"恢复数据库"_s;
    if (QFileInfo(backupFile).isDir())
        return failWith(u"未指定目标备份数据库文件名，请指定一文件名。"_s, title);
    const QString failed = u"恢复数据库失败！"_s + services::CrLf;
    if (!QFileInfo(backupFile).isFile())
        return failWith(failed + u"文件“"_s + QDir::toNativeSeparators(backupFile) + u"”不存在。"_s, title);
    Hourglass hourglass;
    const ServerRestore restored = restoreServerSet(server_, backupFile, text::Clock::now());
    if (!restored.error.isEmpty())
        return failWith(failed + restored.error, title);
    notes = {restored.kept, restored.verified};
    return backupFile;
}

} // namespace wy::accountsets
