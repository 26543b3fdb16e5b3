#include "platform/db/postgres/server_maintenance.h"
#include "platform/db/server_databases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include <sys/prctl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

const QString DumpTool = u"pg_dump"_s;
const QString RestoreTool = u"pg_restore"_s;
// A tool never waits for a password typed at a terminal the program has not.
const QString NoPrompt = u"--no-password"_s;
// The restore stops at its first failure and undoes itself: a damaged
// archive leaves its target as empty as it was.
const QStringList WholeRestore = {u"--exit-on-error"_s, u"--single-transaction"_s, u"--no-owner"_s};

// The newest client installed: Debian keeps each major version's programs in
// a folder of their own, and the newest dumps every older server.
QString serverTool(const QString& name)
{
    const QDir versions(u"/usr/lib/postgresql"_s);
    QStringList folders = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& folder : folders) {
        const QString path = versions.filePath(folder + u"/bin/"_s + name);
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return QStandardPaths::findExecutable(name);
}

// The password reaches the child alone, in its environment; so does the
// connections' timeout where the workstation gives none (a connection string
// or a service file give theirs before the environment).
void prepareTool(QProcess& process, const ServerLogin& login)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(u"PGCONNECT_TIMEOUT"_s))
        environment.insert(u"PGCONNECT_TIMEOUT"_s, QString::number(DefaultConnectTimeout));
    if (const std::string password = loginValue(login, "password"); !password.empty())
        environment.insert(u"PGPASSWORD"_s, QString::fromStdString(password));
    process.setProcessEnvironment(environment);
    // A tool ends with the program: a restore killed midway leaves no
    // pg_restore running on into a database the next restore drops.
    const pid_t program = getpid();
    process.setChildProcessModifier([program] {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != program) // the program ended before the line above
            _exit(1);
    });
}

DbError toolError(const QString& name, const QString& why)
{
    return DbError::make(ErrorCategory::Other, u"%1 failed: %2"_s.arg(name, why), u"%1 失败：%2"_s.arg(name, why));
}

DbError startTool(QProcess& process, const QString& name, const QStringList& arguments)
{
    const QString program = serverTool(name);
    if (program.isEmpty())
        return DbError::make(ErrorCategory::Other, u"%1 not found."_s.arg(name),
                             u"找不到数据库服务器的客户端程序 %1，请安装 postgresql-client。"_s.arg(name));
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return toolError(name, process.errorString());
    return {};
}

// Waits for the tool's end: an error with what it wrote to its error output
// unless it ended well.
DbError finishTool(QProcess& process, const QString& name)
{
    process.waitForFinished(-1);
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return {};
    QString why = QString::fromUtf8(process.readAllStandardError()).trimmed();
    if (why.isEmpty())
        why = process.errorString();
    return toolError(name, why);
}

DbError runTool(const QString& name, const QStringList& arguments, const ServerLogin& login,
                QByteArray* output = nullptr)
{
    QProcess process;
    prepareTool(process, login);
    if (DbError error = startTool(process, name, arguments); error.isError())
        return error;
    process.closeWriteChannel();
    DbError error = finishTool(process, name);
    if (output)
        *output = process.readAllStandardOutput();
    return error;
}

// A file named by its absolute path, so that no name is read as an option.
QString fileArgument(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

QString databaseArgument(const ServerLogin& login)
{
    return u"--dbname="_s + login.shown;
}

// The server's connection, and the refusal when its pg_dump is too old for it.
DbError openForDump(const QString& serverConnection, ServerConnection& server)
{
    if (DbError error = server.open(serverConnection); error.isError())
        return error;
    QByteArray version;
    if (DbError error = runTool(DumpTool, {u"--version"_s}, server.login(), &version); error.isError())
        return error;
    return serverToolsRefusal(QString::fromUtf8(version), PQserverVersion(server.get()));
}

// An entry's line of pg_restore --list ("215; 1259 16390 TABLE public t owner")
// as kind, schema and name; empty for the listing's comments.
QString entryOf(const QString& line)
{
    static const QRegularExpression numbered(u"^\\s*\\d+;\\s+\\d+\\s+\\d+\\s+(.*)$"_s);
    QString text = line;
    text.remove(u'\r');
    const QRegularExpressionMatch match = numbered.match(text);
    if (!match.hasMatch())
        return {};
    // The owner is the last word, empty for an object without one (its space stays).
    const QString rest = match.captured(1);
    const qsizetype owner = rest.lastIndexOf(u' ');
    return owner < 0 ? rest : rest.left(owner);
}

// The archive's listing, line by line.
DbError archiveListing(const QString& archivePath, QStringList& lines)
{
    QByteArray listing;
    if (DbError error = runTool(RestoreTool, {u"--list"_s, fileArgument(archivePath)}, {}, &listing); error.isError())
        return error;
    lines = QString::fromUtf8(listing).split(u'\n');
    return {};
}

} // namespace

DbError serverArchiveEntries(const QString& archivePath, QStringList& entries)
{
    entries.clear();
    QStringList lines;
    if (DbError error = archiveListing(archivePath, lines); error.isError())
        return error;
    for (const QString& line : std::as_const(lines))
        if (const QString entry = entryOf(line); !entry.isEmpty())
            entries << entry;
    return {};
}

DbError serverDatabaseEntries(const QString& serverConnection, QStringList& entries)
{
    ServerConnection server;
    if (DbError error = openForDump(serverConnection, server); error.isError())
        return error;
    QTemporaryDir folder;
    if (!folder.isValid())
        return toolError(DumpTool, folder.errorString());
    const QString schema = folder.filePath(u"schema.dump"_s);
    if (DbError error = runTool(DumpTool,
                                {u"--format=custom"_s, u"--schema-only"_s, NoPrompt, u"--file="_s + schema,
                                 databaseArgument(server.login())},
                                server.login());
        error.isError())
        return error;
    return serverArchiveEntries(schema, entries);
}

DbError serverArchiveTableColumns(const QString& archivePath, const QString& table, QStringList& columns)
{
    columns.clear();
    QByteArray script;
    if (DbError error =
            runTool(RestoreTool, {u"--schema-only"_s, u"--table="_s + table, u"--file=-"_s, fileArgument(archivePath)},
                    {}, &script);
        error.isError())
        return error;
    // pg_dump writes a column a line, its name quoted where it must be.
    static const QRegularExpression column(u"^\\s+(\"((?:[^\"]|\"\")*)\"|([a-z_][a-z0-9_$]*))\\s"_s);
    bool inTable = false;
    for (const QString& line : QString::fromUtf8(script).split(u'\n')) {
        if (line.startsWith(u"CREATE TABLE "_s)) {
            inTable = true;
            continue;
        }
        if (!inTable)
            continue;
        if (line.startsWith(u")"_s))
            break;
        if (const QRegularExpressionMatch match = column.match(line); match.hasMatch())
            columns << (match.hasCaptured(2) ? match.captured(2).replace(u"\"\""_s, u"\""_s) : match.captured(3));
    }
    if (columns.isEmpty())
        return toolError(RestoreTool, u"no table %1 in the archive"_s.arg(table));
    return {};
}

DbError restoreServerArchiveEntries(const QString& serverConnection, const QString& archivePath,
                                    const QStringList& entries)
{
    ServerLogin login;
    if (DbError error = readServerLogin(serverConnection, login); error.isError())
        return error;
    QStringList lines;
    if (DbError error = archiveListing(archivePath, lines); error.isError())
        return error;
    QTemporaryDir folder;
    if (!folder.isValid())
        return toolError(RestoreTool, folder.errorString());
    QFile list(folder.filePath(u"entries.list"_s));
    if (!list.open(QIODevice::WriteOnly))
        return toolError(RestoreTool, list.errorString());
    for (const QString& line : std::as_const(lines))
        if (entries.contains(entryOf(line)))
            list.write(line.toUtf8() + '\n');
    list.close();
    return runTool(RestoreTool,
                   QStringList{NoPrompt, databaseArgument(login), u"--data-only"_s, u"--disable-triggers"_s,
                               u"--no-privileges"_s, u"--use-list="_s + fileArgument(list.fileName())}
                       + WholeRestore + QStringList{fileArgument(archivePath)},
                   login);
}

DbError serverToolsRefusal(const QString& toolVersionText, int serverVersion)
{
    static const QRegularExpression number(u"\\(PostgreSQL\\)\\s+(\\d+)"_s);
    const QRegularExpressionMatch match = number.match(toolVersionText);
    const int toolMajor = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int serverMajor = serverVersion / 10000;
    if (toolMajor >= serverMajor)
        return {};
    const QString tool = toolMajor > 0 ? QString::number(toolMajor) : u"?"_s;
    return DbError::make(ErrorCategory::Other,
                         u"pg_dump %1 is older than the server (PostgreSQL %2)."_s.arg(tool).arg(serverMajor),
                         u"本机的 pg_dump（%1 版）比数据库服务器（PostgreSQL %2）旧，不能备份。请安装 PostgreSQL "
                         "%2 或更新版本的客户端程序（postgresql-client）。"_s.arg(tool)
                             .arg(serverMajor));
}

DbError checkServerArchive(const QString& archivePath)
{
    QByteArray listing;
    if (DbError error = runTool(RestoreTool, {u"--list"_s, fileArgument(archivePath)}, {}, &listing); error.isError())
        return error;
    if (listing.trimmed().isEmpty())
        return toolError(RestoreTool, u"empty archive"_s);
    return {};
}

DbError dumpServerDatabase(const QString& serverConnection, const QString& archivePath)
{
    ServerConnection server;
    if (DbError error = openForDump(serverConnection, server); error.isError())
        return error;
    // Written beside its place and moved there once read back whole.
    const QString writing = archivePath + u".writing"_s;
    QFile::remove(writing);
    DbError error =
        runTool(DumpTool, {u"--format=custom"_s, NoPrompt, u"--file="_s + writing, databaseArgument(server.login())},
                server.login());
    if (!error.isError())
        error = checkServerArchive(writing);
    std::error_code moved;
    if (!error.isError())
        std::filesystem::rename(QFile::encodeName(writing).toStdString(), QFile::encodeName(archivePath).toStdString(),
                                moved);
    if (moved)
        error = toolError(DumpTool, QString::fromStdString(moved.message()));
    if (error.isError())
        QFile::remove(writing);
    return error;
}

DbError restoreServerArchive(const QString& serverConnection, const QString& archivePath)
{
    ServerLogin login;
    if (DbError error = readServerLogin(serverConnection, login); error.isError())
        return error;
    return runTool(
        RestoreTool,
        QStringList{NoPrompt, databaseArgument(login)} + WholeRestore + QStringList{fileArgument(archivePath)}, login);
}

DbError copyServerDatabase(const QString& serverConnection, const QString& target)
{
    ServerConnection server;
    if (DbError error = openForDump(serverConnection, server); error.isError())
        return error;
    const QString source = QString::fromUtf8(PQdb(server.get()));
    if (DbError error = createServerDatabase(serverConnection, target, source); error.isError())
        return error;
    const ServerLogin targetLogin = loginToDatabase(server.login(), target);
    QProcess dump;
    QProcess restore;
    prepareTool(dump, server.login());
    prepareTool(restore, targetLogin);
    dump.setStandardOutputProcess(&restore);
    DbError error = startTool(dump, DumpTool, {u"--format=custom"_s, NoPrompt, databaseArgument(server.login())});
    if (!error.isError()) {
        error = startTool(restore, RestoreTool, QStringList{NoPrompt, databaseArgument(targetLogin)} + WholeRestore);
        if (error.isError()) {
            dump.kill();
            dump.waitForFinished(-1);
        }
    }
    if (!error.isError()) {
        error = finishTool(dump, DumpTool);
        // pg_restore reads to the end of what pg_dump wrote, whether whole or not.
        if (const DbError restored = finishTool(restore, RestoreTool); !error.isError())
            error = restored;
    }
    if (error.isError())
        (void)dropServerDatabase(serverConnection, target); // the failure is the one told
    return error;
}

} // namespace wy::db
