#include "accountsets/set_store.h"

#include "accountsets/account_set_copy.h"
#include "accountsets/period_end_closing.h"
#include "accountsets/server_set_store.h"
#include "platform/db/connection_string.h"
#include "platform/db/database_copy.h"

#include <QFile>

namespace wy::accountsets {
namespace {

// A set that is a file: copies are files beside it.
class FileSetStore : public SetStore {
public:
    explicit FileSetStore(QString path) : path_(std::move(path)) {}

    QString backup(const QString& backupFile) override { return BackupAccessDb(path_, backupFile); }
    QString restore(const QString& backupFile, QString& kept) override
    {
        return RestoreAccessDb(path_, backupFile, &kept);
    }
    QString makeYearEndCopy(int closedYear, QString& copy) override
    {
        const QString path = yearEndCopyPath(path_, closedYear);
        if (const db::DbError error = db::backupDatabaseFile(path_, path); error.isError())
            return error.description;
        copy = path;
        return {};
    }
    void dropYearEndCopy(const QString& copy) override { QFile::remove(copy); }

private:
    QString path_;
};

} // namespace

std::unique_ptr<SetStore> setStoreOf(const QString& connectionString)
{
    const db::ConnectionString string = db::ConnectionString::parse(connectionString).value_or(db::ConnectionString{});
    if (string.namesServer())
        return std::make_unique<ServerSetStore>(string.dataSource);
    return std::make_unique<FileSetStore>(string.dataSource);
}

} // namespace wy::accountsets
