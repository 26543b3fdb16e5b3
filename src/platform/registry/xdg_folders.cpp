/*
 * Takes a folder from its environment variable, or from a path under the home folder when that
 * variable is unset, empty or relative; nothing is created or checked on disk.
 */
#include "platform/registry/xdg_folders.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace wy::registry {
namespace {

QString absoluteOrDefault(const char* variable, const QString& underHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir(QDir::homePath()).filePath(underHome);
}

} // namespace

QString xdgDataHome()
{
    return absoluteOrDefault("XDG_DATA_HOME", u".local/share"_s);
}

QString xdgConfigHome()
{
    return absoluteOrDefault("XDG_CONFIG_HOME", u".config"_s);
}

} // namespace wy::registry
