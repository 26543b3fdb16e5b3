#include "accountsets/backup_steps.h"
#include "accountsets/server_set_store.h"
#include "accountsets/set_copy.h"
#include "platform/db/connection_string.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/database_store.h"
#include "platform/db/server_databases.h"

using namespace Qt::StringLiterals;

namespace wy::accountsets {

// A backup of a set on a server is a set file, as a file set's backup is,
// written by the program's own copy of one moment of the set.
CopyOutcome ServerSetStore::backup(const QString& backupFile, const CopyAnswers& answers)
{
    return backup::backUpTo(backupFile, answers, [&](const QString& into) {
        const SetCopyResult copied = copyAccountSet(SetPlace::server(server_), SetPlace::file(into));
        return copied.copied()
            ? db::DbError{}
            : db::DbError::make(db::ErrorCategory::Other, copied.failure.english, copied.failure.chinese);
    });
}

namespace {

const QString ClosingSuffix = u"_结帐中"_s;

// The period the set of a database of the server stood at; none when it cannot be read.
PeriodCode periodOf(const QString& server, const QString& database)
{
    QString connectionString;
    db::Connection connection;
    QList<text::Value> row;
    if (db::serverConnectionTo(server, database, connectionString).isError()
        || connection.openServer(connectionString).isError()
        || db::readStoredRow(connection, u"SELECT FCurrPeriod FROM MMAisSet"_s, row).isError() || row.isEmpty())
        return {};
    return PeriodCode::fromCode(int(row.front().asInteger()));
}

} // namespace

std::unique_ptr<db::DatabaseStore> ServerSetStore::databaseStore() const
{
    db::ConnectionString string;
    string.provider = db::ConnectionString::serverProvider();
    string.dataSource = server_;
    return db::databaseStoreOf(string.toString());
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
    const QString pending = db::fittedServerDatabaseName(set, ClosingSuffix);
    if (const db::DbError error = databaseStore()->copyTo(pending); error.isError())
        return error.description;
    copy = pending;
    return {};
}

QString ServerSetStore::settleYearEndCopy(const PeriodCode& closing)
{
    QString set;
    if (const db::DbError error = db::serverDatabaseName(server_, set); error.isError())
        return error.description;
    const QString pending = db::fittedServerDatabaseName(set, ClosingSuffix);
    bool exists = false;
    if (const db::DbError error = db::serverDatabaseExists(server_, pending, exists); error.isError() || !exists)
        return error.description;
    if (periodOf(server_, pending).code() == closing.code()) {
        if (const db::DbError error = db::dropServerDatabase(server_, pending); error.isError())
            return error.description;
        return u"上次中断的结帐留下的副本已删除。"_s;
    }
    QString kept = pending;
    if (const QString failure = keepYearEndCopy(kept); !failure.isEmpty())
        return failure;
    return u"上次结帐的副本已保存为：%1"_s.arg(kept);
}

QString ServerSetStore::keepYearEndCopy(QString& copy)
{
    QString set;
    if (const db::DbError error = db::serverDatabaseName(server_, set); error.isError())
        return error.description;
    const QString kept = db::fittedServerDatabaseName(set, u"_"_s + QString::number(periodOf(server_, copy).year));
    if (const db::DbError error = db::renameServerDatabase(server_, copy, kept); error.isError())
        return u"无法把副本“%1”改名为“%2”："_s.arg(copy, kept) + error.description;
    copy = kept;
    return {};
}

void ServerSetStore::dropYearEndCopy(const QString& copy)
{
    (void)db::dropServerDatabase(server_, copy); // after a failed closing, the failure told
}

} // namespace wy::accountsets
