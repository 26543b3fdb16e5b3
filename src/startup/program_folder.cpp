#include "startup/program_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace wy::startup {
namespace {

QString& chosenFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString ProgramFolder()
{
    const QString& chosen = chosenFolder();
    return chosen.isEmpty() ? QCoreApplication::applicationDirPath() : chosen;
}

void setProgramFolder(const QString& folder)
{
    chosenFolder() = folder;
}

QString PosConfigPath()
{
    return QDir(ProgramFolder()).filePath(QStringLiteral("POS_CONFIG.ZQ"));
}

} // namespace wy::startup
