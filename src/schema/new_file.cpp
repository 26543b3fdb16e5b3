/*
 * Runs the caller's build on a temporary file and renames it into place only on success, so a file
 * at path is always a complete one.
 */
#include "schema/new_file.h"

#include "platform/db/connection.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace wy::schema {

QString createNewDatabaseFile(const QString& path, const std::function<QString(const QString& buildPath)>& build,
                              bool* leftoverRemoved, std::uint32_t mark)
{
    if (QFileInfo::exists(path))
        return u"文件已经存在："_s + path;
    const QString buildPath = path + u".part"_s;
    const bool leftover = QFile::remove(buildPath); // left over from an interrupted run
    if (leftoverRemoved)
        *leftoverRemoved = leftover;
    if (const db::DbError created = db::Connection::createFile(buildPath, mark); created.isError())
        return created.description;
    QString failure = build(buildPath);
    // This also covers a file that appeared at path while build ran: the rename fails, that file
    // stays and the temporary one is removed.
    if (failure.isEmpty() && !QFile::rename(buildPath, path)) // rename never replaces an existing file
        failure = u"文件已经存在："_s + path;
    if (!failure.isEmpty())
        QFile::remove(buildPath);
    return failure;
}

} // namespace wy::schema
