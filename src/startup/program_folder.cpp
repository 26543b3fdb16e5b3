#include "startup/program_folder.h"

#include "schema/program_files.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

const QString ProgramName = u"wuye"_s;

QString& chosenFolder()
{
    static QString folder;
    return folder;
}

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

ProgramFolderChoice chooseProgramFolder(const QString& namedFolder, const QString& executableFolder)
{
    if (!namedFolder.isEmpty())
        return {QDir(namedFolder).absolutePath(), true};
    if (QFileInfo(executableFolder).isWritable() && !installedIn(executableFolder))
        return {executableFolder, false};
    return {QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(ProgramName), true};
}

QString namedProgramFolder(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"物业收费管理系统"_s);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption folder(u"folder"_s,
                                    u"程序文件夹（POS_CONFIG.ZQ、演示帐套和备份所在）；也可由环境变量 %1 指定。"_s.arg(
                                        QLatin1String(ProgramFolderVariable)),
                                    u"DIR"_s);
    parser.addOption(folder);
    // Options this parser does not know are Qt's own (-platform, -style …), read by the application.
    if (!parser.parse(arguments) && parser.unknownOptionNames().isEmpty()) {
        qCritical().noquote() << parser.errorText();
        std::exit(2);
    }
    if (parser.isSet(help) || parser.isSet(u"help-all"_s))
        parser.showHelp();
    if (parser.isSet(version))
        parser.showVersion();
    return parser.isSet(folder) ? parser.value(folder) : qEnvironmentVariable(ProgramFolderVariable);
}

QString makeOwnProgramFolder(const QString& folder, const schema::DemoFinish& finishDemo)
{
    if (!QDir().mkpath(folder))
        return u"无法建立文件夹 %1。"_s.arg(QDir::toNativeSeparators(folder));
    return schema::createFirstRunFiles(folder, finishDemo);
}

} // namespace wy::startup
