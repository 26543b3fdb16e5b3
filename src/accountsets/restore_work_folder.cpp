#include "accountsets/restore_work_folder.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

const QString LockName = u"in-use.lock"_s;

// Only the user's own folders, never through a link: the temporary folder
// may be shared. A folder without its lock file is being made (the lock
// follows it), or someone else's: either stays.
void removeLeftBehind()
{
    const QDir temporary(QDir::tempPath());
    const QFileInfoList folders =
        temporary.entryInfoList({RestoreWorkFolder::namePrefix() + u"*"_s}, QDir::Dirs | QDir::NoSymLinks);
    for (const QFileInfo& found : folders) {
        QDir folder(found.filePath());
        if (found.ownerId() != ::geteuid() || !folder.exists(LockName))
            continue;
        // A lock whose program ended (killed too) is stale; a running restore holds its own.
        QLockFile probe(folder.filePath(LockName));
        probe.setStaleLockTime(0); // a restore takes as long as its rows
        if (!probe.tryLock(0))
            continue;
        probe.unlock();
        folder.removeRecursively();
    }
}

// The new folder's name pattern, once what restores killed midway left is gone.
QString patternAfterClearing()
{
    removeLeftBehind();
    return QDir(QDir::tempPath()).filePath(RestoreWorkFolder::namePrefix() + u"XXXXXX"_s);
}

} // namespace

RestoreWorkFolder::RestoreWorkFolder() : folder_(patternAfterClearing())
{
    if (!folder_.isValid())
        return;
    lock_ = std::make_unique<QLockFile>(folder_.filePath(LockName));
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0))
        lock_.reset();
}

QString RestoreWorkFolder::failure() const
{
    if (!folder_.isValid())
        return u"无法建立临时文件夹："_s + folder_.errorString();
    if (!lock_)
        return u"无法在临时文件夹“%1”中写入。"_s.arg(QDir::toNativeSeparators(folder_.path()));
    return {};
}

QString RestoreWorkFolder::namePrefix()
{
    return u"wuye-restore-"_s;
}

} // namespace wy::accountsets
