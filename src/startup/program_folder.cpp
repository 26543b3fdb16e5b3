#include "startup/program_folder.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

QString& chosenFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString programFolder()
{
    const QString& chosen = chosenFolder();
    return chosen.isEmpty() ? QCoreApplication::applicationDirPath() : chosen;
}

void setProgramFolder(const QString& folder)
{
    chosenFolder() = folder;
}

QString posConfigPath()
{
    return QDir(programFolder()).filePath(u"POS_CONFIG.ZQ"_s);
}

} // namespace wy::startup
