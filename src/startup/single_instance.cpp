#include "startup/single_instance.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The channel is a plain local socket: the program needs no network library
// for it, and loads none at its start.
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

// False when the path is too long for a local socket's address.
bool addressOf(const QString& path, sockaddr_un& address)
{
    const QByteArray name = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || std::size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    return true;
}

// A socket of the user's alone at the path: made in a folder only the user can enter, then moved into place over
// whatever a crashed program left there (the lock is held, so nothing else listens there).
int listenAt(const QString& path)
{
    const QTemporaryDir making(QFileInfo(path).absolutePath() + u"/.wuye-XXXXXX"_s);
    sockaddr_un address;
    if (!making.isValid() || !addressOf(making.filePath(u"s"_s), address))
        return -1;
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listening < 0)
        return -1;
    const QByteArray made = QFile::encodeName(making.filePath(u"s"_s));
    if (::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::chmod(made.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(listening, 16) != 0
        || ::rename(made.constData(), QFile::encodeName(path).constData()) != 0) {
        ::close(listening);
        return -1;
    }
    return listening;
}

// Sets how long a blocking send or receive on the socket waits.
void waitAtMost(int socket, int milliseconds)
{
    const timeval wait{milliseconds / 1000, (milliseconds % 1000) * 1000};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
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

LaterStarts::LaterStarts(int listening, QString path, std::function<void()> comeForward)
    : listening_(listening), path_(std::move(path)), comeForward_(std::move(comeForward))
{
    auto* waiting = new QSocketNotifier(listening_, QSocketNotifier::Read, this);
    connect(waiting, &QSocketNotifier::activated, this, [this] { acceptStarts(); });
}

LaterStarts::~LaterStarts()
{
    qDeleteAll(findChildren<QSocketNotifier*>()); // before the sockets they watch close
    for (const int start : starts_)
        ::close(start);
    ::close(listening_);
    QFile::remove(path_);
}

void LaterStarts::acceptStarts()
{
    // Every start waiting; a failed accept leaves the others to the next round.
    for (int start; (start = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;) {
        starts_.insert(start);
        auto* reading = new QSocketNotifier(start, QSocketNotifier::Read, this);
        connect(reading, &QSocketNotifier::activated, this, [this, reading, start, said = QByteArray()]() mutable {
            answer(start, said);
            if (!starts_.contains(start)) {
                reading->setEnabled(false);
                reading->deleteLater();
            }
        });
    }
}

// Reads what the start has said so far; once it has said its line (or gone), answers and lets it go.
void LaterStarts::answer(int start, QByteArray& said)
{
    char bytes[64];
    const ssize_t got = ::recv(start, bytes, sizeof bytes, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (got > 0) {
        said.append(bytes, got);
        if (!said.contains('\n') && said.size() < ComeForward.size())
            return;
    }
    if (said == ComeForward) {
        comeForward_();
        (void)::send(start, CameForward.constData(), std::size_t(CameForward.size()), MSG_NOSIGNAL);
    }
    starts_.erase(start);
    ::close(start);
}

std::unique_ptr<LaterStarts> listenForLaterStarts(const QString& path, std::function<void()> comeForward)
{
    const int listening = listenAt(path);
    if (listening < 0)
        return nullptr;
    return std::make_unique<LaterStarts>(listening, path, std::move(comeForward));
}

bool askToComeForward(const QString& path)
{
    sockaddr_un address;
    if (!addressOf(path, address))
        return false;
    const int running = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (running < 0)
        return false;
    waitAtMost(running, AnswerMilliseconds);
    QByteArray answer;
    if (::connect(running, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
        && ::send(running, ComeForward.constData(), std::size_t(ComeForward.size()), MSG_NOSIGNAL)
            == ComeForward.size()) {
        char bytes[64];
        ssize_t got = 0;
        while (!answer.contains('\n') && answer.size() < CameForward.size()
               && (got = ::recv(running, bytes, sizeof bytes, 0)) > 0)
            answer.append(bytes, got);
    }
    ::close(running);
    return answer == CameForward;
}

} // namespace wy::startup
