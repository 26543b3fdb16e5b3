#include "platform/db/sqlite/file_replacement.h"

#include "platform/db/database_copy.h"
#include "platform/db/engine/file_places.h"
#include "platform/db/sqlite/file_bytes.h"
#include "platform/db/sqlite/file_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <future>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

// The first of the word's places beside the file that is not there; the
// file set aside has the backup extension, so that it can be restored itself.
QString freePlace(const QString& path, const ReplacementNames& names, const QString& word, const QString& extension)
{
    for (int number = 1;; ++number) {
        QString place = pathBeside(path, names.suffix(word, number));
        if (!extension.isEmpty())
            place = QFileInfo(place).dir().filePath(QFileInfo(place).completeBaseName() + extension);
        if (!QFileInfo::exists(place))
            return place;
    }
}

// What replacements stopped midway left: the working file, its journal, the
// part of it being built. Only under the claim, which no replacement under
// way lets go of.
void removeStoppedReplacements(const QFileInfo& file, const ReplacementNames& names)
{
    const QString stem = file.completeBaseName();
    const QFileInfoList beside = file.dir().entryInfoList({stem + u"*"_s}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& left : beside) {
        const QString rest = left.fileName().mid(stem.size());
        const QString suffix = rest.left(rest.indexOf(u'.'));
        if (!suffix.isEmpty() && names.workingSuffixOf(suffix) == suffix)
            QFile::remove(left.filePath());
    }
}

class FileReplacement final : public DatabaseReplacement {
public:
    FileReplacement(QString path, ReplacementNames names, std::unique_ptr<QLockFile> claim, QString working)
        : path_(std::move(path)), names_(std::move(names)), claim_(std::move(claim)), working_(std::move(working)),
          snapshot_(working_ + u"-before"_s), place_(fileStore(working_))
    {
        // The set is copied as it stands while the place is filled, which takes the processor while the copy
        // takes the disk; named as the working place, so that a replacement stopped midway leaves it to be removed.
        if (QFileInfo::exists(path_)) {
            changes_ = changeCountOf(path_);
            keeping_ = std::async(std::launch::async, [this] { return keepDatabaseFile(path_, snapshot_); });
        }
    }
    ~FileReplacement() override
    {
        if (keeping_.valid())
            keeping_.wait();
        QFile::remove(snapshot_);
        if (!working_.isEmpty())
            removeWorking();
    }
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    const DatabaseStore& place() const override { return *place_; }

    DbError takePlace(QString& replaced, const std::function<DbError()>& confirm,
                      const std::function<bool()>& interrupted) override
    {
        QString replacedPlace;
        if (QFileInfo::exists(path_)) {
            replacedPlace = freePlace(path_, names_, names_.replaced, u".bk"_s);
            if (const DbError error = snapshotAsItStands(); error.isError())
                return DbError::make(error.category, u"Could not keep the database replaced: "_s + error.jetText,
                                     u"无法保留被替换的数据库："_s + error.description);
        }
        // The snapshot takes its set-aside name only as the set is about to change for good: a replacement stopped
        // before leaves it named as the working place.
        const auto setAsideOnceConfirmed = [&] {
            if (DbError refused = confirm(); refused.isError())
                return refused;
            if (replacedPlace.isEmpty())
                return DbError{};
            if (!QFile::rename(snapshot_, replacedPlace))
                return DbError::make(ErrorCategory::Other, u"Could not write file '%1'."_s.arg(replacedPlace),
                                     u"无法写入文件“%1”。"_s.arg(QDir::toNativeSeparators(replacedPlace)));
            // The set-aside name outlasts a power cut before the set changes.
            return syncFolderOf(replacedPlace);
        };
        if (const DbError error =
                restoreDatabaseFile(working_, path_, ReplacedFileWaitMs, setAsideOnceConfirmed, interrupted);
            error.isError()) {
            if (!replacedPlace.isEmpty())
                QFile::remove(replacedPlace);
            return error;
        }
        removeWorking();
        working_.clear();
        replaced = replacedPlace;
        return {};
    }

private:
    // The snapshot taken while the place was filled, taken again where the set was written since (or could not
    // be copied then).
    DbError snapshotAsItStands()
    {
        if (keeping_.valid() && !keeping_.get().isError() && changeCountOf(path_) == changes_)
            return {};
        return keepDatabaseFile(path_, snapshot_);
    }

    void removeWorking() const
    {
        QFile::remove(working_ + u"-journal"_s);
        QFile::remove(working_);
    }

    QString path_;
    ReplacementNames names_;
    std::unique_ptr<QLockFile> claim_;
    QString working_;  // to fill, not yet in the place
    QString snapshot_; // the set as it stood, until it is set aside under its own name
    std::uint32_t changes_ = 0;
    std::future<DbError> keeping_;
    std::unique_ptr<DatabaseStore> place_;
};

// A claim is a lock file beside the database, which its holder's end lets go
// of: a lock left by a program killed is found stale by its process.
DbError takeClaimBeside(const QString& path, const QString& word, bool& claimed, std::unique_ptr<QLockFile>& claim)
{
    claim = std::make_unique<QLockFile>(path + u'.' + word);
    claim->setStaleLockTime(0); // the work takes as long as its rows
    claimed = claim->tryLock(0);
    if (claimed)
        return {};
    const bool heldElsewhere = claim->error() == QLockFile::LockFailedError;
    claim.reset();
    if (heldElsewhere)
        return {};
    return DbError::make(ErrorCategory::Other, u"Could not write beside the file '%1'."_s.arg(path),
                         u"无法在文件“%1”旁边写入。"_s.arg(QDir::toNativeSeparators(path)));
}

struct FileWorkClaim final : WorkClaim {
    std::unique_ptr<QLockFile> lock;
};

} // namespace

DbError beginFileReplacement(const QString& path, const ReplacementNames& names, bool& claimed,
                             std::unique_ptr<DatabaseReplacement>& replacement)
{
    const QFileInfo file(QFileInfo(path).absoluteFilePath());
    std::unique_ptr<QLockFile> claim;
    if (DbError error = takeClaimBeside(file.filePath(), u"replacing"_s, claimed, claim); error.isError() || !claimed)
        return error;
    removeStoppedReplacements(file, names);
    replacement = std::make_unique<FileReplacement>(file.filePath(), names, std::move(claim),
                                                    freePlace(file.filePath(), names, names.working, {}));
    return {};
}

DbError claimFileWork(const QString& path, const QString& work, bool& claimed, std::unique_ptr<WorkClaim>& claim)
{
    auto held = std::make_unique<FileWorkClaim>();
    if (DbError error = takeClaimBeside(QFileInfo(path).absoluteFilePath(), work, claimed, held->lock);
        error.isError() || !claimed)
        return error;
    claim = std::move(held);
    return {};
}

} // namespace wy::db
