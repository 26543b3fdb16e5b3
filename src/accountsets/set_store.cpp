/*
 * Chooses the store for a set and implements the one for a set held in a file. Backup and restore
 * are passed on to the routines for files. The year-end copy goes through two names:
 * makeYearEndCopy writes it under a pending name derived from the set's path, and nameYearEndCopy
 * gives it its year once the closing is committed. Because the pending name is the same at every
 * closing, settleYearEndCopy can find one left by an interrupted closing, and must run before the
 * next copy is made.
 */
#include "accountsets/set_store.h"

#include "accountsets/account_set_copy.h"
#include "accountsets/period_end_closing.h"
#include "accountsets/server_set_store.h"
#include "platform/db/connection_string.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/database_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// A set that is a file: copies are files beside it.
class FileSetStore : public SetStore {
public:
    FileSetStore(QString connectionString, QString path)
        : connectionString_(std::move(connectionString)), path_(std::move(path))
    {
    }

    // The file's own copy holds all of it.
    CopyOutcome backup(const QString& backupFile, const CopyAnswers& answers, const CopyStop& stop,
                       const CopyTaken& copied) override
    {
        return BackupAccessDb(path_, backupFile, answers, stop, copied);
    }
    CopyOutcome restore(const QString& backupFile, const CopyAnswers& answers, const CopyStop& stop) override
    {
        return RestoreAccessDb(path_, backupFile, answers, stop);
    }
    QString makeYearEndCopy(int, QString& copy) override
    {
        const QString pending = closingCopyPath(path_);
        if (const db::DbError error = db::databaseStoreOf(connectionString_)->copyTo(pending); error.isError())
            return error.description;
        // Set on success only, so a caller does not name or drop a copy that was not completed.
        copy = pending;
        return {};
    }
    QString settleYearEndCopy(const PeriodCode& closing) override
    {
        const QString pending = closingCopyPath(path_);
        if (!QFileInfo::exists(pending))
            return {};
        // The copy's own period tells whether its closing went through. With a copy standing at
        // December 2023, closing December 2023 again means it did not, and the copy is deleted;
        // closing January 2024 means it did, and the copy is kept under 2023.
        if (periodOf(pending).code() == closing.code()) {
            QFile::remove(pending);
            return u"上次中断的结帐留下的副本已删除。"_s;
        }
        // nameYearEndCopy changes its argument to the new path, which the message then shows.
        QString yearCopy = pending;
        if (const QString failure = nameYearEndCopy(yearCopy); !failure.isEmpty())
            return failure;
        return u"上次结帐的副本已保存为：%1"_s.arg(QDir::toNativeSeparators(yearCopy));
    }
    QString nameYearEndCopy(QString& copy) override
    {
        // The year is read from the set inside the copy, not from its name or today's date, so a
        // copy named late still gets the right year.
        const QString yearCopy = yearEndCopyPath(path_, periodOf(copy).year);
        if (!QFile::rename(copy, yearCopy)) // never over a file of that name
            return u"无法把副本“%1”改名为“%2”。"_s.arg(QDir::toNativeSeparators(copy),
                                                       QDir::toNativeSeparators(yearCopy));
        copy = yearCopy;
        return {};
    }
    void dropYearEndCopy(const QString& copy) override { QFile::remove(copy); }
    QString yearEndCopyPlace() const override
    {
        return u"在年末结帐后，系统将在当前帐套所在目录下生成原帐套的副本。"_s;
    }
    QString yearEndCopyNote(const QString& copy) const override
    {
        return u"原帐套的副本已保存为：%1"_s.arg(QDir::toNativeSeparators(copy));
    }

private:
    // The period the copy's set stood at; none when it cannot be read.
    static PeriodCode periodOf(const QString& copy)
    {
        // The copy is opened for reading only, so that asking its period does not change it. The
        // connection is local and gone on return, before the callers rename or delete the file.
        db::ConnectionOptions readOnly;
        readOnly.readOnly = true;
        db::Connection connection(readOnly);
        QList<text::Value> row;
        // The order matters: the query runs only on an opened file, and row.front() is reached
        // only when there is a value.
        if (connection.openFile(copy).isError()
            || db::readStoredRow(connection, u"SELECT FCurrPeriod FROM MMAisSet", row).isError() || row.isEmpty())
            return {};
        return PeriodCode::fromCode(int(row.front().asInteger()));
    }

    QString connectionString_;
    QString path_;
};

} // namespace

// A string that does not parse is replaced by a default ConnectionString and sorted like any
// other. The file store keeps the whole string for databaseStoreOf besides the path; the server
// store is given the data source alone.
std::unique_ptr<SetStore> setStoreOf(const QString& connectionString)
{
    const db::ConnectionString string = db::ConnectionString::parse(connectionString).value_or(db::ConnectionString{});
    if (string.namesServer())
        return std::make_unique<ServerSetStore>(string.dataSource);
    return std::make_unique<FileSetStore>(connectionString, string.dataSource);
}

} // namespace wy::accountsets
