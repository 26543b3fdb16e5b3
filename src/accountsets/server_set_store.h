#pragma once
// An account set that is a database on a PostgreSQL server: a backup is a
// set file written by the program's own copy (set_copy.h), as a file set's
// backup is, which tells the office's own objects it leaves behind; a restore is the one restore of either
// (set_restore.h); the year-end copy is a new database named after the set and the year.
#include "accountsets/set_store.h"
#include "platform/db/database_store.h"

namespace wy::accountsets {

using namespace Qt::StringLiterals;

class ServerSetStore : public SetStore {
public:
    // server: the set's libpq connection string.
    explicit ServerSetStore(QString server) : server_(std::move(server)) {}

    CopyOutcome backup(const QString& backupFile, const CopyAnswers& answers, const CopyStop& stop = {},
                       const CopyTaken& copied = {}) override;
    // Asks nothing: the set it replaces is set aside on the server under a name of its own.
    CopyOutcome restore(const QString& backupFile, const CopyAnswers& answers, const CopyStop& stop = {}) override;
    QString makeYearEndCopy(int closedYear, QString& copy) override;
    QString settleYearEndCopy(const PeriodCode& closing) override;
    QString nameYearEndCopy(QString& copy) override;
    void dropYearEndCopy(const QString& copy) override;
    QString yearEndCopyPlace() const override
    {
        return u"在年末结帐后，系统将在帐套所在的数据库服务器上生成原帐套的副本：一个以帐套的数据库名加年份命名的新数据库。"_s;
    }
    QString yearEndCopyNote(const QString& copy) const override
    {
        return u"原帐套的副本已保存为数据库服务器上的数据库“%1”。"_s.arg(copy);
    }

private:
    std::unique_ptr<db::DatabaseStore> databaseStore() const;
    // The store of the database beside the set named after it with suffix.
    db::DbError besideTheSet(const QString& suffix, std::unique_ptr<db::DatabaseStore>& store) const;

    QString server_;
};

} // namespace wy::accountsets
