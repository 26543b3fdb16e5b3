#pragma once
// An account set that is a database on a PostgreSQL server: a backup is a
// set file written by the program's own copy (set_copy.h), as a file set's
// backup is; a restore copies the backup's set, rebuilt by the program, into
// a new database that takes the set's place; the year-end copy is a new
// database named after the set and the year.
#include "accountsets/set_store.h"
#include "platform/db/database_store.h"

#include <QDateTime>

namespace wy::accountsets {

using namespace Qt::StringLiterals;

class ServerSetStore : public SetStore {
public:
    // server: the set's libpq connection string.
    explicit ServerSetStore(QString server) : server_(std::move(server)) {}

    CopyOutcome backup(const QString& backupFile, const CopyAnswers& answers) override;
    // Asks nothing: the set it replaces is kept on the server under a name of its own.
    CopyOutcome restore(const QString& backupFile, const CopyAnswers& answers) override;
    QString makeYearEndCopy(int closedYear, QString& copy) override;
    QString settleYearEndCopy(const PeriodCode& closing) override;
    QString keepYearEndCopy(QString& copy) override;
    void dropYearEndCopy(const QString& copy) override;
    QString yearEndCopyPlace() const override
    {
        return u"在年末结帐后，系统将在帐套所在的数据库服务器上生成原帐套的副本：一个以帐套的数据库名加年份命名的新数据库。"_s;
    }
    QString keptCopyNote(const QString& copy) const override
    {
        return u"原帐套的副本已保存为数据库服务器上的数据库“%1”。"_s.arg(copy);
    }

private:
    std::unique_ptr<db::DatabaseStore> databaseStore() const;

    QString server_;
};

struct ServerRestore {
    QString error;         // why nothing changed; empty when the set was replaced
    QString kept;          // the database the replaced set was renamed to, when there was one
    bool verified = false; // the backup's seal was checked (false for an earlier version's backup)
};

// Replaces the set on the server by the backup's set rebuilt by the program
// (backup_content.h), copied into a new database, as of moment: refused
// while another connection is on the set, for a backup whose seal fails, for
// one that is not a whole account set or carries an object the program does
// not make, with nothing changed. Its work point (services/work_points.h)
// "restore copied" lies between the rows copied into the new database and
// its taking the set's place.
ServerRestore restoreServerSet(const QString& server, const QString& backupPath, const QDateTime& moment);

} // namespace wy::accountsets
