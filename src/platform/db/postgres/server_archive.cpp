#include "platform/db/postgres/server_maintenance.h"
#include "platform/db/server_databases.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <csignal>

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

} // namespace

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
