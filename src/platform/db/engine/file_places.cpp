/*
 * Answers for a database that is a file from its path alone, without opening it: presence comes
 * from the file system, and the name's length is held to the folder's limit less what temporary
 * names beside it add.
 */
#include "platform/db/engine/file_places.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace wy::db {

DbError FilePlaceStore::name(QString& name) const
{
    name = path_;
    return {};
}

DbError FilePlaceStore::exists(bool& exists)
{
    exists = QFileInfo::exists(path_);
    return {};
}

// A file is made under its name with ".part" after it, whose journal adds "-journal" (schema/new_file.h).
DbError FilePlaceStore::placeRefused() const
{
    constexpr qsizetype Beside = sizeof(".part-journal") - 1;
    const QFileInfo file(path_);
    // pathconf gives -1 on failure or where there is no limit; 255 then stands in, so names may
    // take 255 - 13 = 242 bytes.
    const long most = ::pathconf(QFile::encodeName(file.absolutePath()).constData(), _PC_NAME_MAX);
    const qsizetype limit = (most > 0 ? qsizetype(most) : 255) - Beside;
    // Counted as encoded for the file system, since one character may take several bytes.
    const qsizetype bytes = QFile::encodeName(file.fileName()).size();
    if (bytes <= limit)
        return {};
    // As strings, the counts go into one arg call with the name, so a "%2" inside the name is not
    // filled in.
    const QString counts[] = {QString::number(bytes), QString::number(limit)};
    return DbError::make(
        ErrorCategory::Other,
        u"The file name %1 is too long: %2 bytes, more than the %3 its folder takes."_s.arg(file.fileName(), counts[0],
                                                                                            counts[1]),
        u"文件名“%1”太长：有 %2 个字节，该文件夹中能建立的文件名最多 %3 个字节，请换一个短些的文件名"_s.arg(
            file.fileName(), counts[0], counts[1]));
}

QString pathBeside(const QString& path, const QString& suffix)
{
    const QFileInfo file(path);
    // Only the last extension counts: "a.b.ZQ" with "_2026" gives "a.b_2026.ZQ".
    const QString extension = file.suffix().isEmpty() ? QString() : u"."_s + file.suffix();
    return file.dir().filePath(file.completeBaseName() + suffix + extension);
}

} // namespace wy::db
