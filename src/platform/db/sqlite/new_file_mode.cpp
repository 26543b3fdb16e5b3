#include "platform/db/sqlite/new_file_mode.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

// The umask read without setting it: umask() would change it for a moment
// under every other thread making files.
mode_t processUmask()
{
    // A file of /proc tells no size: it is read whole, not up to its end.
    QFile status(u"/proc/self/status"_s);
    const QByteArray lines = status.open(QIODevice::ReadOnly) ? status.readAll() : QByteArray();
    for (const QByteArray& line : lines.split('\n')) {
        if (line.startsWith("Umask:")) {
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return static_cast<mode_t>(mask);
        }
    }
    return S_IWGRP | S_IWOTH;
}

} // namespace

mode_t newFileMode(const QString& folder)
{
    mode_t mode = (S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH) & ~processUmask();
    struct stat folderState {};
    if (::stat(QFile::encodeName(folder).constData(), &folderState) == 0 && (folderState.st_mode & S_ISGID))
        mode |= (mode & (S_IRUSR | S_IWUSR)) >> 3;
    return mode;
}

bool giveNewFileMode(const QString& path)
{
    const QFileInfo file(path);
    return ::chmod(QFile::encodeName(file.absoluteFilePath()).constData(), newFileMode(file.absolutePath())) == 0;
}

} // namespace wy::db
