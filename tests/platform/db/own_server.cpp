/*
 * Sets up a private PostgreSQL cluster in a temporary folder, starts it on a Unix socket there and
 * adds the database wy and the role clerk. The constructor does the whole setup and stops at the
 * first step that fails, leaving the reason in failure_, so callers read failure() before they use
 * the connection strings. Server commands go through control(), which changes to the user nobody
 * when the caller is root. The destructor stops a started server, and the folder goes with its
 * QTemporaryDir member.
 */
#include "own_server.h"

#include <libpq-fe.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>

#include <memory>
#include <string>

using namespace Qt::StringLiterals;

namespace wy::test {

namespace {

QString newestServerBin()
{
    QStringList versions = QDir(u"/usr/lib/postgresql"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, since as text "9" would sort after "16". A name that is no number
    // counts as 0 and sorts before real versions.
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    return versions.isEmpty() ? QString() : u"/usr/lib/postgresql/%1/bin"_s.arg(versions.last());
}

} // namespace

OwnServer::OwnServer(const QString& language, const QString& settings) : bin_(newestServerBin()), language_(language)
{
    const QString data = folder_.filePath(u"data"_s);
    if (bin_.isEmpty() || !folder_.isValid()) {
        failure_ = u"no PostgreSQL server installed"_s;
        return;
    }
    // initdb refuses root: the server runs as nobody then, which owns the folder.
    if (geteuid() == 0 && QProcess::execute(u"chown"_s, {u"nobody"_s, folder_.path()}) != 0) {
        failure_ = u"the folder cannot be handed to nobody"_s;
        return;
    }
    QString output;
    if (!control({bin_ + u"/initdb"_s, u"-D"_s, data, u"-U"_s, u"wy_test"_s, u"--auth=trust"_s, u"--encoding=UTF8"_s,
                  u"--locale=C.UTF-8"_s, u"--no-sync"_s, u"--no-instructions"_s},
                 &output)) {
        failure_ = u"initdb: "_s + output;
        return;
    }
    QFile conf(data + u"/postgresql.conf"_s);
    QFile hba(data + u"/pg_hba.conf"_s);
    if (!conf.open(QIODevice::Append) || !hba.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        failure_ = u"the server's settings cannot be written"_s;
        return;
    }
    // postgresql.conf takes the last value given for a name, so these appended lines win over
    // initdb's, and the caller's settings, written after them, win over these.
    conf.write(u"listen_addresses = ''\nport = 5432\nunix_socket_directories = '%1'\nfsync = off\n"
               "max_connections = 20\nshared_buffers = 16MB\n"_s.arg(folder_.path())
                   .toUtf8());
    conf.write(settings.toUtf8());
    // The first matching line of pg_hba.conf decides: wy_test gets in without a password, while
    // clerk falls through to the second line and must give one.
    hba.write("local all wy_test trust\nlocal all all scram-sha-256\n");
    conf.close();
    hba.close();
    if (!control(
            {bin_ + u"/pg_ctl"_s, u"start"_s, u"-D"_s, data, u"-l"_s, folder_.filePath(u"log"_s), u"-w"_s, u"-s"_s},
            &output)) {
        failure_ = u"the server did not start: "_s + output;
        return;
    }
    // Set before the database is created, so that the destructor stops the server even when a
    // statement below fails.
    started_ = true;
    // CREATE DATABASE runs outside any transaction: straight through libpq.
    const std::unique_ptr<PGconn, decltype(&PQfinish)> setup(
        PQconnectdb(u"host=%1 port=5432 user=wy_test dbname=postgres"_s.arg(folder_.path()).toUtf8().constData()),
        &PQfinish);
    // A quote inside an SQL literal is doubled: Sec ret'9 goes out as 'Sec ret''9'.
    const std::string role = "CREATE ROLE clerk LOGIN PASSWORD '"
        + QString::fromUtf8(ClerkPassword).replace(u"'"_s, u"''"_s).toStdString() + "'";
    for (const std::string& sql : {std::string("CREATE DATABASE wy"), role}) {
        const std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(setup.get(), sql.c_str()), &PQclear);
        // The first error is kept; a second one may merely follow from it.
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK && failure_.isEmpty())
            failure_ = QString::fromUtf8(PQerrorMessage(setup.get()));
    }
}

OwnServer::~OwnServer()
{
    if (started_)
        control(
            {bin_ + u"/pg_ctl"_s, u"stop"_s, u"-D"_s, folder_.filePath(u"data"_s), u"-m"_s, u"immediate"_s, u"-s"_s});
}

QString OwnServer::superuser() const
{
    return u"host=%1 port=5432 user=wy_test dbname=wy"_s.arg(folder_.path());
}

QString OwnServer::clerkWithoutPassword() const
{
    return u"host=%1 port=5432 user=clerk dbname=wy"_s.arg(folder_.path());
}

bool OwnServer::restart()
{
    return control({bin_ + u"/pg_ctl"_s, u"restart"_s, u"-D"_s, folder_.filePath(u"data"_s), u"-m"_s, u"fast"_s,
                    u"-l"_s, folder_.filePath(u"log"_s), u"-w"_s, u"-s"_s});
}

bool OwnServer::stop()
{
    return control(
        {bin_ + u"/pg_ctl"_s, u"stop"_s, u"-D"_s, folder_.filePath(u"data"_s), u"-m"_s, u"fast"_s, u"-w"_s, u"-s"_s});
}

bool OwnServer::start()
{
    return control({bin_ + u"/pg_ctl"_s, u"start"_s, u"-D"_s, folder_.filePath(u"data"_s), u"-l"_s,
                    folder_.filePath(u"log"_s), u"-w"_s, u"-s"_s});
}

// Runs one command to its end: the first argument is the program, the rest its arguments. True
// needs a normal exit with code 0 within two minutes; a program that cannot be started gives false
// as well.
bool OwnServer::control(const QStringList& arguments, QString* output) const
{
    QStringList command = arguments;
    QString program = command.takeFirst();
    if (geteuid() == 0) {
        command =
            QStringList{u"--reuid=nobody"_s, u"--regid=nogroup"_s, u"--clear-groups"_s, u"--"_s, program} + command;
        program = u"setpriv"_s;
    }
    QProcess process;
    if (!language_.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"LANGUAGE"_s, language_);
        process.setProcessEnvironment(environment);
    }
    process.setWorkingDirectory(folder_.path()); // the server's user may not enter the caller's folder
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, command);
    const bool ran =
        process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return ran;
}

} // namespace wy::test
