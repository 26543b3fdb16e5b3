/*
 * Decides where the program keeps its files and holds that choice for the process.
 * chooseProgramFolder just returns a choice; programFolder and posConfigPath follow it once
 * setProgramFolder has been called with the folder.
 */
#include "startup/program_folder.h"

#include "schema/program_files.h"

#include "platform/registry/xdg_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

const QString ProgramName = u"wuye"_s;

// A static inside the function is built at the first call, so it does not depend on the
// initialisation order of other files. An empty value means that no folder is set.
QString& chosenFolder()
{
    static QString folder;
    return folder;
}

// For an executable in /usr/bin this looks for /usr/share/applications/wuye.desktop.
bool installedIn(const QString& executableFolder)
{
    return QFileInfo::exists(
        QDir(executableFolder).filePath(u"../share/applications/"_s + ProgramName + u".desktop"_s));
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
    return QDir(programFolder()).filePath(QString::fromUtf16(schema::kPosConfigFile));
}

QString posConfigUnreadable(const QString& path, const QString& reason)
{
    return u"无法读取本工作站的设置文件“%1”：\r\n"_s.arg(QDir::toNativeSeparators(path)) + reason
        + u"\r\n请退出程序，把这个文件移到别处（或改名）后再启动：程序会新建一个设置文件，"
          "本工作站的帐套连接等设置要重新设置。"_s;
}

ProgramFolderChoice chooseProgramFolder(const QString& namedFolder, const QString& executableFolder)
{
    // A relative name is resolved against the current directory here, so a later change of
    // directory does not move the folder.
    if (!namedFolder.isEmpty())
        return {QDir(namedFolder).absolutePath(), true};
    if (QFileInfo(executableFolder).isWritable() && !installedIn(executableFolder))
        return {executableFolder, false};
    return {QDir(registry::xdgDataHome()).filePath(ProgramName), true};
}

QString namedProgramFolder(const QString& optionFolder)
{
    return optionFolder.isEmpty() ? qEnvironmentVariable(ProgramFolderVariable) : optionFolder;
}

QString makeOwnProgramFolder(const QString& folder, const schema::DemoFinish& finishDemo)
{
    // mkpath() also succeeds when the folder exists already, so later starts pass through here as
    // well.
    if (!QDir().mkpath(folder))
        return u"无法建立文件夹 %1。"_s.arg(QDir::toNativeSeparators(folder));
    return schema::createFirstRunFiles(folder, finishDemo);
}

} // namespace wy::startup
