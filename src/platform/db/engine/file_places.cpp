#include "platform/db/engine/file_places.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace wy::db {

QString pathBeside(const QString& path, const QString& suffix)
{
    const QFileInfo file(path);
    const QString extension = file.suffix().isEmpty() ? QString() : u"."_s + file.suffix();
    return file.dir().filePath(file.completeBaseName() + suffix + extension);
}

} // namespace wy::db
