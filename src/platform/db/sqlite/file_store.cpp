/*
 * Carries out a database store's operations on one SQLite file, found through path_. Opening,
 * checking, copying, claiming and replacing are handed with that path to other functions of the
 * layer, while renaming and dropping work on the files directly. Failures come back as a DbError,
 * which is empty on success. For a claim or a replacement, claimed left false without an error
 * means that another holder has it, and no object is handed out.
 */
#include "platform/db/sqlite/file_store.h"

#include "platform/db/database_copy.h"
#include "platform/db/engine/file_places.h"
#include "platform/db/sqlite/file_replacement.h"
#include "platform/db/sqlite/sqlite_open.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

class FileStore final : public FilePlaceStore {
public:
    using FilePlaceStore::FilePlaceStore;

    bool writable() const override { return true; }
    DbError beside(const QString& suffix, std::unique_ptr<DatabaseStore>& store) const override
    {
        store = fileStore(pathBeside(path_, suffix));
        return {};
    }
    DbError renameTo(const QString& name) override
    {
        if (!QFile::rename(path_, name)) // never over a file of that name
            return DbError::make(
                ErrorCategory::Other, u"Could not rename the file '%1' to '%2'."_s.arg(path_, name),
                u"无法把文件“%1”改名为“%2”。"_s.arg(QDir::toNativeSeparators(path_), QDir::toNativeSeparators(name)));
        // The store follows the file only after the rename has worked, so a failure leaves it on
        // the old path. The name is used as a whole path and is not placed in the old folder.
        path_ = name;
        return {};
    }
    bool holdsDatabase() override { return isDatabaseFile(path_); }
    DbError checkIntegrity(const std::function<bool()>& interrupted) override
    {
        return checkDatabaseIntegrity(path_, {}, interrupted);
    }
    DbError create() override { return createSqliteFile(path_); }
    // A file that is not there is passed over, so a second drop succeeds. The first one that
    // cannot be removed ends the loop, before the database itself is reached.
    DbError drop() override
    {
        // The journal first: left alone, it would be applied to a new file of the name.
        for (const QString& file : {path_ + u"-journal"_s, path_ + u"-wal"_s, path_ + u"-shm"_s, path_})
            if (QFile stale(file); stale.exists() && !stale.remove())
                return DbError::make(ErrorCategory::Other, u"Could not remove the file '%1'."_s.arg(file),
                                     u"无法删除文件“%1”：%2"_s.arg(file, stale.errorString()));
        return {};
    }
    // Never over a file of that name: it may be an earlier copy nobody has settled yet.
    DbError copyTo(const QString& copy, std::uint32_t mark, CopyCheck check,
                   const std::function<bool()>& interrupted) override
    {
        if (QFileInfo::exists(copy))
            return DbError::make(ErrorCategory::Other, u"The file '%1' already exists."_s.arg(copy),
                                 u"文件“%1”已经存在，副本不能覆盖它。"_s.arg(QDir::toNativeSeparators(copy)));
        return backupDatabaseFile(path_, copy, 10000, mark, check == CopyCheck::BeforeNamed, interrupted);
    }
    // The qualifier is needed because this method hides the free function of the same name, which
    // takes the folder.
    void removeAbandonedCopies() override { db::removeAbandonedCopies(QFileInfo(path_).absolutePath()); }
    DbError claimWork(const QString& work, bool& claimed, std::unique_ptr<WorkClaim>& claim) override
    {
        return claimFileWork(path_, work, claimed, claim);
    }
    DbError beginReplacement(const ReplacementNames& names, bool& claimed,
                             std::unique_ptr<DatabaseReplacement>& replacement) override
    {
        return beginFileReplacement(path_, names, claimed, replacement);
    }
};

} // namespace

std::unique_ptr<DatabaseStore> fileStore(const QString& path)
{
    return std::make_unique<FileStore>(path);
}

} // namespace wy::db
