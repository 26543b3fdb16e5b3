#include "startup/single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

using namespace Qt::StringLiterals;

namespace wy::startup {

QString instanceLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(u"wuye.lock"_s);
}

bool takeInstanceLock(const QString& path)
{
    // Held for the life of the process; a lock left by a crashed program is
    // stale and taken over.
    static std::unique_ptr<QLockFile> held;
    if (held)
        return held->fileName() == path;
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    held = std::move(lock);
    return true;
}

} // namespace wy::startup
