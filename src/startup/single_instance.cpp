#include "startup/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

const QByteArray ComeForward = "come forward\n";
const QByteArray CameForward = "came forward\n";
constexpr int AnswerMilliseconds = 1000;

QString runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

} // namespace

QString instanceLockPath()
{
    return QDir(runtimeFolder()).filePath(u"wuye.lock"_s);
}

QString instanceChannelPath()
{
    // The runtime folder is the user's own; where it falls back to the shared temporary folder the user's id keeps
    // one user's start from reaching another's program.
    return QDir(runtimeFolder()).filePath(u"wuye-%1.socket"_s.arg(::getuid()));
}

bool takeInstanceLock(const QString& path)
{
    // Held for the life of the process. The kernel lets go of a file's lock
    // (flock) when its process ends, however it ends, so a crashed program
    // leaves none behind; and taking it writes nothing, so a start does not
    // wait on a busy disk.
    static int held = -1;
    static QString heldPath;
    if (held >= 0)
        return heldPath == path;
    const int file = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        ::close(file);
        return false;
    }
    held = file;
    heldPath = path;
    return true;
}

std::unique_ptr<QLocalServer> listenForLaterStarts(const QString& path, std::function<void()> comeForward)
{
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is held, so a socket left at the path is a crashed program's.
    QLocalServer::removeServer(path);
    if (!server->listen(path))
        return nullptr;
    QLocalServer* listening = server.get();
    QObject::connect(listening, &QLocalServer::newConnection, listening,
                     [listening, comeForward = std::move(comeForward)] {
                         while (QLocalSocket* start = listening->nextPendingConnection()) {
                             QObject::connect(start, &QLocalSocket::disconnected, start, &QObject::deleteLater);
                             QObject::connect(start, &QLocalSocket::readyRead, start, [start, comeForward] {
                                 if (!start->canReadLine())
                                     return;
                                 if (start->readLine() == ComeForward) {
                                     comeForward();
                                     start->write(CameForward);
                                     start->flush();
                                 }
                                 start->disconnectFromServer();
                             });
                         }
                     });
    return server;
}

bool askToComeForward(const QString& path)
{
    QLocalSocket running;
    running.connectToServer(path);
    if (!running.waitForConnected(AnswerMilliseconds))
        return false;
    running.write(ComeForward);
    if (!running.waitForBytesWritten(AnswerMilliseconds))
        return false;
    while (!running.canReadLine())
        if (!running.waitForReadyRead(AnswerMilliseconds))
            return false;
    return running.readLine() == CameForward;
}

} // namespace wy::startup
