#include "platform/db/engine/file_places.h"

#include <QDir>
#include <QFileInfo>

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

QString pathBeside(const QString& path, const QString& suffix)
{
    const QFileInfo file(path);
    const QString extension = file.suffix().isEmpty() ? QString() : u"."_s + file.suffix();
    return file.dir().filePath(file.completeBaseName() + suffix + extension);
}

} // namespace wy::db
