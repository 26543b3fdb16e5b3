#include "accountsets/server_set_store.h"

#include "accountsets/backup_seal.h"
#include "accountsets/backup_steps.h"
#include "accountsets/objects_not_carried.h"
#include "accountsets/set_copy.h"
#include "accountsets/set_restore.h"
#include "platform/db/connection_string.h"
#include "platform/db/database_catalogue.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace wy::accountsets {

// A backup of a set on a server is a set file, as a file set's backup is,
// written by the program's own copy of one moment of the set: the rows, not
// the office's own views and triggers over them, which it names. Its money
// is held exactly over the server's whole range (backup_money.h).
CopyOutcome ServerSetStore::backup(const QString& backupFile, const CopyAnswers& answers, const CopyStop& stop,
                                   const CopyTaken& copied)
{
    QStringList notCarried;
    const SetCopyProgressFn goOn = [&](const SetCopyProgress&) { return !backup::stopAsked(stop); };
    // The copy is read back beside its seal and packing, which only read it too; a difference leaves no backup.
    CopyReadBack readBack;
    const auto copyInto = [&](const QString& into) {
        const SetCopyResult copied =
            copyAccountSet(SetPlace::server(server_), SetPlace::backupFile(into, BackupFileMark), goOn, {}, &readBack);
        if (!copied.copied())
            return copied.failure.asError();
        db::Connection set;
        db::ConnectionOptions readOnly;
        readOnly.readOnly = true;
        db::Connection copy(readOnly);
        if (db::DbError error = set.openServer(server_); error.isError())
            return error;
        if (db::DbError error = copy.openFile(into); error.isError())
            return error;
        return readObjectsNotCarried(set, copy, notCarried);
    };
    const auto readCopyBack = [&](const QString& copied) {
        return readBack.readFile(copied, [&] { return backup::stopAsked(stop); }).asError();
    };
    CopyOutcome outcome = backup::backUpTo(backupFile, answers, copyInto, readCopyBack, stop, copied);
    if (outcome.done())
        outcome.notCarried = notCarried;
    return outcome;
}

CopyOutcome ServerSetStore::restore(const QString& backupFile, const CopyAnswers&, const CopyStop& stop)
{
    if (QFileInfo(backupFile).isDir())
        return backup::failure(u"未指定目标备份数据库文件名，请指定一文件名。"_s);
    return restoreSetFrom(SetPlace::server(server_), backupFile, stop);
}

namespace {

// The copy a closing makes, not named for its year yet.
const QString ClosingSuffix = u"_结帐中"_s;

QString yearSuffix(int year)
{
    return u"_"_s + QString::number(year);
}

// The period the set of a database stood at; none when it cannot be read.
PeriodCode periodOf(const db::DatabaseStore& store)
{
    db::Connection connection;
    QList<text::Value> row;
    if (connection.open(store.connectionString()).isError()
        || db::readStoredRow(connection, u"SELECT FCurrPeriod FROM MMAisSet", row).isError() || row.isEmpty())
        return {};
    return PeriodCode::fromCode(int(row.front().asInteger()));
}

QString nameOf(const db::DatabaseStore& store)
{
    QString name;
    return store.name(name).isError() ? QString() : name;
}

} // namespace

std::unique_ptr<db::DatabaseStore> ServerSetStore::databaseStore() const
{
    db::ConnectionString string;
    string.provider = db::ConnectionString::serverProvider();
    string.dataSource = server_;
    return db::databaseStoreOf(string.toString());
}

db::DbError ServerSetStore::besideTheSet(const QString& suffix, std::unique_ptr<db::DatabaseStore>& store) const
{
    return databaseStore()->beside(suffix, store);
}

// Never over an existing database: a copy of that name is an earlier year's
// or someone's own, and either is left as it is.
QString ServerSetStore::makeYearEndCopy(int closedYear, QString& copy)
{
    std::unique_ptr<db::DatabaseStore> yearCopy;
    std::unique_ptr<db::DatabaseStore> pending;
    if (const db::DbError error = besideTheSet(yearSuffix(closedYear), yearCopy); error.isError())
        return error.description;
    bool exists = false;
    if (const db::DbError error = yearCopy->exists(exists); error.isError())
        return error.description;
    if (exists)
        return u"数据库服务器上已有数据库“%1”，不能覆盖。请先把它改名或删除，再进行年末结帐。"_s.arg(nameOf(*yearCopy));
    if (const db::DbError error = besideTheSet(ClosingSuffix, pending); error.isError())
        return error.description;
    // The program's own copy of one moment of the set: the closing's writes,
    // not committed yet, are not in it. A database it made is removed again
    // when it fails.
    const SetCopyResult copied = copyAccountSet(SetPlace::server(server_), SetPlace::of(pending->connectionString()));
    if (!copied.copied())
        return copied.failure.chinese;
    copy = nameOf(*pending);
    return {};
}

QString ServerSetStore::settleYearEndCopy(const PeriodCode& closing)
{
    std::unique_ptr<db::DatabaseStore> pending;
    if (const db::DbError error = besideTheSet(ClosingSuffix, pending); error.isError())
        return error.description;
    bool exists = false;
    if (const db::DbError error = pending->exists(exists); error.isError() || !exists)
        return error.description;
    if (periodOf(*pending).code() == closing.code()) {
        if (const db::DbError error = pending->drop(); error.isError())
            return error.description;
        return u"上次中断的结帐留下的副本已删除。"_s;
    }
    QString yearCopy = nameOf(*pending);
    if (const QString failure = nameYearEndCopy(yearCopy); !failure.isEmpty())
        return failure;
    return u"上次结帐的副本已保存为：%1"_s.arg(yearCopy);
}

// The copy is always the closing's, beside the set.
QString ServerSetStore::nameYearEndCopy(QString& copy)
{
    std::unique_ptr<db::DatabaseStore> pending;
    std::unique_ptr<db::DatabaseStore> yearCopy;
    if (const db::DbError error = besideTheSet(ClosingSuffix, pending); error.isError())
        return error.description;
    if (const db::DbError error = besideTheSet(yearSuffix(periodOf(*pending).year), yearCopy); error.isError())
        return error.description;
    const QString name = nameOf(*yearCopy);
    if (const db::DbError error = pending->renameTo(name); error.isError())
        return u"无法把副本“%1”改名为“%2”："_s.arg(copy, name) + error.description;
    copy = name;
    return {};
}

void ServerSetStore::dropYearEndCopy(const QString&)
{
    std::unique_ptr<db::DatabaseStore> pending;
    if (!besideTheSet(ClosingSuffix, pending).isError())
        (void)pending->drop(); // after a failed closing, the failure told
}

} // namespace wy::accountsets
